// "UI/Atlas/Cash": the balance, redeem and full-balance dialogs.
#include "tools/assetgen/Art.h"
#include "tools/assetgen/Sheet.h"

#include <cmath>

namespace tt::gen {

namespace {

// A glow with banknotes and coins spilling out of it: the cash just paid.
Surface MoneyBurst(int w, int h) {
    Surface s = NewSurface(w, h);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    Surface glow = art::Glow(h, Hex(0xFFE27A, 0.9), 12);
    cairo_save(cr);
    cairo_translate(cr, (w - h) / 2.0, 0);
    cairo_set_source_surface(cr, glow.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    const int nw = static_cast<int>(h * 0.78), nh = static_cast<int>(h * 0.7);
    Surface notes = art::Banknotes(nw, nh);
    cairo_set_source_surface(cr, notes.get(), (w - nw) / 2.0, (h - nh) / 2.0);
    cairo_paint(cr);
    // Coins on either side, a little apart, as if they flew out.
    const int cs = h / 4;
    Surface coin = art::Coin(cs);
    const double spots[][2] = {{0.16, 0.62}, {0.84, 0.58}, {0.26, 0.26}, {0.76, 0.24}};
    for (const auto& p : spots) {
        cairo_set_source_surface(cr, coin.get(), w * p[0] - cs / 2.0, h * p[1] - cs / 2.0);
        cairo_paint(cr);
    }
    return s;
}

// A sunken card behind amounts: cream with a soft green rim (9-sliced).
Surface AmountCard(int size, const Rgba& rim) {
    return art::Panel(size, size, size / 4, pal::kCream, rim, 6);
}

// A redemption target: its picture on a round badge of its own colour.
Surface TargetBadge(int size, const Rgba& top, const Rgba& bottom, const Surface& picture) {
    Surface s = NewSurface(size, size);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    const double r = size * 0.44, cx = size / 2.0, cy = size / 2.0;
    Shadow(cr, size, size, [&](cairo_t* p) { Circle(p, cx, cy, r); }, 0, 4, 6, pal::kShadow);
    Circle(cr, cx, cy, r);
    FillVertical(cr, cy - r, cy + r, {top, bottom});
    Circle(cr, cx, cy, r);
    cairo_set_line_width(cr, size * 0.035);
    SetColor(cr, Lighter(top, 0.5));
    cairo_stroke(cr);
    const double pw = Width(picture), ph = Height(picture);
    const double fit = size * 0.66 / std::max(pw, ph);
    DrawFitted(cr, picture.get(), cx - pw * fit / 2, cy - ph * fit / 2, pw * fit, ph * fit);
    return s;
}

// The clips target: a payment clip card, drawn small.
Surface ClipCard(int w, int h) {
    Surface s = NewSurface(w, h);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    const double cw = w * 0.7, ch = h * 0.82;
    RoundRect(cr, (w - cw) / 2, (h - ch) / 2 + 6, cw, ch, 14);
    SetColor(cr, Hex(0x113F7E));
    cairo_fill(cr);
    RoundRect(cr, (w - cw) / 2 + 3, (h - ch) / 2 + 9, cw - 6, ch - 6, 11);
    FillVertical(cr, (h - ch) / 2, (h + ch) / 2, {Hex(0x6CC4FF), Hex(0x2F7FE0), Hex(0x1A56B0)});
    RoundRect(cr, w / 2.0 - 16, (h - ch) / 2, 32, 22, 6);
    FillVertical(cr, (h - ch) / 2, (h - ch) / 2 + 22, {Hex(0xF4F4F4), Hex(0xB8B8B8)});
    return s;
}

// The cash step's pointer frame: a glowing gold outline, open in the middle so the text it
// points at stays readable (9-sliced).
Surface GuideFrame(int size) {
    Surface s = NewSurface(size, size);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    const double inset = size * 0.16, r = size * 0.2;
    auto ring = [&](cairo_t* p) { RoundRect(p, inset, inset, size - 2 * inset, size - 2 * inset, r); };
    Surface halo = NewSurface(size, size);
    {
        Context hc = NewContext(halo);
        ring(hc.get());
        cairo_set_line_width(hc.get(), size * 0.1);
        SetColor(hc.get(), Hex(0xFFE27A, 0.9));
        cairo_stroke(hc.get());
    }
    Blur(halo.get(), size * 0.06);
    cairo_set_source_surface(cr, halo.get(), 0, 0);
    cairo_paint(cr);
    ring(cr);
    cairo_set_line_width(cr, size * 0.06);
    SetColor(cr, pal::kGoldDark);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, size * 0.035);
    SetColor(cr, pal::kGold);
    cairo_stroke(cr);
    return s;
}

}  // namespace

bool BuildCash(Kit&, Atlas& atlas, std::string& error) {
    Sheet sh(atlas, error);
    sh.Add("money_burst", MoneyBurst(420, 230));
    sh.Add("cash_card", AmountCard(160, Hex(0x7CC48A)), {48, 48, 48, 48});
    sh.Add("redeem_card", AmountCard(160, pal::kCreamEdge), {48, 48, 48, 48});
    sh.Add("target_coins", TargetBadge(170, Hex(0xFFD766), Hex(0xE59A1A), art::CoinPile(200, 160)));
    sh.Add("target_cash", TargetBadge(170, Hex(0x8EDC8A), Hex(0x3C9A48), art::Banknotes(200, 180)));
    sh.Add("guide_frame", GuideFrame(120), {40, 40, 40, 40});
    sh.Add("target_clips", TargetBadge(170, Hex(0x9AD2FF), Hex(0x3A7FD0), ClipCard(120, 140)));
    return sh.ok();
}

}  // namespace tt::gen
