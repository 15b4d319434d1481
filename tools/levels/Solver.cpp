#include "tools/levels/Solver.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>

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

// Failed states. Each bucket is one cache line of exact keys, packed in as many bytes as the
// board has tiles need (a 150-tile board fits three keys in a line, a 100-tile one four), each
// with a byte of effort (the log of its subtree's size); a full bucket gives up the entry whose
// subtree was cheapest to search. Losing an entry only costs time. A search that fills half
// the table's entries doubles it (up to a cap), moving what it holds, so that small searches
// stay on a small table and large ones do not thrash. A bucket carries the generation of the
// search that last wrote it, so a new search clears in O(1).
class FailMemo {
 public:
  // The address space of the largest table is reserved at once and its pages are the
  // system's zero pages until first touched, so a table grows in place: no copy, and only the
  // new half is ever faulted in.
  FailMemo(int log2Buckets, int maxLog2Buckets, bool filter) : filter_(filter) {
    log2_ = std::clamp(log2Buckets, 4, 26);
    maxLog2_ = std::clamp(maxLog2Buckets, log2_, 26);
    size_t bytes = (size_t{1} << maxLog2_) * kBucketBytes;
    // Aligned to huge pages, which the table takes once it spans one: the probes are random,
    // so TLB misses would otherwise dominate.
    constexpr size_t kHuge = size_t{2} << 20;
    regionBytes_ = bytes + kHuge;
    region_ = mmap(nullptr, regionBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (region_ == MAP_FAILED) throw std::bad_alloc();
    auto at = (reinterpret_cast<uintptr_t>(region_) + kHuge - 1) & ~(kHuge - 1);
    buckets_ = reinterpret_cast<uint8_t*>(at);
    count_ = size_t{1} << log2_;
    mask_ = count_ - 1;
    AdviseHuge();
    SetKeyBytes(kWords * 8);
  }
  ~FailMemo() { munmap(region_, regionBytes_); }
  FailMemo(const FailMemo&) = delete;
  FailMemo& operator=(const FailMemo&) = delete;

  // Bytes of a key that can be non-zero. Called between searches only: what the table holds
  // at the old width belongs to an earlier generation and is never read.
  void SetKeyBytes(int bytes) {
    keyBytes_ = std::clamp(bytes, 1, kWords * 8);
    slots_ = std::min(kMaxSlots, (kBucketBytes - 2) / (keyBytes_ + 1));
  }
  void NewSearch() {
    inserts_ = 0;
    if (++gen_ == 0) ClearAll();  // wrapped: really clear once every 65,535 searches
    ClearSeen();
  }
  // Whether some entry of this search may have the hash: no means none has, and then the
  // bucket need not be read (a search's first states are probed before anything is stored,
  // into lines of the table no cache holds).
  bool MaybeHas(uint64_t hash) const {
    uint64_t bit = hash >> (64 - kSeenLog2);
    return seenFull_ || ((seen_[bit >> 6] >> (bit & 63)) & 1u);
  }
  void Prefetch(uint64_t hash) const { __builtin_prefetch(&buckets_[(hash & mask_) * kBucketBytes]); }

  bool Contains(const Key& k, uint64_t hash) const {
    // Where the filter says no, an empty bucket of its own (in cache) is read instead: no
    // branch on the filter, whose answers follow no pattern.
    uintptr_t pick = 0 - static_cast<uintptr_t>(MaybeHas(hash));
    auto line = reinterpret_cast<uintptr_t>(&buckets_[(hash & mask_) * kBucketBytes]);
    const auto* b = reinterpret_cast<const uint8_t*>((line & pick) | (reinterpret_cast<uintptr_t>(empty_) & ~pick));
    if (Gen(b) != gen_) return false;
    const auto* key = reinterpret_cast<const uint8_t*>(k.w);
    if (keyBytes_ < 8) {
      for (int e = 0; e < slots_; ++e) {
        const uint8_t* slot = b + 2 + e * (keyBytes_ + 1);
        if (slot[0] != 0 && Same(slot + 1, key)) return true;
      }
      return false;
    }
    // The key's last eight bytes first (the top layers' tiles, which tell states apart): the
    // rest is compared only where they match.
    size_t last = static_cast<size_t>(keyBytes_) - 8;
    uint64_t tail = Load8(key + last);
    for (int e = 0; e < slots_; ++e) {
      const uint8_t* slot = b + 2 + e * (keyBytes_ + 1);
      if (Load8(slot + 1 + last) == tail && slot[0] != 0 && Same(slot + 1, key)) return true;
    }
    return false;
  }
  void Insert(const Key& k, uint64_t hash, uint64_t effort) {
    ++inserts_;
    MarkSeen(hash);
    Put(buckets_, hash & mask_, reinterpret_cast<const uint8_t*>(k.w), EffortByte(effort));
  }

  bool Crowded() const { return log2_ < maxLog2_ && inserts_ * 2 > count_ * static_cast<size_t>(slots_); }
  // Doubles the table in place. An entry of bucket i stays or moves to i + the old count, as
  // the next bit of its hash says: hashBit(key, bit) gives that bit. The new half has never
  // been written (the table only grows), so its buckets are empty.
  template <class HashBit>
  void Grow(HashBit hashBit) {
    for (size_t i = 0; i < count_; ++i) {
      uint8_t* b = &buckets_[i * kBucketBytes];
      if (Gen(b) != gen_) continue;
      for (int e = 0; e < slots_; ++e) {
        uint8_t* slot = b + 2 + e * (keyBytes_ + 1);
        if (slot[0] == 0) continue;
        Key k{};
        std::memcpy(k.w, slot + 1, static_cast<size_t>(keyBytes_));
        if (!hashBit(k, log2_)) continue;
        Put(buckets_, i + count_, slot + 1, slot[0]);
        slot[0] = 0;
      }
    }
    ++log2_;
    count_ = size_t{1} << log2_;
    mask_ = count_ - 1;
    inserts_ = 0;
    AdviseHuge();
  }
  // Puts off the next growth by as many inserts as the table has buckets.
  void Defer() { inserts_ = 0; }

 private:
  static constexpr int kBucketBytes = 64;
  static constexpr int kMaxSlots = 8;
  // The hashes of this search's entries, one bit per value of their top bits (a bit set never
  // hides an entry; moves within the table keep the hash): 8 KiB, next to the search's own data.
  // Once most bits are set it answers yes to nearly everything and is no longer looked at.
  static constexpr int kSeenLog2 = 16;
  static constexpr int kSeenWords = (1 << kSeenLog2) / 64;
  static constexpr int kSeenListed = 32;  // words set that are cleared one by one
  void MarkSeen(uint64_t hash) {
    if (seenFull_) return;
    uint64_t bit = hash >> (64 - kSeenLog2);
    uint64_t& w = seen_[bit >> 6];
    uint64_t m = uint64_t{1} << (bit & 63);
    if (w & m) return;
    if (w == 0 && seenWordsSet_ < kSeenListed) seenWords_[seenWordsSet_] = static_cast<uint16_t>(bit >> 6);
    if (w == 0) ++seenWordsSet_;
    w |= m;
    if (++seenBits_ > (1 << kSeenLog2) / 4 * 3) seenFull_ = true;
  }
  void ClearSeen() {
    if (seenWordsSet_ > kSeenListed) std::memset(seen_, 0, sizeof seen_);
    else
      for (int i = 0; i < seenWordsSet_; ++i) seen_[seenWords_[i]] = 0;
    seenWordsSet_ = 0;
    seenBits_ = 0;
    seenFull_ = !filter_;  // without the filter: every hash may be there
  }
  static uint16_t Gen(const uint8_t* b) {
    uint16_t g;
    std::memcpy(&g, b, 2);
    return g;
  }
  // 1 + 8 log2(effort + 1), so that 0 marks a free slot and the scale spans any count.
  static uint8_t EffortByte(uint64_t effort) {
    int bits = 64 - __builtin_clzll(effort | 1);
    uint64_t frac = bits > 4 ? (effort >> (bits - 4)) & 7 : (effort << (4 - bits)) & 7;
    int v = 1 + 8 * (bits - 1) + static_cast<int>(frac);
    return static_cast<uint8_t>(std::min(v, 255));
  }
  static uint64_t Load8(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
  }
  // Eight bytes at a time from the end (where the top layers' tiles are, which tell states
  // apart), the last load overlapping the first bytes: no call, nothing read past the key.
  bool Same(const uint8_t* a, const uint8_t* b) const {
    size_t len = static_cast<size_t>(keyBytes_);
    if (len < 8) return std::memcmp(a, b, len) == 0;
    uint64_t d = Load8(a) ^ Load8(b);
    for (size_t end = len; end > 8; end -= 8) d |= Load8(a + end - 8) ^ Load8(b + end - 8);
    return d == 0;
  }
  // Huge pages once the table spans one: a small table (a small search's) stays on small
  // pages, as a huge one would be zeroed whole on its first touch.
  void AdviseHuge() {
#ifdef MADV_HUGEPAGE
    constexpr size_t kHuge = size_t{2} << 20;
    if (!advised_ && count_ * kBucketBytes >= kHuge) {
      madvise(buckets_, (size_t{1} << maxLog2_) * kBucketBytes, MADV_HUGEPAGE);
      advised_ = true;
    }
#endif
  }
  void ClearAll() { std::memset(buckets_, 0, count_ * kBucketBytes); }
  void Put(uint8_t* table, size_t at, const uint8_t* key, uint8_t effort) const {
    uint8_t* b = &table[at * kBucketBytes];
    if (Gen(b) != gen_) {  // left by an earlier search: empty
      std::memset(b, 0, kBucketBytes);
      std::memcpy(b, &gen_, 2);
    }
    int slot = 0;
    uint8_t least = 0xFF;
    for (int e = 0; e < slots_; ++e) {
      uint8_t ef = b[2 + e * (keyBytes_ + 1)];
      if (ef == 0) {
        slot = e;
        break;
      }
      if (ef < least) {
        least = ef;
        slot = e;
      }
    }
    uint8_t* s = b + 2 + slot * (keyBytes_ + 1);
    s[0] = effort;
    std::memcpy(s + 1, key, static_cast<size_t>(keyBytes_));
  }
  void* region_ = nullptr;
  size_t regionBytes_ = 0;
  bool advised_ = false;
  uint8_t* buckets_ = nullptr;
  int log2_ = 0, maxLog2_ = 0;
  int keyBytes_ = 0, slots_ = 0;
  size_t count_ = 0, mask_ = 0;
  size_t inserts_ = 0;
  uint16_t gen_ = 0;
  bool filter_ = true;
  bool seenFull_ = false;
  alignas(64) uint8_t empty_[kBucketBytes] = {};  // generation 0, no entries
  int seenBits_ = 0, seenWordsSet_ = 0;
  uint16_t seenWords_[kSeenListed];
  uint64_t seen_[kSeenWords] = {};
};

}  // namespace

