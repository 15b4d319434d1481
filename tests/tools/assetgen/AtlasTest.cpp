// The generated atlases: their indexes, their pixels, and what the game's code asks of them.
#include "AssetFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

namespace assetgen_test {
namespace {

class GeneratedAtlas : public ::testing::TestWithParam<std::string> {
protected:
    // The cache is a function-local static in a std::map, whose nodes don't move, so a returned
    // reference stays valid while other atlases are added. A failed load is cached like a good
    // one, which is why each test asserts on the error text before it touches anything else.
    static const LoadedAtlas& Get(const std::string& name) {
        static std::map<std::string, LoadedAtlas> cache;
        auto it = cache.find(name);
        if (it == cache.end())
            it = cache.emplace(name, LoadAtlas(AssetsDir() / "UI" / "Atlas", name)).first;
        return it->second;
    }
};

TEST_P(GeneratedAtlas, IndexMatchesPictureAndRectanglesAreSound) {
    const LoadedAtlas& a = Get(GetParam());
    ASSERT_TRUE(a.error.empty()) << a.error;
    EXPECT_EQ(a.index.at("image").get<std::string>(), GetParam() + ".png");
    EXPECT_EQ(a.index.at("width").get<int>(), a.width);
    EXPECT_EQ(a.index.at("height").get<int>(), a.height);
    EXPECT_EQ(cairo_image_surface_get_format(a.image.get()), CAIRO_FORMAT_ARGB32)
        << "atlas PNG must carry alpha";
    // Without this, an empty index would pass the loop below with nothing checked.
    ASSERT_FALSE(a.sprites.empty());
    for (const auto& [name, r] : a.sprites) {
        SCOPED_TRACE(name);
        EXPECT_GT(r.w, 0);
        EXPECT_GT(r.h, 0);
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        // x + w is one past the last column, so a sprite that ends exactly at the picture's edge
        // is allowed.
        EXPECT_LE(r.x + r.w, a.width);
        EXPECT_LE(r.y + r.h, a.height);
        for (int v : r.border) EXPECT_GE(v, 0);
        // Entries 0 and 2 are the horizontal insets, 1 and 3 the vertical ones. The comparison is
        // strict so that at least one pixel is left to stretch: a sprite 20 wide passes with
        // insets 10 and 9 and fails with 10 and 10.
        EXPECT_LT(r.border[0] + r.border[2], r.w) << "left + right insets leave no middle";
        EXPECT_LT(r.border[1] + r.border[3], r.h) << "bottom + top insets leave no middle";
        const auto& pivot = a.index["sprites"][name]["pivot"];
        ASSERT_EQ(pivot.size(), 2u);
        for (const auto& p : pivot) {
            EXPECT_GE(p.get<double>(), 0.0);
            EXPECT_LE(p.get<double>(), 1.0);
        }
        // A sprite that drew nothing is a broken picture.
        int visible = 0;
        // Only the outer loop looks at the count, so the scan finishes the first row that has a
        // visible pixel and then stops. The count tells nothing more than zero or not zero.
        for (int y = r.y; y < r.y + r.h && visible == 0; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                if (a.Pixel(x, y).a > 0) ++visible;
        EXPECT_GT(visible, 0) << "sprite is fully transparent";
    }
}

TEST_P(GeneratedAtlas, SpritesKeepTwoTransparentPixelsApart) {
    const LoadedAtlas& a = Get(GetParam());
    ASSERT_TRUE(a.error.empty()) << a.error;
    // Copied from the map to get positions: with j starting at i + 1, each pair is compared once
    // and no sprite is compared with itself.
    std::vector<std::pair<std::string, Rect>> list(a.sprites.begin(), a.sprites.end());
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t j = i + 1; j < list.size(); ++j) {
            const Rect& p = list[i].second;
            const Rect& q = list[j].second;
            // A gap along one axis is enough, and both orders are tried because the list is sorted
            // by name, not by place. With p at x 0 and 10 wide, q may start at 12 at the earliest,
            // which leaves columns 10 and 11 empty.
            const bool apart = p.x + p.w + 2 <= q.x || q.x + q.w + 2 <= p.x ||
                               p.y + p.h + 2 <= q.y || q.y + q.h + 2 <= p.y;
            EXPECT_TRUE(apart) << list[i].first << " and " << list[j].first
                               << " overlap or touch";
        }
    // Nothing is drawn between sprites, so filtering never bleeds a neighbour in.
    std::vector<char> covered(static_cast<size_t>(a.width) * a.height, 0);
    // Marks pixels in a flat row-by-row array. The index needs each rectangle to lie inside the
    // picture, which the test above checks. The width and height are multiplied as size_t, not
    // int.
    for (const auto& [name, r] : a.sprites)
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) covered[static_cast<size_t>(y) * a.width + x] = 1;
    int stray = 0;
    // Any alpha above zero counts here, so one stray pixel with alpha 1 fails the test.
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (!covered[static_cast<size_t>(y) * a.width + x] && a.Pixel(x, y).a != 0) ++stray;
    EXPECT_EQ(stray, 0) << "opaque pixels outside every sprite";
}

// The atlas name becomes the suffix of the test name, so names must be unique and hold only
// letters, digits and underscores, or gtest refuses them.
INSTANTIATE_TEST_SUITE_P(All, GeneratedAtlas, ::testing::ValuesIn(AtlasNames()),
                         [](const auto& info) { return info.param; });

// ---- Tile pictures ----

struct Hsv {
    // Hue is in degrees from 0 up to 360; saturation and value run from 0 to 1.
    double h, s, v;
};
Hsv ToHsv(const Rgba8& c) {
    const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    double h = 0;
    if (d > 0) {
        // The + 6 with fmod keeps hues just below red positive: (255, 0, 128) gives -0.502 + 6 =
        // 5.498, so about 330 degrees instead of -30. The exact comparison is fine because mx is a
        // copy of one of the three values.
        if (mx == r)
            h = 60 * std::fmod((g - b) / d + 6, 6);
        else if (mx == g)
            h = 60 * ((b - r) / d + 2);
        else
            h = 60 * ((r - g) / d + 4);
    }
    // Greys keep hue 0 and saturation 0, and black skips the division by a zero maximum.
    return {h, mx > 0 ? d / mx : 0, mx};
}

// The picture over white, shrunk to 6 x 6 cells of mean colour: shape and colour at once.
std::vector<double> Thumbnail(const LoadedAtlas& a, const Rect& r) {
    // Sprites of any size end up as the same 36 cells of three channels, 108 numbers, and that is
    // what lets Distance compare them.
    const int n = 6;
    std::vector<double> cells(n * n * 3, 0.0);
    std::vector<int> count(n * n, 0);
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            const Rgba8 p = a.Pixel(r.x + x, r.y + y);
            const double al = p.a / 255.0;
            // Integer division maps pixels to cells. In a picture 100 wide, x = 16 gives 96 / 100
            // = 0, x = 17 gives 102 / 100 = 1 and x = 99 gives 594 / 100 = 5, so the index can't
            // reach 6.
            const int c = (y * n / r.h) * n + x * n / r.w;
            // This blend expects straight colour, not colour already multiplied by alpha. Blending
            // over white means the colour stored in fully transparent pixels has no effect.
            cells[c * 3 + 0] += p.r * al + 255 * (1 - al);
            cells[c * 3 + 1] += p.g * al + 255 * (1 - al);
            cells[c * 3 + 2] += p.b * al + 255 * (1 - al);
            ++count[c];
        }
    // A sprite under six pixels wide or high leaves cells without pixels: at width 3 only columns
    // 0, 2 and 4 are hit. The max keeps such cells at 0 instead of dividing by zero.
    for (int c = 0; c < n * n; ++c)
        for (int k = 0; k < 3; ++k) cells[c * 3 + k] /= std::max(1, count[c]);
    return cells;
}

