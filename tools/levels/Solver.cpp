#include "tools/levels/Solver.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>

#include <sys/mman.h>

namespace tt::levels {

const char* VerdictName(Verdict v) {
  switch (v) {
    case Verdict::Solved: return "solved";
    case Verdict::Impossible: return "impossible";
    case Verdict::Unknown: return "unknown";
  }
  return "?";
}

namespace {

constexpr int kWords = kMaxTiles / 64;
constexpr int kMaxKindsSolver = 64;
constexpr uint64_t kQuickFirstStates = 1024;
constexpr int kDigBits = 5;  // a tile's dig weight: 2 per tile below, 1 per tile two below
static_assert(2 * kMaxNeighbours + kMaxNeighbours * kMaxNeighbours < (1 << kDigBits));

struct Key {
  uint64_t w[kWords];
};

inline uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Failed states. Each bucket is one cache line with two exact keys; a full bucket gives up
// the entry whose subtree was cheaper to search. Losing an entry only costs time. A search
// that inserts half as many entries as the table holds doubles it (up to a cap),
// rehashing what it holds, so that small searches stay on a small table and large ones do not
// thrash. Entries carry the search's generation, so a new search clears in O(1).
class FailMemo {
 public:
  FailMemo(int log2Buckets, int maxLog2Buckets) {
    log2_ = std::clamp(log2Buckets, 4, 26);
    maxLog2_ = std::clamp(maxLog2Buckets, log2_, 26);
    buckets_ = Allocate(log2_);
    count_ = size_t{1} << log2_;
    mask_ = count_ - 1;
  }
  ~FailMemo() { std::free(buckets_); }
  FailMemo(const FailMemo&) = delete;
  FailMemo& operator=(const FailMemo&) = delete;

  void NewSearch() {
    inserts_ = 0;
    if (++gen_ == 0) {  // wrapped: really clear once every 4 billion searches
      std::memset(static_cast<void*>(buckets_), 0, count_ * sizeof(Bucket));
      gen_ = 1;
    }
  }
  void Prefetch(uint64_t hash) const { __builtin_prefetch(&buckets_[hash & mask_]); }

  bool Contains(const Key& k, uint64_t hash) const {
    const Bucket& b = buckets_[hash & mask_];
    for (int e = 0; e < 2; ++e)
      if (b.gen[e] == gen_ && Same(b.key[e], k)) return true;
    return false;
  }
  void Insert(const Key& k, uint64_t hash, uint64_t effort) {
    ++inserts_;
    Put(buckets_, mask_, k, hash, effort > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(effort));
  }

  bool Crowded() const { return log2_ < maxLog2_ && inserts_ > count_; }
  // Doubles the table. An entry of bucket i moves to i or i + the old count, as the next bit
  // of its hash says: hashBit(key, bit) gives that bit.
  template <class HashBit>
  void Grow(HashBit hashBit) {
    int log2 = log2_ + 1;
    Bucket* next = Allocate(log2);
    size_t mask = (size_t{1} << log2) - 1;
    for (size_t i = 0; i < count_; ++i)
      for (int e = 0; e < 2; ++e)
        if (buckets_[i].gen[e] == gen_) {
          const Key& k = buckets_[i].key[e];
          uint64_t at = i | (hashBit(k, log2_) ? count_ : 0);
          Put(next, mask, k, at, buckets_[i].effort[e]);
        }
    std::free(buckets_);
    buckets_ = next;
    log2_ = log2;
    count_ = mask + 1;
    mask_ = mask;
    inserts_ = 0;
  }

