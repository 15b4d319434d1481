#pragma once
// 2D overlap detection: rectangular overlap areas and the world that reports when pairs
// of them begin and stop overlapping. There is no physical response; every collider is
// an overlap area.
#include <cstdint>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tt {

class GameObject;

// A box in its object's local space, centred on the pivot plus `offset`. It takes part in
// overlap detection while it is enabled and its object is active in the hierarchy.
class BoxCollider2D : public Component {
 public:
  BoxCollider2D();
  ~BoxCollider2D() override;

  Vec2 size{100, 100};
  Vec2 offset{0, 0};
  // Kept for the game's "pure overlap area" flag; every collider here is one.
  bool isTrigger = false;
  // False: a tap area of a world object only, left out of overlap detection. Read when
  // the collider is enabled (AddComponent on an active object enables it at once), so
  // change it with SetOverlapDetection once the collider is added.
  bool overlapDetection = true;
  void SetOverlapDetection(bool on);
  // Whether the world point lies inside the (possibly rotated) box.
  bool ContainsWorld(Vec2 world) const;

  // Axis-aligned bounds of the transformed box, computed now from the transforms.
  Rect bounds() const;
  // Creation order; events and query results are sorted by it.
  uint64_t serial() const { return serial_; }
  // Taking part in detection now: enabled, on an object active in the hierarchy.
  bool registered() const { return registered_; }

  // Registration follows the component's live state; these are not meant to be overridden.
  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;

 private:
  friend class PhysicsWorld;
  uint64_t serial_;
  bool registered_ = false;
};

// The overlap world (frame phase Physics). Each step it finds the pairs of registered
// colliders whose world rectangles overlap with positive area, compares them with the
// previous step's pairs and sends OnTriggerExit2D, then OnTriggerEnter2D, to every
// component of both objects, in order of the colliders' serials.
//
// A pair that stops because one side was disabled or deactivated ends at the next step
// for both sides. A side whose collider was destroyed gets nothing; the other side's end
// event then carries a null collider. Each side gets an end event only for a begin event
// it received, so counts kept from these events stay balanced.
//
// Cost: every step recomputes the world rectangles. When only a few colliders moved or
// came and went, only their pairs are looked for again; otherwise a uniform grid finds
// all pairs at a cost that follows the neighbours, not the square of the colliders.
class PhysicsWorld : public EngineModule {
 public:
  static constexpr float kDefaultCellSize = 128.f;

  PhysicsWorld();
  ~PhysicsWorld() override;

  void OnPhase(FramePhase phase) override;

  // One detection pass with event delivery. Ignored (and logged) when called from an
  // event callback of a running step.
  void Step();

  // Registered colliders whose current world rectangle contains the point (edges count)
  // or overlaps the rectangle with positive area, sorted by serial.
  std::vector<BoxCollider2D*> OverlapPoint(Vec2 p) const;
  std::vector<BoxCollider2D*> QueryRect(const Rect& r) const;

  // Edge of a broad-phase grid cell, in world units; best near the typical collider size.
  float cellSize() const { return cellSize_; }
  void SetCellSize(float s);

  std::size_t colliderCount() const { return entries_.size(); }
  // Pairs overlapping at the end of the last step.
  std::size_t overlapCount() const { return previous_.size(); }
  // Exact rectangle tests of the last step.
  std::size_t lastCandidateTests() const { return candidateTests_; }

  // Called by BoxCollider2D.
  void Register(BoxCollider2D* c);
  void Unregister(BoxCollider2D* c);

 private:
  struct Entry {
    BoxCollider2D* collider;
    uint64_t serial;
    ObjectId id;  // the collider's, kept here so pairs are made without touching it
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    float slop = 0;              // rounding allowance of this rectangle's coordinates
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // cell range, inclusive
    bool valid = false;          // finite rectangle with positive area
    bool big = false;            // too many cells: tested against everyone instead
    bool fresh = true;           // registered since the last step
    bool changed = true;         // rectangle differs from the last step's
  };
  struct CellItem {
    int cx, cy;
    uint32_t entry;
    // The cell is the first column / row of the entry's range: a pair sharing several
    // cells is tested only in the first one they share.
    bool firstCol, firstRow;
    float minX, minY, maxX, maxY, slop;  // a copy of the entry's, read in the inner loop
  };
  struct Pair {
    uint64_t sa, sb;  // serials, sa < sb
    uint32_t ia, ib;  // entry indices at the step that found the pair
    ObjectId a, b;    // the colliders, read back through Live()
    bool enteredA = false, enteredB = false;  // the side received the begin event
  };
  struct ParentCache {
    const GameObject* key = nullptr;
    uint64_t stamp = 0;
    Affine toWorld;
    Vec2 size, pivotOrigin;  // the parent's rectangle, for its children's anchors
  };

  const ParentCache& Parent(const GameObject* p);
  Affine LocalToParent(const RectTransform& t, const GameObject* parent);
  void ComputeRects();
  bool MapIndices();
  void UpdatePairsOfChanged();
  void BuildGrid();
  void FindAllPairs();
  void SortRaw();
  void Diff();
  void Dispatch();
  void Deliver(BoxCollider2D* self, BoxCollider2D* other, bool enter);
  bool Overlap(uint32_t i, uint32_t j) const;
  Pair MakePair(uint32_t i, uint32_t j) const {
    return Pair{entries_[i].serial, entries_[j].serial, i, j, entries_[i].id, entries_[j].id};
  }
  // The collider behind an id, or null once it is gone.
  static BoxCollider2D* Live(ObjectId id) { return static_cast<BoxCollider2D*>(Object::Lookup(id)); }
  std::size_t Bucket(int cx, int cy) const;

  float cellSize_ = kDefaultCellSize;
  bool stepping_ = false;
  bool membershipChanged_ = false;  // a collider registered or left since the last step
  uint64_t stamp_ = 0;
  std::size_t candidateTests_ = 0;
  std::size_t gridWork_ = SIZE_MAX;  // item visits of the last full grid pass

  std::vector<Entry> entries_;  // sorted by serial
  std::vector<uint32_t> changed_;
  std::vector<uint64_t> lastSerials_;  // entries_ serials at the last step
  std::vector<int32_t> remap_;         // last step's entry index -> current, or -1
  std::vector<uint32_t> bigs_;
  std::vector<uint32_t> bucketStart_;
  std::vector<CellItem> items_;
  std::vector<std::pair<uint32_t, uint32_t>> raw_;  // overlapping entry pairs, i < j, unsorted
  std::vector<uint32_t> runStart_;
  std::vector<uint32_t> sorted_;  // second entries of raw_, grouped by first entry
  std::vector<Pair> current_, previous_;
  std::vector<uint32_t> exits_;   // indices in previous_
  std::vector<uint32_t> enters_;  // indices in current_
  std::vector<Ref<Component>> targets_;
  std::vector<ParentCache> parents_;
};

}  // namespace tt