// Both lists must have the same length. If every cell differs by 30 in each channel the result is
// sqrt(2700), about 52; if a single cell of the 36 differs by 60 in each channel it is sqrt(10800
// / 36), about 17.
double Distance(const std::vector<double>& p, const std::vector<double>& q) {
    double sum = 0;
    for (size_t i = 0; i < p.size(); ++i) sum += (p[i] - q[i]) * (p[i] - q[i]);
    return std::sqrt(sum / (p.size() / 3));  // RMS colour distance per cell, 0..441
}

// The parameter is a theme, used as the prefix of its sprite names. The atlas is loaded again for
// each test, and a failed assertion in SetUp makes gtest skip the test body.
class TilePictures : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        atlas = LoadAtlas(AssetsDir() / "UI" / "Atlas", "Tiles");
        ASSERT_TRUE(atlas.error.empty()) << atlas.error;
    }
    LoadedAtlas atlas;
};

TEST_P(TilePictures, KindsAreNumberedFromOneWithoutGaps) {
    const std::string theme = GetParam();
    int highest = 0;
    // rfind with position 0 is a starts-with test. The rest of the name is read as a number,
    // "Fruit_12" giving 12; a suffix that doesn't start with a number makes stoi throw, which
    // gtest reports as a failure.
    for (const auto& [name, r] : atlas.sprites)
        if (name.rfind(theme + "_", 0) == 0) highest = std::max(highest, std::stoi(name.substr(theme.size() + 1)));
    EXPECT_GE(highest, 20) << "levels use up to 20 kinds";
    // Walking up to the highest number exposes holes: kinds 1, 2 and 4 give a highest of 4, and 3
    // is reported missing.
    for (int k = 1; k <= highest; ++k)
        EXPECT_TRUE(atlas.sprites.count(theme + "_" + std::to_string(k))) << theme << "_" << k;
}

