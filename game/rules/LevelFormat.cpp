/*
 * Reads, checks and writes level assets. LoadLevelFile hands the text to ParseLevel, which reads
 * the fields, turns each position string into grid positions and, only if every field was
 * readable, passes the result to ValidateLevel for the board rules. Faults are collected as
 * Problem entries instead of stopping at the first, and the list is shortened before it is
 * returned. In the other direction MakeLevel builds an asset from a layout and LevelToJson writes
 * it out. A level holds its positions twice, as strings and as parsed layers, and the two must
 * agree.
 */
#include "game/rules/LevelFormat.h"

#include "game/rules/Deal.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>
#include <fstream>
#include <regex>
#include <sstream>

namespace tt::rules {

// Counts the parsed layers, not the Count field, so ValidateLevel can compare the two.
int GameLevel::TileCount() const {
  int n = 0;
  for (const auto& l : layers) n += static_cast<int>(l.size());
  return n;
}

const char* FaultName(Fault f) {
  switch (f) {
    case Fault::NoFile: return "no file";
    case Fault::BadJson: return "bad JSON";
    case Fault::BadField: return "bad field";
    case Fault::BadPosition: return "bad position";
    case Fault::TooManyLayers: return "too many layers";
    case Fault::NoTiles: return "no tiles";
    case Fault::CountMismatch: return "count mismatch";
    case Fault::TypesSumMismatch: return "kind counts mismatch";
    case Fault::CountNotMultipleOf3: return "count not a multiple of 3";
    case Fault::TypeNotMultipleOf3: return "kind count not a multiple of 3";
    case Fault::NegativeType: return "negative kind count";
    case Fault::TooManyKinds: return "too many kinds";
    case Fault::DuplicatePosition: return "duplicated position";
    case Fault::TooLarge: return "too large";
    case Fault::OverlappingTiles: return "overlapping tiles";
    case Fault::OutOfGrid: return "out of grid";
    case Fault::HiddenOverlap: return "hidden overlap";
  }
  // Reached only for a value outside the enum; a new Fault needs its own case above.
  return "?";
}

std::string Problem::Line() const { return std::string(FaultName(fault)) + ": " + detail; }

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// The whole trimmed text must be one number that fits an int: "4x", an empty text and an
// overflowing number all fail. `out` may already be written on failure, as "4x" stores 4 first, so
// callers must not use it then.
bool ParseWhole(std::string_view s, int& out) {
  s = Trim(s);
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = s.data() + s.size();
  if (*b == '+') ++b;  // int.Parse accepts a leading sign
  // from_chars works on the bounded range and needs no terminating zero, which a string_view does
  // not promise. It refuses a leading plus itself, hence the skip above.
  auto [p, ec] = std::from_chars(b, e, out);
  return ec == std::errc() && p == e;
}

std::string Pos(GridPos p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// Limits that keep a hostile file from costing more than a small multiple of its size.
// The biggest real level (six full layers of the grid, every position written out)
// stays far below them.
constexpr size_t kMaxLevelBytes = 256 * 1024;
// Both ends of each range count: 18 columns by 21 rows make 378 cells.
constexpr int kGridCells = (kMaxGridX - kMinGridX + 1) * (kMaxGridY - kMinGridY + 1);
// A layer with more positions than cells must hold a duplicate or a tile outside the grid.
constexpr size_t kMaxPositionsPerLayer = kGridCells;
// Higher than kMaxKinds, so 16 to 64 entries are still read and ValidateLevel names the excess;
// beyond that the entries are not read at all.
constexpr size_t kMaxTypes = 64;
// A broken file gets its first few faults and a count of the rest, not one line per pair.
constexpr size_t kMaxProblemLines = 5;

// The caller must have checked that v is an integer. Unsigned values are compared as uint64_t
// first, because a huge one read as int64_t could wrap to a small negative number and pass.
bool InIntRange(const nlohmann::json& v) {
  if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
  int64_t n = v.get<int64_t>();
  return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

// Eight faults become the first five plus "and 3 more faults". Call it once per list: a second
// pass would see six entries and replace that line with a count of 1.
void CapProblems(std::vector<Problem>& problems) {
  if (problems.size() <= kMaxProblemLines) return;
  size_t more = problems.size() - kMaxProblemLines;
  // Taken before the resize drops it; the summary line carries the kind of the first fault it
  // stands for.
  Fault last = problems[kMaxProblemLines].fault;
  problems.resize(kMaxProblemLines);
  problems.push_back({last, "and " + std::to_string(more) + " more faults"});
}

}  // namespace

// On failure `out` keeps the positions read before the bad item, so the result counts only when
// this returns true.
bool ParsePositions(std::string_view text, std::vector<GridPos>& out, std::string* badItem) {
  out.clear();
  size_t start = 0;
  // The last item ends at the end of the text, which sets start to size + 1 and stops the loop.
  // For "4,2|6,2|" the third item is empty and skipped, so a trailing bar is fine.
  while (start <= text.size()) {
    size_t bar = text.find('|', start);
    if (bar == std::string_view::npos) bar = text.size();
    std::string_view item = text.substr(start, bar - start);
    start = bar + 1;
    if (Trim(item).empty()) continue;
    size_t comma = item.find(',');
    GridPos p;
    // Exactly one comma is allowed, so "4" and "1,2,3" both fail. The check for no comma has to
    // come first, since the substr calls rely on its position.
    if (comma == std::string_view::npos || item.find(',', comma + 1) != std::string_view::npos ||
        !ParseWhole(item.substr(0, comma), p.x) || !ParseWhole(item.substr(comma + 1), p.y)) {
      if (badItem) *badItem = std::string(item);
      return false;
    }
    out.push_back(p);
  }
  return true;
}

// Writes a bar after every item, the last included; ParsePositions skips the empty tail, so the
// text reads back to the same layer. An empty layer gives an empty string.
std::string FormatPositions(const std::vector<GridPos>& layer) {
  std::string s;
  for (GridPos p : layer) s += Pos(p) + "|";
  return s;
}

// Runs the checks one after another without returning early, so one level can show several kinds
// of fault. Levels from MakeLevel can come here directly, so the limits on layers and kinds are
// tested even though ParseLevel also limits what it reads.
std::vector<Problem> ValidateLevel(const GameLevel& level) {
  std::vector<Problem> out;
  auto add = [&](Fault f, std::string d) { out.push_back({f, std::move(d)}); };

  int layerCount = static_cast<int>(level.layers.size());
  if (layerCount > kMaxLayers)
    add(Fault::TooManyLayers, std::to_string(layerCount) + " layers, at most " + std::to_string(kMaxLayers));

  int tiles = level.TileCount();
  if (tiles == 0) add(Fault::NoTiles, "the level has no tile positions");
  if (level.Count != tiles)
    add(Fault::CountMismatch,
        "Count is " + std::to_string(level.Count) + " but the layers hold " + std::to_string(tiles) + " positions");
  if (level.Count % 3 != 0) add(Fault::CountNotMultipleOf3, "Count " + std::to_string(level.Count));

  // Wider than int, so several large entries cannot overflow the sum before it is compared with
  // Count.
  long long sum = 0;
  for (size_t i = 0; i < level.Types.size(); ++i) {
    int t = level.Types[i];
    sum += t;
    // Negative entries get this fault alone, but they still count in the sum above.
    if (t < 0)
      add(Fault::NegativeType, "Types[" + std::to_string(i) + "] is " + std::to_string(t));
    else if (t % 3 != 0)
      add(Fault::TypeNotMultipleOf3, "Types[" + std::to_string(i) + "] is " + std::to_string(t));
  }
  if (sum != level.Count)
    add(Fault::TypesSumMismatch,
        "Types add up to " + std::to_string(sum) + " but Count is " + std::to_string(level.Count));
  if (level.KindCount() > kMaxKinds)
    add(Fault::TooManyKinds, std::to_string(level.KindCount()) + " kinds, at most " + std::to_string(kMaxKinds));

  // Duplicates and overlaps through a grid of the cells seen so far: linear in the tiles.
  // Tiles overlap when they lie less than two cells apart on both axes.
  std::vector<int> seen(static_cast<size_t>(kGridCells), -1);
  // Numbers the cells row by row: (0,1) is 18 and (17,20) is 377, the last. Only valid inside the
  // grid, so positions must pass the range check before they are used as an index.
  auto cell = [](GridPos p) { return (p.y - kMinGridY) * (kMaxGridX - kMinGridX + 1) + (p.x - kMinGridX); };
  for (int l = 0; l < layerCount; ++l) {
    const auto& layer = level.layers[l];
    // Tiles of different layers may lie over each other, so each layer starts with an empty grid.
    std::fill(seen.begin(), seen.end(), -1);
    for (size_t i = 0; i < layer.size(); ++i) {
      // The limit counts faults from the earlier checks too, so the number in the summary line
      // covers the faults found before stopping.
      if (out.size() > kMaxProblemLines) break;  // enough to say the layer is broken
      GridPos p = layer[i];
      if (p.x < kMinGridX || p.x > kMaxGridX || p.y < kMinGridY || p.y > kMaxGridY) {
        add(Fault::OutOfGrid, "layer " + std::to_string(l) + " tile " + Pos(p) + " lies outside x " +
                                  std::to_string(kMinGridX) + ".." + std::to_string(kMaxGridX) + ", y " +
                                  std::to_string(kMinGridY) + ".." + std::to_string(kMaxGridY));
        continue;
      }
      if (seen[cell(p)] >= 0) {
        add(Fault::DuplicatePosition, "layer " + std::to_string(l) + " holds " + Pos(p) + " twice");
        // The first tile keeps the cell, and the repeat is not compared with its neighbours, so it
        // gives one fault only.
        continue;
      }
      // Earlier tiles in reading order first, as a pairwise scan would report them.
      size_t firstHit = layer.size();
      // Less than two cells apart on both axes means a difference of -1, 0 or 1, so these nine
      // cells are all that can hold an overlapping tile. The centre was already handled as a
      // duplicate.
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          GridPos q{p.x + dx, p.y + dy};
          if ((dx == 0 && dy == 0) || q.x < kMinGridX || q.x > kMaxGridX || q.y < kMinGridY || q.y > kMaxGridY)
            continue;
          int at = seen[cell(q)];
          // Keeps the lowest index, so a tile that overlaps several earlier ones is reported once,
          // against the first of them.
          if (at >= 0 && static_cast<size_t>(at) < firstHit) firstHit = static_cast<size_t>(at);
        }
      if (firstHit < layer.size())
        add(Fault::OverlappingTiles, "layer " + std::to_string(l) + " tiles " + Pos(layer[firstHit]) + " and " +
                                         Pos(p) + " overlap");
      // An overlapping tile is recorded as well, so later tiles are still compared with it.
      seen[cell(p)] = static_cast<int>(i);
    }
  }

  // A tile two or more layers up lying on a tile that nothing of the layer directly above
  // covers: the lower tile counts as free but the upper one takes its taps.
  for (int l = 0; l + 2 < layerCount; ++l)
    for (GridPos p : level.layers[l]) {
      bool covered = false;
      // Any partial overlap counts as covered. For a tile at 4,2 one at 5,3 covers it, while one
      // at 6,2 only touches its edge and does not.
      for (GridPos c : level.layers[l + 1]) covered = covered || Overlaps(p, c);
      if (covered) continue;
      for (int m = l + 2; m < layerCount; ++m)
        for (GridPos q : level.layers[m])
          if (Overlaps(p, q))
            add(Fault::HiddenOverlap, "layer " + std::to_string(l) + " tile " + Pos(p) + " lies under layer " +
                                          std::to_string(m) + " tile " + Pos(q) + " with nothing of layer " +
                                          std::to_string(l + 1) + " on it");
    }
  CapProblems(out);
  return out;
}

// Works in two stages. Reading the fields goes on after a fault, so one pass can name several
// broken fields; the board rules run only on a fully read level. The asset is returned in either
// case but may be partly filled, so check ok() before using it.
LoadResult ParseLevel(std::string_view text) {
  LoadResult r;
  if (text.size() > kMaxLevelBytes) {
    r.problems.push_back({Fault::TooLarge, std::to_string(text.size()) + " bytes, at most " +
                                               std::to_string(kMaxLevelBytes)});
    return r;
  }
  // Without exceptions the library returns a discarded value for broken text, which is tested
  // next.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) {
    r.problems.push_back({Fault::BadJson, "the text is not valid JSON"});
    return r;
  }
  if (!j.is_object()) {
    r.problems.push_back({Fault::BadJson, "the top level is not an object"});
    return r;
  }
  auto intField = [&](const char* name, int& out) {
    auto it = j.find(name);
    // A number written as 180.0 is a float to the library and is refused, even though its value is
    // whole.
    if (it == j.end() || !it->is_number_integer()) {
      r.problems.push_back({Fault::BadField, std::string(name) + " is missing or not a whole number"});
      return false;
    }
    if (!InIntRange(*it)) {
      r.problems.push_back({Fault::BadField, std::string(name) + " " + it->dump() + " is out of range"});
      return false;
    }
    out = it->get<int>();
    return true;
  };
  bool fieldsOk = intField("MaxLevelTime", r.asset.MaxLevelTime);
  // The call stands left of && so that Count is read and reported even when MaxLevelTime has
  // failed.
  fieldsOk = intField("Count", r.asset.Count) && fieldsOk;

