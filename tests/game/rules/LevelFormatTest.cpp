/*
 * Checks the level loader, from JSON text or a file to either a usable asset or a list of named
 * faults. ParseLevel does the main work: it reads the fields, splits the position strings into
 * layers and applies the rules on counts, grid and overlap, and LoadLevelFile puts file access and
 * a size limit in front of it. Most tests break one rule in a small level and look for the fault
 * and its message; others check that borderline levels pass. The last groups feed in huge or
 * out-of-range input, where the report must also stay short. Writing is covered by a round trip
 * through MakeLevel and LevelToJson.
 */
#include "game/rules/LevelFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace tt::rules {
namespace {

// Looks through the whole list, since one broken level can raise several faults: a Count of 4 with
// Types [4] breaks the multiple-of-three rule for both.
bool HasFault(const LoadResult& r, Fault f) {
  return std::any_of(r.problems.begin(), r.problems.end(), [&](const Problem& p) { return p.fault == f; });
}

TEST(LevelFormat, GoodLevelLoadsWithItsPositions) {
  LoadResult r = ParseLevel(R"({ "MaxLevelTime": 180, "Types": [6, 3], "Count": 9,
    "Positions": ["0,0|2,0|4,0|0,2|2,2|4,2|", "1,1|3,1|", "2,2"] })");
  // The streamed text is evaluated only when the assertion fails, which is why front() may be
  // called here without a check for an empty list.
  ASSERT_TRUE(r.ok()) << r.problems.front().Line();
  EXPECT_EQ(r.asset.MaxLevelTime, 180);
  EXPECT_EQ(r.asset.Count, 9);
  // The counts agree as the loader demands: Types 6 + 3, Count 9, and 6 + 2 + 1 positions. The
  // last layer's string has no closing bar and must still give its tile.
  ASSERT_EQ(r.asset.layers.size(), 3u);
  EXPECT_EQ(r.asset.layers[0].size(), 6u);
  EXPECT_EQ(r.asset.layers[1][1], (GridPos{3, 1}));
  EXPECT_EQ(r.asset.layers[2][0], (GridPos{2, 2}));
}

TEST(LevelFormat, PositionStringsSkipEmptyItemsAndRejectNonWholeNumbers) {
  struct Case {
    const char* text;
    bool ok;
    size_t count;
  };
  // A bar ends an item, so a closing or doubled bar only makes an empty item, which is skipped.
  // Spaces around a number are accepted. An item needs exactly two whole numbers that fit an int,
  // so a missing half, a third number or 99999999999 rejects the string.
  const Case cases[] = {
      {"0,0|2,0|4,0|", true, 3}, {"0,0||2,0", true, 2},  {"", true, 0},        {"|", true, 0},
      {" 4 , 6 |", true, 1},     {"1.5,2|", false, 0},  {"1,2,3|", false, 0}, {"a,b", false, 0},
      {"4|", false, 0},          {"4,|", false, 0},     {",4|", false, 0},    {"99999999999,1", false, 0},
  };
  for (const Case& c : cases) {
    std::vector<GridPos> out;
    std::string bad;
    EXPECT_EQ(ParsePositions(c.text, out, &bad), c.ok) << '"' << c.text << '"';
    // The number of positions is checked only on success; after a failure the test asks just that
    // the offending text is reported, not what out holds.
    if (c.ok) {
      EXPECT_EQ(out.size(), c.count) << c.text;
    } else {
      EXPECT_FALSE(bad.empty()) << c.text;
    }
  }
}

