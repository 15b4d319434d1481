// Readers for the generated assets: atlases (JSON index + PNG) and WAV clips.
#pragma once

#include <cairo.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "support/Paths.h"

namespace assetgen_test {

inline std::filesystem::path AssetsDir() { return ::tt::testing::AssetsDir(); }
inline std::filesystem::path SourceDir() { return ::tt::testing::SourceDir(); }

inline const std::vector<std::string>& AtlasNames() {
    static const std::vector<std::string> names = {"Tiles", "Common", "Game",
                                                   "Complete", "Main", "Store"};
    return names;
}

struct Rgba8 {
    int r, g, b, a;  // straight alpha
};

// A sprite's place in the atlas picture; border keeps the four numbers in the order of the JSON
// array.
struct Rect {
    int x, y, w, h;
    std::array<int, 4> border;
};

// One atlas as stored: its index and its decoded picture.
struct LoadedAtlas {
    std::string error;  // empty when loaded
    nlohmann::json index;
    std::map<std::string, Rect> sprites;
    // Carries cairo_surface_destroy as its deleter, so copies of the atlas share one picture and
    // the last one frees it.
    std::shared_ptr<cairo_surface_t> image;
    int width = 0, height = 0;

    // Reads cairo's 32-bit pixels, native-endian words with alpha in the top byte. The atlas must
    // have loaded without error, and x and y must lie inside the picture, since neither is
    // checked.
    Rgba8 Pixel(int x, int y) const {
        const unsigned char* d = cairo_image_surface_get_data(image.get());
        const int stride = cairo_image_surface_get_stride(image.get());
        const uint32_t p = *reinterpret_cast<const uint32_t*>(d + static_cast<size_t>(y) * stride + x * 4);
        const int a = (p >> 24) & 0xFF;
        // Undoes cairo's premultiplied alpha, rounding to nearest: a stored 64 at alpha 128 gives
        // (64 * 255 + 64) / 128 = 128. Alpha 0 would divide by zero, so it yields 0.
        auto un = [a](int c) { return a == 0 ? 0 : std::min(255, (c * 255 + a / 2) / a); };
        return {un((p >> 16) & 0xFF), un((p >> 8) & 0xFF), un(p & 0xFF), a};
    }
};

inline LoadedAtlas LoadAtlas(const std::filesystem::path& dir, const std::string& name) {
    LoadedAtlas out;
    std::ifstream in(dir / (name + ".json"));
    if (!in) {
        out.error = "missing " + (dir / (name + ".json")).string();
        return out;
    }
    // The last argument turns parse exceptions off; bad JSON comes back as a discarded value
    // instead.
    out.index = nlohmann::json::parse(in, nullptr, false);
    if (out.index.is_discarded() || !out.index.is_object()) {
        out.error = name + ".json does not parse";
        return out;
    }
    // A missing key or wrong type throws and ends up in error. Sprites read before that stay in
    // the map, so check error first.
    try {
        for (const auto& [key, v] : out.index.at("sprites").items()) {
            Rect r{v.at("x").get<int>(), v.at("y").get<int>(), v.at("w").get<int>(),
                   v.at("h").get<int>(), v.at("border").get<std::array<int, 4>>()};
            out.sprites[key] = r;
        }
        const std::string png = (dir / out.index.at("image").get<std::string>()).string();
        out.image.reset(cairo_image_surface_create_from_png(png.c_str()), cairo_surface_destroy);
        // Cairo reports failure through the surface's status, not a null pointer.
        if (cairo_surface_status(out.image.get()) != CAIRO_STATUS_SUCCESS) {
            out.error = "cannot read " + png;
            return out;
        }
        // Cairo requires a flush before its pixel memory is read directly, as Pixel does.
        cairo_surface_flush(out.image.get());
        out.width = cairo_image_surface_get_width(out.image.get());
        out.height = cairo_image_surface_get_height(out.image.get());
    } catch (const std::exception& e) {
        out.error = name + ".json: " + e.what();
    }
    return out;
}

struct Wav {
    std::string error;
    int channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;  // first channel
    // Samples hold one channel, so their number is the frame count: 44100 samples at rate 22050
    // last 2 s, in stereo too.
    double Seconds() const { return rate ? static_cast<double>(samples.size()) / rate : 0; }
};

// Built byte by byte, so the host's byte order does not matter: 2C 01 00 00 gives 44 + 256 = 300.
// The top byte is made unsigned first because shifting it as an int could overflow. The caller
// ensures four bytes exist at the offset.
inline uint32_t Le32(const std::vector<unsigned char>& d, size_t at) {
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}
inline uint16_t Le16(const std::vector<unsigned char>& d, size_t at) {
    return static_cast<uint16_t>(d[at] | (d[at + 1] << 8));
}

// Reads a canonical PCM WAV (RIFF, "fmt " chunk, "data" chunk), checking every size field.
inline Wav ReadWav(const std::filesystem::path& path) {
    Wav w;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), {});
    // 44 is the 12-byte RIFF header, a 24-byte fmt chunk and the 8-byte data header. An unreadable
    // file arrives empty and stops here too.
    if (d.size() < 44) {
        w.error = "shorter than a WAV header";
        return w;
    }
    auto tag = [&](size_t at) { return std::string(reinterpret_cast<const char*>(&d[at]), 4); };
    if (tag(0) != "RIFF" || tag(8) != "WAVE") {
        w.error = "not RIFF/WAVE";
        return w;
    }
    // The RIFF size leaves out its own first 8 bytes: a 1044-byte file must say 1036.
    if (Le32(d, 4) != d.size() - 8) {
        w.error = "RIFF size does not match the file";
        return w;
    }
    size_t at = 12;
    bool fmt = false;
    while (at + 8 <= d.size()) {
        const std::string id = tag(at);
        const uint32_t size = Le32(d, at + 4);
        if (at + 8 + size > d.size()) {
            w.error = "chunk " + id + " runs past the end";
            return w;
        }
        if (id == "fmt ") {
            if (Le16(d, at + 8) != 1) {
                w.error = "not PCM";
                return w;
            }
            w.channels = Le16(d, at + 10);
            w.rate = static_cast<int>(Le32(d, at + 12));
            const uint32_t byteRate = Le32(d, at + 16);
            const uint16_t align = Le16(d, at + 20);
            w.bits = Le16(d, at + 22);
            // For 16-bit stereo at 44100, align must be 4 and byteRate 176400.
            if (align != w.channels * w.bits / 8 || byteRate != static_cast<uint32_t>(w.rate) * align) {
                w.error = "inconsistent fmt chunk";
                return w;
            }
            fmt = true;
        } else if (id == "data") {
            // The frame size below comes from fmt, so that chunk has to precede the data.
            if (!fmt || w.bits != 16 || w.channels < 1) {
                w.error = "data before a 16-bit fmt chunk";
                return w;
            }
            // A trailing partial frame is dropped: 10 bytes of 16-bit stereo make 2 frames. The
            // loop then takes the first sample of each.
            const size_t frames = size / (2 * w.channels);
            for (size_t i = 0; i < frames; ++i)
                w.samples.push_back(static_cast<int16_t>(Le16(d, at + 8 + i * 2 * w.channels)));
            return w;
        }
        // Chunks are padded to an even length, so one of 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    w.error = "no data chunk";
    return w;
}

}  // namespace assetgen_test