 private:
  struct alignas(64) Bucket {
    Key key[2];
    uint32_t effort[2];
    uint32_t gen[2];
  };
  static_assert(sizeof(Bucket) == 64);
  static bool Same(const Key& a, const Key& b) {
    uint64_t d = 0;
    for (int i = 0; i < kWords; ++i) d |= a.w[i] ^ b.w[i];
    return d == 0;
  }
  static Bucket* Allocate(int log2) {
    size_t bytes = (size_t{1} << log2) * sizeof(Bucket);
    // Huge pages where the system offers them: the probes are random, so TLB misses would
    // otherwise dominate.
    size_t align = bytes >= (size_t{2} << 20) ? (size_t{2} << 20) : 64;
    auto* b = static_cast<Bucket*>(std::aligned_alloc(align, bytes));
#ifdef MADV_HUGEPAGE
    if (align > 64) madvise(b, bytes, MADV_HUGEPAGE);
#endif
    std::memset(static_cast<void*>(b), 0, bytes);
    return b;
  }
  void Put(Bucket* table, size_t mask, const Key& k, uint64_t hash, uint32_t effort) const {
    Bucket& b = table[hash & mask];
    int slot;
    if (b.gen[0] != gen_) slot = 0;
    else if (b.gen[1] != gen_) slot = 1;
    else slot = b.effort[0] <= b.effort[1] ? 0 : 1;
    b.key[slot] = k;
    b.effort[slot] = effort;
    b.gen[slot] = gen_;
  }
  Bucket* buckets_ = nullptr;
  int log2_ = 0, maxLog2_ = 0;
  size_t count_ = 0, mask_ = 0;
  size_t inserts_ = 0;
  uint32_t gen_ = 0;
};

}  // namespace

struct Solver::Impl {
  explicit Impl(const Board& b, SolverOptions o) : opt(o), memo(o.memoLog2Buckets, o.memoMaxLog2Buckets) {
    uint64_t seed = 0x7117E5u;
    for (int i = 0; i < kMaxTiles; ++i) {
      zob[i] = SplitMix(seed);
      for (int bit = 0; bit < 64; ++bit)
        if ((zob[i] >> bit) & 1u) SetBit(zobBit[bit], i);
    }
    SetBoard(b);
  }

  void SetBoard(const Board& b) {
    n = b.size();
    valid = n <= kMaxTiles;
    if (!valid) n = 0;  // BuildBoard never makes one; a hand-made board gets "unknown"
    words = std::max(1, (n + 63) / 64);
    for (int i = 0; i < n; ++i) {
      const BoardTile& t = b.tiles[static_cast<size_t>(i)];
      nBelow[i] = t.nBelow;
      nAbove[i] = t.nAbove;
      for (int j = 0; j < t.nBelow; ++j) below[i][j] = t.below[j];
    }
  }

  SolverOptions opt;
  FailMemo memo;
  int n = 0;
  int words = kWords;  // of the tile sets, that hold tiles
  bool valid = true;

  // Fixed per layout.
  uint64_t zob[kMaxTiles];
  uint64_t zobBit[64][kWords] = {};  // per bit of the hash, the tiles whose number has it
  uint8_t nBelow[kMaxTiles], nAbove[kMaxTiles];
  uint8_t below[kMaxTiles][kMaxNeighbours];

  // Per deal.
  uint8_t kind[kMaxTiles];
  uint64_t kindMask[kMaxKindsSolver][kWords];
  // Per tile, the kinds beneath it by weight (bit j of a kind's weight in digMask[t][j]): 2 for
  // a tile directly below, 1 for each way down to a tile two below. Tiles below a remaining
  // one all remain, so this holds for the whole deal.
  uint64_t digMask[kMaxTiles][kDigBits];
  bool digReady = false;  // digMask made for this deal: at its first digging run
  int kindCount = 0;

  // Search state.
  Key removed{};
  uint64_t avail[kWords] = {};
  uint64_t hash = 0;
  int removedCount = 0;
  uint8_t cover[kMaxTiles];
  uint8_t tray[kMaxKindsSolver];
  uint8_t boardLeft[kMaxKindsSolver];
  uint8_t availCount[kMaxKindsSolver];
  int trayTotal = 0;
  uint64_t availKinds = 0;        // kinds with an uncovered tile
  uint64_t trayOne = 0, trayTwo = 0;  // kinds with one, two in the tray

