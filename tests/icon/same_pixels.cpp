// same_pixels A B: exit status 0 when the two image files hold the same pixels (size, colour
// and transparency), 1 when they differ, 2 when one cannot be read.

#include <QImage>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: same_pixels A B\n", stderr);
        return 2;
    }
    QImage images[2];
    for (int i = 0; i < 2; ++i) {
        images[i] = QImage(QString::fromLocal8Bit(argv[i + 1]));
        if (images[i].isNull()) {
            std::fprintf(stderr, "same_pixels: cannot read %s\n", argv[i + 1]);
            return 2;
        }
        // Premultiplied: the colour of a fully transparent pixel is no part of the picture.
        images[i].convertTo(QImage::Format_ARGB32_Premultiplied);
    }
    return images[0] == images[1] ? 0 : 1;
}
