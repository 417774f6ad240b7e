#pragma once

#include "Picture.h"
#include "PictureImage.h"

#include <QFile>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>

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

// `source` (8-bit grey or 32-bit RGB) shrunk to `size`, each pixel the average of the source
// area it covers, weighted by how much of each source pixel lies in it: how Windows shrinks the
// pictures, and what a picture box must show at a fractional scale.
inline QImage areaAverage(const QImage& source, QSize size) {
    const QImage from = source.convertToFormat(QImage::Format_RGB32);
    QImage shrunk(size, QImage::Format_RGB32);
    const double sx = double(from.width()) / size.width();
    const double sy = double(from.height()) / size.height();
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            double sum[3] = {};
            for (int v = int(y * sy); v < std::min(from.height(), int(std::ceil((y + 1) * sy)));
                 ++v) {
                const double wy = std::min((y + 1) * sy, v + 1.0) - std::max(y * sy, double(v));
                for (int u = int(x * sx); u < std::min(from.width(), int(std::ceil((x + 1) * sx)));
                     ++u) {
                    const double w =
                        wy * (std::min((x + 1) * sx, u + 1.0) - std::max(x * sx, double(u)));
                    const QRgb p = from.pixel(u, v);
                    sum[0] += w * qRed(p);
                    sum[1] += w * qGreen(p);
                    sum[2] += w * qBlue(p);
                }
            }
            const double area = sx * sy;
            shrunk.setPixel(x, y,
                            qRgb(int(std::lround(sum[0] / area)), int(std::lround(sum[1] / area)),
                                 int(std::lround(sum[2] / area))));
        }
    }
    return shrunk;
}

// The largest difference of one colour channel between two images of the same size.
inline int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}
