/*
 * Collects named pictures, packs them onto one sheet and writes that sheet as a PNG with a JSON
 * index. Sprites go in through Add, and Write then runs Pack, draws the sheet and saves both
 * files. Positions and the sheet size are set by Pack, so they mean nothing before Write. A
 * failing step returns false and leaves its reason in error_.
 */
#include "tools/assetgen/Atlas.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>

namespace tt::gen {

bool Atlas::Add(const std::string& name, Surface image, std::array<int, 4> border) {
    // Cairo reports a failed creation through a surface in an error state, not a null pointer, so
    // both are checked.
    if (!image || cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) {
        error_ = name_ + ": sprite " + name + " has no picture";
        return false;
    }
    // Names become the keys of the JSON index, where a repeat would hide one of the two sprites.
    for (const Sprite& s : sprites_)
        if (s.name == name) {
            error_ = name_ + ": sprite " + name + " added twice";
            return false;
        }
    const int w = Width(image), h = Height(image);
    // Insets run left, bottom, right, top, so 0 and 2 share the width and 1 and 3 the height. At
    // least one pixel must remain between them: at width 10, insets 5 and 4 pass, 5 and 5 do not.
    if (border[0] + border[2] >= w || border[1] + border[3] >= h) {
        error_ = name_ + ": sprite " + name + " has insets wider than itself";
        return false;
    }
    Sprite s;
    s.name = name;
    s.image = std::move(image);
    s.border = border;
    sprites_.push_back(std::move(s));
    return true;
}

void Atlas::Pack() {
    // Indices are sorted instead of the sprites, so sprites_ and the JSON keep the order of the
    // Add calls.
    std::vector<size_t> order(sprites_.size());
    std::iota(order.begin(), order.end(), 0);
    // Tallest first, ties by name, so the layout is the same every run.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int ha = Height(sprites_[a].image), hb = Height(sprites_[b].image);
        if (ha != hb) return ha > hb;
        return sprites_[a].name < sprites_[b].name;
    });
    int widest = 0;
    for (const Sprite& s : sprites_) widest = std::max(widest, Width(s.image));
    // A sprite wider than maxWidth_ widens the sheet. Without this no place would pass the fit
    // test, and it would land at 0,0 over others.
    const int limit = std::max(maxWidth_, widest);
    // Skyline packing: each sprite goes where its bottom edge ends highest, then leftmost.
    struct Segment {
        int x, y, w;
    };
    // The segments run left to right and cover 0 to limit without gaps; y is the first free row
    // below what is already placed.
    std::vector<Segment> sky{{0, 0, limit}};
    width_ = height_ = 0;
    for (size_t idx : order) {
        Sprite& sp = sprites_[idx];
        // Padding is added to the right and below. At the sheet's edge it is not needed, so the
        // fit test and the size sums take it off again.
        const int w = Width(sp.image) + kPadding, h = Height(sp.image) + kPadding;
        int bestI = -1, bestX = 0, bestY = 0, bestBottom = 0;
        for (size_t i = 0; i < sky.size(); ++i) {
            const int x = sky[i].x;
            // Segments are sorted by x, so once one start is too far right the rest are too.
            if (x + w - kPadding > limit) break;
            int y = 0;
            // The sprite may span several segments and has to clear the lowest-reaching one; any
            // gap above it is given up.
            for (size_t j = i; j < sky.size() && sky[j].x < x + w; ++j) y = std::max(y, sky[j].y);
            // With limit 100, a 40 x 30 sprite leaves segments at x 0 (y 32) and x 42 (y 0). A 50
            // x 20 sprite would end at 54 from the first and 22 from the second, so it goes to
            // 42,0. The sheet is then 92 x 30, rounded to 92 x 32.
            if (bestI < 0 || y + h < bestBottom || (y + h == bestBottom && x < bestX)) {
                bestI = static_cast<int>(i);
                bestX = x;
                bestY = y;
                bestBottom = y + h;
            }
        }
        sp.x = bestX;
        sp.y = bestY;
        width_ = std::max(width_, bestX + w - kPadding);
        height_ = std::max(height_, bestY + h - kPadding);
        // Raise the skyline over [x, x + w).
        std::vector<Segment> next;
        // The padding may stick out past the limit, so the raised part is cut there to keep the
        // skyline inside the sheet.
        const int x0 = bestX, x1 = std::min(limit, bestX + w), top = bestY + h;
        bool inserted = false;
        for (const Segment& g : sky) {
            const int gx1 = g.x + g.w;
            if (gx1 <= x0 || g.x >= x1) {
                if (!inserted && g.x >= x1) {
                    next.push_back({x0, top, x1 - x0});
                    inserted = true;
                }
                next.push_back(g);
                continue;
            }
            // A segment partly under the sprite keeps its old height on the parts that stick out
            // to the left or right.
            if (g.x < x0) next.push_back({g.x, g.y, x0 - g.x});
            if (!inserted) {
                next.push_back({x0, top, x1 - x0});
                inserted = true;
            }
            if (gx1 > x1) next.push_back({x1, g.y, gx1 - x1});
        }
        if (!inserted) next.push_back({x0, top, x1 - x0});
        // Merge neighbours of equal height.
        sky.clear();
        // Merging lets a flat stretch count as one starting place and keeps the list short.
        for (const Segment& g : next) {
            if (!sky.empty() && sky.back().y == g.y && sky.back().x + sky.back().w == g.x)
                sky.back().w += g.w;
            else
                sky.push_back(g);
        }
    }
    // Round up to a multiple of 4: friendlier to texture uploads, still tight.
    width_ = (width_ + 3) / 4 * 4;
    height_ = (height_ + 3) / 4 * 4;
}

