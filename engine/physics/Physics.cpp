#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace tt {
namespace {

uint64_t g_nextSerial = 1;

// A collider covering more cells than this is tested against every other collider
// instead of being spread over the grid (a full-screen blocker, a broken size).
constexpr long long kMaxCellsPerCollider = 64;
// Cell coordinates beyond this are treated like a big collider so the ints never overflow.
constexpr double kMaxCellCoord = 1e9;
// Overlaps thinner than this fraction of the coordinates count as touching: edges that
// meet exactly in local space can land an ulp apart once transformed.
constexpr float kRelativeSlop = 1e-5f;
constexpr std::size_t kParentCacheSize = 64;

Affine TRS(Vec2 p, float rotation, Vec2 scale) {
  if (rotation == 0) return {scale.x, 0, 0, scale.y, p.x, p.y};
  return Affine::TRS(p, rotation, scale);
}

// Positive-area overlap of two boxes (entries or cell items), less the rounding slop.
// No short-circuit: the outcome is hard to predict, one branch is cheaper than four.
template <class A, class B>
inline bool BoxesOverlap(const A& a, const B& b) {
  float eps = std::max(a.slop, b.slop);
  return (a.minX + eps < b.maxX) & (b.minX + eps < a.maxX) & (a.minY + eps < b.maxY) & (b.minY + eps < a.maxY);
}

// Bounds of the transformed box: centre plus the absolute projections of the half-axes.
Rect BoxRect(const BoxCollider2D& c, const Affine& m) {
  float hx = std::fabs(c.size.x) * 0.5f, hy = std::fabs(c.size.y) * 0.5f;
  Vec2 centre = m.Apply(c.offset);
  float ex = std::fabs(m.a) * hx + std::fabs(m.c) * hy;
  float ey = std::fabs(m.b) * hx + std::fabs(m.d) * hy;
  return {centre.x - ex, centre.y - ey, 2 * ex, 2 * ey};
}

}  // namespace

// ---- BoxCollider2D ----

BoxCollider2D::BoxCollider2D() : serial_(g_nextSerial++) {}

BoxCollider2D::~BoxCollider2D() {
  // Normally OnDisable has unregistered already; this covers teardown paths that skip it.
  if (registered_)
    if (Engine* e = Engine::Current())
      if (PhysicsWorld* w = e->FindModule<PhysicsWorld>()) w->Unregister(this);
}

Rect BoxCollider2D::bounds() const {
  if (!gameObject()) return {};
  return BoxRect(*this, transform().localToWorld());
}

void BoxCollider2D::OnEnable() {
  if (!overlapDetection) return;
  if (Engine* e = Engine::Current()) e->Module<PhysicsWorld>().Register(this);
}

void BoxCollider2D::SetOverlapDetection(bool on) {
  if (overlapDetection == on) return;
  overlapDetection = on;
  if (!on) OnDisable();
  else if (isActiveAndEnabled()) OnEnable();
}

bool BoxCollider2D::ContainsWorld(Vec2 world) const {
  if (!gameObject()) return false;
  Affine m = transform().localToWorld();
  if (m.a * m.d - m.b * m.c == 0) return false;  // a zero-scale object covers nothing
  Vec2 p = m.Inverse().Apply(world) - offset;
  float hx = std::fabs(size.x) * 0.5f, hy = std::fabs(size.y) * 0.5f;
  return std::fabs(p.x) <= hx && std::fabs(p.y) <= hy;
}

void BoxCollider2D::OnDisable() {
  if (!registered_) return;
  if (Engine* e = Engine::Current())
    if (PhysicsWorld* w = e->FindModule<PhysicsWorld>()) w->Unregister(this);
  registered_ = false;
}

void BoxCollider2D::OnDestroy() { OnDisable(); }

// ---- PhysicsWorld: membership ----

PhysicsWorld::PhysicsWorld() { parents_.resize(kParentCacheSize); }

PhysicsWorld::~PhysicsWorld() {
  for (Entry& e : entries_) e.collider->registered_ = false;
}

void PhysicsWorld::OnPhase(FramePhase phase) {
  if (phase == FramePhase::Physics) Step();
}