TEST_P(TilePictures, EveryKindIsAColourPictureThatFitsTheFace) {
    const std::string theme = GetParam();
    double colouredSum = 0;
    int kinds = 0;
    // Stops at the first number that is absent, so kinds beyond a gap are not looked at here; the
    // numbering test above is the one that reports the gap.
    for (int k = 1; atlas.sprites.count(theme + "_" + std::to_string(k)); ++k) {
        const std::string name = theme + "_" + std::to_string(k);
        SCOPED_TRACE(name);
        const Rect& r = atlas.sprites.at(name);
        EXPECT_LE(r.w, 100);
        EXPECT_LE(r.h, 100);
        EXPECT_GE(std::max(r.w, r.h), 70) << "picture too small to read on a tile";
        int opaque = 0, coloured = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const Rgba8 p = atlas.Pixel(x, y);
                // Pixels less than half opaque, such as soft edges, count neither as picture nor
                // as colour.
                if (p.a < 128) continue;
                ++opaque;
                const Hsv c = ToHsv(p);
                // The value limit is needed beside the saturation limit because nearly black
                // pixels can have full saturation: (3, 0, 0) has s = 1 but v of about 0.01.
                if (c.s > 0.3 && c.v > 0.15) ++coloured;
            }
        const double area = static_cast<double>(r.w) * r.h;
        EXPECT_GT(opaque / area, 0.2) << "picture is mostly empty";
        // Even the whitest pictures (a snowman, a glass of milk) keep some colour.
        EXPECT_GT(coloured, opaque / 50) << "picture came out grey: the colour glyph did not render";
        // Each kind adds its own share, so a large picture weighs no more in the theme's mean than
        // a small one.
        colouredSum += opaque ? double(coloured) / opaque : 0;
        ++kinds;
    }
    // Guards the division below and fails a theme that has no pictures, for which the loop checks
    // nothing.
    ASSERT_GT(kinds, 0);
    EXPECT_GT(colouredSum / kinds, 0.4) << "theme as a whole should be colourful";
}

TEST_P(TilePictures, FirstEightKindsAreClearlyDifferent) {
    const std::string theme = GetParam();
    std::vector<std::vector<double>> thumbs;
    for (int k = 1; k <= 8; ++k) {
        const auto it = atlas.sprites.find(theme + "_" + std::to_string(k));
        // Must be fatal, since the next line dereferences the iterator.
        ASSERT_NE(it, atlas.sprites.end());
        thumbs.push_back(Thumbnail(atlas, it->second));
    }
    // Compares all 28 pairs of the first eight kinds, with a limit of 50 against the 20 that the
    // next test asks of the whole theme.
    for (int i = 0; i < 8; ++i)
        for (int j = i + 1; j < 8; ++j)
            EXPECT_GT(Distance(thumbs[i], thumbs[j]), 50.0)
                << theme << "_" << i + 1 << " looks too much like " << theme << "_" << j + 1;
}

TEST_P(TilePictures, NoTwoKindsOfAThemeAreTheSamePicture) {
    const std::string theme = GetParam();
    std::vector<std::pair<int, std::vector<double>>> thumbs;
    for (int k = 1; atlas.sprites.count(theme + "_" + std::to_string(k)); ++k)
        thumbs.emplace_back(k, Thumbnail(atlas, atlas.sprites.at(theme + "_" + std::to_string(k))));
    for (size_t i = 0; i < thumbs.size(); ++i)
        for (size_t j = i + 1; j < thumbs.size(); ++j)
            EXPECT_GT(Distance(thumbs[i].second, thumbs[j].second), 20.0)
                << theme << "_" << thumbs[i].first << " and " << theme << "_" << thumbs[j].first;
}

