#pragma once
// Plain play of a dealt board by bots, with the tools a player may have.
//
// The tray and the tools are the board rules' own (game/rules/Tray.h, Tools.h); taps are
// played one at a time, each landing before the next (the order of landings is what the
// rules depend on). An undone tile covers its tiles below again.
// Bots use a tool only when their next tap would lose: Match if the tray holds a pair, else
// Reset, else Undo (the returned tile is not tapped again at once). With six in the tray and
// no pair, Match would be refused.
#include "game/rules/RandomSource.h"
#include "common/core/ToolType.h"
#include "game/rules/Tray.h"
#include "tools/levels/Board.h"

#include <cstdint>
#include <vector>

namespace tt::levels {

// Small seedable generator for the bots' own choices (kept apart from the game's generator,
// which deals).
class BotRng final : public rules::RandomSource {
 public:
  explicit BotRng(uint64_t seed = 1) : s_(seed) {}
  int Range(int min, int maxExclusive) override { return min + Below(maxExclusive - min); }
  uint64_t Next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return n <= 1 ? 0 : static_cast<int>((Next() >> 11) % static_cast<uint64_t>(n)); }

 private:
  uint64_t s_;
};

using tt::ToolType;

struct ToolCounts {
  int undo = 0, reset = 0, match = 0;
  static ToolCounts Default() { return {1, 1, 1}; }  // one of each
};

// The game state of one dealt board.
class PlaySim {
 public:
  static constexpr int kTraySlots = rules::Tray::kSlots;

  explicit PlaySim(const Board& board);
  void Start(const std::vector<int>& kinds);  // creation order

  // Taps tile t (uncovered, or any board tile for Match). False when refused (tray full).
  bool Tap(int t);
  bool Undo(int* returned = nullptr);
  void Reset(BotRng& rng);
  bool Match(BotRng& rng);

  bool Won() const { return left_ == 0; }
  bool Lost() const { return lost_; }
  bool Over() const { return lost_ || left_ == 0; }
  int TrayCount() const { return tray_.size(); }
  int TrayOf(int kind) const { return trayOfKind_[kind]; }
  int KindOf(int t) const { return kind_[t]; }
  bool OnBoard(int t) const { return onBoard_[t] != 0; }
  bool Uncovered(int t) const { return onBoard_[t] && cover_[t] == 0; }
  // Uncovered board tiles, creation order.
  int Available(int* out) const;
  // Tiles below t that its tap would uncover.
  int WouldFree(int t) const;
  // Would tapping t lose at once?
  bool Loses(int t) const { return tray_.size() == kTraySlots - 1 && trayOfKind_[kind_[t]] != 2; }
  int TilesLeft() const { return left_; }
  int size() const { return n_; }
  int TrayAt(int slot) const { return tray_[slot].id; }  // tiles in slot order
  const rules::Tray& tray() const { return tray_; }

 private:
  void Resolve(rules::Tray::Outcome o);
  void SetAvail(int t, bool on);

  const Board* board_;
  int n_ = 0;
  uint8_t kind_[kMaxTiles] = {};
  uint8_t cover_[kMaxTiles] = {};
  uint8_t onBoard_[kMaxTiles] = {};
  uint64_t avail_[kMaxTiles / 64] = {};
  rules::Tray tray_;
  uint8_t trayOfKind_[256] = {};  // small: the lookahead copies the sim
  int left_ = 0;
  bool lost_ = false;
};

enum class BotKind { Random = 0, Greedy = 1, Lookahead = 2 };
const char* BotName(BotKind b);

struct PlayResult {
  bool won = false;
  int taps = 0;
  int toolsUsed[3] = {0, 0, 0};
};

// Plays whole games; keeps its buffers between games.
class BotPlayer {
 public:
  explicit BotPlayer(const Board& board);
  PlayResult Play(BotKind bot, const std::vector<int>& kinds, ToolCounts tools, uint64_t seed);

  // Candidates the lookahead bot rolls out per tap.
  int lookaheadWidth = 8;

 private:
  int PickGreedy(const PlaySim& s, BotRng& rng, int barred) const;
  int PickRandom(const PlaySim& s, BotRng& rng, int barred) const;
  int PickLookahead(const PlaySim& s, BotRng& rng, int barred);
  bool UseTool(PlaySim& s, ToolCounts& tools, BotRng& rng, PlayResult& r, int& barred);
  int GreedyRollout(PlaySim& s, BotRng& rng) const;  // tiles cleared until the end

  Board board_;
  PlaySim sim_;
  PlaySim scratch_;
};

}  // namespace tt::levels
