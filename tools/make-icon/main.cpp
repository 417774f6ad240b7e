// make-icon: renders the window icon's SVG drawings into the files in assets/icon/.
//
//   make-icon LARGE_SVG SMALL_SVG OUTDIR
//
// writes OUTDIR/kumbry-N.png (N = 16, 32, 48, 64, 128, 256; 8-bit RGBA; the 16 px one from
// SMALL_SVG, the rest from LARGE_SVG) and OUTDIR/kumbry.ico with three classic bitmap images:
// 32 x 32 monochrome, 32 x 32 in 16 colours and 16 x 16 in 16 colours.
//
// The .ico images are not a plain reduction of the anti-aliased render, whose blended edge
// pixels would turn into stray palette colours. Each icon pixel is rendered as 8 x 8 samples
// instead, every sample is reduced to the palette, and the pixel takes the colour most of its
// samples agree on; it is transparent when most samples are.

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The 16 colours of the VGA display's standard palette, in the order 4-bit bitmaps index them.
// The drawings use only these colours.
constexpr std::array<QRgb, 16> vgaPalette = {
    0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080, 0xff008080, 0xffc0c0c0,
    0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00, 0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff,
};

constexpr std::array<QRgb, 2> monoPalette = {0xff000000, 0xffffffff};

constexpr int samplesPerPixel = 8; // along each axis

int nearestVga(QRgb c) {
    // Squared distance weighted roughly by how strongly the eye tells the channels apart.
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < int(vgaPalette.size()); ++i) {
        const long dr = qRed(c) - qRed(vgaPalette[i]);
        const long dg = qGreen(c) - qGreen(vgaPalette[i]);
        const long db = qBlue(c) - qBlue(vgaPalette[i]);
        const long distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// Dark colours become black, light ones white, split at half brightness (ITU-R BT.601 weights):
// the navy title bar, the teal sky and the red question mark turn black, the green hill white.
int blackOrWhite(QRgb c) {
    return 299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c) < 128 * 1000 ? 0 : 1;
}

QImage render(QSvgRenderer& svg, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// A square picture whose pixels are palette indices, with a transparency flag each.
struct IndexedImage {
    int size = 0;
    std::vector<int> index;
    std::vector<bool> transparent;
};

IndexedImage reduce(QSvgRenderer& svg, int size, int paletteSize,
                    const std::function<int(QRgb)>& toIndex) {
    const QImage fine = render(svg, size * samplesPerPixel);
    IndexedImage out;
    out.size = size;
    out.index.assign(size_t(size) * size, 0);
    out.transparent.assign(size_t(size) * size, true);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::vector<int> votes(size_t(paletteSize), 0);
            int opaqueSamples = 0;
            for (int sy = 0; sy < samplesPerPixel; ++sy) {
                const auto* line =
                    reinterpret_cast<const QRgb*>(fine.constScanLine(y * samplesPerPixel + sy));
                for (int sx = 0; sx < samplesPerPixel; ++sx) {
                    const QRgb c = line[x * samplesPerPixel + sx];
                    if (qAlpha(c) >= 128) {
                        ++opaqueSamples;
                        ++votes[size_t(toIndex(c))];
                    }
                }
            }
            const size_t at = size_t(y) * size + x;
            if (2 * opaqueSamples < samplesPerPixel * samplesPerPixel) {
                continue; // stays transparent, index 0
            }
            int best = 0;
            for (int i = 1; i < paletteSize; ++i) {
                if (votes[size_t(i)] > votes[size_t(best)]) {
                    best = i;
                }
            }
            out.index[at] = best;
            out.transparent[at] = false;
        }
    }
    return out;
}

void putU8(QByteArray& b, int v) { b.append(char(v & 0xff)); }
void putU16(QByteArray& b, int v) {
    putU8(b, v);
    putU8(b, v >> 8);
}
void putU32(QByteArray& b, uint32_t v) {
    putU16(b, int(v & 0xffff));
    putU16(b, int(v >> 16));
}

// Rows of 1- or 4-bit pixels, bottom row first, each padded to a multiple of four bytes.
void putBitmap(QByteArray& b, int size, int bits, const std::function<int(int, int)>& pixel) {
    const int stride = (size * bits + 31) / 32 * 4;
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < size; ++x) {
            const int bit = x * bits; // from the row's first byte's most significant bit
            const int shift = 8 - bits - bit % 8;
            row[bit / 8] = char(row[bit / 8] | (pixel(x, y) << shift));
        }
        b.append(row);
    }
}