INSTANTIATE_TEST_SUITE_P(Themes, TilePictures, ::testing::Values("Fruit", "Food", "Christmas"),
                         [](const auto& info) { return info.param; });

// Mean hue, saturation and value of the opaque pixels of a sprite.
Hsv MeanColour(const LoadedAtlas& a, const Rect& r) {
    // Hue is an angle, so it is averaged as vectors: 350 and 10 degrees give 0, where a plain mean
    // would give 180. Each vector is as long as the pixel's saturation, so nearly grey pixels,
    // whose hue means little, hardly pull on the result.
    double sx = 0, sy = 0, ss = 0, sv = 0;
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const Rgba8 p = a.Pixel(x, y);
            if (p.a < 200) continue;
            const Hsv c = ToHsv(p);
            sx += std::cos(c.h * M_PI / 180) * c.s;
            sy += std::sin(c.h * M_PI / 180) * c.s;
            ss += c.s;
            sv += c.v;
            ++n;
        }
    // atan2 answers from -180 to 180, so negative angles are moved up to match the range of ToHsv.
    // With no opaque pixel all sums are zero and the result is 0, 0, 0.
    double h = std::atan2(sy, sx) * 180 / M_PI;
    if (h < 0) h += 360;
    return {h, n ? ss / n : 0, n ? sv / n : 0};
}

TEST(TileFaces, NormalIsCreamAndGoldIsGold) {
    const LoadedAtlas a = LoadAtlas(AssetsDir() / "UI" / "Atlas", "Tiles");
    ASSERT_TRUE(a.error.empty()) << a.error;
    for (const char* face : {"tile_bg", "tile_bg_gold"}) {
        ASSERT_TRUE(a.sprites.count(face)) << face;
        // The width equals the step of 115 between the tray's wells, which
        // NineSlicedSpritesHaveInsetsAndFixedOnesDoNot relies on.
        EXPECT_EQ(a.sprites.at(face).w, 115) << face;
        EXPECT_EQ(a.sprites.at(face).h, 118) << face;
    }
    const Hsv cream = MeanColour(a, a.sprites.at("tile_bg"));
    EXPECT_GT(cream.v, 0.8);
    EXPECT_LT(cream.s, 0.3);
    const Hsv gold = MeanColour(a, a.sprites.at("tile_bg_gold"));
    EXPECT_GT(gold.h, 30.0);
    EXPECT_LT(gold.h, 55.0);
    EXPECT_GT(gold.s, 0.5);
    EXPECT_GT(gold.v, 0.7);
    // The lip: the bottom edge of the face is darker than its top.
    const Rect& r = a.sprites.at("tile_bg");
    // Rows count downwards, so on a face 118 high this compares rows 10 and 110 in the middle
    // column. The margin of 60 is on the sum of three channels, 20 per channel on average.
    const Rgba8 top = a.Pixel(r.x + r.w / 2, r.y + 10);
    const Rgba8 bottom = a.Pixel(r.x + r.w / 2, r.y + r.h - 8);
    EXPECT_GT(top.r + top.g + top.b, bottom.r + bottom.g + bottom.b + 60);
}

// ---- Names the game's code and layouts ask for ----

