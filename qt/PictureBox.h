#pragma once

#include <QFrame>

// A framed box that shows one picture unscaled from its inner top-left corner, clipped to the
// inner area. It takes the focus (by Tab and by click) but does nothing else with it.
//
// The picture is decoded from the embedded JPEG by the form's own decoder whenever it is painted.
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
    void updateFrame();

    int picture;
};