struct IcoEntry {
    IndexedImage image;
    int bits;
    std::vector<QRgb> palette;
};

// One image of an .ico: a BITMAPINFOHEADER whose height counts both bitmaps, the colour
// table, the colour (XOR) bitmap and the transparency (AND) mask, 1 where transparent.
QByteArray bitmapResource(const IcoEntry& e) {
    const int size = e.image.size;
    const int xorBytes = (size * e.bits + 31) / 32 * 4 * size;
    const int andBytes = (size + 31) / 32 * 4 * size;
    QByteArray b;
    putU32(b, 40);                            // biSize
    putU32(b, uint32_t(size));                // biWidth
    putU32(b, uint32_t(2 * size));            // biHeight: colour bitmap and mask
    putU16(b, 1);                             // biPlanes
    putU16(b, e.bits);                        // biBitCount
    putU32(b, 0);                             // biCompression: none
    putU32(b, uint32_t(xorBytes + andBytes)); // biSizeImage
    putU32(b, 0);                             // biXPelsPerMeter
    putU32(b, 0);                             // biYPelsPerMeter
    putU32(b, 0);                             // biClrUsed: all 2^bits
    putU32(b, 0);                             // biClrImportant
    for (QRgb c : e.palette) {                // RGBQUAD: blue, green, red, reserved
        putU8(b, qBlue(c));
        putU8(b, qGreen(c));
        putU8(b, qRed(c));
        putU8(b, 0);
    }
    const auto at = [&](int x, int y) { return size_t(y) * size + x; };
    putBitmap(b, size, e.bits, [&](int x, int y) { return e.image.index[at(x, y)]; });
    putBitmap(b, size, 1, [&](int x, int y) { return e.image.transparent[at(x, y)] ? 1 : 0; });
    return b;
}

QByteArray icoFile(const std::vector<IcoEntry>& entries) {
    std::vector<QByteArray> resources;
    for (const IcoEntry& e : entries) {
        resources.push_back(bitmapResource(e));
    }
    QByteArray b;
    putU16(b, 0); // reserved
    putU16(b, 1); // type: icon
    putU16(b, int(entries.size()));
    uint32_t offset = uint32_t(6 + 16 * entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const IcoEntry& e = entries[i];
        putU8(b, e.image.size); // width; 0 would mean 256
        putU8(b, e.image.size); // height
        putU8(b, int(e.palette.size()));
        putU8(b, 0);  // reserved
        putU16(b, 1); // planes
        putU16(b, e.bits);
        putU32(b, uint32_t(resources[i].size()));
        putU32(b, offset);
        offset += uint32_t(resources[i].size());
    }
    for (const QByteArray& r : resources) {
        b.append(r);
    }
    return b;
}

bool writeFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size()) {
        std::fprintf(stderr, "make-icon: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make-icon LARGE_SVG SMALL_SVG OUTDIR\n");
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[3]);
    QSvgRenderer large(QString::fromLocal8Bit(argv[1]));
    QSvgRenderer small(QString::fromLocal8Bit(argv[2]));
    for (const QSvgRenderer* svg : {&large, &small}) {
        if (!svg->isValid()) {
            std::fprintf(stderr, "make-icon: cannot read %s\n", svg == &large ? argv[1] : argv[2]);
            return 1;
        }
    }

    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString path = QStringLiteral("%1/kumbry-%2.png").arg(outDir).arg(size);
        if (!render(size == 16 ? small : large, size).save(path, "PNG")) {
            std::fprintf(stderr, "make-icon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }

    const std::vector<QRgb> vga(vgaPalette.begin(), vgaPalette.end());
    const std::vector<QRgb> mono(monoPalette.begin(), monoPalette.end());
    const std::vector<IcoEntry> entries = {
        {reduce(large, 32, 2, blackOrWhite), 1, mono},
        {reduce(large, 32, 16, nearestVga), 4, vga},
        {reduce(small, 16, 16, nearestVga), 4, vga},
    };
    return writeFile(outDir + QStringLiteral("/kumbry.ico"), icoFile(entries)) ? 0 : 1;
}
