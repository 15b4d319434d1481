// The atlases of the game, each drawn by one function into an Atlas.
#pragma once

#include "tools/assetgen/Atlas.h"
#include "tools/assetgen/Emoji.h"
#include "tools/assetgen/Text.h"

#include <string>
#include <vector>

namespace tt::gen {

// The fonts every drawing function may use.
struct Kit {
    EmojiFont emoji;
    TextFont bold;
};

// One tile theme: its sprite prefix and the emoji of kinds 1, 2, ...
struct TileTheme {
    const char* name;
    std::vector<char32_t> kinds;
};
const std::vector<TileTheme>& TileThemes();

// Tile face geometry inside the 115 x 118 sprite (image pixels, y down).
struct TileFace {
    static constexpr int kWidth = 115, kHeight = 118;
    static constexpr int kFaceX = 2, kFaceY = 2, kFaceW = 104, kFaceH = 104;  // top surface
    static constexpr int kIcon = 86;                                          // picture box
};

// Each returns false with a reason in error when a picture cannot be made.
bool BuildTiles(Kit& kit, Atlas& atlas, std::string& error);
bool BuildCommon(Kit& kit, Atlas& atlas, std::string& error);
bool BuildGame(Kit& kit, Atlas& atlas, std::string& error);
bool BuildComplete(Kit& kit, Atlas& atlas, std::string& error);
bool BuildMain(Kit& kit, Atlas& atlas, std::string& error);
bool BuildStore(Kit& kit, Atlas& atlas, std::string& error);
bool BuildCash(Kit& kit, Atlas& atlas, std::string& error);
// The decorating rooms' furniture.
bool BuildRoom1(Kit& kit, Atlas& atlas, std::string& error);
bool BuildRoom2(Kit& kit, Atlas& atlas, std::string& error);
bool BuildRoom3(Kit& kit, Atlas& atlas, std::string& error);
bool BuildRewardBox(Kit& kit, Atlas& atlas, std::string& error);

// Shared pictures used by several atlases.
namespace art {
// The raised tile face (115 x 118) and the faint outline of an empty place.
Surface TileBackground(bool gold);
Surface TileOutline();
Surface Emoji(Kit& kit, char32_t cp, int size, std::string& error);
// An emoji with a soft drop shadow, in a size x size sprite.
Surface EmojiIcon(Kit& kit, char32_t cp, int size, std::string& error);
Surface Coin(int size);
Surface CoinPile(int w, int h);
Surface Chest(int w, int h, bool gold, bool open = false);
Surface MoneyBag(int size);
Surface Banknotes(int w, int h);
Surface StarIcon(int size, const Rgba& top, const Rgba& base, const Rgba& edge, bool glow);
Surface StarGold(int size);
Surface StarGrey(int size);
Surface StarEmpty(int size);
Surface HeartIcon(int size);
Surface Glow(int size, const Rgba& color, int rays);
Surface Button(int w, int h, int radius, const ButtonColors& c);
Surface RoundButton(int size, const ButtonColors& c);
Surface Ribbon(int w, int h, const ButtonColors& c);
Surface PageDot(bool on);
Surface Panel(int w, int h, int radius, const Rgba& fill, const Rgba& edge, double frame);
// White glyphs for round buttons and tool buttons, drawn centred in a box.
void GlyphClose(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void GlyphPlus(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void GlyphCheck(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void GlyphArrow(cairo_t* cr, double cx, double cy, double s, const Rgba& c, bool left);
void GlyphUndo(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void GlyphRestart(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void GlyphShuffle(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void GlyphWand(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void GlyphPlay(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void GlyphPause(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void GlyphInfinity(cairo_t* cr, double cx, double cy, double s, const Rgba& c, double lw);
void GlyphLock(cairo_t* cr, double cx, double cy, double s, const Rgba& body, const Rgba& shackle);
// Strokes the current path twice: a dark outline and the colour on top.
void StrokeOutlined(cairo_t* cr, double width, const Rgba& c, const Rgba& outline, double ow);
}  // namespace art

}  // namespace tt::gen
