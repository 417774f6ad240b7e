#pragma once

#include "QuizStyle.h"

#include <QFrame>

#include <optional>
#include <utility>

// A framed box that shows one picture from its inner top-left corner, clipped to the inner area,
// at the form's scale: the 1x picture on a screen of 96 DPI, the 2x one where the scale is 2,
// and between and beyond those the 2x picture shrunk smoothly. It takes the focus (by Tab and by
// click) but does nothing else with it.
//
// The picture is decoded from the embedded JPEG by the form's own decoder whenever it is painted.
class PictureBox : public QFrame {
    Q_OBJECT

public:
    // `picture` is the puzzle's number; its "@2x" rendering is shown on high-DPI screens.
    PictureBox(int picture, QWidget* parent);

    // The scale the form is laid out at, against its size in logical pixels (1 where it fits
    // the screen): the picture is drawn at that scale too.
    void setFormScale(qreal scale);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void updateFrame();
    QImage unfocusedLook(const QImage& image);

    int picture;
    qreal formScale = 1;
    // What the focus ring's colours were chosen for, and the colours.
    struct RingLook {
        QSize size;
        qreal density, scale;
        qint64 palette;
        bool operator==(const RingLook&) const = default;
    };
    std::optional<std::pair<RingLook, QuizStyle::Ring>> ring;
};
