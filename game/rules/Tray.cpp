/*
 * Keeps tiles in two orders: slots_ from left to right and queue_ in tap order, where vanishing
 * tiles no longer appear. Take fills both; LandAt and CloseUp mark finished triples, which drops
 * them from queue_ at once but leaves them in slots_ until Remove is called for each id. Both then
 * test for the loss, which blocks Take until Revive or Clear.
 */
#include "game/rules/Tray.h"

#include <cstdint>

namespace tt::rules {

int Tray::SlotOf(int id) const {
  for (int i = 0; i < size_; ++i)
    if (slots_[i].id == id) return i;
  return -1;
}

bool Tray::InQueue(int id) const {
  for (int i = 0; i < queueLen_; ++i)
    if (queue_[i] == id) return true;
  return false;
}

bool Tray::HasTriple() const {
  for (int i = 2; i < size_; ++i)
    if (slots_[i - 2].kind == slots_[i].kind && slots_[i - 1].kind == slots_[i].kind) return true;
  return false;
}

int Tray::SizeAfterTriples() const {
  int n = size_;
  for (int i = 2; i < size_;) {
    if (slots_[i - 2].kind == slots_[i].kind && slots_[i - 1].kind == slots_[i].kind) {
      n -= 3;
      // Jumps past the whole triple so its tiles count once: four of a kind give 4 - 3 = 1, not
      // -2.
      i += 3;
    } else {
      ++i;
    }
  }
  return n;
}

int Tray::Take(int id, int kind) {
  if (!CanTake() || kind < INT16_MIN || kind > INT16_MAX) return -1;
  int same = 0, last = -1;
  for (int i = 0; i < size_; ++i)
    if (slots_[i].kind == kind) {
      ++same;
      last = i;
    }
  // Kinds 5 8 with a tapped 5 give slot 1, and the 8 moves to slot 2. With exactly three already
  // present the new tile starts apart at the right end.
  int slot = (same > 0 && same != 3) ? last + 1 : size_;
  for (int i = size_; i > slot; --i) slots_[i] = slots_[i - 1];
  slots_[slot] = Entry{id, static_cast<int16_t>(kind), false, false};
  ++size_;
  queue_[queueLen_++] = id;
  return slot;
}

void Tray::RemoveFromQueue(int id) {
  int q = 0;
  for (int i = 0; i < queueLen_; ++i)
    if (queue_[i] != id) queue_[q++] = queue_[i];
  queueLen_ = q;
}

void Tray::MarkVanishing(int slot, Outcome& o) {
  for (int k = 0; k < 3; ++k) {
    Entry& e = slots_[slot - k];
    e.vanishing = true;
    RemoveFromQueue(e.id);
    o.ids[o.triples * 3 + k] = e.id;
  }
  ++o.triples;
}

void Tray::FindSettledTriples(Outcome& o, int from, int to) {
  if (from < 2) from = 2;
  if (to > size_) to = size_;
  for (int i = from; i < to; ++i) {
    const Entry &a = slots_[i - 2], &b = slots_[i - 1], &c = slots_[i];
    if (a.kind != c.kind || b.kind != c.kind) continue;
    // Vanishing tiles are passed over, so a triple marked by an earlier window is not reported
    // again through an overlapping one.
    if (!a.landed || !b.landed || !c.landed || a.vanishing || b.vanishing || c.vanishing) continue;
    MarkVanishing(i, o);
  }
}

void Tray::CheckLoss(Outcome& o) {
  // HasTriple also counts tiles still in the air, so a coming triple holds off the loss.
  if (lost_ || size_ < kSlots || HasTriple() || queueLen_ == 0) return;
  int last = SlotOf(queue_[queueLen_ - 1]);
  if (last < 0 || !slots_[last].landed) return;
  lost_ = o.lost = true;
}

Tray::Outcome Tray::LandAt(int i) {
  Outcome o;
  if (i < 0 || i >= size_) return o;
  slots_[i].landed = true;
  if (i >= 2 && !slots_[i].vanishing) {
    const Entry &a = slots_[i - 1], &b = slots_[i - 2], &t = slots_[i];
    if (a.kind == t.kind && b.kind == t.kind && !a.vanishing && !b.vanishing) MarkVanishing(i, o);
  }
  // Only the windows holding the landed tile can have settled now.
  FindSettledTriples(o, i, i + 3);
  CheckLoss(o);
  return o;
}

Tray::Outcome Tray::CloseUp() {
  Outcome o;
  FindSettledTriples(o, 2, size_);
  CheckLoss(o);
  return o;
}

void Tray::Remove(int id) {
  int i = SlotOf(id);
  if (i < 0) return;
  for (int k = i; k + 1 < size_; ++k) slots_[k] = slots_[k + 1];
  --size_;
  RemoveFromQueue(id);
}

int Tray::Undo() {
  if (queueLen_ == 0) return -1;
  // A vanishing tile has already left queue_, so it cannot be taken back.
  int id = queue_[--queueLen_];
  int i = SlotOf(id);
  if (i >= 0) {
    for (int k = i; k + 1 < size_; ++k) slots_[k] = slots_[k + 1];
    --size_;
  }
  return id;
}

void Tray::Clear() {
  size_ = queueLen_ = 0;
  lost_ = false;
}

}  // namespace tt::rules