bool Atlas::Write(const std::string& dir) {
    if (sprites_.empty()) {
        error_ = name_ + ": no sprites";
        return false;
    }
    // Packing has to come first, as it gives both the sheet size and the positions drawn below.
    Pack();
    Surface sheet = NewSurface(width_, height_);
    {
        Context cr = NewContext(sheet);
        // Pixels are copied with their alpha instead of being blended, and the rectangle limits
        // the copy to the sprite's own area.
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
        for (const Sprite& s : sprites_) {
            cairo_set_source_surface(cr.get(), s.image.get(), s.x, s.y);
            cairo_rectangle(cr.get(), s.x, s.y, Width(s.image), Height(s.image));
            cairo_fill(cr.get());
        }
    }
    std::error_code ec;
    // A folder that already exists is not an error, and the error code keeps a failure from
    // throwing.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error_ = "cannot create " + dir + ": " + ec.message();
        return false;
    }
    const std::string png = dir + "/" + name_ + ".png";
    // Cairo un-premultiplies on export, so the file holds straight alpha.
    if (cairo_surface_write_to_png(sheet.get(), png.c_str()) != CAIRO_STATUS_SUCCESS) {
        error_ = "cannot write " + png;
        return false;
    }
    // One sprite a line: small, and a diff of two builds stays readable.
    std::string text = "{\n \"image\": " + nlohmann::json(name_ + ".png").dump() +
                       ",\n \"width\": " + std::to_string(width_) +
                       ",\n \"height\": " + std::to_string(height_) + ",\n \"sprites\": {\n";
    for (size_t i = 0; i < sprites_.size(); ++i) {
        const Sprite& s = sprites_[i];
        // The ordered type keeps x, y, w, h, pivot, border in this order; the plain json type
        // would sort the keys by name.
        nlohmann::ordered_json rect = {{"x", s.x},
                                       {"y", s.y},
                                       {"w", Width(s.image)},
                                       {"h", Height(s.image)},
                                       {"pivot", {s.pivotX, s.pivotY}},
                                       {"border", {s.border[0], s.border[1], s.border[2], s.border[3]}}};
        text += "  " + nlohmann::json(s.name).dump() + ": " + rect.dump() +
                (i + 1 < sprites_.size() ? ",\n" : "\n");
    }
    text += " }\n}\n";
    const std::string jsonPath = dir + "/" + name_ + ".json";
    // Binary mode keeps line ends the same on all platforms. The PNG is already on disk, so a
    // failure here leaves it without a matching index.
    std::ofstream out(jsonPath, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        error_ = "cannot write " + jsonPath;
        return false;
    }
    return true;
}

}  // namespace tt::gen