// Every fault the loader knows, each from a small broken asset, named in its message.
TEST(LevelFormat, FaultsAreDetectedAndNamed) {
  struct Case {
    const char* what;
    const char* json;
    Fault fault;
    const char* inMessage;
  };
  // Other totals are kept consistent where possible, so that the rule under test is the one that
  // speaks. Types [4, 2] adds up to a valid 6 although neither kind is a multiple of 3, [9, -3]
  // also gives 6, and sixteen kinds are one 3 and fifteen zeros. The seven-layer level still has 3
  // + 6 = 9 positions for its Count of 9. In the overlap case 3,0 and 4,1 lie one unit apart on
  // both axes.
  const Case cases[] = {
      {"not JSON", R"({ "Count": 3, )", Fault::BadJson, "bad JSON"},
      {"not an object", R"([1, 2, 3])", Fault::BadJson, "bad JSON"},
      {"missing Count", R"({ "MaxLevelTime": 1, "Types": [3], "Positions": ["0,0|2,0|4,0"] })", Fault::BadField,
       "Count"},
      {"Types not an array", R"({ "MaxLevelTime": 1, "Types": 3, "Count": 3, "Positions": ["0,0|2,0|4,0"] })",
       Fault::BadField, "Types"},
      {"Types entry a string", R"({ "MaxLevelTime": 1, "Types": ["3"], "Count": 3, "Positions": ["0,0|2,0|4,0"] })",
       Fault::BadField, "Types[0]"},
      {"layer not a string", R"({ "MaxLevelTime": 1, "Types": [3], "Count": 3, "Positions": [7] })", Fault::BadField,
       "Positions[0]"},
      {"position with a fraction",
       R"({ "MaxLevelTime": 1, "Types": [3], "Count": 3, "Positions": ["0,0|2.5,0|4,0"] })", Fault::BadPosition,
       "2.5,0"},
      {"position with one number", R"({ "MaxLevelTime": 1, "Types": [3], "Count": 3, "Positions": ["0,0|2|4,0"] })",
       Fault::BadPosition, "layer 0"},
      {"seven layers",
       R"({ "MaxLevelTime": 1, "Types": [6, 3], "Count": 9, "Positions": ["0,0|4,0|8,0", "0,0", "0,0", "0,0", "0,0", "0,0", "0,0"] })",
       Fault::TooManyLayers, "7 layers"},
      {"no tiles", R"({ "MaxLevelTime": 1, "Types": [], "Count": 0, "Positions": ["", ""] })", Fault::NoTiles,
       "no tile"},
      {"Count not the positions", R"({ "MaxLevelTime": 1, "Types": [6], "Count": 6, "Positions": ["0,0|2,0|4,0"] })",
       Fault::CountMismatch, "3 positions"},
      {"Types not adding up", R"({ "MaxLevelTime": 1, "Types": [3, 3], "Count": 3, "Positions": ["0,0|2,0|4,0"] })",
       Fault::TypesSumMismatch, "add up to 6"},
      {"Count not a multiple of 3",
       R"({ "MaxLevelTime": 1, "Types": [4], "Count": 4, "Positions": ["0,0|2,0|4,0|6,0"] })",
       Fault::CountNotMultipleOf3, "Count 4"},
      {"kind count not a multiple of 3",
       R"({ "MaxLevelTime": 1, "Types": [4, 2], "Count": 6, "Positions": ["0,0|2,0|4,0|6,0|8,0|10,0"] })",
       Fault::TypeNotMultipleOf3, "Types[0] is 4"},
      {"negative kind count",
       R"({ "MaxLevelTime": 1, "Types": [9, -3], "Count": 6, "Positions": ["0,0|2,0|4,0|6,0|8,0|10,0"] })",
       Fault::NegativeType, "Types[1] is -3"},
      {"sixteen kinds",
       R"({ "MaxLevelTime": 1, "Types": [3,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0], "Count": 3, "Positions": ["0,0|2,0|4,0"] })",
       Fault::TooManyKinds, "16 kinds"},
      {"same position twice", R"({ "MaxLevelTime": 1, "Types": [3], "Count": 3, "Positions": ["0,0|2,0|2,0"] })",
       Fault::DuplicatePosition, "2,0 twice"},
      {"overlapping neighbours", R"({ "MaxLevelTime": 1, "Types": [3], "Count": 3, "Positions": ["0,0|3,0|4,1"] })",
       Fault::OverlappingTiles, "3,0 and 4,1"},
      {"left of the grid", R"({ "MaxLevelTime": 1, "Types": [3], "Count": 3, "Positions": ["-2,0|2,0|4,0"] })",
       Fault::OutOfGrid, "-2,0"},
      {"below the grid", R"({ "MaxLevelTime": 1, "Types": [3], "Count": 3, "Positions": ["0,0|2,0|4,22"] })",
       Fault::OutOfGrid, "4,22"},
      {"right of the grid", R"({ "MaxLevelTime": 1, "Types": [3], "Count": 3, "Positions": ["0,0|2,0|18,0"] })",
       Fault::OutOfGrid, "18,0"},
  };
  for (const Case& c : cases) {
    LoadResult r = ParseLevel(c.json);
    EXPECT_FALSE(r.ok()) << c.what;
    // Has to end the test when the fault is absent, because the search below would then return
    // end() and the next lines would dereference it.
    ASSERT_TRUE(HasFault(r, c.fault)) << c.what << ": expected " << FaultName(c.fault)
                                      << (r.problems.empty() ? "" : ", got " + r.problems.front().Line());
    auto it = std::find_if(r.problems.begin(), r.problems.end(), [&](const Problem& p) { return p.fault == c.fault; });
    // A line must carry both the fault's general name and the detail that lets a level's author
    // find the spot.
    EXPECT_NE(it->Line().find(FaultName(c.fault)), std::string::npos) << c.what;
    EXPECT_NE(it->Line().find(c.inMessage), std::string::npos) << c.what << ": " << it->Line();
  }
}

