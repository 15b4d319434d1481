#pragma once
// Plain play of a dealt board by bots, with the tools a player may have.
//
// The tray rules and the tools are the board rules' own (game/rules/Tray.h, Tools.h); taps
// are played one at a time, each landing before the next (the order of landings is what the
// rules depend on), so the tray is kept in the lean form below. An undone tile covers its
// tiles below again.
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

// rules::Tray as the bots play it: each tap lands before the next and a vanished triple
// leaves at once. A kind's tiles then sit together, at most two of it wait, the third
// vanishes with them as it lands, and a seventh tile without a triple loses. Small, as the
// lookahead copies it for every rollout; kept equal to rules::Tray by the tests.
class BotTray {
 public:
  static constexpr int kSlots = rules::Tray::kSlots;

  int size() const { return size_; }
  int IdAt(int slot) const { return id_[slot]; }
  int KindAt(int slot) const { return kind_[slot]; }
  int CountOf(int kind) const { return count_[kind & 255]; }
  int queueSize() const { return queueLen_; }  // tiles tapped and still here
  int queueAt(int i) const { return queue_[i]; }
  bool lost() const { return lost_; }

  // Tile id (0..255) of kind (1..255) is tapped and lands: the tiles that left the tray (0 or
  // 3), or -1 when refused (the loss was decided, or id or kind out of range).
  int Take(int id, int kind) {
    if (lost_ || id < 0 || id > 255 || kind <= 0 || kind > 255) return -1;
    int n = size_;
    if (count_[kind] == 2) {
      // Its pair sits together: all three leave, and the neighbours either side meet (no
      // triple can form there, as every kind sits in one group).
      int slot = n - 1;
      while (kind_[slot] != kind) --slot;
      int a = id_[slot - 1], b = id_[slot];
      for (int i = slot + 1; i < n; ++i) {
        id_[i - 2] = id_[i];
        kind_[i - 2] = kind_[i];
      }
      size_ = static_cast<uint8_t>(n - 2);
      int q = 0;
      for (int i = 0; i < queueLen_; ++i)
        if (queue_[i] != a && queue_[i] != b) queue_[q++] = queue_[i];
      queueLen_ = static_cast<uint8_t>(q);
      count_[kind] = 0;
      return 3;
    }
    int slot = n;
    if (count_[kind] == 1) {
      slot = n - 1;
      while (kind_[slot] != kind) --slot;
      ++slot;
      for (int i = n; i > slot; --i) {
        id_[i] = id_[i - 1];
        kind_[i] = kind_[i - 1];
      }
    }
    id_[slot] = static_cast<uint8_t>(id);
    kind_[slot] = static_cast<uint8_t>(kind);
    size_ = static_cast<uint8_t>(n + 1);
    queue_[queueLen_++] = static_cast<uint8_t>(id);
    ++count_[kind];
    if (size_ >= kSlots) lost_ = true;
    return 0;
  }
  // The last tapped tile still here leaves (as rules::Tray::Undo): its id, or -1.
  int Undo() {
    if (queueLen_ == 0) return -1;
    int id = queue_[--queueLen_];
    int slot = 0;
    while (id_[slot] != id) ++slot;
    --count_[kind_[slot]];
    for (int i = slot + 1; i < size_; ++i) {
      id_[i - 1] = id_[i];
      kind_[i - 1] = kind_[i];
    }
    --size_;
    return id;
  }
  void Clear() {
    for (int i = 0; i < size_; ++i) count_[kind_[i]] = 0;
    size_ = queueLen_ = 0;
    lost_ = false;
  }
  // The same tray as the rules hold it, for their own checks (Match's plan). A decided loss
  // is not carried over: the bots use no tool once lost.
  rules::Tray ToRules() const;

 private:
  uint8_t id_[kSlots] = {}, kind_[kSlots] = {};  // slot order
  uint8_t queue_[kSlots] = {};                   // tap order
  uint8_t size_ = 0, queueLen_ = 0;
  bool lost_ = false;
  uint8_t count_[256] = {};
};

struct ToolCounts {
  int undo = 0, reset = 0, match = 0;
  static ToolCounts Default() { return {1, 1, 1}; }  // one of each
};

// The game state of one dealt board.
class PlaySim {
 public:
  static constexpr int kTraySlots = BotTray::kSlots;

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
  int TrayOf(int kind) const { return tray_.CountOf(kind); }
  int KindOf(int t) const { return kind_[t]; }
  bool OnBoard(int t) const { return onBoard_[t] != 0; }
  bool Uncovered(int t) const { return onBoard_[t] && cover_[t] == 0; }
  // Uncovered board tiles, creation order.
  int Available(int* out) const;
  // Tiles below t that its tap would uncover.
  int WouldFree(int t) const;
  // Would tapping t lose at once?
  bool Loses(int t) const { return tray_.size() == kTraySlots - 1 && tray_.CountOf(kind_[t]) != 2; }
  int TilesLeft() const { return left_; }
  int size() const { return n_; }
  int TrayAt(int slot) const { return tray_.IdAt(slot); }  // tiles in slot order
  const BotTray& tray() const { return tray_; }

 private:
  void SetAvail(int t, bool on);

  const Board* board_;
  int n_ = 0;
  uint8_t kind_[kMaxTiles] = {};
  uint8_t cover_[kMaxTiles] = {};
  uint8_t onBoard_[kMaxTiles] = {};
  uint64_t avail_[kMaxTiles / 64] = {};
  BotTray tray_;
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
