#include "PictureBitmap.h"

#include <cstdint>
#include <vector>

// The resampler of the same single-header library as the decoder (Debian's libstb-dev).
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>

BitmapHandle makePictureBitmap(const Picture& picture, int width, int height) {
    if (picture.isNull() || width <= 0 || height <= 0) {
        return nullptr;
    }
    const int channels = picture.channels;
    // Grey pictures take one byte a pixel, through a grey palette; colour ones three (blue,
    // green, red). Rows are padded to whole 32-bit words.
    const int bytesPerPixel = channels == 1 ? 1 : 3;
    const std::size_t stride = (static_cast<std::size_t>(width) * bytesPerPixel + 3) / 4 * 4;
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD greys[256];
    } info{};
    info.header.biSize = sizeof(info.header);
    info.header.biWidth = width;
    info.header.biHeight = -height; // top-down: the first row is the top one
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(bytesPerPixel * 8);
    info.header.biCompression = BI_RGB;
    if (channels == 1) {
        info.header.biClrUsed = 256;
        for (int level = 0; level < 256; ++level) {
            const auto v = static_cast<BYTE>(level);
            info.greys[level] = RGBQUAD{v, v, v, 0};
        }
    }
    void* bits = nullptr;
    BitmapHandle bitmap(CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info),
                                         DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) {
        return nullptr;
    }
    auto* out = static_cast<std::uint8_t*>(bits);

    // At the picture's own size its samples are copied as they are.
    const std::uint8_t* samples = picture.row(0);
    std::vector<std::uint8_t> resampled;
    if (width != picture.width || height != picture.height) {
        // Shrinking, each output pixel is the average of the source area it covers (the box
        // filter weighs each source pixel by how much of it lies inside); growing, it is
        // interpolated between the two source pixels whose centres are nearest (the triangle
        // filter). Each axis on its own, the edges repeated, the levels taken as they are (no
        // colour space). Compared with the project's own resampler before it, on the eight
        // pictures shrunk and grown to 110-250 DPI: the same pixels but for 0.02% of the
        // samples, one level apart (rounding).
        const auto filter = [](int from, int to) {
            return to < from ? STBIR_FILTER_BOX : STBIR_FILTER_TRIANGLE;
        };
        resampled.resize(static_cast<std::size_t>(width) * height * channels);
        if (!stbir_resize(picture.row(0), picture.width, picture.height, 0, resampled.data(), width,
                          height, 0, STBIR_TYPE_UINT8, channels, STBIR_ALPHA_CHANNEL_NONE, 0,
                          STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, filter(picture.width, width),
                          filter(picture.height, height), STBIR_COLORSPACE_LINEAR, nullptr)) {
            return nullptr;
        }
        samples = resampled.data();
    }
    // Into the bitmap: grey as it is, colour as blue, green, red.
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* source = samples + static_cast<std::size_t>(y) * width * channels;
        std::uint8_t* pixel = out + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x, pixel += bytesPerPixel, source += channels) {
            if (channels == 1) {
                pixel[0] = source[0];
            } else {
                pixel[0] = source[2];
                pixel[1] = source[1];
                pixel[2] = source[0];
            }
        }
    }
    GdiFlush();
    return bitmap;
}
