#pragma once
// New level layouts for a chapter, each kept only when its analysis matches the difficulty
// the chapter's curve wants at its place.
#include "tools/levels/Analyse.h"
#include "tools/levels/Shapes.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace tt::levels {

// What a level at one place of the game should be like.
struct LevelTarget {
  double difficulty = 0;      // 0 (first level) .. 1 (hardest of the game)
  int tiles = 0;              // wanted tile count (the shape lands near it)
  int layers = 1;
  int kinds = 3;
  double winnableMin = 0.6;   // share of deals the solver must prove winnable
  // Hardness: 1 - (greedy + lookahead win rates without tools) / 2, the share of games two
  // plain players lose. The level's must fall in [hardMin, hardMax].
  double hard = 0, hardMin = 0, hardMax = 1;
};

double Hardness(const LayoutReport& r);

// chapter 1..chapters, position 1..levels. Difficulty climbs through the game and through
// each chapter, dips for a breather after every fifth level and spikes at the chapter's end.
LevelTarget TargetFor(int chapter, int chapters, int position, int levels);

struct GenerateOptions {
  int chapter = 1;
  int levels = 25;
  int chapters = 8;  // chapters of the whole game, for the curve
  std::string outDir;
  uint64_t seed = 1;
  int deals = 60;     // deals per candidate
  int threads = 0;
  int attempts = 40;  // candidates per level before the closest one is taken
  ToolTable toolTable;  // the tools of the analysis' bots (the choice does not depend on them)
};

struct GeneratedLevel {
  GameLevel level;
  std::string family;
  LevelTarget target;
  LayoutReport report;
  int attempts = 0;
  bool onTarget = false;  // false: the closest candidate that still met the winnable share
};

// The tutorial layout of chapter 1 level 1: 25 tiles in layer 0 and 11 in layer 1, all of
// layer 1 uncovered, so that creation-order tiles 27, 31 and 35 are layer 1's 2, 6 and 10.
GameLevel TutorialLevel();

// Generates the chapter's levels in order (level 1 of chapter 1 is the tutorial). Progress
// lines go to log when given. False with an error when a level could not be made.
bool GenerateChapter(const GenerateOptions& options, std::vector<GeneratedLevel>& out, std::ostream* log,
                     std::string& error);

}  // namespace tt::levels
