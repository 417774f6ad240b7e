/*
 * Draws an SVG onto a white, opaque image and encodes images as JPEG in memory through libjpeg.
 * The encoder first scans the pixels to choose between one grey channel and three colour channels,
 * then hands matching rows to the compressor. A libjpeg error jumps back into the compressing
 * function, which reports failure, and the caller gets an empty byte array.
 */
#include "PictureRenderer.h"

#include <QPainter>
#include <QSvgRenderer>

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE declared first
#include <cstdlib>

#include <jpeglib.h>

namespace pictures {

QImage render(const QString& svgFile, int scale) {
    QSvgRenderer svg(svgFile);
    if (!svg.isValid()) {
        return {};
    }
    QImage image(width * scale, height * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The drawing is stretched to fill the whole image, whatever its own proportions.
    svg.render(&painter, QRectF(0, 0, image.width(), image.height()));
    painter.end();
    return image;
}

// One pixel such as (128, 128, 129) is enough to make the picture a colour one; an image without
// pixels counts as grey.
bool isGrey(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (qRed(line[x]) != qGreen(line[x]) || qGreen(line[x]) != qBlue(line[x])) {
                return false;
            }
        }
    }
    return true;
}

namespace {

// `base` must stay the first member: libjpeg hands back only a pointer to it, which onError casts
// to the whole struct.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit never returns, and its default handler ends the process.
[[noreturn]] void onError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Runs the compressor into a malloc'ed buffer. The buffer and the compressor's state live in the
// caller, so nothing this function changes after setjmp() is read after a longjmp() back.
bool compress(jpeg_compress_struct& info, const QImage& pixels, bool grey, int quality,
              unsigned char** buffer, unsigned long* size) {
    ErrorManager errors{};
    // Set before jpeg_create_compress, which can itself report an error.
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);

    info.image_width = static_cast<JDIMENSION>(pixels.width());
    info.image_height = static_cast<JDIMENSION>(pixels.height());
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Halves the colour resolution horizontally only: 16 pixels of a row keep 16 brightness
    // samples but 8 of each chroma. This has to follow jpeg_set_defaults, which sets its own
    // factors.
    if (!grey) {
        info.comp_info[0].h_samp_factor = 2;
        info.comp_info[0].v_samp_factor = 1;
        for (int c = 1; c < 3; ++c) {
            info.comp_info[c].h_samp_factor = 1;
            info.comp_info[c].v_samp_factor = 1;
        }
    }
    // Plain baseline Huffman tables; the defaults would write JFIF 1.01.
    info.optimize_coding = FALSE;
    info.write_JFIF_header = TRUE;
    info.JFIF_major_version = 1;
    info.JFIF_minor_version = 0;
    info.density_unit = 0;
    info.X_density = 1;
    info.Y_density = 1;

    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg takes non-const rows but only reads them.
        auto* row =
            const_cast<JSAMPLE*>(pixels.constScanLine(static_cast<int>(info.next_scanline)));
        // Advances next_scanline, which ends the loop.
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

QByteArray encodeJpeg(const QImage& image, int quality) {
    const bool grey = isGrey(image);
    const QImage pixels =
        image.convertToFormat(grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    jpeg_compress_struct info{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    QByteArray jpeg;
    if (compress(info, pixels, grey, quality, &buffer, &size)) {
        // Copies the bytes, so the buffer can be freed afterwards.
        jpeg = QByteArray(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    }
    std::free(buffer);
    return jpeg;
}

} // namespace pictures
