#pragma once

#include "Picture.h"
#include "PictureImage.h"

#include <QFile>
#include <QImage>
#include <QString>

// Puzzle picture `number` of the committed files at `scale` (1, or 2 for the sharp one), decoded
// by the program's own decoder: what a picture box must show, pixel for pixel.
inline QImage decodedPicture(int number, int scale) {
    QFile file(QStringLiteral(PICTURES_DIR "/%1%2.jpg").arg(number).arg(scale > 1 ? "@2x" : ""));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    QImage image = toQImage(decodeJpeg(
        {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())}));
    image.setDevicePixelRatio(scale);
    return image;
}