TEST(LevelFormat, TouchingTilesAreNeighboursNotOverlaps) {
  // Two units apart in x or y: edges touch, no area in common.
  LoadResult r = ParseLevel(
      R"({ "MaxLevelTime": 1, "Types": [6], "Count": 6, "Positions": ["0,0|2,0|0,2|2,2|4,1|1,4"] })");
  EXPECT_TRUE(r.ok()) << (r.problems.empty() ? "" : r.problems.front().Line());
  // A tile covers two units each way, so two tiles overlap only when they differ by less than 2 on
  // both axes. {0,0} and {1,1} share a unit square; {0,0} and {2,1} differ by 2 in x and merely
  // touch.
  EXPECT_TRUE(Overlaps({0, 0}, {1, 1}));
  EXPECT_TRUE(Overlaps({4, 4}, {3, 5}));
  EXPECT_FALSE(Overlaps({0, 0}, {2, 1}));
  EXPECT_FALSE(Overlaps({0, 0}, {1, 2}));
}

TEST(LevelFormat, ZeroKindCountsFromTheEditorAreAccepted) {
  // DivideGroupsPre3(9, 4) gives 3, 3, 3, 0: a kind with no tiles is odd but harmless.
  LoadResult r = ParseLevel(
      R"({ "MaxLevelTime": 1, "Types": [3, 3, 3, 0], "Count": 9, "Positions": ["0,0|2,0|4,0|6,0|8,0|10,0|12,0|14,0|16,0"] })");
  // Zero is a multiple of 3 and not negative, and 3 + 3 + 3 + 0 still matches the nine positions,
  // so no rule objects.
  EXPECT_TRUE(r.ok());
}

TEST(LevelFormat, MissingFileIsAFault) {
  LoadResult r = LoadLevelFile("/nonexistent/Chapter_1/Level_1.json");
  ASSERT_FALSE(r.ok());
  // A file that cannot be opened comes back as an ordinary problem in the list, so callers handle
  // it like a malformed level.
  EXPECT_EQ(r.problems.front().fault, Fault::NoFile);
}

TEST(LevelFormat, WrittenLevelReadsBackTheSame) {
  GameLevel a = MakeLevel({{{0, 0}, {2, 0}, {4, 0}, {0, 2}, {2, 2}, {4, 2}}, {{1, 1}, {3, 1}, {2, 3}}}, 2, 150);
  // Nine tiles shared between two kinds are dealt in whole triples, with the extra triple going to
  // the first kind; an even split would break the multiple-of-three rule.
  EXPECT_EQ(a.Types, (std::vector<int>{6, 3}));
  EXPECT_EQ(a.Positions[1], "1,1|3,1|2,3|");
  // The written strings end in a bar, so this also relies on the parser skipping the empty item
  // after it. Both the strings and the parsed layers are compared below.
  LoadResult r = ParseLevel(LevelToJson(a));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.asset.MaxLevelTime, 150);
  EXPECT_EQ(r.asset.Types, a.Types);
  EXPECT_EQ(r.asset.Positions, a.Positions);
  EXPECT_EQ(r.asset.layers, a.layers);
}

