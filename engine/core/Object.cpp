/*
 * Hands each Object a slot in one shared table for its lifetime and resolves ids back to pointers.
 * A released index is reused by a later object, and the generation tells the two apart. The table
 * has no lock, so callers must not create, destroy or look up objects concurrently.
 */
#include "engine/core/Object.h"

#include <vector>

namespace tt {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};

struct SlotTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty so a zero id is null
  std::vector<uint32_t> free;
  std::size_t live = 0;
};

// Built on first use, so objects constructed during static initialisation find it ready.
SlotTable& Table() {
  static SlotTable table;
  return table;
}

}  // namespace

Object::Object() {
  SlotTable& t = Table();
  uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  t.slots[index].object = this;
  id_ = {index, t.slots[index].generation};
  ++t.live;
}

Object::~Object() {
  SlotTable& t = Table();
  Slot& s = t.slots[id_.index];
  s.object = nullptr;
  ++s.generation;  // every Ref holding the old generation now reads null
  t.free.push_back(id_.index);
  --t.live;
}

Object* Object::Lookup(ObjectId id) {
  SlotTable& t = Table();
  if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}

std::size_t Object::LiveCount() { return Table().live; }

}  // namespace tt
