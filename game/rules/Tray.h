#pragma once
// The tray: seven slots in a row below the board.
//
// A tapped tile takes its slot at once: right after the last tile of its kind (or at the
// right end when its kind is absent or three of it already wait to vanish). It then flies
// there and lands. Three neighbours of a kind vanish:
//  - when a tile lands with two of its kind to its left that are not already vanishing (the
//    two may still be in the air), or
//  - when three neighbours of a kind have all landed (after the tray closes up, say).
// The level is lost when the last tapped tile has landed and seven or more tiles lie in the
// tray with no three neighbours of a kind among them. A tap is refused when the tray would
// hold more than seven tiles once the waiting triples have gone.
//
// Tiles are named by ids the caller chooses; the tray keeps no objects.
#include <cstdint>

namespace tt::rules {

class Tray {
 public:
  static constexpr int kSlots = 7;
  // Seven plus the waiting triples a tap can still come in behind (a tap beyond is refused;
  // triples leave within 0.3 s, so a player never gets near it). Small: the bots copy trays.
  static constexpr int kCapacity = 20;

  struct Entry {
    int id = -1;
    int16_t kind = 0;
    bool landed = false;
    bool vanishing = false;  // part of a triple that is leaving
  };

  // What a landing or a close-up decided: triples that start to vanish (three ids each,
  // the rightmost first) and whether the level is lost now.
  struct Outcome {
    static constexpr int kMaxTriples = kCapacity / 3;
    int triples = 0;
    int ids[kMaxTriples * 3];  // the first triples * 3 are set
    bool lost = false;
  };

  int size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Entry& operator[](int slot) const { return slots_[slot]; }
  int SlotOf(int id) const;
  bool Has(int id) const { return SlotOf(id) >= 0; }
  // Tiles tapped and not vanishing, in tap order (what Undo walks back).
  int queueSize() const { return queueLen_; }
  int queueAt(int i) const { return queue_[i]; }
  bool InQueue(int id) const;

  // Three neighbours of a kind anywhere in the tray, landed or not.
  bool HasTriple() const;
  // Tiles left once the waiting triples have gone.
  int SizeAfterTriples() const;
  bool CanTake() const { return !lost_ && (size_ < kSlots || (size_ < kCapacity && SizeAfterTriples() + 1 <= kSlots)); }
  // The tile's slot, or -1 when the tap is refused.
  int Take(int id, int kind);
  // For callers that land every tile at once and let a vanished triple leave at once (the
  // level tools' bots): Take, LandAt, Remove of a triple that vanishes and CloseUp in one
  // step, without building an Outcome. Returns the tiles that left the tray (0 or 3), -1 when
  // the tap is refused, or kNotSettled, changing nothing, unless every tile in the tray has
  // landed, none is vanishing and no three neighbours of a kind lie among them (the caller
  // then takes the long way).
  static constexpr int kNotSettled = -2;
  inline int TakeSettled(int id, int kind);
  Outcome Land(int id) { return LandAt(SlotOf(id)); }
  // The same, for the tile in that slot.
  Outcome LandAt(int slot);
  // The tiles of a vanished triple have left and the rest closed up.
  Outcome CloseUp();
  // A vanishing tile leaves the tray.
  void Remove(int id);
  // The last tapped tile still in the tray leaves it (Undo); its id, or -1.
  int Undo();

  // The loss was decided; cleared by Revive.
  bool lost() const { return lost_; }
  void Revive() { lost_ = false; }
  void Clear();

 private:
  // Settled triples in the windows of slots [from, to).
  void FindSettledTriples(Outcome& o, int from, int to);
  void CheckLoss(Outcome& o);
  void MarkVanishing(int slot, Outcome& o);  // slots slot, slot - 1, slot - 2
  void RemoveFromQueue(int id);

  Entry slots_[kCapacity];
  int queue_[kCapacity] = {};
  int size_ = 0, queueLen_ = 0;
  bool lost_ = false;
};

inline int Tray::TakeSettled(int id, int kind) {
  if (lost_) return -1;
  if (size_ >= kSlots || kind < INT16_MIN || kind > INT16_MAX) return kNotSettled;
  int same = 0, last = -1, run = 0;
  for (int i = 0; i < size_; ++i) {
    const Entry& e = slots_[i];
    if (!e.landed || e.vanishing) return kNotSettled;
    run = (i > 0 && slots_[i - 1].kind == e.kind) ? run + 1 : 1;
    if (run == 3) return kNotSettled;
    if (e.kind == kind) {
      ++same;
      last = i;
    }
  }
  int slot = (same > 0 && same != 3) ? last + 1 : size_;
  if (slot >= 2 && slots_[slot - 1].kind == kind && slots_[slot - 2].kind == kind) {
    // It lands beside its pair: the three leave, and the neighbours either side meet. A
    // triple where they meet is the long way's to find.
    int l = slot - 2, r = size_ - slot;  // tiles kept left and right
    auto kindAt = [&](int j) { return j < l ? slots_[j].kind : slots_[j + 2].kind; };
    for (int j = l - 2 > 0 ? l - 2 : 0; j + 2 < l + r && j <= l; ++j)
      if (kindAt(j) == kindAt(j + 1) && kindAt(j) == kindAt(j + 2)) return kNotSettled;
    int a = slots_[l].id, b = slots_[l + 1].id;
    for (int j = l; j < l + r; ++j) slots_[j] = slots_[j + 2];
    size_ -= 2;
    int q = 0;
    for (int i = 0; i < queueLen_; ++i)
      if (queue_[i] != a && queue_[i] != b) queue_[q++] = queue_[i];
    queueLen_ = q;
    return 3;
  }
  // No triple can hold it: its kind has none beside it, and the tiles either side were none.
  for (int i = size_; i > slot; --i) slots_[i] = slots_[i - 1];
  slots_[slot] = Entry{id, static_cast<int16_t>(kind), true, false};
  ++size_;
  queue_[queueLen_++] = id;
  if (size_ >= kSlots) lost_ = true;
  return 0;
}

// Revive takes back this many tiles, one every 0.3 s in the game.
inline constexpr int kReviveUndos = 3;

}  // namespace tt::rules