struct Solver::Impl {
  explicit Impl(const Board& b, SolverOptions o) : opt(o), memo(o.memoLog2Buckets, o.memoMaxLog2Buckets, o.memoFilter) {
    uint64_t seed = 0x7117E5u;
    for (int i = 0; i < kMaxTiles; ++i) {
      zob[i] = SplitMix(seed);
      SetBit(single[i].w, i);
      for (int bit = 0; bit < 64; ++bit)
        if ((zob[i] >> bit) & 1u) SetBit(zobBit[bit], i);
    }
    SetBoard(b);
  }

  void SetBoard(const Board& b) {
    int size = b.size();
    bool fits = size <= kMaxTiles;
    if (!fits) size = 0;  // BuildBoard never makes one; a hand-made board gets "unknown"
    // The tools move one solver through many deals of a board: the same layout again keeps
    // what was worked out for it.
    bool same = laidOut && size == n && fits == valid;
    for (int i = 0; i < size && same; ++i) {
      const BoardTile& t = b.tiles[static_cast<size_t>(i)];
      same = nBelow[i] == t.nBelow && nAbove[i] == t.nAbove && std::equal(t.below, t.below + t.nBelow, below[i]);
    }
    if (same) return;
    laidOut = true;
    n = size;
    valid = fits;
    words = std::max(1, (n + 63) / 64);
    memo.SetKeyBytes((n + 7) / 8);
    for (int i = 0; i < n; ++i) {
      const BoardTile& t = b.tiles[static_cast<size_t>(i)];
      nBelow[i] = t.nBelow;
      nAbove[i] = t.nAbove;
      // A stray number (a hand-made board) reads as the tile itself: a cover never uncovered.
      for (int j = 0; j < t.nAbove; ++j) above[i][j] = t.above[j] < size ? t.above[j] : static_cast<uint8_t>(i);
      for (int j = 0; j < t.nBelow; ++j) below[i][j] = t.below[j];
    }
    std::memset(belowSet, 0, sizeof belowSet);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < nBelow[i]; ++j)
        if (below[i][j] < n) SetBit(belowSet[i], below[i][j]);
    FindDominance();
  }

  // Which tiles dominate which (see AddKind), whatever their kinds. The tiles directly below
  // a tile stay until it is tapped, so for an uncovered tile "its remaining tiles below" are
  // all of them, and the relation is fixed by the layout. A tile with nothing below is
  // dominated by every tile with something below and by each such tile before it; one with
  // tiles below, by a tile over all of them, unless that one covers the same and comes
  // later. Those two share a tile below, so only the tiles over its own are looked at.
  void FindDominance() {
    std::memset(dominatedBy, 0, sizeof dominatedBy);
    // The tiles over each tile, from the below lists (a hand-made board's stray numbers left out).
    uint16_t overStart[kMaxTiles + 1] = {};
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < nBelow[i]; ++j)
        if (below[i][j] < n) ++overStart[below[i][j] + 1];
    for (int x = 0; x < n; ++x) overStart[x + 1] = static_cast<uint16_t>(overStart[x + 1] + overStart[x]);
    uint8_t over[kMaxTiles * kMaxNeighbours];
    uint16_t fill[kMaxTiles];
    std::copy(overStart, overStart + n, fill);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < nBelow[i]; ++j)
        if (below[i][j] < n) over[fill[below[i][j]]++] = static_cast<uint8_t>(i);
    uint64_t withBelow[kWords] = {}, leavesBefore[kWords] = {};
    for (int i = 0; i < n; ++i)
      if (nBelow[i] > 0) SetBit(withBelow, i);
    for (int a = 0; a < n; ++a) {
      unsigned ma = (1u << nBelow[a]) - 1;
      if (ma == 0) {
        for (int w = 0; w < kWords; ++w) dominatedBy[a][w] = withBelow[w] | leavesBefore[w];
        SetBit(leavesBefore, a);
        continue;
      }
      for (int j = 0; j < nBelow[a]; ++j) {
        int x = below[a][j];
        if (x >= n) continue;
        for (int o = overStart[x]; o < overStart[x + 1]; ++o) {
          int b = over[o];
          unsigned mb = (1u << nBelow[b]) - 1;
          if (b == a || !SubsetBelow(a, ma, b, mb)) continue;
          if (b > a && SubsetBelow(b, mb, a, ma)) continue;  // equal sets: the earlier tile stays
          SetBit(dominatedBy[a], b);
        }
      }
    }
  }

  SolverOptions opt;
  FailMemo memo;
  int n = 0;
  int words = kWords;  // of the tile sets, that hold tiles
  bool valid = true;
  bool laidOut = false;  // SetBoard has run

  // Fixed per layout.
  uint64_t zob[kMaxTiles];
  Key single[kMaxTiles] = {};  // the set of tile i alone
  uint64_t zobBit[64][kWords] = {};  // per bit of the hash, the tiles whose number has it
  uint8_t nBelow[kMaxTiles], nAbove[kMaxTiles];
  uint8_t below[kMaxTiles][kMaxNeighbours];
  uint8_t above[kMaxTiles][kMaxNeighbours];
  uint64_t dominatedBy[kMaxTiles][kWords];  // per tile, the tiles that dominate it (FindDominance)
  uint64_t belowSet[kMaxTiles][kWords];  // per tile, the tiles directly below it

  // Per deal.
  uint8_t kind[kMaxTiles];
  uint64_t kindMask[kMaxKindsSolver][kWords];
  uint64_t kindsBelow[kMaxTiles];  // per tile, the kinds of the tiles directly below it
  // Per tile, the kinds beneath it by weight (bit j of a kind's weight in digMask[t][j]): 2 for
  // a tile directly below, 1 for each way down to a tile two below. Tiles below a remaining
  // one all remain, so this holds for the whole deal.
  uint64_t digMask[kMaxTiles][kDigBits];
  bool digReady = false;  // digMask made for this deal: at its first digging run
  int kindCount = 0;
  uint64_t rivals[kMaxTiles][kWords];  // the tiles of its kind that dominate it
  bool hasRivals[kMaxTiles];
  // A kind's tiles by place among its own, in tile order, where every kind has at most 64: a
  // kind's uncovered tiles are then one word (kindSlots; else AddKind reads the tile sets).
  bool slotsFit = false;
  uint8_t slotOf[kMaxTiles];
  uint8_t kindTile[kMaxKindsSolver][64];
  uint64_t rivalSlots[kMaxTiles];  // rivals, as places among the kind's tiles

  // Search state.
  Key removed{};
  uint64_t avail[kWords] = {};
  uint64_t hash = 0;
  int removedCount = 0;
  uint8_t cover[kMaxTiles];
  uint64_t coverOne[kWords] = {};  // tiles covered by one remaining tile: what tapping it uncovers
  uint8_t tray[kMaxKindsSolver];
  uint8_t boardLeft[kMaxKindsSolver];
  uint8_t availCount[kMaxKindsSolver];
  uint64_t kindSlots[kMaxKindsSolver];  // per kind, the places of its uncovered tiles (slotsFit)
  int trayTotal = 0;
  uint64_t availKinds = 0;        // kinds with an uncovered tile
  uint64_t allUncovered = 0;      // kinds whose remaining tiles are all uncovered (none left counts)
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
  uint8_t moveCount[kMaxTiles + 1];  // of moveBuf[depth], once made
  uint8_t path[kMaxTiles];
  // Per depth, the uncovered tiles whose tap is known to fail from that state (see Dfs).
  uint64_t sleep[kMaxTiles + 1][kWords];
  const uint64_t* curSleep = nullptr;  // the state's own, for GenerateMoves
  bool Asleep(int depth, int t) const { return (sleep[depth][t >> 6] >> (t & 63)) & 1u; }
  bool IsSleeping(int t) const { return (curSleep[t >> 6] >> (t & 63)) & 1u; }

  static void SetBit(uint64_t* w, int i) { w[i >> 6] |= uint64_t{1} << (i & 63); }
  static void ClearBit(uint64_t* w, int i) { w[i >> 6] &= ~(uint64_t{1} << (i & 63)); }

  [[gnu::always_inline]] void Apply(int t) {
    SetBit(removed.w, t);
    ClearBit(avail, t);
    hash ^= zob[t];
    ++removedCount;
    int k = kind[t];
    uint64_t kb = uint64_t{1} << k;
    --boardLeft[k];
    if (--availCount[k] == 0) availKinds &= ~kb;
    kindSlots[k] &= ~(uint64_t{1} << (slotOf[t] & 63));
    for (int j = 0; j < nBelow[t]; ++j) {
      int b = below[t][j];
      int c = --cover[b];
      if (c == 1) SetBit(coverOne, b);
      if (c == 0) {
        ClearBit(coverOne, b);
        SetBit(avail, b);
        int kk = kind[b];
        kindSlots[kk] |= uint64_t{1} << (slotOf[b] & 63);
        if (availCount[kk]++ == 0) availKinds |= uint64_t{1} << kk;
        if (availCount[kk] == boardLeft[kk]) allUncovered |= uint64_t{1} << kk;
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

  [[gnu::always_inline]] void Undo(int t) {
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
      int c = cover[b]++;
      if (c == 1) ClearBit(coverOne, b);
      if (c == 0) {
        SetBit(coverOne, b);
        ClearBit(avail, b);
        int kk = kind[b];
        kindSlots[kk] &= ~(uint64_t{1} << (slotOf[b] & 63));
        if (--availCount[kk] == 0) availKinds &= ~(uint64_t{1} << kk);
        allUncovered &= ~(uint64_t{1} << kk);
      }
    }
    if (availCount[k]++ == 0) availKinds |= kb;
    kindSlots[k] |= uint64_t{1} << (slotOf[t] & 63);
    ++boardLeft[k];
    --removedCount;
    hash ^= zob[t];
    SetBit(avail, t);
    ClearBit(removed.w, t);
  }

  double Elapsed() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
  bool OverBudget() const { return maxSeconds > 0 && Elapsed() >= maxSeconds; }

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

  // Of the dominating tiles, those of the same kind: most tiles have none.
  void FindRivals() {
    for (int t = 0; t < n; ++t) {
      uint64_t any = 0;
      for (int w = 0; w < kWords; ++w) any |= rivals[t][w] = dominatedBy[t][w] & kindMask[kind[t]][w];
      hasRivals[t] = any != 0;
    }
    int placed[kMaxKindsSolver] = {};
    slotsFit = true;
    for (int t = 0; t < n; ++t) {
      int k = kind[t];
      if (placed[k] == 64) slotsFit = false;
      slotOf[t] = static_cast<uint8_t>(placed[k] & 63);  // kept in range, unused, where they do not fit
      kindTile[k][placed[k] & 63] = static_cast<uint8_t>(t);
      ++placed[k];
    }
    if (!slotsFit) return;
    for (int t = 0; t < n; ++t) {
      rivalSlots[t] = 0;
      if (!hasRivals[t]) continue;
      for (int w = 0; w < kWords; ++w)
        for (uint64_t bits = rivals[t][w]; bits; bits &= bits - 1) rivalSlots[t] |= uint64_t{1} << slotOf[(w << 6) | __builtin_ctzll(bits)];
    }
  }

  // Appends the uncovered tiles of kind k that no other one of its kind dominates.
  // With filterSix, taps that SixLeavesATriple refuses are left out first: a tile that
  // dominates a kept one frees at least what it frees, so it is kept too.
  [[gnu::always_inline]] int AddKind(int k, uint8_t* out, int m, bool filterSix = false) {
    if (slotsFit) return AddKindSlots(k, out, m, filterSix);
    uint64_t list[kWords] = {};  // the candidates, as a tile set
    if (filterSix && !(tray[k] == 1 && availCount[k] >= 2)) {
      if (trayTwo == 0 && tray[k] == 0) {  // nothing it could free makes a triple
        deadEnds += availCount[k];
        return m;
      }
      uint64_t any = 0;
      for (int w = 0; w < kWords; ++w) {  // zero past the board
        for (uint64_t bits = avail[w] & kindMask[k][w]; bits; bits &= bits - 1) {
          int t = (w << 6) | __builtin_ctzll(bits);
          if (SixLeavesATriple(t)) list[w] |= bits & (0 - bits);
          else ++deadEnds;
        }
        any |= list[w];
      }
      if (any == 0) return m;
    } else {
      for (int w = 0; w < kWords; ++w) list[w] = avail[w] & kindMask[k][w];  // zero past the board
    }
    // In tile order: equal move keys keep it.
    for (int w = 0; w < words; ++w) {
      for (uint64_t bits = list[w]; bits; bits &= bits - 1) {
        int t = (w << 6) | __builtin_ctzll(bits);
        if (opt.dominance && hasRivals[t]) {
          uint64_t by = 0;
          for (int v = 0; v < kWords; ++v) by |= rivals[t][v] & list[v];
          if (by) continue;
        }
        out[m++] = static_cast<uint8_t>(t);
      }
    }
    return m;
  }
  // The same by places among the kind's tiles: one word.
  [[gnu::always_inline]] int AddKindSlots(int k, uint8_t* out, int m, bool filterSix) {
    uint64_t list = kindSlots[k];
    const uint8_t* tiles = kindTile[k];
    if (filterSix && !(tray[k] == 1 && availCount[k] >= 2)) {
      if (trayTwo == 0 && tray[k] == 0) {  // nothing it could free makes a triple
        deadEnds += availCount[k];
        return m;
      }
      uint64_t kept = 0;
      for (uint64_t bits = list; bits; bits &= bits - 1) {
        if (SixLeavesATriple(tiles[__builtin_ctzll(bits)])) kept |= bits & (0 - bits);
        else ++deadEnds;
      }
      list = kept;
    }
    for (uint64_t bits = list; bits; bits &= bits - 1) {  // in tile order: equal move keys keep it
      int t = tiles[__builtin_ctzll(bits)];
      if (opt.dominance && (rivalSlots[t] & list)) continue;
      out[m++] = static_cast<uint8_t>(t);
    }
    return m;
  }

  // With five in the tray and no kind of two uncovered: does tapping t (no triple) uncover one?
  bool SixLeavesATriple(int t) const {
    int k = kind[t];
    if (tray[k] == 1 && availCount[k] >= 2) return true;
    for (int w = 0; w < kWords; ++w)
      for (uint64_t bits = belowSet[t][w] & coverOne[w]; bits; bits &= bits - 1) {  // what it uncovers
        int kb = kind[(w << 6) | __builtin_ctzll(bits)];
        if ((trayTwo >> kb) & 1u) return true;
        if (kb == k && tray[k] == 1) return true;
      }
    return false;
  }

  // With five in the tray and a triple to hand (a tile of a kind with two in the tray
  // uncovered), a tap that is no triple leaves six, and the next tap must then be a triple. If
  // that triple was to hand already, tapping it first and this tap second reaches the same
  // state with the tray lower on the way. So some winning line, if any, starts with a triple
  // or with a tap that uncovers a new one: SixLeavesATriple's test, which AddKind applies.
  bool TripleToHandAtFive(uint64_t tripleKinds) const {
    return opt.tripleFirst && trayTotal == 5 && tripleKinds != 0;
  }

  // With four in the tray, a tap that is no triple leaves five, and one of the next two taps
  // must then be a triple. A triple to hand already (a kind with two in the tray, a tile of it
  // uncovered) can be tapped first instead: the taps before it are of other kinds, so moving it
  // ahead only lowers the tray on the way to the same state. So some winning line, if any,
  // starts with a triple, or with a tap after which a new triple is to hand, or one tap away
  // from it (SixLeavesATriple then, of some tap that is no triple): only those are kept.
  // A tap that makes a new triple to hand keeps it so after any other tap (a tile that
  // dominates it would make one too, so the list shows it): then every tap is kept.
  int KeepTapsNearANewTriple(uint8_t* out, int m) {
    for (int i = 0; i < m; ++i)
      if (tray[kind[out[i]]] != 2 && SixLeavesATriple(out[i])) return m;
    TapsNearby near;
    return KeepTriplesAnd(out, m, [&](int t) { return NextLeavesATriple(t, near); });
  }
  // Keeps, in order, the taps that are triples and those keep(t) accepts; refuses the others.
  template <class Keep>
  [[gnu::always_inline]] int KeepTriplesAnd(uint8_t* out, int m, Keep keep) {
    int kept = 0;
    for (int i = 0; i < m; ++i) {
      int t = out[i];
      if (tray[kind[t]] == 2 || keep(t)) out[kept++] = static_cast<uint8_t>(t);
      else ++deadEnds;
    }
    return kept;
  }
  // After tapping u (no triple, making none to hand), does some tap that is no triple make a
  // triple to hand? None does now (see KeepTapsNearANewTriple), so only what u changes can:
  // its kind's tray count, the tiles it uncovers and the tiles it leaves under one cover.
  // fromHere: the kinds that taps of kinds not at two would uncover with one more cover gone;
  // self: the kinds of such taps that would uncover a tile of their own kind.
  struct TapsNearby {
    bool ready = false;
    uint64_t fromHere = 0, self = 0;
  };
  void FindTapsNearby(TapsNearby& near) const {
    near.ready = true;
    for (int w = 0; w < words; ++w)
      for (uint64_t bits = avail[w]; bits; bits &= bits - 1) {
        int v = (w << 6) | __builtin_ctzll(bits);
        int kv = kind[v];
        if ((trayTwo >> kv) & 1u) continue;
        bool own = false;
        for (int j = 0; j < nBelow[v]; ++j) {
          int b = below[v][j];
          if (cover[b] != 1) continue;
          near.fromHere |= uint64_t{1} << kind[b];
          own = own || kind[b] == kv;
        }
        if (own) near.self |= uint64_t{1} << kv;
      }
  }
  bool NextLeavesATriple(int u, TapsNearby& near) const {
    int ku = kind[u];
    uint64_t bu = uint64_t{1} << ku;
    bool hadOne = tray[ku] == 1;
    uint64_t two = hadOne ? trayTwo | bu : trayTwo;  // after u
    uint64_t one = hadOne ? trayOne & ~bu : trayOne | bu;
    int freed[kMaxNeighbours], nFreed = 0;
    bool uFreesOwn = false;
    for (int j = 0; j < nBelow[u]; ++j)
      if (cover[below[u][j]] == 1) {
        freed[nFreed++] = below[u][j];
        uFreesOwn = uFreesOwn || kind[below[u][j]] == ku;
      }
    auto count = [&](int k) {  // uncovered tiles of kind k after u
      int c = availCount[k] - (k == ku);
      for (int x = 0; x < nFreed; ++x) c += kind[freed[x]] == k;
      return c;
    };
    if (!hadOne && count(ku) >= 2) return true;  // a pair of u's kind, now at one
    for (int x = 0; x < nFreed; ++x) {
      int b = freed[x], kb = kind[b];
      if (((one >> kb) & 1u) && count(kb) >= 2) return true;
      uint64_t wanted = two | (one & (uint64_t{1} << kb));  // under b alone: of a kind at two, or b's at one
      if (!(kindsBelow[b] & wanted)) continue;
      for (int j = 0; j < nBelow[b]; ++j) {
        int c = below[b][j];
        if (cover[c] == 1 && ((wanted >> kind[c]) & 1u)) return true;
      }
    }
    // A tile under u and one other: that one uncovers it now.
    for (int j = 0; j < nBelow[u]; ++j) {
      int b = below[u][j];
      if (cover[b] != 2 || !(((two | one) >> kind[b]) & 1u)) continue;  // of a kind at two, or at one and v's
      for (int a = 0; a < nAbove[b]; ++a) {
        int v = above[b][a];
        if (v == u || !((avail[v >> 6] >> (v & 63)) & 1u)) continue;
        int kv = kind[v], kb = kind[b];
        if ((two >> kv) & 1u) continue;
        if (((two >> kb) & 1u) || (kb == kv && ((one >> kv) & 1u))) return true;
      }
    }
    // Other taps that uncover a tile of u's kind, now at two; or, at one, of their own kind
    // when it is u's. (A tap of u's kind that frees its own kind: u, when only u is uncovered
    // of it, and else there is a pair now.)
    if (!near.ready) FindTapsNearby(near);
    if (hadOne) return (near.fromHere & bu) != 0;
    return !uFreesOwn && (near.self & bu) != 0;
  }

  // Take a winning line and its first triple: the taps before it that the triple needs (its
  // kind's tiles and every tile over them, which must go first) can come first, in their
  // order, then the triple, then the other taps before it. Those others meet no triple on
  // the way either, and the tray is never higher than on the line itself. So some winning
  // line, if any, starts with a triple or with a tap among the tiles some first triple needs,
  // and as the tray holds six before the triple, these number at most seven less the tray.
  // With four: three, a tap included (InReachOfAFirstTriple); the others are refused.
  int KeepTapsTowardsAFirstTriple(uint8_t* out, int m) {
    OneTapAway away;
    return KeepTriplesAnd(out, m, [&](int t) { return InReachOfAFirstTriple(t, away); });
  }
  bool IsAvail(int t) const { return (avail[t >> 6] >> (t & 63)) & 1u; }
  // The one remaining tile over t other than a, or -1 when there is none, -2 when more.
  int OtherCover(int t, int a) const {
    int found = -1;
    for (int j = 0; j < nAbove[t]; ++j) {
      int c = above[t][j];
      if (c == a || ((removed.w[c >> 6] >> (c & 63)) & 1u)) continue;
      if (found >= 0) return -2;
      found = c;
    }
    return found;
  }
  // The kinds of the tiles under one cover that is uncovered (found once per state, if asked).
  struct OneTapAway {
    bool ready = false;
    uint64_t kinds = 0;
  };
  uint64_t KindsOneTapAway(OneTapAway& away) const {
    if (!away.ready) {
      away.ready = true;
      // The tiles under some uncovered one, as a set, then those of them under one cover.
      uint64_t under[kWords] = {};
      for (int w = 0; w < words; ++w)
        for (uint64_t bits = avail[w]; bits; bits &= bits - 1) {
          const uint64_t* b = belowSet[(w << 6) | __builtin_ctzll(bits)];
          for (int v = 0; v < kWords; ++v) under[v] |= b[v];
        }
      for (int w = 0; w < kWords; ++w)
        for (uint64_t bits = under[w] & coverOne[w]; bits; bits &= bits - 1) away.kinds |= uint64_t{1} << kind[(w << 6) | __builtin_ctzll(bits)];
    }
    return away.kinds;
  }
  // With four in the tray: is u (no triple) among three tiles or fewer that hold the tiles a
  // triple needs (as many of a kind as bring it to three) and all the tiles over them? A tile
  // under u alone is free once u is gone (cover 1); tiles two layers apart never cover each
  // other, which keeps the cases few. Each case only ever says yes, so they come in the order
  // that costs least: the tiles under u are read once for all of them.
  [[gnu::always_inline]] bool InReachOfAFirstTriple(int u, OneTapAway& away) const {
    int ku = kind[u];
    bool atOne = tray[ku] == 1;  // else at none: u's kind needs one more tile or two
    if (availCount[ku] >= (atOne ? 2 : 3)) return true;  // the others uncovered
    int freeUnder = 0, underTile = -1;  // tiles of u's kind under u alone
    for (int j = 0; j < nBelow[u]; ++j) {
      int x = below[u][j];
      int kx = kind[x];
      int c = cover[x];
      if (c == 2) {
        // Under u and one uncovered tile: of u's kind at one, of a kind at two, or at one and
        // that tile its partner.
        if (tray[kx] == 0) continue;
        int other = OtherCover(x, u);
        if (other >= 0 && IsAvail(other) && (tray[kx] == 2 || kx == ku || kind[other] == kx)) return true;
        continue;
      }
      if (c != 1) continue;
      // x under u alone.
      if (kx == ku) {
        if (atOne) return true;
        ++freeUnder;
        underTile = x;
      }
      if (tray[kx] == 2) return true;
      if (tray[kx] == 1) {
        if (availCount[kx] > (kx == ku ? 1 : 0)) return true;  // another of its kind uncovered
        for (int l = 0; l < nBelow[u]; ++l) {
          int q = below[u][l];
          if (q != x && kind[q] == kx && cover[q] == 1) return true;
        }
      }
      // A tile under x alone, of a kind at two, or at one and x's or u's.
      uint64_t wanted = trayTwo | (tray[kx] == 1 ? uint64_t{1} << kx : 0) | (atOne ? uint64_t{1} << ku : 0);
      if (!(kindsBelow[x] & wanted)) continue;
      for (int l = 0; l < nBelow[x]; ++l) {
        int z = below[x][l];
        if (cover[z] == 1 && ((wanted >> kind[z]) & 1u)) return true;
      }
    }
    if (atOne) return (KindsOneTapAway(away) >> ku) & 1u;  // u's partner under another uncovered tile
    // u's kind at none: two more of it, each uncovered or under nothing but the others and at
    // most one more tile.
    int freeCount = availCount[ku] - 1 + freeUnder;
    if (freeCount >= 2) return true;
    if (freeCount == 0) return false;
    int freeTile = underTile;  // the one free tile: under u, or else the other uncovered one
    if (freeUnder == 0) {
      if (slotsFit) {
        freeTile = kindTile[ku][__builtin_ctzll(kindSlots[ku] & ~(uint64_t{1} << (slotOf[u] & 63)))];
      } else {
        for (int w = 0; w < words && freeTile < 0; ++w)
          for (uint64_t bits = avail[w] & kindMask[ku][w]; bits && freeTile < 0; bits &= bits - 1)
            if (((w << 6) | __builtin_ctzll(bits)) != u) freeTile = (w << 6) | __builtin_ctzll(bits);
      }
    }
    // The third under u and that tile, or either alone.
    if (!(((kindsBelow[u] | kindsBelow[freeTile]) >> ku) & 1u)) return false;
    auto under = [&](int top, int y) { return std::find(below[top], below[top] + nBelow[top], y) != below[top] + nBelow[top]; };
    for (int top : {u, freeTile})
      for (int j = 0; j < nBelow[top]; ++j) {
        int y = below[top][j];
        if (y != freeTile && kind[y] == ku && cover[y] == under(u, y) + under(freeTile, y)) return true;
      }
    return false;
  }

  // With five in the tray, two uncovered tiles x, y of a kind at one make a triple in either
  // order, through six. If x uncovers no tile of a kind at two or of its own, the tap after it
  // is y or a triple that was to hand: y then x reaches the same state, and a triple to hand
  // can come first (the tray only lower on the way). So with both in the list, such an x is
  // dropped in favour of y: when y uncovers a triple, or is such a tile too and comes later.
  int OnePairOrder(uint8_t* out, int m) {
    uint64_t pairs = 0;
    for (uint64_t bits = trayOne & availKinds; bits; bits &= bits - 1)
      if (availCount[__builtin_ctzll(bits)] == 2) pairs |= uint64_t{1} << __builtin_ctzll(bits);
    if (pairs == 0) return m;
    int kept = 0;
    for (int i = 0; i < m; ++i) {
      int t = out[i];
      int k = kind[t];
      if ((pairs >> k) & 1u) {
        int other = -1;
        if (slotsFit) {
          other = kindTile[k][__builtin_ctzll(kindSlots[k] & ~(uint64_t{1} << (slotOf[t] & 63)))];
        } else {
          for (int w = 0; w < words; ++w)
            for (uint64_t bits = avail[w] & kindMask[k][w]; bits; bits &= bits - 1)
              if (((w << 6) | __builtin_ctzll(bits)) != t) other = (w << 6) | __builtin_ctzll(bits);
        }
        bool listed = false;
        for (int j = 0; j < m; ++j) listed = listed || out[j] == other;
        if (listed && !UncoversATriple(t) && (t < other || UncoversATriple(other))) {
          ++deadEnds;
          continue;
        }
      }
      out[kept++] = out[i];
    }
    return kept;
  }
  // Does tapping t uncover a tile of a kind at two in the tray, or of t's own kind?
  bool UncoversATriple(int t) const {
    for (int j = 0; j < nBelow[t]; ++j) {
      int b = below[t][j];
      if (cover[b] == 1 && (((trayTwo >> kind[b]) & 1u) || kind[b] == kind[t])) return true;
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
      for (int w = 0; w < kWords; ++w) freed += __builtin_popcountll(belowSet[t][w] & coverOne[w]);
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
    if (opt.clearKind) {
      int k = ClearableKind();
      if (k >= 0) return AnyUncovered(k);
    }
    if (trayTotal >= 5 || availKinds == 0) return -1;
    uint64_t byCat[3] = {availKinds & trayTwo, availKinds & trayOne, availKinds & ~(trayOne | trayTwo)};
    if (opt.forcedTriple && (byCat[0] & allUncovered)) return -1;
    int best = -1;
    uint16_t bestKey = 0xFFFF;
    for (int cat = 0; cat < 3; ++cat) {
      for (uint64_t bits = byCat[cat]; bits; bits &= bits - 1) {
        int k = __builtin_ctzll(bits);
        int company = availCount[k] - 1;
        if (company > 3) company = 3;
        auto consider = [&](int t) {
          uint16_t key = MoveKey(t, cat, company);
          if (key < bestKey) {
            bestKey = key;
            best = t;
          }
        };
        if (slotsFit) {
          for (uint64_t sb = kindSlots[k]; sb; sb &= sb - 1) consider(kindTile[k][__builtin_ctzll(sb)]);
          continue;
        }
        for (int w = 0; w < words; ++w)
          for (uint64_t tb = avail[w] & kindMask[k][w]; tb; tb &= tb - 1) consider((w << 6) | __builtin_ctzll(tb));
      }
      if (best >= 0 && order != Order::Shuffled) break;  // keys rank by category first
    }
    return best;
  }

  // A kind whose remaining tiles are all uncovered, and whose clearing at once keeps the tray
  // under seven (it peaks at two over today's count less the kind's own): -1 if none.
  int ClearableKind() const {
    // Room when the kind has at least trayTotal - 4 in the tray.
    uint64_t room = trayTotal <= 4 ? ~uint64_t{0} : trayTotal == 5 ? trayOne | trayTwo : trayTotal == 6 ? trayTwo : 0;
    uint64_t bits = availKinds & allUncovered & room;
    return bits ? __builtin_ctzll(bits) : -1;
  }
  int AnyUncovered(int k) const {
    if (slotsFit) return kindSlots[k] ? kindTile[k][__builtin_ctzll(kindSlots[k])] : -1;
    for (int w = 0; w < words; ++w)
      if (uint64_t bits = avail[w] & kindMask[k][w]) return (w << 6) | __builtin_ctzll(bits);
    return -1;
  }

  // The key of the state after tapping t (a copy: the search's own stays as it is).
  Key Child(int t) const {
    Key c;
    for (int w = 0; w < kWords; ++w) c.w[w] = removed.w[w] | single[t].w[w];
    return c;
  }


  int GenerateMoves(uint8_t* out) {
    if (opt.clearKind) {
      // Some winning line, if any, clears such a kind first: tapping its tiles first never
      // raises the tray later (the kind stays at zero) and only uncovers sooner. Any of its
      // tiles will do.
      int k = ClearableKind();
      if (k >= 0) {
        int t = AnyUncovered(k);
        if (IsSleeping(t)) return 0;  // any of its tiles would do, and that one is known to fail
        out[0] = static_cast<uint8_t>(t);
        memo.Prefetch(hash ^ zob[out[0]]);
        return 1;
      }
    }
    // Kinds with uncovered tiles, by what their tray count makes of a tap (bit masks).
    uint64_t byCat[3] = {availKinds & trayTwo, availKinds & trayOne, availKinds & ~(trayOne | trayTwo)};
    if (opt.forcedTriple && byCat[0]) {
      // A kind with two in the tray whose remaining tiles are all uncovered: only those.
      int forced = -1;
      for (uint64_t bits = byCat[0] & allUncovered; bits; bits &= bits - 1) {
        int k = __builtin_ctzll(bits);
        if (forced < 0 || availCount[k] < availCount[forced]) forced = k;
      }
      if (forced >= 0) {
        int all = AddKind(forced, out, 0), m = 0;
        for (int i = 0; i < all; ++i) {
          if (IsSleeping(out[i])) continue;
          out[m++] = out[i];
          memo.Prefetch(hash ^ zob[out[i]]);
        }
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
    if (filterSix && trayTwo == 0) {
      // No kind has two in the tray: a tap of a kind with none frees no triple (AddKind would
      // refuse each of them one by one).
      for (uint64_t bits = byCat[2]; bits; bits &= bits - 1) deadEnds += availCount[__builtin_ctzll(bits)];
      cats = 2;
    }
    bool filterNew = !filterSix && TripleToHandAtFive(byCat[0]);
    for (int cat = 0; cat < cats; ++cat) {
      for (uint64_t bits = byCat[cat]; bits; bits &= bits - 1) {
        int k = __builtin_ctzll(bits);
        m = AddKind(k, out, m, filterSix || (filterNew && cat > 0));
      }
    }
    // The refusals near a full tray judge the whole list; sleepers leave it after them. Only
    // the taps kept are fetched and get their keys (a kind's category and company are the
    // state's).
    if (opt.firstTriple && trayTotal == 4) m = KeepTapsTowardsAFirstTriple(out, m);
    else if (opt.twoStep && trayTotal == 4) m = KeepTapsNearANewTriple(out, m);
    if (opt.pairOnce && trayTotal == 5) m = OnePairOrder(out, m);
    int awake = 0;
    for (int i = 0; i < m; ++i) {
      int t = out[i];
      if (IsSleeping(t)) continue;
      memo.Prefetch(hash ^ zob[t]);  // early, so the probe has landed when the child is tried
      out[awake] = static_cast<uint8_t>(t);
      int k = kind[t];
      int company = availCount[k] - 1;
      if (company > 3) company = 3;
      keys[awake++] = MoveKey(t, 2 - tray[k], company);
    }
    m = awake;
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

  // About to enter the state after t: most of its moves are this state's other moves, so
  // their lines are fetched now, a whole move list earlier than its own list would. With six
  // in the tray after t only triples are tried, with five mostly taps of kinds in the tray.
  void PrefetchAfter(int depth, int t, int next) {
    const uint8_t* moves = moveBuf[depth];
    int kt = kind[t];
    int after = trayTotal + (tray[kt] == 2 ? -2 : 1);
    // Least tray count of a likely move's kind. At four the first-triple test keeps few of
    // them, and fetches the lines of those it keeps itself.
    int need = after >= 6 ? 2 : after == 5 ? 1 : after == 4 && opt.firstTriple ? 3 : 0;
    uint64_t h = hash ^ zob[t];
    for (int i = next, m = moveCount[depth]; i < m; ++i) {
      int u = moves[i];
      int k = kind[u];
      int c = k == kt ? (tray[kt] + 1) % 3 : tray[k];
      if (u != t && c >= need) memo.Prefetch(h ^ zob[u]);
    }
  }

  enum class Tried { Failed, Won, Aborted };
  // next: where the state's untried moves start in its list (those before it will sleep).
  Tried TryMove(int depth, int t, int next) {
    bool known = removedCount + 1 < n && memo.Contains(Child(t), hash ^ zob[t]);
    if (known) {
      ++memoHits;
      if (opt.sleepSets) SetBit(sleep[depth], t);
      return Tried::Failed;
    }
    ++nodes;
    PrefetchAfter(depth, t, opt.sleepSets ? next : 0);
    std::memcpy(sleep[depth + 1], sleep[depth], sizeof sleep[depth]);  // woken in Dfs
    Apply(t);
    bool ok = Dfs(depth + 1);
    Undo(t);
    if (ok) {
      path[depth] = static_cast<uint8_t>(t);
      return Tried::Won;
    }
    if (aborted) return Tried::Aborted;
    if (opt.sleepSets) SetBit(sleep[depth], t);
    return Tried::Failed;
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
    moveCount[depth] = 0;
    // Sleep sets: a tap a that failed from an earlier state S sleeps in the states entered
    // after it, which then skip it. The taps since S, made from S + a, reach this state + a
    // by states that are each this path's own + a: legal while tapping a never makes seven on
    // the way, and then this state + a is reached from a failed one and fails too. The states
    // in between hold at most six, so only a state of six wakes a sleeper, one whose kind it
    // would not clear. What one order of two taps proved is thus never probed again from the
    // other, and a state whose remaining taps all sleep fails like one whose taps all failed.
    if (trayTotal == 6) {
      uint64_t keep[kWords] = {};
      for (uint64_t bits = trayTwo; bits; bits &= bits - 1)
        for (int w = 0; w < kWords; ++w) keep[w] |= kindMask[__builtin_ctzll(bits)][w];
      for (int w = 0; w < kWords; ++w) sleep[depth][w] &= keep[w];
    }
    // Only while the search is small: in a long one most states fail, and each would pay for
    // both.
    int first = nodes < kQuickFirstStates ? FirstMove() : -1;
    if (first >= 0 && Asleep(depth, first)) first = -1;
    if (first >= 0) {
      switch (TryMove(depth, first, 0)) {
        case Tried::Won: return true;
        case Tried::Aborted: return false;
        default: break;
      }
    }
    uint8_t* moves = moveBuf[depth];
    curSleep = sleep[depth];
    int m = GenerateMoves(moves);
    moveCount[depth] = static_cast<uint8_t>(m);
    for (int i = 0; i < m; ++i) {
      int t = moves[i];
      if (t == first) continue;
      switch (TryMove(depth, t, i + 1)) {
        case Tried::Won: return true;
        case Tried::Aborted: return false;
        default: break;
      }
    }
    if (depth > 0) {
      memo.Insert(removed, hash, nodes - entryNodes + 1);
      if (memo.Crowded()) {
        // Growing faults in fresh memory (the larger doubling takes a good part of a second
        // on a slow machine): not in the last quarter of a time budget, which it would overrun.
        if (maxSeconds > 0 && Elapsed() > 0.75 * maxSeconds) memo.Defer();
        else memo.Grow([this](const Key& k, int bit) { return HashBit(k, bit); });
      }
    }
    return false;
  }

  SolveResult Run(const std::vector<int>& kinds, const SolveLimits& limits) {
    SolveResult r;
    auto t0 = std::chrono::steady_clock::now();
    if (!valid || static_cast<int>(kinds.size()) != n) return r;  // not a deal of this board
    // Dense kind numbers in order of first appearance.
    // A deal has a few dozen kinds at most: a scan of those seen beats a map (a cost paid per
    // deal, and most deals take only tens of states).
    int labels[kMaxKindsSolver];
    int seen = 0;
    for (int i = 0; i < n; ++i) {
      int label = kinds[static_cast<size_t>(i)];
      int k = 0;
      while (k < seen && labels[k] != label) ++k;
      if (k == seen) {
        if (seen == kMaxKindsSolver) return r;
        labels[seen++] = label;
      }
      kind[i] = static_cast<uint8_t>(k);
    }
    kindCount = seen;
    std::memset(kindMask, 0, sizeof kindMask);
    for (int i = 0; i < n; ++i) SetBit(kindMask[kind[i]], i);
    for (int i = 0; i < n; ++i) {
      kindsBelow[i] = 0;
      for (int j = 0; j < nBelow[i]; ++j)
        if (below[i][j] < n) kindsBelow[i] |= uint64_t{1} << kind[below[i][j]];
    }
    FindRivals();
    digReady = false;
    std::memset(tray, 0, sizeof tray);
    std::memset(boardLeft, 0, sizeof boardLeft);
    std::memset(availCount, 0, sizeof availCount);
    std::memset(kindSlots, 0, sizeof kindSlots);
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
        kindSlots[kind[i]] |= uint64_t{1} << (slotOf[i] & 63);
        ++availCount[kind[i]];
        availKinds |= uint64_t{1} << kind[i];
      }
    }
    std::memset(coverOne, 0, sizeof coverOne);
    for (int i = 0; i < n; ++i)
      if (cover[i] == 1) SetBit(coverOne, i);
    allUncovered = 0;
    for (int k = 0; k < kMaxKindsSolver; ++k)
      if (availCount[k] == boardLeft[k]) allUncovered |= uint64_t{1} << k;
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
      std::memset(sleep[0], 0, sizeof sleep[0]);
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
