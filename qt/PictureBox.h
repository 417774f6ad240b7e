#pragma once

#include <QFrame>
#include <QImage>

#include <future>

// A framed box that shows one picture unscaled from its inner top-left corner, clipped to the
// inner area. It takes the focus (by Tab and by click) but does nothing else with it.
//
// The picture is decoded on a worker thread from the moment the box is made, so decoding runs
// while the window is still being built and mapped rather than in its first paint.
class PictureBox : public QFrame {
    Q_OBJECT

public:
    // `picture` is the puzzle's number; its "@2x" rendering is shown on high-DPI screens.
    PictureBox(int picture, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    const QImage& imageFor(qreal devicePixelRatio);

    int picture;
    QImage image;
    int imageRatio = 0;
    std::future<QImage> decoding;
    int decodingRatio = 0;
};
