#pragma once

#include <QFrame>
#include <QPixmap>

// A framed box that shows one picture unscaled from its inner top-left corner, clipped to the
// inner area. It takes the focus (by Tab and by click) but does nothing else with it.
class PictureBox : public QFrame {
    Q_OBJECT

public:
    // `picture` is the 1x file; a file of the same name with "@2x" is used on high-DPI screens.
    PictureBox(const QString& picture, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    const QPixmap& pixmapFor(qreal devicePixelRatio);

    QString picture;
    QPixmap pixmap;
    qreal pixmapRatio = 0;
};
