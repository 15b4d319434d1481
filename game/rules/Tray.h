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

// Revive takes back this many tiles, one every 0.3 s in the game.
inline constexpr int kReviveUndos = 3;

}  // namespace tt::rules
