#pragma once

#include "Picture.h"
#include "PictureImage.h"

#include <QFile>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QString>

// Puzzle picture `number` of the committed files at `scale` (1, or 2 for the sharp one), decoded
// by the program's own decoder: what a picture box must show, pixel for pixel.
inline QImage decodedPicture(int number, int scale) {
    QFile file(QStringLiteral(PICTURES_DIR "/%1%2.jpg").arg(number).arg(scale > 1 ? "@2x" : ""));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    QImage image = toQImage(decodeJpeg(bytes));
    image.setDevicePixelRatio(scale);
    return image;
}

// Gives a picture box's frame colours that no picture has (its light edges are white by
// default, as white as the pictures' margins), so that a picture drawn over the frame shows.
inline void colourFrame(QWidget& box) {
    QPalette palette = box.palette();
    palette.setColor(QPalette::Light, QColor(0xff, 0x00, 0xff));
    palette.setColor(QPalette::Midlight, QColor(0x00, 0xff, 0xff));
    palette.setColor(QPalette::Mid, QColor(0x80, 0x00, 0x80));
    palette.setColor(QPalette::Dark, QColor(0x00, 0x80, 0x80));
    palette.setColor(QPalette::Shadow, QColor(0x80, 0x80, 0x00));
    box.setPalette(palette);
}

// The frame a widget draws around its inside, as an image at the screen's density: the widget
// grabbed with its inside blanked out.
inline QImage frameRing(QWidget& widget, const QRect& inside) {
    QImage ring = widget.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&ring);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(inside, Qt::transparent);
    return ring;
}

// The ring a plain frame of a picture box's style, size and colours draws: what the box must draw
// around its picture while it has no focus.
inline QImage plainFrameRing(const QFrame& box) {
    QFrame frame(box.parentWidget());
    frame.setFrameStyle(box.frameStyle());
    frame.setLineWidth(box.lineWidth());
    frame.setPalette(box.palette());
    frame.setGeometry(box.geometry());
    return frameRing(frame, box.contentsRect());
}
