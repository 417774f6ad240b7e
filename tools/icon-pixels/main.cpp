// icon-pixels: turns the window icon's PNGs into raw pixels at build time.
//
//   icon-pixels IN.png OUT
//
// writes the picture's pixels as 32-bit premultiplied ARGB words in this machine's byte order,
// row after row, which is how the toolkit holds a window icon. The program then makes its icon
// from the bytes as they lie in its image, with no PNG decoding at run time.

#include <QFile>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: icon-pixels IN.png OUT\n", stderr);
        return 2;
    }
    const QImage image = QImage(QString::fromLocal8Bit(argv[1]), "PNG")
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || image.width() != image.height()) {
        std::fprintf(stderr, "icon-pixels: %s is no square PNG picture\n", argv[1]);
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "icon-pixels: cannot write %s\n", argv[2]);
        return 1;
    }
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const char*>(image.constScanLine(y));
        if (out.write(line, qint64(image.width()) * 4) != qint64(image.width()) * 4) {
            std::fprintf(stderr, "icon-pixels: cannot write %s\n", argv[2]);
            return 1;
        }
    }
    return 0;
}
