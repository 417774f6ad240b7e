#include "Picture.h"

#include <climits>
#include <memory>

// The decoder is compiled into this file alone, for JPEG only, reading from memory.
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

Picture decodeJpeg(std::span<const std::uint8_t> jpeg) {
    if (jpeg.empty() || jpeg.size() > static_cast<std::size_t>(INT_MAX)) {
        return {};
    }
    int width = 0, height = 0, channels = 0;
    // Zero asks for the file's own components: grey stays one sample, colour is three.
    const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(jpeg.data(), static_cast<int>(jpeg.size()), &width, &height,
                              &channels, 0),
        stbi_image_free);
    if (!pixels || (channels != 1 && channels != 3)) {
        return {};
    }
    Picture picture{width, height, channels, {}};
    const std::size_t size = static_cast<std::size_t>(width) * height * channels;
    picture.samples.assign(pixels.get(), pixels.get() + size);
    return picture;
}