void PhysicsWorld::SetCellSize(float s) {
  if (!(s > 0) || !std::isfinite(s)) {
    char msg[96];
    std::snprintf(msg, sizeof msg, "PhysicsWorld: cell size must be a positive number; keeping %g", cellSize_);
    log::Warning(msg);
    return;
  }
  cellSize_ = s;
  gridWork_ = SIZE_MAX;  // the old estimate was for other cells
}

void PhysicsWorld::Register(BoxCollider2D* c) {
  if (!c || c->registered_) return;
  auto it = std::lower_bound(entries_.begin(), entries_.end(), c->serial_,
                             [](const Entry& e, uint64_t s) { return e.serial < s; });
  Entry e;
  e.collider = c;
  e.serial = c->serial_;
  e.id = c->Id();
  entries_.insert(it, e);
  c->registered_ = true;
  membershipChanged_ = true;
}

void PhysicsWorld::Unregister(BoxCollider2D* c) {
  if (!c || !c->registered_) return;
  auto it = std::lower_bound(entries_.begin(), entries_.end(), c->serial_,
                             [](const Entry& e, uint64_t s) { return e.serial < s; });
  if (it != entries_.end() && it->collider == c) entries_.erase(it);
  c->registered_ = false;
  membershipChanged_ = true;
}

// ---- PhysicsWorld: world rectangles ----

// World matrix and rectangle of a parent, computed once per step: the tiles of a layer
// share one. Collisions in the small direct-mapped cache only cost a recomputation.
const PhysicsWorld::ParentCache& PhysicsWorld::Parent(const GameObject* p) {
  std::size_t slot = static_cast<std::size_t>((reinterpret_cast<uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ull >> 58);
  if (parents_[slot].key == p && parents_[slot].stamp == stamp_) return parents_[slot];
  const GameObject* gp = p->parent();
  const RectTransform& t = p->transform();
  ParentCache pc;
  pc.key = p;
  pc.stamp = stamp_;
  Affine local = LocalToParent(t, gp);
  pc.toWorld = gp ? Parent(gp).toWorld * local : local;  // the recursion may reuse the slot
  Vec2 ps = gp ? Parent(gp).size : Vec2{0, 0};
  pc.size = {(t.anchorMax.x - t.anchorMin.x) * ps.x + t.sizeDelta.x,
             (t.anchorMax.y - t.anchorMin.y) * ps.y + t.sizeDelta.y};
  pc.pivotOrigin = {-t.pivot.x * pc.size.x, -t.pivot.y * pc.size.y};
  parents_[slot] = pc;
  return parents_[slot];
}

// The same placement as RectTransform::localPosition, with the parent's rectangle taken
// from the cache instead of being walked up again for every child.
Affine PhysicsWorld::LocalToParent(const RectTransform& t, const GameObject* parent) {
  Vec2 pos = t.anchoredPosition;
  if (parent) {
    const ParentCache& pc = Parent(parent);
    Vec2 ps = pc.size;
    pos += Vec2{pc.pivotOrigin.x + ps.x * (t.anchorMin.x + (t.anchorMax.x - t.anchorMin.x) * t.pivot.x),
                pc.pivotOrigin.y + ps.y * (t.anchorMin.y + (t.anchorMax.y - t.anchorMin.y) * t.pivot.y)};
  }
  return TRS(pos, t.localRotation, t.localScale);
}

void PhysicsWorld::ComputeRects() {
  ++stamp_;
  changed_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    const GameObject* obj = e.collider->gameObject();
    const GameObject* parent = obj->parent();
    Affine m = LocalToParent(obj->transform(), parent);
    if (parent) m = Parent(parent).toWorld * m;
    Rect r = BoxRect(*e.collider, m);
    float minX = r.x, minY = r.y, maxX = r.x + r.w, maxY = r.y + r.h;
    bool valid = std::isfinite(minX) && std::isfinite(minY) && std::isfinite(maxX) && std::isfinite(maxY) &&
                 maxX > minX && maxY > minY;
    e.changed = e.fresh || valid != e.valid ||
                (valid && (minX != e.minX || minY != e.minY || maxX != e.maxX || maxY != e.maxY));
    e.fresh = false;
    if (!e.changed) continue;
    changed_.push_back(static_cast<uint32_t>(i));
    e.valid = valid;
    e.minX = minX;
    e.minY = minY;
    e.maxX = maxX;
    e.maxY = maxY;
    if (valid)
      e.slop = kRelativeSlop * std::max({1.f, std::fabs(minX), std::fabs(minY), std::fabs(maxX), std::fabs(maxY)});
  }
}