  // Search bookkeeping.
  // Heuristic: complete a triple, then a pair, then what uncovers most. Digging: by the same
  // categories, then what digs towards the kinds in the tray (see DigWeight). The shuffled ones
  // by the heuristic's first keys, by category or not at all, ties broken at random.
  enum class Order : uint8_t { Heuristic, Digging, HeuristicShuffled, CategoryShuffled, Shuffled };
  Order order = Order::Heuristic;
  uint8_t rank[kMaxTiles];  // per run: the shuffled orders' tie-breaks
  uint64_t nodes = 0;
  uint64_t memoHits = 0;
  uint64_t deadEnds = 0;
  uint64_t runLimit = UINT64_MAX;  // where this run gives way to the next
  uint64_t nextCheck = 0;
  uint64_t maxNodes = 0;
  double maxSeconds = 0;
  std::chrono::steady_clock::time_point start;
  bool aborted = false;
  uint8_t moveBuf[kMaxTiles + 1][kMaxTiles];
  uint8_t path[kMaxTiles];

  static void SetBit(uint64_t* w, int i) { w[i >> 6] |= uint64_t{1} << (i & 63); }
  static void ClearBit(uint64_t* w, int i) { w[i >> 6] &= ~(uint64_t{1} << (i & 63)); }
  bool Removed(int i) const { return (removed.w[i >> 6] >> (i & 63)) & 1u; }

  void Apply(int t) {
    SetBit(removed.w, t);
    ClearBit(avail, t);
    hash ^= zob[t];
    ++removedCount;
    int k = kind[t];
    uint64_t kb = uint64_t{1} << k;
    --boardLeft[k];
    if (--availCount[k] == 0) availKinds &= ~kb;
    for (int j = 0; j < nBelow[t]; ++j) {
      int b = below[t][j];
      if (--cover[b] == 0) {
        SetBit(avail, b);
        if (availCount[kind[b]]++ == 0) availKinds |= uint64_t{1} << kind[b];
      }
    }
    if (tray[k] == 2) {
      tray[k] = 0;
      trayTotal -= 2;
      trayTwo &= ~kb;
    } else if (tray[k] == 1) {
      tray[k] = 2;
      ++trayTotal;
      trayOne &= ~kb;
      trayTwo |= kb;
    } else {
      tray[k] = 1;
      ++trayTotal;
      trayOne |= kb;
    }
  }

  void Undo(int t) {
    int k = kind[t];
    uint64_t kb = uint64_t{1} << k;
    if (tray[k] == 0) {
      tray[k] = 2;
      trayTotal += 2;
      trayTwo |= kb;
    } else if (tray[k] == 2) {
      tray[k] = 1;
      --trayTotal;
      trayTwo &= ~kb;
      trayOne |= kb;
    } else {
      tray[k] = 0;
      --trayTotal;
      trayOne &= ~kb;
    }
    for (int j = 0; j < nBelow[t]; ++j) {
      int b = below[t][j];
      if (cover[b]++ == 0) {
        ClearBit(avail, b);
        if (--availCount[kind[b]] == 0) availKinds &= ~(uint64_t{1} << kind[b]);
      }
    }
    if (availCount[k]++ == 0) availKinds |= kb;
    ++boardLeft[k];
    --removedCount;
    hash ^= zob[t];
    SetBit(avail, t);
    ClearBit(removed.w, t);
  }

  bool OverBudget() {
    if (maxSeconds > 0) {
      double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (s >= maxSeconds) return true;
    }
    return false;
  }

  // Remaining tiles directly below t, as a bit mask over its below list.
  unsigned PresentBelowMask(int t) const {
    unsigned m = 0;
    for (int j = 0; j < nBelow[t]; ++j)
      if (!Removed(below[t][j])) m |= 1u << j;
    return m;
  }

  // Is every remaining tile below a (a's mask) also below b?
  bool SubsetBelow(int a, unsigned ma, int b, unsigned mb) const {
    for (int i = 0; i < nBelow[a]; ++i) {
      if (!((ma >> i) & 1u)) continue;
      int x = below[a][i];
      bool found = false;
      for (int j = 0; j < nBelow[b]; ++j)
        if (((mb >> j) & 1u) && below[b][j] == x) found = true;
      if (!found) return false;
    }
    return true;
  }

