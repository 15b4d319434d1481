// The game's sound clips and music loops, synthesised and written as 16-bit PCM WAV files.
#pragma once

#include <string>

namespace tt::gen {

// Writes every clip into dir; returns how many, or -1 with error set.
int WriteSounds(const std::string& dir, std::string& error);

}  // namespace tt::gen