TEST(AtlasContents, SpritesNamedByTheGameExist) {
    // Names are looked up exactly as spelled, "gary" included, so renaming a sprite means changing
    // this list too. They need to be unique only within an atlas: icon_chest is wanted from both
    // Game and Complete. Sprites not listed here do not fail the test.
    const std::map<std::string, std::vector<std::string>> wanted = {
        {"Tiles", {"tile_bg", "tile_bg_gold", "fluxay", "match_flash"}},
        {"Common",
         {"white", "btn_green", "btn_orange", "btn_blue", "btn_red", "btn_grey", "panel_dialog",
          "panel_title", "toggle_on", "toggle_off", "icon_lives", "icon_coins", "icon_close",
          "little_coin_redeem"}},
        {"Game",
         {"game_bg", "tray_bg", "placeholder", "tool_undo", "tool_reset", "tool_match",
          "tool_lock", "icon_chest", "icon_bagmoney", "tips_icon_undo", "tips_icon_reset",
          "tips_icon_tips", "tips_icon_coin", "tips_icon_love", "tips_icon_coinheap",
          "tips_icon_cash", "collection_paypal"}},
        {"Complete",
         {"title_bg_red", "title_bg_gary", "icon_restart", "icon_next", "icon_video",
          "icon_star_gary", "icon_star_normal", "icon_star_light", "star_effect", "icon_chest",
          "icon_bagmoney"}},
        {"Main",
         {"main_bg", "icon_life_all", "icon_value_love", "daily_reward_item_sel",
          "daily_reward_item_day", "daily_reward_item_nml", "daily_reward_big_money",
          "daily_reward_big_coin", "daily_reward_big_nml", "daily_reward_2chest",
          "daily_reward_1money", "daily_reward_1chest", "daily_reward_2money",
          "daily_reward_money_bag", "daily_reward_3chest", "jpg_bagmoney", "jpg_chest"}},
        {"Store",
         {"btn_bg_green_long", "btn_bg_yellow_long", "btn_bg_gary_long", "icon_ad",
          "chris_decoration", "food_decoration", "img_collection_max",
          "img_collection_gray_max"}},
    };
    for (const auto& [atlasName, names] : wanted) {
        const LoadedAtlas a = LoadAtlas(AssetsDir() / "UI" / "Atlas", atlasName);
        // An atlas that doesn't load ends the whole test, while missing sprites are reported one
        // by one and the loop goes on.
        ASSERT_TRUE(a.error.empty()) << a.error;
        for (const std::string& n : names) EXPECT_TRUE(a.sprites.count(n)) << atlasName << ": " << n;
    }
}

TEST(AtlasContents, NineSlicedSpritesHaveInsetsAndFixedOnesDoNot) {
    const LoadedAtlas a = LoadAtlas(AssetsDir() / "UI" / "Atlas", "Common");
    ASSERT_TRUE(a.error.empty()) << a.error;
    for (const char* n : {"btn_green", "btn_red", "panel_dialog", "bar_bg", "bar_fill"}) {
        const Rect& r = a.sprites.at(n);
        // All four insets must be positive; one zero side is enough to fail.
        for (int v : r.border) EXPECT_GT(v, 0) << n;
    }
    for (const char* n : {"icon_heart", "btn_round_green", "toggle_on"}) {
        const Rect& r = a.sprites.at(n);
        for (int v : r.border) EXPECT_EQ(v, 0) << n;
    }
    // The tray: seven wells 115 apart across an 840-wide board.
    const LoadedAtlas g = LoadAtlas(AssetsDir() / "UI" / "Atlas", "Game");
    ASSERT_TRUE(g.error.empty()) << g.error;
    const Rect& tray = g.sprites.at("tray_bg");
    EXPECT_EQ(tray.w, 840);
    // Wells are darker than the wood between them along the middle row.
    const int y = tray.y + 70;
    for (int i = 0; i < 7; ++i) {
        // Well centres are laid out from the middle of the board: i = 0 gives 420 - 345 = 75 and i
        // = 6 gives 765, leaving 75 at both ends. cx + 57 is about half a step further, on the
        // wood; for the last well that is 822, still inside the 840.
        const int cx = tray.x + 420 + (i - 3) * 115;
        const Rgba8 well = g.Pixel(cx, y), rim = g.Pixel(cx + 57, y);
        EXPECT_LT(well.r + well.g + well.b, rim.r + rim.g + rim.b) << "well " << i;
    }
}

TEST(AtlasContents, ReadmeDocumentsEverySprite) {
    std::ifstream in(SourceDir() / "tools" / "assetgen" / "README.md");
    ASSERT_TRUE(in) << "tools/assetgen/README.md is missing";
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string readme = ss.str();
    for (const std::string& atlasName : AtlasNames()) {
        const LoadedAtlas a = LoadAtlas(AssetsDir() / "UI" / "Atlas", atlasName);
        ASSERT_TRUE(a.error.empty()) << a.error;
        // Asks only that the atlas's path appears somewhere in the text.
        EXPECT_NE(readme.find("UI/Atlas/" + atlasName), std::string::npos) << atlasName;
        // The search includes the backticks, so a mention of `tile_bg_gold` does not count as
        // documenting tile_bg.
        for (const auto& [name, r] : a.sprites) {
            // Tile kinds are documented as a table of Theme_N names.
            EXPECT_NE(readme.find("`" + name + "`"), std::string::npos)
                << atlasName << ": " << name << " is not in the README";
        }
    }
}

}  // namespace
}  // namespace assetgen_test
