#pragma once
// Exact solver of a dealt board under the tray rules, without tools.
//
// A state is the set of tapped tiles: the tray then holds, per kind, the number of tapped
// tiles of that kind modulo 3 (a kind reaching 3 vanishes at once), so the removed-set alone
// identifies a state. A tap that brings the tray to 7 tiles without completing a triple
// loses. Depth-first search with:
//  - a memo of failed states (exact keys, set-associative, bounded memory that grows for
//    large searches);
//  - a small bitmap of the hashes the memo holds for this search, so that a state it has never
//    seen is known new without a trip to the table's memory;
//  - cover counts updated on each tap, so the uncovered set is kept incrementally;
//  - sleep sets: a tap that failed from a state is not tried in the states its later
//    siblings lead to, as long as it would not make seven there (it would reach a state the
//    failed one leads to), so a pair of taps is searched in one order only and the memo is
//    left with what differs by more than the order;
//  - restarts: runs with budgets that double after every third run, each run in another move
//    order (first complete a triple, then a pair, then what uncovers most; then in turn: dig
//    towards the kinds in the tray, and shuffled ones), all sharing the memo, so that no
//    single bad order decides the time; the search stays exact (a run that ends within its
//    budget is a proof either way);
//  - sound prunings:
//    * with five in the tray, a tap that is no triple leaves six, and then only a triple does
//      not lose: unless the tap leaves a tile of a kind with two in the tray uncovered, it is
//      refused before its state is entered (no memo probe, no move list);
//    * a triple to hand (a tile of a kind with two in the tray uncovered) that a line taps
//      as its first triple can come first instead, the tray only lower on the way: so near a
//      full tray a tap that is no triple is refused unless it brings a new triple to hand in
//      time (with five: at once; with four: at once or after one more tap);
//    * the taps a line's first triple needs (its kind's tiles and all the tiles over them) can
//      come before the line's other taps: with four in the tray, where at most three fit
//      (the triple's last tap included), a tap that is no triple is refused unless it is among
//      such three for some kind;
//    * with five, of two uncovered tiles of a kind at one, the earlier is not tried first
//      when it uncovers no triple: after it comes the other or a triple to hand, and either
//      order reaches the same state;
//    * dominance: of two uncovered tiles of one kind, the one whose remaining tiles below
//      are a subset of the other's is never better (the other frees at least as much and
//      both leave the same tray), so only maximal ones are tried;
//    * when the tray holds two of a kind and every remaining tile of that kind is
//      uncovered, some winning line (if any) starts with one of them: tapping it first
//      only lowers the tray until that line would have, so only those are tried;
//    * more generally, when every remaining tile of a kind is uncovered and the tray has room
//      to clear the kind at once (it peaks at two above today's count less the kind's own),
//      some winning line clears it first: one of its tiles is the only tap tried.
#include "tools/levels/Board.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tt::levels {

enum class Verdict { Solved, Impossible, Unknown };
const char* VerdictName(Verdict v);

struct SolveLimits {
  uint64_t maxNodes = 0;   // states entered over all runs; 0: no limit
  double maxSeconds = 0;   // 0: no limit
};

struct SolveResult {
  Verdict verdict = Verdict::Unknown;
  std::vector<int> taps;  // creation-order tile indices, when solved
  uint64_t nodes = 0;     // states entered: taps tried whose state the memo did not settle
  uint64_t memoHits = 0;  // taps skipped because the memo knew their state fails
  uint64_t deadEnds = 0;  // taps refused, not entered, as no triple could follow before the tray fills
  int runs = 0;           // runs of the restart schedule it took
  double seconds = 0;
};

struct SolverOptions {
  int memoLog2Buckets = 18;     // 64-byte buckets (2 to 8 entries, as wide as the board's keys): 16 MiB to start with
  int memoMaxLog2Buckets = 21;  // what a large search may grow it to: 128 MiB (address space reserved at once)
  bool dominance = true;
  bool forcedTriple = true;
  bool clearKind = true;  // a kind with every remaining tile uncovered, room permitting: only it
  bool sixBound = true;  // refuse taps to six in the tray that leave no triple uncovered
  bool memoFilter = true;  // a bitmap of this search's hashes, so that most misses read no bucket
  bool sleepSets = true;   // a tap that failed is not tried again after another one (see the header)
  // At four: only taps among the three tiles some first triple needs (twoStep then idle).
  // It spares more states than twoStep where a deal is impossible, and though it moves some
  // wins to later runs of the restart schedule, it leaves fewer dense deals undecided in all.
  bool firstTriple = true;
  bool twoStep = true;  // at four: refuse taps that are not two taps from a new triple
  bool pairOnce = true;  // at five: a pair of a kind at one in one order only, where the order matters not
  bool tripleFirst = true;  // at five with a triple to hand: refuse taps to six that uncover no new triple
  bool restarts = true;             // false: one run in the first order, unbounded
  uint64_t firstRunBudget = 256;    // states entered in each run of the first round
};

class Solver {
 public:
  explicit Solver(const Board& board, SolverOptions options = {});
  ~Solver();
  Solver(const Solver&) = delete;
  Solver& operator=(const Solver&) = delete;

  // kinds: creation order, any numbers (as dealt; at most 64 different). A deal whose kind
  // counts are not multiples of 3 is reported impossible at once; a list that does not match
  // the board's size is "unknown" with no search.
  SolveResult Solve(const std::vector<int>& kinds, const SolveLimits& limits = {});
  // Switches to another layout, keeping the memo's memory.
  void SetBoard(const Board& board);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tt::levels
