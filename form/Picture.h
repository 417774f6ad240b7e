#pragma once

#include <cstdint>
#include <span>
#include <vector>

// A decoded puzzle picture: 8-bit samples, row after row with no padding, one sample per pixel
// for grey pictures and three (red, green, blue) for colour ones. Each window layer turns it
// into a bitmap of its own.
struct Picture {
    int width = 0;
    int height = 0;
    int channels = 0; // 1: grey, 3: RGB
    std::vector<std::uint8_t> samples;

    bool isNull() const { return samples.empty(); }
    // The first sample of row `y`.
    const std::uint8_t* row(int y) const {
        return samples.data() + static_cast<std::size_t>(y) * width * channels;
    }
};

// Decodes a complete JPEG file held in memory (baseline or progressive, grey or colour). Returns
// a null picture for bytes that are not a JPEG it can read. Only the program's own embedded
// pictures come here.
Picture decodeJpeg(std::span<const std::uint8_t> jpeg);
