/*
 * Derives a target for each place in a chapter and searches random shapes for a layout whose
 * measured play fits it. TargetFor turns chapter and position into a difficulty, and that into
 * tiles, layers, kinds and a hardness band. ShapeNear builds a candidate near that size, and
 * Analyse measures it. Miss is the distance from the band; a winnable candidate inside it ends the
 * search, else the closest winnable one is taken.
 */
#include "tools/levels/Generate.h"

#include "tools/levels/Play.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace tt::levels {

namespace {

double Lerp(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace

// Averages the two bots' win rates and subtracts the mean from 1: rates of 0.4 and 0.8 give 0.4.
double Hardness(const LayoutReport& r) {
  return 1.0 - 0.5 * (r.bots[static_cast<int>(BotKind::Greedy)].noTools + r.bots[static_cast<int>(BotKind::Lookahead)].noTools);
}

// Chapter 5 of 8, level 13 of 25: local is 0.5 and global 4/7, so d is about 0.614. That gives 83
// tiles, 4 layers and 10 kinds before the caps, hard about 0.32 and a band of roughly 0.20 to
// 0.43.
LevelTarget TargetFor(int chapter, int chapters, int position, int levels) {
  LevelTarget t;
  chapters = std::max(chapters, 1);
  levels = std::max(levels, 1);
  double local = levels > 1 ? static_cast<double>(position - 1) / (levels - 1) : 0.0;
  double global = chapters > 1 ? static_cast<double>(chapter - 1) / (chapters - 1) : 0.0;
  global = std::clamp(global, 0.0, 1.0);
  double d;
  if (chapter == 1) {
    d = 0.22 * local;  // the first chapter only teaches
  } else {
    d = 0.16 + 0.62 * global + 0.2 * local;
  }
  // With 25 levels these are 6, 11, 16 and 21. Level 1 has the same remainder but is left out, and
  // so is the last level, which gets the rise below.
  if (position > 1 && position < levels && position % 5 == 1) d -= 0.07;  // a breather
  if (position == levels && levels > 2) d += 0.07;                        // the chapter's finale
  d = std::clamp(d, 0.0, 1.0);
  t.difficulty = d;

  // Tiles, layers and kinds grow with the difficulty.
  if (d < 0.3)
    t.tiles = static_cast<int>(std::lround(Lerp(12, 48, d / 0.3)));
  else
    t.tiles = static_cast<int>(std::lround(Lerp(48, 126, (d - 0.3) / 0.7)));
  t.layers = std::clamp(1 + static_cast<int>(d * 6.0), 1, kMaxLayers);
  if (chapter == 1) t.layers = position <= 3 ? 1 : (position == levels ? 3 : 2);
  t.kinds = std::clamp(3 + static_cast<int>(std::lround(d * 12.0)), 3, kMaxKinds);

  // Plain players lose next to nothing early on and most games at the top; measured on the
  // shapes of Shapes.h, about 0.5 needs 5 layers of ~90 tiles with 10-11 kinds.
  t.hard = d <= 0.2 ? 0.0 : 0.85 * std::pow((d - 0.2) / 0.8, 1.5);
  double band = 0.08 + 0.06 * d;
  t.hardMin = std::max(0.0, t.hard - band);
  t.hardMax = std::min(1.0, t.hard + band);
  if (chapter == 1) {
    t.hardMin = 0;
    t.hardMax = 0.06;  // the greedy bot wins nearly always
  }
  t.winnableMin = chapter == 1 ? 0.97 : 0.75;
  return t;
}

GameLevel TutorialLevel() {
  Layout l(2);
  for (int y = 4; y <= 12; y += 2)
    for (int x = 4; x <= 12; x += 2) l[0].push_back({x, y});
  // A plus of 3-5-3 on the 5 x 5 base; the middle column is written at indexes 2, 6 and 10,
  // the tiles the tutorial points at.
  l[1] = {{6, 5}, {10, 5}, {8, 5}, {4, 8}, {6, 8}, {10, 8}, {8, 8}, {12, 8}, {6, 11}, {10, 11}, {8, 11}};
  return MakeLevel(l, 4);
}

namespace {

struct Candidate {
  Layout layout;
  Family family;
};

// A layer 0 that fills its bounding box is a plain rectangle: not a shape worth shipping.
bool PlainRectangle(const Layout& l) {
  if (l.empty() || l[0].size() < 4) return false;
  int x0 = 99, x1 = -99, y0 = 99, y1 = -99;
  for (GridPos p : l[0]) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  // Side-by-side tiles lie two grid steps apart, so a base spanning 4 to 12 counts 8 / 2 + 1 = 5 a
  // side and a box of 25.
  size_t box = static_cast<size_t>((x1 - x0) / 2 + 1) * static_cast<size_t>((y1 - y0) / 2 + 1);
  return box == l[0].size();
}

// The shape of a family closest to the wanted tile count.
bool ShapeNear(Family family, int layers, double aspect, int variant, int tiles, Candidate& out) {
  bool found = false;
  int bestErr = 1 << 30;
  // The bound sits just above 1 so that rounding in the repeated additions cannot drop the full
  // size.
  for (double size = 0.08; size <= 1.0001; size += 0.02) {
    ShapeParams p{family, layers, size, aspect, variant};
    Layout l = BuildShape(p);
    if (static_cast<int>(l.size()) < std::max(1, layers - 1)) continue;
    TrimToMultipleOf3(l);
    int n = LayoutTiles(l);
    if (n < 9 || PlainRectangle(l)) continue;
    int err = std::abs(n - tiles);
    if (err < bestErr) {
      bestErr = err;
      out.layout = l;
      out.family = family;
      found = true;
    }
  }
  // The allowed error is a sixth of the wanted count, but at least 6: a wish for 48 accepts 40 to
  // 56. On false, out may still hold a shape that was too far off.
  return found && bestErr <= std::max(6, tiles / 6);
}

double Miss(const LayoutReport& r, const LevelTarget& t) {
  double h = Hardness(r);
  if (h < t.hardMin) return t.hardMin - h;
  if (h > t.hardMax) return h - t.hardMax;
  return 0;
}

}  // namespace

// On failure out keeps the levels finished before the one that failed. A try that yields no usable
// shape or report still uses up one of opt.attempts.
bool GenerateChapter(const GenerateOptions& opt, std::vector<GeneratedLevel>& out, std::ostream* log,
                     std::string& error) {
  out.clear();
  BotRng rng(opt.seed * 7919 + static_cast<uint64_t>(opt.chapter));
  std::vector<Family> recent;
  for (int position = 1; position <= opt.levels; ++position) {
    LevelTarget target = TargetFor(opt.chapter, opt.chapters, position, opt.levels);
    AnalyseOptions ao;
    ao.deals = opt.deals;
    ao.threads = opt.threads;
    ao.firstSeed = 1;
    ao.limits = SolveLimits{4'000'000, 0};
    ao.toolTable = opt.toolTable;

    GeneratedLevel best;
    bool haveBest = false;
    double bestMiss = 1e9;
    int kindAdjust = 0;
    int attempt = 0;
    for (; attempt < opt.attempts; ++attempt) {
      LayoutInput in;
      std::string family;
      if (opt.chapter == 1 && position == 1) {
        in.level = TutorialLevel();
        family = "tutorial";
      } else {
        Family f;
        int guard = 0;
        // Families of the last four remembered levels are drawn again, but the 50th draw is
        // accepted whatever it is, so the loop ends.
        do {
          f = static_cast<Family>(rng.Below(static_cast<int>(Family::Count_)));
        } while (std::find(recent.begin(), recent.end(), f) != recent.end() && ++guard < 50);
        double aspect = 0.8 + 0.5 * (rng.Below(1000) / 1000.0);
        int variant = rng.Below(6);
        Candidate c;
        if (!ShapeNear(f, target.layers, aspect, variant, target.tiles, c)) continue;
        int tiles = LayoutTiles(c.layout);
        // Allows at least three tiles per kind. ShapeNear rejects layouts under 9 tiles, so tiles
        // / 3 cannot fall below the lower bound of 3, which std::clamp relies on.
        int kinds = std::clamp(target.kinds + kindAdjust, 3, std::min(kMaxKinds, tiles / 3));
        in.level = MakeLevel(c.layout, kinds);
        family = FamilyName(f);
      }
      in.name = family;
      in.chapter = opt.chapter;
      in.number = position;
      LayoutReport r = Analyse({in}, ao).front();
      if (!r.error.empty()) continue;
      double miss = Miss(r, target);
      // Deals the solver cannot settle count against a level: the report must speak for it.
      bool winnable = r.Winnable() >= target.winnableMin && r.Unknown() <= 0.02;
      if (log)
        *log << "  " << opt.chapter << "-" << position << " try " << attempt + 1 << ": " << family << ", "
             << r.tiles << " tiles, " << r.layers << " layers, " << r.kinds << " kinds: winnable " << r.Winnable()
             << ", hardness " << Hardness(r) << " (want " << target.hardMin << ".." << target.hardMax << ")\n";
      if (winnable && (miss < bestMiss || !haveBest)) {
        best.level = in.level;
        best.family = family;
        best.target = target;
        best.report = r;
        best.onTarget = miss == 0;
        bestMiss = miss;
        haveBest = true;
      }
      if (winnable && miss == 0) break;
      double h = Hardness(r);
      // The kind count is the one target value moved between tries. The winnable test comes first,
      // so a layout that is easy for the bots but too rarely proven winnable still loses a kind.
      if (!winnable || h > target.hardMax) --kindAdjust;
      else if (h < target.hardMin) ++kindAdjust;
      kindAdjust = std::clamp(kindAdjust, -6, 6);
      if (opt.chapter == 1 && position == 1) break;  // the tutorial layout is fixed
    }
    if (!haveBest) {
      error = "level " + std::to_string(position) + " of chapter " + std::to_string(opt.chapter) +
              ": no candidate reached the winnable share " + std::to_string(target.winnableMin);
      return false;
    }
    best.attempts = attempt + 1;
    best.report.name = "Chapter_" + std::to_string(opt.chapter) + "/Level_" + std::to_string(position);
    // Count_ stands for no family: a name that matches none leaves the recent list as it is.
    Family used = Family::Count_;
    for (int f = 0; f < static_cast<int>(Family::Count_); ++f)
      if (best.family == FamilyName(static_cast<Family>(f))) used = static_cast<Family>(f);
    if (used != Family::Count_) {
      recent.push_back(used);
      if (recent.size() > 4) recent.erase(recent.begin());
    }
    out.push_back(best);
  }
  return true;
}

}  // namespace tt::levels