  // Appends the uncovered tiles of kind k that no other one of its kind dominates.
  // With filterSix, taps that SixLeavesATriple refuses are left out first: a tile that
  // dominates a kept one frees at least what it frees, so it is kept too.
  int AddKind(int k, uint8_t* out, int m, bool filterSix = false) {
    uint8_t list[kMaxTiles];
    int c = 0;
    if (filterSix && !(tray[k] == 1 && availCount[k] >= 2)) {
      if (trayTwo == 0 && tray[k] == 0) {  // nothing it could free makes a triple
        deadEnds += availCount[k];
        return m;
      }
      for (int w = 0; w < words; ++w) {
        for (uint64_t bits = avail[w] & kindMask[k][w]; bits; bits &= bits - 1) {
          int t = (w << 6) | __builtin_ctzll(bits);
          if (SixLeavesATriple(t)) list[c++] = static_cast<uint8_t>(t);
          else ++deadEnds;
        }
      }
      if (c == 0) return m;
    } else {
      for (int w = 0; w < words; ++w) {
        uint64_t bits = avail[w] & kindMask[k][w];
        while (bits) {
          list[c++] = static_cast<uint8_t>((w << 6) | __builtin_ctzll(bits));
          bits &= bits - 1;
        }
      }
    }
    if (c == 1 || !opt.dominance) {
      for (int i = 0; i < c; ++i) out[m++] = list[i];
      return m;
    }
    unsigned masks[kMaxTiles];
    bool leafKept = false;
    int kept = 0;
    for (int i = 0; i < c; ++i) {
      masks[i] = PresentBelowMask(list[i]);
      if (masks[i] == 0) {
        // Nothing left below: any other tile of the kind is at least as good.
        if (leafKept) continue;
        leafKept = true;
      }
      masks[kept] = masks[i];
      list[kept++] = list[i];
    }
    if (leafKept && kept > 1) {
      // The one leaf kept goes too when a tile with something below exists.
      int w = 0;
      for (int i = 0; i < kept; ++i)
        if (masks[i] != 0) {
          masks[w] = masks[i];
          list[w++] = list[i];
        }
      kept = w;
    }
    for (int i = 0; i < kept; ++i) {
      bool dominated = false;
      for (int j = 0; j < kept && !dominated; ++j) {
        if (j == i || !SubsetBelow(list[i], masks[i], list[j], masks[j])) continue;
        // Equal sets: keep the earlier tile only.
        if (j > i && SubsetBelow(list[j], masks[j], list[i], masks[i])) continue;
        dominated = true;
      }
      if (!dominated) out[m++] = list[i];
    }
    return m;
  }

  // With five in the tray and no kind of two uncovered: does tapping t (no triple) uncover one?
  bool SixLeavesATriple(int t) const {
    int k = kind[t];
    if (tray[k] == 1 && availCount[k] >= 2) return true;
    for (int j = 0; j < nBelow[t]; ++j) {
      int b = below[t][j];
      if (cover[b] != 1) continue;
      int kb = kind[b];
      if ((trayTwo >> kb) & 1u) return true;
      if (kb == k && tray[k] == 1) return true;
    }
    return false;
  }

  void MakeDigMasks() {
    uint8_t weight[kMaxKindsSolver] = {};
    uint8_t touched[kMaxNeighbours * (kMaxNeighbours + 1)];
    for (int i = 0; i < n; ++i) {
      int c = 0;
      auto add = [&](int k, int w) {
        if (weight[k] == 0) touched[c++] = static_cast<uint8_t>(k);
        weight[k] = static_cast<uint8_t>(weight[k] + w);
      };
      for (int j = 0; j < nBelow[i]; ++j) {
        int b = below[i][j];
        add(kind[b], 2);
        for (int l = 0; l < nBelow[b]; ++l) add(kind[below[b][l]], 1);
      }
      std::memset(digMask[i], 0, sizeof digMask[i]);
      for (int x = 0; x < c; ++x) {
        int k = touched[x];
        for (int j = 0; j < kDigBits; ++j)
          if ((weight[k] >> j) & 1) digMask[i][j] |= uint64_t{1} << k;
        weight[k] = 0;
      }
    }
    digReady = true;
  }

