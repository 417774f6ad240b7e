#include "PictureBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// How output pixel `index` of a row or column is made from the source's: a weighted sum of a
// run of consecutive source pixels.
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

// The taps of every output pixel along one axis of `from` source pixels shown as `to` pixels.
std::vector<Taps> axisTaps(int from, int to) {
    std::vector<Taps> taps(static_cast<std::size_t>(to));
    const double scale = static_cast<double>(from) / to;
    for (int o = 0; o < to; ++o) {
        Taps& t = taps[static_cast<std::size_t>(o)];
        if (from == to) {
            t.first = o;
            t.weights = {1.0f};
        } else if (from > to) {
            // Shrinking: the source interval the output pixel covers, each source pixel weighted
            // by how much of it lies inside.
            const double begin = o * scale, end = (o + 1) * scale;
            t.first = static_cast<int>(std::floor(begin));
            const int last = std::min(from - 1, static_cast<int>(std::ceil(end)) - 1);
            for (int s = t.first; s <= last; ++s) {
                const double overlap = std::min(end, s + 1.0) - std::max(begin, double(s));
                t.weights.push_back(static_cast<float>(overlap / scale));
            }
        } else {
            // Growing: between the two source pixels whose centres are nearest.
            const double centre = std::clamp((o + 0.5) * scale - 0.5, 0.0, from - 1.0);
            t.first = std::min(static_cast<int>(centre), from - 2 < 0 ? 0 : from - 2);
            const float fraction = static_cast<float>(centre - t.first);
            t.weights = {1.0f - fraction};
            if (from > 1) {
                t.weights.push_back(fraction);
            }
        }
    }
    return taps;
}

} // namespace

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

    auto store = [channels](std::uint8_t* pixel, const auto& value, auto sample) {
        if (channels == 1) {
            pixel[0] = sample(value[0]);
        } else {
            pixel[0] = sample(value[2]);
            pixel[1] = sample(value[1]);
            pixel[2] = sample(value[0]);
        }
    };

    if (width == picture.width && height == picture.height) {
        // The picture's own size: copied as it is.
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* source = picture.row(y);
            std::uint8_t* pixel = out + static_cast<std::size_t>(y) * stride;
            for (int x = 0; x < width; ++x, pixel += bytesPerPixel, source += channels) {
                store(pixel, source, [](std::uint8_t v) { return v; });
            }
        }
        GdiFlush();
        return bitmap;
    }

    // Rows first: each source row resampled to the output width, in floating point.
    const std::vector<Taps> across = axisTaps(picture.width, width);
    std::vector<float> rows(static_cast<std::size_t>(picture.height) * width * channels);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* source = picture.row(y);
        float* row = rows.data() + static_cast<std::size_t>(y) * width * channels;
        for (int x = 0; x < width; ++x) {
            const Taps& t = across[static_cast<std::size_t>(x)];
            for (int c = 0; c < channels; ++c) {
                float sum = 0;
                for (std::size_t k = 0; k < t.weights.size(); ++k) {
                    sum += t.weights[k] * source[(t.first + int(k)) * channels + c];
                }
                row[x * channels + c] = sum;
            }
        }
    }

    // Then columns, into the bitmap.
    const std::vector<Taps> down = axisTaps(picture.height, height);
    const std::size_t rowLength = static_cast<std::size_t>(width) * channels;
    for (int y = 0; y < height; ++y) {
        const Taps& t = down[static_cast<std::size_t>(y)];
        std::uint8_t* pixel = out + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x, pixel += bytesPerPixel) {
            float value[3] = {};
            for (int c = 0; c < channels; ++c) {
                for (std::size_t k = 0; k < t.weights.size(); ++k) {
                    value[c] += t.weights[k] *
                                rows[(t.first + k) * rowLength + std::size_t(x) * channels + c];
                }
            }
            store(pixel, value, [](float v) {
                return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
            });
        }
    }
    GdiFlush();
    return bitmap;
}