inline bool PhysicsWorld::Overlap(uint32_t i, uint32_t j) const { return BoxesOverlap(entries_[i], entries_[j]); }

// ---- PhysicsWorld: few changes ----

// Maps the last step's entry indices to the current ones (both lists are in serial
// order). Returns false when nothing joined or left, so indices are unchanged.
bool PhysicsWorld::MapIndices() {
  if (!membershipChanged_) return false;
  remap_.assign(lastSerials_.size(), -1);
  std::size_t j = 0;
  for (std::size_t i = 0; i < lastSerials_.size(); ++i) {
    while (j < entries_.size() && entries_[j].serial < lastSerials_[i]) ++j;
    if (j < entries_.size() && entries_[j].serial == lastSerials_[i]) remap_[i] = static_cast<int32_t>(j);
  }
  return true;
}

// Pairs between unchanged colliders cannot have changed: keep them, and test only the
// changed colliders against everyone.
void PhysicsWorld::UpdatePairsOfChanged() {
  raw_.clear();
  std::size_t tests = 0;
  const uint32_t n = static_cast<uint32_t>(entries_.size());
  for (uint32_t i : changed_) {
    if (!entries_[i].valid) continue;
    for (uint32_t j = 0; j < n; ++j) {
      const Entry& o = entries_[j];
      // Two changed colliders meet once, from the lower one.
      if (j == i || !o.valid || (o.changed && j < i)) continue;
      ++tests;
      if (Overlap(i, j)) raw_.emplace_back(std::min(i, j), std::max(i, j));
    }
  }
  candidateTests_ = tests;
  std::sort(raw_.begin(), raw_.end());
  // One pass over the last pairs, dropping those of changed or departed colliders and
  // merging the new ones in; both sequences are in entry order.
  const bool remapped = MapIndices();
  current_.clear();
  std::size_t k = 0;
  for (const Pair& p : previous_) {
    int32_t ia = remapped ? remap_[p.ia] : static_cast<int32_t>(p.ia);
    int32_t ib = remapped ? remap_[p.ib] : static_cast<int32_t>(p.ib);
    if (ia < 0 || ib < 0 || entries_[ia].changed || entries_[ib].changed) continue;
    const uint32_t a = static_cast<uint32_t>(ia), b = static_cast<uint32_t>(ib);
    for (; k < raw_.size() && (raw_[k].first < a || (raw_[k].first == a && raw_[k].second < b)); ++k)
      current_.push_back(MakePair(raw_[k].first, raw_[k].second));
    current_.push_back(p);
    current_.back().ia = a;
    current_.back().ib = b;
  }
  for (; k < raw_.size(); ++k) current_.push_back(MakePair(raw_[k].first, raw_[k].second));
}

// ---- PhysicsWorld: all pairs through the grid ----

std::size_t PhysicsWorld::Bucket(int cx, int cy) const {
  uint32_t h = static_cast<uint32_t>(cx) * 0x9E3779B1u ^ static_cast<uint32_t>(cy) * 0x85EBCA77u;
  h ^= h >> 15;
  return h & (static_cast<uint32_t>(bucketStart_.size()) - 2);  // size is a power of two + 1
}

