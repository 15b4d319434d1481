/*
 * Plays a dealt board to its end with one of three bots and reports the win, the taps and the
 * tools spent. BotPlayer::Play picks a tile, tries a tool if that tap would lose, and otherwise
 * taps it. PlaySim keeps the cover counts, the bit set of uncovered tiles and the tray in step,
 * with Undo reversing what Tap did to the covers. The lookahead bot plays its trials on scratch_,
 * so the running game stays untouched.
 */
#include "tools/levels/Play.h"

#include <cstring>

#include "game/rules/Choice.h"
#include "game/rules/Deal.h"
#include "game/rules/Tools.h"

namespace tt::levels {

const char* BotName(BotKind b) {
  switch (b) {
    case BotKind::Random: return "random";
    case BotKind::Greedy: return "greedy";
    case BotKind::Lookahead: return "lookahead";
  }
  return "?";
}

rules::Tray BotTray::ToRules() const {
  // Replayed in tap order, each landing at once: the rules put every tile where it lies here.
  rules::Tray t;
  for (int i = 0; i < queueLen_; ++i) {
    int id = queue_[i], slot = 0;
    while (id_[slot] != id) ++slot;
    t.LandAt(t.Take(id, kind_[slot]));
  }
  return t;
}

// Keeps a pointer to the board, so the board must outlive the sim; a pointer also lets one sim be
// assigned to another, as the lookahead does.
PlaySim::PlaySim(const Board& board) : board_(&board), n_(board.size()) {}

void PlaySim::SetAvail(int t, bool on) {
  uint64_t bit = uint64_t{1} << (t & 63);
  if (on) avail_[t >> 6] |= bit;
  else avail_[t >> 6] &= ~bit;
}

// Must run before play: a fresh sim has left_ at 0 and counts as won. A deal of the wrong size or
// with a kind outside 1..255 starts as lost, so Play ends it without a tap.
void PlaySim::Start(const std::vector<int>& kinds) {
  std::memset(avail_, 0, sizeof avail_);
  tray_.Clear();
  left_ = n_;
  lost_ = false;
  if (static_cast<int>(kinds.size()) != n_) {
    lost_ = true;  // not a deal of this board
    return;
  }
  for (int i = 0; i < n_; ++i) {
    int k = kinds[static_cast<size_t>(i)];
    if (k <= 0 || k > 255) lost_ = true;  // kinds are numbered 1..n
    kind_[i] = static_cast<uint8_t>(k);
    cover_[i] = board_->tiles[static_cast<size_t>(i)].nAbove;
    onBoard_[i] = 1;
    if (cover_[i] == 0) SetAvail(i, true);
  }
}

int PlaySim::Available(int* out) const {
  int m = 0;
  for (int w = 0; w < kMaxTiles / 64; ++w) {
    uint64_t bits = avail_[w];
    while (bits) {
      // Takes the lowest set bit and the next line clears it, which yields ascending tile numbers:
      // bits 1 and 3 of word 1 give 65, then 67.
      out[m++] = (w << 6) | __builtin_ctzll(bits);
      bits &= bits - 1;
    }
  }
  return m;
}

// A cover count of 1 means t is the last tile lying on it, provided t is still on the board.
int PlaySim::WouldFree(int t) const {
  const BoardTile& bt = board_->tiles[static_cast<size_t>(t)];
  int f = 0;
  for (int j = 0; j < bt.nBelow; ++j)
    if (cover_[bt.below[j]] == 1 && onBoard_[bt.below[j]]) ++f;
  return f;
}

// The tray is asked before anything changes, so a refused tap leaves the board as it was. Cover is
// not checked, because Match also taps covered tiles.
bool PlaySim::Tap(int t) {
  if (lost_ || t < 0 || t >= n_ || !onBoard_[t]) return false;
  int left = tray_.Take(t, kind_[t]);
  if (left < 0) return false;
  const BoardTile& bt = board_->tiles[static_cast<size_t>(t)];
  onBoard_[t] = 0;
  SetAvail(t, false);
  for (int j = 0; j < bt.nBelow; ++j) {
    int b = bt.below[j];
    // Match may have taken the lower tile already; its count still falls, but it must not become
    // available.
    if (--cover_[b] == 0 && onBoard_[b]) SetAvail(b, true);
  }
  // Falls by 3 when a triple vanishes and not before, so tiles waiting in the tray still count as
  // left and a win needs an empty tray.
  left_ -= left;
  lost_ = tray_.lost();
  return true;
}

bool PlaySim::Undo(int* returned) {
  if (tray_.queueSize() == 0 || lost_) return false;
  int t = tray_.Undo();
  if (returned) *returned = t;
  const BoardTile& bt = board_->tiles[static_cast<size_t>(t)];
  for (int j = 0; j < bt.nBelow; ++j) {
    int b = bt.below[j];
    if (cover_[b]++ == 0 && onBoard_[b]) SetAvail(b, false);
  }
  onBoard_[t] = 1;
  // A tile Match drew from under others can come back still covered, so it is not made available
  // blindly.
  if (cover_[t] == 0) SetAvail(t, true);
  return true;
}

void PlaySim::Reset(BotRng& rng) {
  int tiles[kMaxTiles];
  std::vector<int> kinds;
  kinds.reserve(static_cast<size_t>(n_));
  int m = 0;
  for (int i = 0; i < n_; ++i)
    if (onBoard_[i]) {
      tiles[m++] = i;
      kinds.push_back(kind_[i]);
    }
  int gold = -1;  // no gold tile in the tools' games
  rules::ReshuffleKinds(kinds, gold, rng);
  for (int i = 0; i < m; ++i) kind_[tiles[i]] = static_cast<uint8_t>(kinds[static_cast<size_t>(i)]);
}

bool PlaySim::Match(BotRng& rng) {
  if (lost_) return false;
  rules::MatchPlan plan = rules::PlanMatch(tray_.ToRules());
  int k = plan.kind, need = plan.needed;
  if (plan.what == rules::MatchPlan::Kind::Refused) return false;
  if (plan.what == rules::MatchPlan::Kind::DrawFromBoard) {
    int m = 0, pick;
    for (int i = 0; i < n_; ++i) m += onBoard_[i];
    if (m == 0) return true;  // nothing to draw from: spent, nothing tapped
    pick = rng.Below(m);
    for (int i = 0; i < n_; ++i)
      if (onBoard_[i] && pick-- == 0) {
        k = kind_[i];
        break;
      }
  }
  int cand[kMaxTiles];
  int m = 0;
  for (int i = 0; i < n_; ++i)
    if (onBoard_[i] && kind_[i] == k) cand[m++] = i;
  for (int i = 0; i < need && m > 0; ++i) {
    int j = rng.Below(m);
    int t = cand[j];
    cand[j] = cand[--m];
    Tap(t);
  }
  return true;
}

// The sims point at the member copy, not the argument, so board_ has to stay declared before them.
BotPlayer::BotPlayer(const Board& board) : board_(board), sim_(board_), scratch_(board_) {}

namespace {

// The bots' one choice rule.
inline int GreedyKey(const PlaySim& s, int t) { return rules::ChoiceKey(s.TrayOf(s.KindOf(t)), s.WouldFree(t)); }

}  // namespace

int BotPlayer::PickGreedy(const PlaySim& s, BotRng& rng, int barred) const {
  int avail[kMaxTiles];
  int m = s.Available(avail);
  rules::BestChoice<BotRng> choice(&rng);
  for (int i = 0; i < m; ++i) {
    int t = avail[i];
    if (t == barred && m > 1) continue;
    choice.Offer(t, GreedyKey(s, t));
  }
  return choice.best();
}

int BotPlayer::PickRandom(const PlaySim& s, BotRng& rng, int barred) const {
  int avail[kMaxTiles];
  int m = s.Available(avail);
  if (m == 0) return -1;
  if (m > 1 && barred >= 0) {
    for (int i = 0; i < m; ++i)
      if (avail[i] == barred) {
        avail[i] = avail[--m];
        break;
      }
  }
  return avail[rng.Below(m)];
}

// Plays s itself to the end, so the caller passes a copy. Of 36 tiles with 12 left, the score is
// 24.
int BotPlayer::GreedyRollout(PlaySim& s, BotRng& rng) const {
  while (!s.Over()) {
    int t = PickGreedy(s, rng, -1);
    if (t < 0) break;
    s.Tap(t);
  }
  return s.size() - s.TilesLeft();
}

int BotPlayer::PickLookahead(const PlaySim& s, BotRng& rng, int barred) {
  int avail[kMaxTiles];
  int m = s.Available(avail);
  if (m == 0) return -1;
  // Candidates in greedy order (random among equals), losing taps last.
  int keys[kMaxTiles];
  for (int i = 0; i < m; ++i) {
    int j = rng.Below(i + 1);  // shuffle as we go
    std::swap(avail[i], avail[j]);
  }
  for (int i = 0; i < m; ++i) {
    int t = avail[i];
    keys[i] = (s.Loses(t) ? -100 : 0) + GreedyKey(s, t) - (t == barred ? 50 : 0);
  }
  // Insertion sort, highest key first. The strict comparison keeps equal keys in their shuffled
  // order, which makes ties random.
  for (int i = 1; i < m; ++i) {
    int kk = keys[i], tt = avail[i], j = i - 1;
    while (j >= 0 && keys[j] < kk) {
      keys[j + 1] = keys[j];
      avail[j + 1] = avail[j];
      --j;
    }
    keys[j + 1] = kk;
    avail[j + 1] = tt;
  }
  int width = m < lookaheadWidth ? m : lookaheadWidth;
  int best = avail[0], bestScore = -1;
  for (int i = 0; i < width; ++i) {
    scratch_ = s;
    scratch_.Tap(avail[i]);
    // If each trial loses at once, best stays avail[0], the candidate with the highest key.
    if (scratch_.Lost()) continue;
    int score = GreedyRollout(scratch_, rng);
    if (scratch_.Won()) return avail[i];
    if (score > bestScore) {
      bestScore = score;
      best = avail[i];
    }
  }
  return best;
}

// True means a tool was spent and the position changed, so the caller must pick again. Comparing
// neighbouring slots is enough to find a pair, as the tray keeps a kind's tiles together. A
// refused Match costs nothing and falls through to Reset.
bool BotPlayer::UseTool(PlaySim& s, ToolCounts& tools, BotRng& rng, PlayResult& r, int& barred) {
  bool pair = false;
  for (int i = 1; i < s.TrayCount(); ++i)
    if (s.KindOf(s.TrayAt(i - 1)) == s.KindOf(s.TrayAt(i))) pair = true;
  if (tools.match > 0 && pair && s.Match(rng)) {
    --tools.match;
    ++r.toolsUsed[static_cast<int>(ToolType::Match)];
    return true;
  }
  if (tools.reset > 0) {
    s.Reset(rng);
    --tools.reset;
    ++r.toolsUsed[static_cast<int>(ToolType::Reset)];
    return true;
  }
  if (tools.undo > 0) {
    int returned = -1;
    if (s.Undo(&returned)) {
      --tools.undo;
      ++r.toolsUsed[static_cast<int>(ToolType::Undo)];
      barred = returned;  // tapping it again at once would only repeat the position
      return true;
    }
  }
  return false;
}

PlayResult BotPlayer::Play(BotKind bot, const std::vector<int>& kinds, ToolCounts tools, uint64_t seed) {
  PlayResult r;
  // The bot is mixed into the seed, so each kind of bot draws its own stream and the same
  // arguments replay the same game.
  BotRng rng(seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(bot) + 1);
  sim_.Start(kinds);
  int barred = -1;
  while (!sim_.Over()) {
    int t = -1;
    switch (bot) {
      case BotKind::Random: t = PickRandom(sim_, rng, barred); break;
      case BotKind::Greedy: t = PickGreedy(sim_, rng, barred); break;
      case BotKind::Lookahead: t = PickLookahead(sim_, rng, barred); break;
    }
    if (t < 0) break;
    // Each success lowers a tool count, so this cannot repeat forever; with no tool left the
    // losing tap is made. Tiles tapped by Match are not added to r.taps.
    if (sim_.Loses(t) && UseTool(sim_, tools, rng, r, barred)) continue;
    sim_.Tap(t);
    ++r.taps;
    barred = -1;
  }
  r.won = sim_.Won();
  return r;
}

}  // namespace tt::levels
