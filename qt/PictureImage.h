#pragma once

#include "Picture.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>

// A decoded picture as the toolkit's image: grey stays 8-bit grey, colour becomes 32-bit RGB,
// the formats the toolkit paints without converting on every paint.
inline QImage toQImage(const Picture& picture) {
    if (picture.isNull()) {
        return {};
    }
    const QImage view(picture.samples.data(), picture.width, picture.height,
                      picture.width * picture.channels,
                      picture.channels == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    return picture.channels == 1 ? view.copy() : view.convertToFormat(QImage::Format_RGB32);
}

// Decodes the JPEG file held in `jpeg` (see decodeJpeg).
inline Picture decodeJpeg(const QByteArray& jpeg) {
    return decodeJpeg(std::span(reinterpret_cast<const std::uint8_t*>(jpeg.constData()),
                                std::size_t(jpeg.size())));
}