TEST(LevelFormat, ChapterAndLevelComeFromThePath) {
  int c = 0, l = 0;
  EXPECT_TRUE(ChapterLevelFromPath("assets/Levels/Chapter_3/Level_12.json", c, l));
  EXPECT_EQ(c, 3);
  EXPECT_EQ(l, 12);
  // The number must consist of digits, and the path below fails because it has no chapter folder.
  EXPECT_FALSE(ChapterLevelFromPath("assets/Levels/Chapter_3/Level_x.json", c, l));
  EXPECT_FALSE(ChapterLevelFromPath("level.json", c, l));
  EXPECT_EQ(LevelFilePath("L", 2, 7), "L/Chapter_2/Level_7.json");
}

// Hostile inputs, built here: each is refused with the limit it hit, in few lines.
TEST(LevelFormat, OversizedAndOutOfRangeInputsAreRefusedNamingTheLimit) {
  // Takes the fields as raw JSON text rather than numbers, so a case can hold a Count that no int
  // could carry.
  auto level = [](const std::string& count, const std::string& types, const std::string& positions) {
    return "{\"MaxLevelTime\": 180, \"Types\": " + types + ", \"Count\": " + count + ", \"Positions\": [" +
           positions + "]}";
  };
  std::string many;
  for (int i = 0; i < 80000; ++i) many += std::to_string(i % 18) + "," + std::to_string(i % 21) + "|";
  // At four bytes each these make 80,000 bytes, against roughly 400,000 for the string above. That
  // is short enough to pass the byte limit and be stopped by the limit on the number of positions
  // instead.
  std::string dupes;
  for (int i = 0; i < 20000; ++i) dupes += "1,1|";
  std::string sevenLayers;
  for (int i = 0; i < 7; ++i) sevenLayers += std::string(i ? "," : "") + "\"0,0\"";
  // The out-of-range numbers are chosen to look harmless if cut to 32 bits: 4294967332 is 2^32 +
  // 36 and -4294967260 is -2^32 + 36, so both would become 36, while 4294967299 would become a
  // perfectly valid 3. The range check therefore has to come before any narrowing.
  struct Case {
    const char* what;
    std::string text;
    Fault fault;
    const char* says;
  } cases[] = {
      {"a 10 MB Positions string", level("3", "[3]", "\"" + std::string(10 << 20, '1') + "\""), Fault::TooLarge,
       "at most"},
      {"80,000 positions", level("3", "[3]", "\"" + many + "\""), Fault::TooLarge, "bytes, at most"},
      {"20,000 copies of one position", level("3", "[3]", "\"" + dupes + "\""), Fault::TooLarge,
       "positions, at most"},
      {"a Count past int", level("4294967332", "[3]", "\"0,0|2,0|4,0\""), Fault::BadField, "4294967332 is out of range"},
      {"a Count below int", level("-4294967260", "[3]", "\"0,0|2,0|4,0\""), Fault::BadField, "out of range"},
      {"a Types entry past int", level("3", "[4294967299]", "\"0,0|2,0|4,0\""), Fault::BadField, "out of range"},
      {"seven layers", level("3", "[3]", sevenLayers), Fault::TooManyLayers, "at most 6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadResult r = ParseLevel(c.text);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(HasFault(r, c.fault)) << r.problems.front().Line();
    // The first line must name the limit, so a reader sees the cause before any faults that follow
    // from it.
    EXPECT_NE(r.problems.front().Line().find(c.says), std::string::npos) << r.problems.front().Line();
    EXPECT_LE(r.problems.size(), 6u);
    // Without a bound on length, a message quoting the bad item could repeat megabytes of digits.
    for (const Problem& p : r.problems) EXPECT_LT(p.Line().size(), 200u) << "a fault line repeats the input";
  }
}

TEST(LevelFormat, AFullyOverlappingLayerGivesAFewLinesNotOnePerPair) {
  std::string layer;
  int n = 0;
  // Puts a tile on each grid point, so neighbours one unit apart overlap throughout. Types and
  // Count both use n, which keeps the sum rules quiet. With x in the inner loop, 0,0 and 1,0 are
  // the first two tiles and so the first pair reported.
  for (int y = 0; y <= kMaxGridY; ++y)
    for (int x = 0; x <= kMaxGridX; ++x, ++n) layer += std::to_string(x) + "," + std::to_string(y) + "|";
  LoadResult r = ParseLevel("{\"MaxLevelTime\": 180, \"Types\": [" + std::to_string(n) + "], \"Count\": " +
                            std::to_string(n) + ", \"Positions\": [\"" + layer + "\"]}");
  ASSERT_TRUE(HasFault(r, Fault::OverlappingTiles));
  EXPECT_LE(r.problems.size(), 6u);
  // Once the list reaches its cap, the last line stands for the remaining faults instead of
  // listing them.
  EXPECT_NE(r.problems.back().Line().find("more faults"), std::string::npos) << r.problems.back().Line();
  // The first pair is the one a reader finds first.
  EXPECT_EQ(r.problems.front().Line(), "overlapping tiles: layer 0 tiles 0,0 and 1,0 overlap");
}

TEST(LevelFormat, AFileBeyondTheSizeLimitIsNotRead) {
  // The process id in the name keeps test runs going on at the same time from using each other's
  // file.
  const auto path = std::filesystem::temp_directory_path() / ("tt-big-level-" + std::to_string(::getpid()) + ".json");
  {
    // The inner block closes the stream, which flushes it; the loader would otherwise see a
    // shorter file.
    std::ofstream out(path, std::ios::binary);
    // Leading spaces are legal JSON, so size is the only objection to this padding. Parsing the
    // bare object at the end would report missing fields, which is why exactly one fault is
    // expected.
    out << std::string(3 << 20, ' ') << "{}";
  }
  LoadResult r = LoadLevelFile(path.string());
  // Removed before the assertions, since a failing ASSERT leaves the function early and would
  // leave the file behind.
  std::filesystem::remove(path);
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_EQ(r.problems[0].fault, Fault::TooLarge);
}

}  // namespace
}  // namespace tt::rules

