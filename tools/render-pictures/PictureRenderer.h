#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace pictures {

// Size of a picture at 1x, in pixels; the SVG sources use this as their viewBox.
inline constexpr int width = 200;
inline constexpr int height = 100;

// Renders an SVG source on a white background at `scale` times the 1x size.
// Returns a null image when the file cannot be read or parsed.
QImage render(const QString& svgFile, int scale);

// True when every pixel is a shade of grey; such a picture is written as a one-component JPEG.
bool isGrey(const QImage& image);

// Encodes a baseline JPEG with a JFIF 1.00 header and 1:1 pixel aspect (no units, density 1x1).
// Grey pictures get one component; colour ones get YCbCr with luma sampled 2x1, chroma 1x1.
QByteArray encodeJpeg(const QImage& image, int quality = 92);

} // namespace pictures