void PhysicsWorld::BuildGrid() {
  const double inv = 1.0 / cellSize_;
  bigs_.clear();
  std::size_t count = 0;
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (!e.valid) continue;
    double fx0 = std::floor(e.minX * inv), fy0 = std::floor(e.minY * inv);
    double fx1 = std::floor(e.maxX * inv), fy1 = std::floor(e.maxY * inv);
    e.big = std::fabs(fx0) > kMaxCellCoord || std::fabs(fy0) > kMaxCellCoord || std::fabs(fx1) > kMaxCellCoord ||
            std::fabs(fy1) > kMaxCellCoord || (fx1 - fx0 + 1) * (fy1 - fy0 + 1) > kMaxCellsPerCollider;
    if (e.big) {
      bigs_.push_back(i);
      continue;
    }
    e.x0 = static_cast<int>(fx0);
    e.y0 = static_cast<int>(fy0);
    e.x1 = static_cast<int>(fx1);
    e.y1 = static_cast<int>(fy1);
    count += static_cast<std::size_t>(e.x1 - e.x0 + 1) * static_cast<std::size_t>(e.y1 - e.y0 + 1);
  }
  std::size_t buckets = 64;
  while (buckets < 2 * count) buckets *= 2;
  // Counting sort of the cell items by bucket; bucket b is items_[bucketStart_[b], bucketStart_[b + 1]).
  bucketStart_.assign(buckets + 1, 0);
  for (const Entry& e : entries_) {
    if (!e.valid || e.big) continue;
    for (int cx = e.x0; cx <= e.x1; ++cx)
      for (int cy = e.y0; cy <= e.y1; ++cy) ++bucketStart_[Bucket(cx, cy) + 1];
  }
  for (std::size_t b = 1; b <= buckets; ++b) bucketStart_[b] += bucketStart_[b - 1];
  items_.resize(count);
  // Here bucketStart_[b + 1] is the end of bucket b. Filling each bucket from its end,
  // entries backwards, leaves it in ascending entry order and bucketStart_[b + 1] at its start.
  for (std::size_t i = entries_.size(); i-- > 0;) {
    const Entry& e = entries_[i];
    if (!e.valid || e.big) continue;
    for (int cx = e.x1; cx >= e.x0; --cx)
      for (int cy = e.y1; cy >= e.y0; --cy) {
        std::size_t b = Bucket(cx, cy);
        items_[--bucketStart_[b + 1]] =
            CellItem{cx, cy, static_cast<uint32_t>(i), cx == e.x0, cy == e.y0, e.minX, e.minY, e.maxX, e.maxY, e.slop};
      }
  }
  // Shift the starts down one place.
  for (std::size_t b = 0; b < buckets; ++b) bucketStart_[b] = bucketStart_[b + 1];
  bucketStart_[buckets] = static_cast<uint32_t>(count);
}

void PhysicsWorld::FindAllPairs() {
  BuildGrid();
  std::size_t tests = 0, found = 0, visits = items_.size();
  // Stored before the outcome is known and kept only on a hit: no branch to mispredict.
  auto consider = [&](uint32_t i, uint32_t j) {
    ++tests;
    if (found == raw_.size()) raw_.resize(2 * found + 64);
    raw_[found] = {i, j};
    found += Overlap(i, j);
  };
  // Within a bucket the items are in ascending entry order, so each pair comes as (i < j).
  const std::size_t buckets = bucketStart_.size() - 1;
  for (std::size_t b = 0; b < buckets; ++b) {
    const uint32_t end = bucketStart_[b + 1];
    for (uint32_t p = bucketStart_[b]; p + 1 < end; ++p) {
      const CellItem x = items_[p];
      visits += end - p - 1;
      for (uint32_t q = p + 1; q < end; ++q) {
        const CellItem& y = items_[q];
        bool first = (x.firstCol | y.firstCol) & (x.firstRow | y.firstRow);
        if (!(first & (x.cx == y.cx) & (x.cy == y.cy))) continue;
        ++tests;
        if (found == raw_.size()) raw_.resize(2 * found + 64);
        raw_[found] = {x.entry, y.entry};
        found += BoxesOverlap(x, y);
      }
    }
  }
  for (uint32_t i : bigs_)
    for (uint32_t j = 0; j < entries_.size(); ++j) {
      if (j == i || !entries_[j].valid || (entries_[j].big && j < i)) continue;
      consider(std::min(i, j), std::max(i, j));
    }
  candidateTests_ = tests;
  gridWork_ = visits + tests;
  raw_.resize(found);
  SortRaw();
}

// Counting sort by the first entry, then each short run by the second. Entries are in
// serial order, so current_ comes out sorted by serials.
void PhysicsWorld::SortRaw() {
  const std::size_t n = entries_.size();
  runStart_.assign(n + 1, 0);
  for (const auto& ij : raw_) ++runStart_[ij.first + 1];
  for (std::size_t k = 1; k <= n; ++k) runStart_[k] += runStart_[k - 1];
  sorted_.resize(raw_.size());
  for (const auto& ij : raw_) sorted_[runStart_[ij.first]++] = ij.second;
  // runStart_[i] is now the end of run i.
  current_.clear();
  std::size_t start = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const std::size_t end = runStart_[i];
    for (std::size_t k = start + 1; k < end; ++k) {
      uint32_t v = sorted_[k];
      std::size_t m = k;
      for (; m > start && sorted_[m - 1] > v; --m) sorted_[m] = sorted_[m - 1];
      sorted_[m] = v;
    }
    for (std::size_t k = start; k < end; ++k) current_.push_back(MakePair(i, sorted_[k]));
    start = end;
  }
}