  // How much of what lies below t (two layers deep) is of t's kind or a kind in the tray: a
  // tray that fills is emptied by reaching those tiles, and a tap that leads to them makes the
  // next triples come sooner.
  int DigWeight(int t) const {
    uint64_t inTray = trayOne | trayTwo | (uint64_t{1} << kind[t]);
    int w = 0;
    for (int j = 0; j < kDigBits; ++j) w += __builtin_popcountll(digMask[t][j] & inTray) << j;
    return w;
  }

  // Where tapping t comes in this run's order (see Order): lower first.
  uint16_t MoveKey(int t, int cat, int company) const {
    int freed = 0;
    if (order == Order::Heuristic || order == Order::HeuristicShuffled || order == Order::Digging)
      for (int j = 0; j < nBelow[t]; ++j) freed += cover[below[t][j]] == 1;
    switch (order) {
      case Order::Digging: return static_cast<uint16_t>((cat << 8) | ((31 - DigWeight(t)) << 3) | (7 - freed));
      case Order::Heuristic: return static_cast<uint16_t>((cat << 5) | ((7 - freed) << 2) | (3 - company));
      case Order::HeuristicShuffled: return static_cast<uint16_t>((cat << 11) | ((7 - freed) << 8) | rank[t]);
      case Order::CategoryShuffled: return static_cast<uint16_t>((cat << 8) | rank[t]);
      default: return rank[t];
    }
  }

  // The first tap of this run's order, found without the move list, where no pruning applies
  // (under five in the tray, no forced triple); -1 otherwise. Most deals are won along their
  // first choices, and a full list (dominance, keys, sort) costs several times this.
  int FirstMove() const {
    if (trayTotal >= 5 || availKinds == 0) return -1;
    uint64_t byCat[3] = {availKinds & trayTwo, availKinds & trayOne, availKinds & ~(trayOne | trayTwo)};
    if (opt.forcedTriple)
      for (uint64_t bits = byCat[0]; bits; bits &= bits - 1)
        if (availCount[__builtin_ctzll(bits)] == boardLeft[__builtin_ctzll(bits)]) return -1;
    int best = -1;
    uint16_t bestKey = 0xFFFF;
    for (int cat = 0; cat < 3; ++cat) {
      for (uint64_t bits = byCat[cat]; bits; bits &= bits - 1) {
        int k = __builtin_ctzll(bits);
        int company = availCount[k] - 1;
        if (company > 3) company = 3;
        for (int w = 0; w < words; ++w)
          for (uint64_t tb = avail[w] & kindMask[k][w]; tb; tb &= tb - 1) {
            int t = (w << 6) | __builtin_ctzll(tb);
            uint16_t key = MoveKey(t, cat, company);
            if (key < bestKey) {
              bestKey = key;
              best = t;
            }
          }
      }
      if (best >= 0 && order != Order::Shuffled) break;  // keys rank by category first
    }
    return best;
  }

  int GenerateMoves(uint8_t* out) {
    // Kinds with uncovered tiles, by what their tray count makes of a tap (bit masks).
    uint64_t byCat[3] = {availKinds & trayTwo, availKinds & trayOne, availKinds & ~(trayOne | trayTwo)};
    if (opt.forcedTriple && byCat[0]) {
      // A kind with two in the tray whose remaining tiles are all uncovered: only those.
      int forced = -1;
      for (uint64_t bits = byCat[0]; bits; bits &= bits - 1) {
        int k = __builtin_ctzll(bits);
        if (availCount[k] == boardLeft[k] && (forced < 0 || availCount[k] < availCount[forced])) forced = k;
      }
      if (forced >= 0) {
        int m = AddKind(forced, out, 0);
        for (int i = 0; i < m; ++i) memo.Prefetch(hash ^ zob[out[i]]);
        return m;
      }
    }
    // The order of this run (see Order): keys sorted ascending.
    int m = 0;
    uint16_t keys[kMaxTiles];
    int cats = trayTotal == 6 ? 1 : 3;  // with six in the tray only a triple does not lose
    // With five, a tap that is no triple leaves six: it fails unless a tile of a kind with two
    // in the tray is then uncovered.
    bool filterSix = opt.sixBound && trayTotal == 5 && byCat[0] == 0;
    for (int cat = 0; cat < cats; ++cat) {
      for (uint64_t bits = byCat[cat]; bits; bits &= bits - 1) {
        int k = __builtin_ctzll(bits);
        int from = m;
        m = AddKind(k, out, m, filterSix);
        int company = availCount[k] - 1;
        if (company > 3) company = 3;
        for (int x = from; x < m; ++x) {
          int t = out[x];
          memo.Prefetch(hash ^ zob[t]);  // early, so the probe has landed when the child is tried
          keys[x] = MoveKey(t, cat, company);
        }
      }
    }
    for (int i = 1; i < m; ++i) {  // insertion sort: short lists, mostly in order already
      uint16_t kk = keys[i];
      uint8_t tt = out[i];
      int j = i - 1;
      while (j >= 0 && keys[j] > kk) {
        keys[j + 1] = keys[j];
        out[j + 1] = out[j];
        --j;
      }
      keys[j + 1] = kk;
      out[j + 1] = tt;
    }
    return m;
  }

