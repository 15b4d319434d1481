#pragma once
// The tiles of one board layer in creation order, held as weak handles: a tile destroyed
// without leaving the list drops out of every view of it instead of dangling. Sizes,
// indexes and iteration all count live tiles only, so they agree with one another.
#include <cstddef>
#include <iterator>
#include <vector>

#include "engine/core/Object.h"
#include "game/board/Tile.h"

namespace tt {

class TileList {
  using Refs = std::vector<Ref<Tile>>;

 public:
  // Yields the live tiles; skips entries whose tile is gone.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Tile*;
    using difference_type = std::ptrdiff_t;
    using pointer = Tile* const*;
    using reference = Tile*;

    const_iterator() = default;
    const_iterator(Refs::const_iterator at, Refs::const_iterator end) : at_(at), end_(end) { SkipGone(); }
    Tile* operator*() const { return at_->Get(); }
    const_iterator& operator++() {
      ++at_;
      SkipGone();
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const const_iterator& o) const { return at_ == o.at_; }

   private:
    void SkipGone() {
      while (at_ != end_ && !at_->Get()) ++at_;
    }
    Refs::const_iterator at_, end_;
  };
  using iterator = const_iterator;

  const_iterator begin() const { return {refs_.begin(), refs_.end()}; }
  const_iterator end() const { return {refs_.end(), refs_.end()}; }

  std::size_t size() const {
    std::size_t n = 0;
    for (const Ref<Tile>& r : refs_) n += r.Get() ? 1 : 0;
    return n;
  }
  bool empty() const { return begin() == end(); }
  // The i-th live tile, or null past the end.
  Tile* operator[](std::size_t i) const {
    for (Tile* t : *this)
      if (i-- == 0) return t;
    return nullptr;
  }
  Tile* back() const {
    Tile* last = nullptr;
    for (Tile* t : *this) last = t;
    return last;
  }
  // The live index of a tile, or -1.
  int IndexOf(const Tile* tile) const {
    int i = 0;
    for (Tile* t : *this) {
      if (t == tile) return i;
      ++i;
    }
    return -1;
  }

  void push_back(Tile* tile) {
    Prune();
    if (tile) refs_.emplace_back(tile);
  }
  void Erase(const Tile* tile) {
    std::erase_if(refs_, [tile](const Ref<Tile>& r) {
      Tile* t = r.Get();
      return !t || t == tile;
    });
  }
  void clear() { refs_.clear(); }

 private:
  void Prune() {
    std::erase_if(refs_, [](const Ref<Tile>& r) { return !r.Get(); });
  }
  Refs refs_;
};

}  // namespace tt