  auto types = j.find("Types");
  if (types == j.end() || !types->is_array()) {
    r.problems.push_back({Fault::BadField, "Types is missing or not an array"});
    fieldsOk = false;
  } else if (types->size() > kMaxTypes) {
    r.problems.push_back({Fault::TooLarge, "Types holds " + std::to_string(types->size()) + " entries, at most " +
                                               std::to_string(kMaxTypes)});
    fieldsOk = false;
  } else {
    for (size_t i = 0; i < types->size(); ++i) {
      const auto& v = (*types)[i];
      if (!v.is_number_integer()) {
        r.problems.push_back({Fault::BadField, "Types[" + std::to_string(i) + "] is not a whole number"});
        fieldsOk = false;
      } else if (!InIntRange(v)) {
        r.problems.push_back({Fault::BadField, "Types[" + std::to_string(i) + "] " + v.dump() + " is out of range"});
        fieldsOk = false;
      } else {
        r.asset.Types.push_back(v.get<int>());
      }
    }
  }

  auto positions = j.find("Positions");
  if (positions == j.end() || !positions->is_array()) {
    r.problems.push_back({Fault::BadField, "Positions is missing or not an array"});
    fieldsOk = false;
  } else if (positions->size() > static_cast<size_t>(kMaxLayers)) {
    r.problems.push_back({Fault::TooManyLayers, std::to_string(positions->size()) + " layers, at most " +
                                                    std::to_string(kMaxLayers)});
    fieldsOk = false;
  } else {
    for (size_t l = 0; l < positions->size(); ++l) {
      const auto& v = (*positions)[l];
      std::vector<GridPos> layer;
      if (v.is_null()) {  // a null string is an empty layer
        r.asset.Positions.emplace_back();
      } else if (!v.is_string()) {
        r.problems.push_back({Fault::BadField, "Positions[" + std::to_string(l) + "] is not a string"});
        fieldsOk = false;
        // Keeps Positions and layers the same length, so an index means the same layer in both;
        // the matching empty layer is added at the end of the loop body.
        r.asset.Positions.emplace_back();
      } else {
        r.asset.Positions.push_back(v.get<std::string>());
        std::string bad;
        if (!ParsePositions(r.asset.Positions.back(), layer, &bad)) {
          // An item without bars can be nearly as long as the file, so the message quotes only its
          // first 40 characters.
          if (bad.size() > 40) bad = bad.substr(0, 40) + "...";
          r.problems.push_back({Fault::BadPosition, "layer " + std::to_string(l) + " item \"" + bad +
                                                        "\" is not two whole numbers x,y"});
          fieldsOk = false;
        } else if (layer.size() > kMaxPositionsPerLayer) {
          r.problems.push_back({Fault::TooLarge, "layer " + std::to_string(l) + " holds " +
                                                     std::to_string(layer.size()) + " positions, at most " +
                                                     std::to_string(kMaxPositionsPerLayer)});
          fieldsOk = false;
        }
      }
      r.asset.layers.push_back(std::move(layer));
    }
  }
  if (!fieldsOk) {  // the remaining checks would only repeat the broken field
    CapProblems(r.problems);
    return r;
  }
  // Every fault above clears fieldsOk, so the list is still empty here. ValidateLevel has already
  // shortened its own, and CapProblems must not run on it again.
  auto more = ValidateLevel(r.asset);
  r.problems.insert(r.problems.end(), more.begin(), more.end());
  return r;
}