  // Bit `bit` of a key's hash: the parity of its tiles whose random number has that bit.
  bool HashBit(const Key& k, int bit) const {
    int c = 0;
    for (int w = 0; w < kWords; ++w) c += __builtin_popcountll(k.w[w] & zobBit[bit][w]);
    return c & 1;
  }

  enum class Tried { Failed, Won, Aborted };
  Tried TryMove(int depth, int t) {
    SetBit(removed.w, t);
    bool known = removedCount + 1 < n && memo.Contains(removed, hash ^ zob[t]);
    ClearBit(removed.w, t);
    if (known) {
      ++memoHits;
      return Tried::Failed;
    }
    ++nodes;
    Apply(t);
    bool ok = Dfs(depth + 1);
    Undo(t);
    if (ok) {
      path[depth] = static_cast<uint8_t>(t);
      return Tried::Won;
    }
    return aborted ? Tried::Aborted : Tried::Failed;
  }

  bool Dfs(int depth) {
    if (removedCount == n) return true;
    if (nodes >= nextCheck) {
      nextCheck = nodes + 4096;
      if (nextCheck > runLimit) nextCheck = runLimit;
      if (nodes >= runLimit || OverBudget()) {
        aborted = true;
        return false;
      }
    }
    uint64_t entryNodes = nodes;
    // Only while the search is small: in a long one most states fail, and each would pay for
    // both.
    int first = nodes < kQuickFirstStates ? FirstMove() : -1;
    if (first >= 0) {
      switch (TryMove(depth, first)) {
        case Tried::Won: return true;
        case Tried::Aborted: return false;
        default: break;
      }
    }
    uint8_t* moves = moveBuf[depth];
    int m = GenerateMoves(moves);
    for (int i = 0; i < m; ++i) {
      int t = moves[i];
      if (t == first) continue;
      switch (TryMove(depth, t)) {
        case Tried::Won: return true;
        case Tried::Aborted: return false;
        default: break;
      }
    }
    if (depth > 0) {
      memo.Insert(removed, hash, nodes - entryNodes + 1);
      if (memo.Crowded()) memo.Grow([this](const Key& k, int bit) { return HashBit(k, bit); });
    }
    return false;
  }