// ---- PhysicsWorld: the step ----

void PhysicsWorld::Step() {
  if (stepping_) {
    log::Warning("PhysicsWorld::Step called from an overlap callback; ignored");
    return;
  }
  ComputeRects();
  if (changed_.empty() && !membershipChanged_) {
    candidateTests_ = 0;  // nothing moved, came or went: the pairs stand
    return;
  }
  // Few changes: test them against everyone. Many: the grid over everything. The
  // grid's cost is known from its last pass; before that, assume a few cells each.
  const std::size_t n = entries_.size();
  const std::size_t gridCost = gridWork_ != SIZE_MAX ? gridWork_ : 16 * n;
  if (changed_.size() * n <= gridCost) UpdatePairsOfChanged();
  else FindAllPairs();
  Diff();
  if (membershipChanged_) {
    lastSerials_.resize(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) lastSerials_[i] = entries_[i].serial;
    membershipChanged_ = false;
  }
  Dispatch();
}

void PhysicsWorld::Diff() {
  exits_.clear();
  enters_.clear();
  auto less = [](const Pair& x, const Pair& y) { return x.sa != y.sa ? x.sa < y.sa : x.sb < y.sb; };
  std::size_t i = 0, j = 0;
  while (i < previous_.size() || j < current_.size()) {
    if (j == current_.size() || (i < previous_.size() && less(previous_[i], current_[j]))) {
      exits_.push_back(static_cast<uint32_t>(i++));
    } else if (i == previous_.size() || less(current_[j], previous_[i])) {
      enters_.push_back(static_cast<uint32_t>(j++));
    } else {
      current_[j].enteredA = previous_[i].enteredA;
      current_[j].enteredB = previous_[i].enteredB;
      ++i;
      ++j;
    }
  }
}

void PhysicsWorld::Deliver(BoxCollider2D* self, BoxCollider2D* other, bool enter) {
  GameObject* obj = self->gameObject();
  if (!obj) return;
  Ref<BoxCollider2D> otherRef(other);
  targets_.clear();
  for (const auto& c : obj->components()) targets_.emplace_back(c.get());
  for (std::size_t k = 0; k < targets_.size(); ++k) {
    Component* c = targets_[k].Get();
    if (!c) continue;
    // An earlier callback may have destroyed the other side; it then reads null.
    BoxCollider2D* o = other ? otherRef.Get() : nullptr;
    if (enter) c->OnTriggerEnter2D(o);
    else c->OnTriggerExit2D(o);
  }
}

void PhysicsWorld::Dispatch() {
  stepping_ = true;
  // Colliders are looked up again before each side: a callback may have destroyed them.
  for (uint32_t k : exits_) {
    Pair& p = previous_[k];
    if (p.enteredA)
      if (BoxCollider2D* a = Live(p.a)) Deliver(a, Live(p.b), false);
    if (p.enteredB)
      if (BoxCollider2D* b = Live(p.b)) Deliver(b, Live(p.a), false);
  }
  for (uint32_t k : enters_) {
    Pair& p = current_[k];
    BoxCollider2D *a = Live(p.a), *b = Live(p.b);
    if (a && b) {
      p.enteredA = true;
      Deliver(a, b, true);
    }
    a = Live(p.a);
    b = Live(p.b);
    if (a && b) {
      p.enteredB = true;
      Deliver(b, a, true);
    }
  }
  stepping_ = false;
  previous_.swap(current_);
}

// ---- PhysicsWorld: queries ----

std::vector<BoxCollider2D*> PhysicsWorld::OverlapPoint(Vec2 p) const {
  std::vector<BoxCollider2D*> out;
  for (const Entry& e : entries_)
    if (e.collider->bounds().Contains(p)) out.push_back(e.collider);
  return out;
}

std::vector<BoxCollider2D*> PhysicsWorld::QueryRect(const Rect& r) const {
  std::vector<BoxCollider2D*> out;
  for (const Entry& e : entries_) {
    Rect b = e.collider->bounds();
    if (b.w > 0 && b.h > 0 && b.Overlaps(r)) out.push_back(e.collider);
  }
  return out;
}

}  // namespace tt