// Opening comes first so that a missing file is reported as NoFile and not as a size problem.
// Binary mode passes the bytes on unchanged.
LoadResult LoadLevelFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    LoadResult r;
    r.problems.push_back({Fault::NoFile, "cannot open " + path});
    return r;
  }
  std::error_code ec;
  // Stops a large file before it is read into memory. If the size cannot be told, ec is set and
  // reading goes on; ParseLevel then applies the same limit to the text.
  if (auto size = std::filesystem::file_size(path, ec); !ec && size > kMaxLevelBytes) {
    LoadResult r;
    r.problems.push_back({Fault::TooLarge, path + " holds " + std::to_string(size) + " bytes, at most " +
                                               std::to_string(kMaxLevelBytes)});
    return r;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return ParseLevel(ss.str());
}

// Writes the Positions strings and ignores the parsed layers, so after editing layers the strings
// must be formatted again or the change is lost.
std::string LevelToJson(const GameLevel& level) {
  // Fixed key order and one line per field keeps diffs of shipped levels readable.
  std::string s = "{\n";
  s += "  \"MaxLevelTime\": " + std::to_string(level.MaxLevelTime) + ",\n";
  s += "  \"Types\": [";
  for (size_t i = 0; i < level.Types.size(); ++i) s += (i ? ", " : "") + std::to_string(level.Types[i]);
  s += "],\n";
  s += "  \"Count\": " + std::to_string(level.Count) + ",\n";
  s += "  \"Positions\": [";
  // Each layer goes on its own line, with the comma placed before every layer but the first.
  // dump() adds the quotes and any escapes.
  for (size_t l = 0; l < level.Positions.size(); ++l)
    s += std::string(l ? ",\n    " : "\n    ") + nlohmann::json(level.Positions[l]).dump();
  s += level.Positions.empty() ? "]\n" : "\n  ]\n";
  s += "}\n";
  return s;
}