  SolveResult Run(const std::vector<int>& kinds, const SolveLimits& limits) {
    SolveResult r;
    auto t0 = std::chrono::steady_clock::now();
    if (!valid || static_cast<int>(kinds.size()) != n) return r;  // not a deal of this board
    // Dense kind numbers in order of first appearance.
    std::map<int, int> dense;
    for (int i = 0; i < n; ++i) {
      auto it = dense.find(kinds[static_cast<size_t>(i)]);
      if (it == dense.end()) it = dense.emplace(kinds[static_cast<size_t>(i)], static_cast<int>(dense.size())).first;
      if (it->second >= kMaxKindsSolver) return r;
      kind[i] = static_cast<uint8_t>(it->second);
    }
    kindCount = static_cast<int>(dense.size());
    std::memset(kindMask, 0, sizeof kindMask);
    for (int i = 0; i < n; ++i) SetBit(kindMask[kind[i]], i);
    digReady = false;
    std::memset(tray, 0, sizeof tray);
    std::memset(boardLeft, 0, sizeof boardLeft);
    std::memset(availCount, 0, sizeof availCount);
    std::memset(avail, 0, sizeof avail);
    removed = Key{};
    hash = 0;
    removedCount = 0;
    trayTotal = 0;
    availKinds = trayOne = trayTwo = 0;
    for (int i = 0; i < n; ++i) {
      cover[i] = nAbove[i];
      ++boardLeft[kind[i]];
      if (cover[i] == 0) {
        SetBit(avail, i);
        ++availCount[kind[i]];
        availKinds |= uint64_t{1} << kind[i];
      }
    }
    bool multiples = true;
    for (int k = 0; k < kindCount; ++k)
      if (boardLeft[k] % 3 != 0) multiples = false;
    if (!multiples) {
      r.verdict = Verdict::Impossible;
      return r;
    }
    memo.NewSearch();
    nodes = memoHits = deadEnds = 0;
    maxNodes = limits.maxNodes;
    maxSeconds = limits.maxSeconds;
    start = t0;
    // Runs of growing budgets, each in another move order, all sharing the memo: a state
    // fails whatever the order, so what one run proved the next skips. The budget doubles
    // after every third run, so a deal costs at most a few times what its best order needs, and
    // a run without a budget (or the last one) proves impossibility. The first, short run goes
    // along the plain heuristic, which wins most easy deals at once; then the orders that win
    // the hard ones soonest take turns: digging, and shuffled ones whose tie-breaks change with
    // every run. Four orders over steps of three runs: each order in turn ends a step.
    static constexpr Order kSchedule[] = {Order::Digging, Order::HeuristicShuffled, Order::CategoryShuffled,
                                          Order::Shuffled};
    constexpr int kOrders = static_cast<int>(sizeof kSchedule / sizeof kSchedule[0]);
    constexpr int kRunsPerBudget = 3;
    bool ok = false;
    int run = 0;
    uint64_t budget = opt.firstRunBudget;
    for (;; ++run) {
      int turn = run - 1;  // in the schedule, after the first run
      order = !opt.restarts || run == 0 ? Order::Heuristic : kSchedule[turn % kOrders];
      if (order == Order::Digging && !digReady) MakeDigMasks();
      if (order >= Order::HeuristicShuffled) {
        uint64_t rs = 0xC0FFEEull + static_cast<uint64_t>(turn) * 0x9E3779B97F4A7C15ull;
        for (int i = 0; i < n; ++i) rank[i] = static_cast<uint8_t>(SplitMix(rs));
      }
      bool last = !opt.restarts || budget == 0;
      runLimit = last ? UINT64_MAX : nodes + budget;
      if (maxNodes && runLimit > maxNodes) runLimit = maxNodes;
      aborted = false;
      nextCheck = std::min(runLimit, nodes + 4096);
      ok = Dfs(0);
      if (ok || !aborted) break;
      if ((maxNodes && nodes >= maxNodes) || OverBudget()) break;  // out of budget: unknown
      if (run > 0 && turn % kRunsPerBudget == kRunsPerBudget - 1) budget = budget > (UINT64_MAX >> 2) ? 0 : budget * 2;
    }
    r.nodes = nodes;
    r.memoHits = memoHits;
    r.deadEnds = deadEnds;
    r.runs = run + 1;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (ok) {
      r.verdict = Verdict::Solved;
      r.taps.assign(path, path + n);
    } else {
      r.verdict = aborted ? Verdict::Unknown : Verdict::Impossible;
    }
    return r;
  }
};

Solver::Solver(const Board& board, SolverOptions options) : impl_(std::make_unique<Impl>(board, options)) {}
Solver::~Solver() = default;

void Solver::SetBoard(const Board& board) { impl_->SetBoard(board); }

SolveResult Solver::Solve(const std::vector<int>& kinds, const SolveLimits& limits) {
  return impl_->Run(kinds, limits);
}

}  // namespace tt::levels
