// UI/Atlas/RewardBox: the treasure boxes of the reward dialogs, closed, opened and
// revealed-but-not-taken, and the light behind an opened box.
#include "tools/assetgen/Art.h"
#include "tools/assetgen/Gfx.h"
#include "tools/assetgen/Sheet.h"

namespace tt::gen {

namespace {

// A chest dulled toward grey to show it was not the player's.
Surface Greyed(Surface s) {
    Context c = NewContext(s);
    cairo_set_operator(c.get(), CAIRO_OPERATOR_ATOP);
    cairo_set_source_rgba(c.get(), 0.45, 0.45, 0.5, 0.55);
    cairo_paint(c.get());
    return s;
}

}  // namespace

bool BuildRewardBox(Kit& /*kit*/, Atlas& atlas, std::string& error) {
    Sheet sh(atlas, error);
    sh.Add("box_close", art::Chest(240, 220, true, false));
    sh.Add("box_open", art::Chest(240, 220, true, true));
    sh.Add("box_lose", Greyed(art::Chest(240, 220, false, true)));
    sh.Add("box_glow", art::Glow(340, Hex(0xFFE27A, 0.9), 12));
    return sh.ok();
}

}  // namespace tt::gen
