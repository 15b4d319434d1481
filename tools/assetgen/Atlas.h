// A sprite atlas: named pictures packed into one PNG with a JSON index of their rectangles.
#pragma once

#include "tools/assetgen/Gfx.h"

#include <array>
#include <string>
#include <vector>

namespace tt::gen {

struct Sprite {
    std::string name;
    Surface image;
    std::array<int, 4> border{0, 0, 0, 0};  // 9-slice insets: left, bottom, right, top
    double pivotX = 0.5, pivotY = 0.5;
    int x = 0, y = 0;                        // placed by Pack
};

class Atlas {
public:
    static constexpr int kPadding = 2;  // transparent pixels between sprites

    Atlas(std::string name, int maxWidth) : name_(std::move(name)), maxWidth_(maxWidth) {}

    const std::string& name() const { return name_; }
    // Adds a sprite; a repeated name or an empty picture is an error (false, with error()).
    bool Add(const std::string& name, Surface image, std::array<int, 4> border = {0, 0, 0, 0});
    const std::vector<Sprite>& sprites() const { return sprites_; }
    const std::string& error() const { return error_; }

    // Places every sprite (tallest first, shelves left to right) and writes
    // dir/<name>.png and dir/<name>.json. False with error() on failure.
    bool Write(const std::string& dir);

    int width() const { return width_; }
    int height() const { return height_; }

private:
    void Pack();

    std::string name_;
    int maxWidth_;
    int width_ = 0, height_ = 0;
    std::vector<Sprite> sprites_;
    std::string error_;
};

}  // namespace tt::gen