namespace tt::rules {
namespace {

TEST(LevelFormat, ATileOnOneTwoLayersDownNeedsTheLayerBetweenOnIt) {
  // Uses a single kind holding all the tiles, so count must be a multiple of 3 unless a case
  // accepts that fault as well. Some tiles are there just to make up the number.
  auto level = [](const std::string& positions, int count) {
    return R"({"MaxLevelTime": 180, "Types": [)" + std::to_string(count) + R"(], "Count": )" +
           std::to_string(count) + R"(, "Positions": )" + positions + "}";
  };
  // Nothing of layer 1 under the layer-2 tile: refused, in one line naming both tiles.
  LoadResult r = ParseLevel(level(R"(["4,4|10,4|", "", "4,4|"])", 3));
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_EQ(r.problems[0].Line(), "hidden overlap: layer 0 tile 4,4 lies under layer 2 tile 4,4 with nothing of layer 1 on it");
  // Three layers up, partly overlapping: refused too.
  r = ParseLevel(level(R"(["4,4|10,4|16,4|", "10,6|", "", "5,5|14,14|"])", 6));
  // Tiles 4,4 and 5,5 are one unit apart on both axes, three layers from each other. The layer-1
  // tile at 10,6 is too far away to cover the lower one, and layer 2 is empty.
  ASSERT_EQ(r.problems.size(), 1u) << r.problems[0].Line();
  EXPECT_EQ(r.problems[0].fault, Fault::HiddenOverlap);
  // A layer-1 tile on the lower tile: accepted; so are tiles that only touch.
  r = ParseLevel(level(R"(["4,4|10,4|8,8|", "5,5|", "4,4|6,4|"])", 6));
  // The tile at 5,5 overlaps the 4,4 below it and the 4,4 above it, so the buried tile is visibly
  // covered. The one at 6,4 is two units from 4,4 and needs nothing between.
  EXPECT_TRUE(r.ok()) << r.problems[0].Line();
  r = ParseLevel(level(R"(["4,4|16,4|8,8|", "", "6,4|"])", 4));
  // Four tiles break the multiple-of-three rule, so the level as a whole is not accepted; the
  // check is only that touching edges raise no hidden overlap.
  EXPECT_FALSE(std::any_of(r.problems.begin(), r.problems.end(), [](const Problem& p) { return p.fault == Fault::HiddenOverlap; }));
}

}  // namespace
}  // namespace tt::rules
