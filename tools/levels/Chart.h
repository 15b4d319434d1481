#pragma once
// The difficulty curve of every chapter as a picture: per level, the share of deals the
// solver proves winnable and the bots' win rates, one panel per chapter.
#include <string>
#include <vector>

#include "tools/levels/Analyse.h"

namespace tt::levels {

// A PNG file's bytes; the same reports give the same bytes. Levels that could not be
// analysed and layouts outside the chapters are left out; empty when nothing is left.
std::string DifficultyChartPng(const std::vector<LayoutReport>& reports);

}  // namespace tt::levels