// Checks nothing itself; ValidateLevel does that. With 20 tiles and 4 kinds Types become 6, 6, 3,
// 3, which add up to 18, so validation reports both a Count that is not a multiple of 3 and a sum
// mismatch. With kinds at 0 or below Types stay empty.
GameLevel MakeLevel(const std::vector<std::vector<GridPos>>& layers, int kinds, int maxLevelTime) {
  GameLevel a;
  a.layers = layers;
  for (const auto& l : layers) a.Positions.push_back(FormatPositions(l));
  // TileCount reads the layers, so they must be set before this line, and Count before Types.
  a.Count = a.TileCount();
  a.Types = DivideGroupsPre3(a.Count, kinds);
  a.MaxLevelTime = maxLevelTime;
  return a;
}

// Numbers are written without padding, in the form ChapterLevelFromPath reads back.
std::string LevelFilePath(const std::string& levelsDir, int chapter, int level) {
  return levelsDir + "/Chapter_" + std::to_string(chapter) + "/Level_" + std::to_string(level) + ".json";
}

bool ChapterLevelFromPath(const std::string& path, int& chapter, int& level) {
  // Anchored only at the end, so any folder may come before it, and both slash styles match. Being
  // static, the pattern is compiled once.
  static const std::regex re(R"(Chapter_(\d+)[/\\]Level_(\d+)\.json$)");
  std::smatch m;
  if (!std::regex_search(path, m, re)) return false;
  int c = 0, l = 0;
  // The digits may still be too large for an int, in which case ParseWhole fails. The outputs are
  // assigned only after both numbers have parsed, so on false the caller's values are unchanged.
  return ParseWhole(m[1].str(), c) && ParseWhole(m[2].str(), l) && (chapter = c, level = l, true);
}

}  // namespace tt::rules
