/*
 * Plays child tweens and callbacks along one shared time line. The building calls adopt a child
 * through CanAdopt, place it in items_, which AddItem keeps sorted by start time, and refresh
 * duration_. In playback ApplyPosition breaks a move into loop passes, SweepPass turns times
 * within a loop into sequence times, and Sweep renders the children and fires the callbacks. A
 * child or callback may kill the sequence, so killed_ is tested again after such steps.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/Log.h"
#include "engine/tween/Tween.h"

namespace tt {

TweenSequence::TweenSequence() { ease_ = Ease::Linear; }

// More than a test: on success the tween is already marked as nested with this sequence as its
// parent. The caller must then add it, or it belongs to no item list and later sequences refuse
// it.
bool TweenSequence::CanAdopt(const TweenPtr& t, const char* op) {
  if (!t) {
    log::Error(std::string("Tween::") + op + ": no tween");
    return false;
  }
  if (t.get() == this) {
    log::Error(std::string("Tween::") + op + ": a sequence cannot contain itself");
    return false;
  }
  if (t->nested_) {
    log::Error(std::string("Tween::") + op + ": the tween is already in a sequence");
    return false;
  }
  if (t->killed_) {
    log::Warning(std::string("Tween::") + op + ": the tween was killed; not added");
    return false;
  }
  // Adopting an ancestor would close a cycle in which each sequence plays the other.
  for (TweenPtr p = parent_.lock(); p; p = p->parent_.lock())
    if (p == t) {
      log::Error(std::string("Tween::") + op + ": a sequence cannot contain its own parent");
      return false;
    }
  if (t->speedBased_) {
    log::Warning(std::string("Tween::") + op + ": speed-based tween in a sequence uses its value as a duration");
    t->speedBased_ = false;
  }
  if (t->loops_ < 0) {
    log::Warning(std::string("Tween::") + op + ": endless loops in a sequence play once");
    t->loops_ = 1;
  }
  t->nested_ = true;
  t->parent_ = weak_from_this();
  ++changes_;  // leaves the manager's list
  return true;
}

void TweenSequence::RecomputeDuration() {
  // Starting from cursor_ counts trailing intervals, which have no item: a 1 s tween followed by
  // AppendInterval(0.5) gives a duration of 1.5.
  double end = cursor_;
  for (Item& it : items_) {
    double e = it.start;
    if (it.tween) {
      // CanAdopt has already checked this, but a child's loops can be set to endless after it was
      // added.
      if (it.tween->loops_ < 0) {
        log::Warning("Sequence: endless loops in a sequence play once");
        it.tween->loops_ = 1;
      }
      e += it.tween->Span();
    }
    end = std::max(end, e);
  }
  duration_ = end;
}

void TweenSequence::AddItem(double start, const TweenPtr& t, std::function<void()> fn) {
  Item item;
  item.start = start > 0 ? start : 0;
  item.tween = t;
  if (!t) item.callback = std::make_shared<std::function<void()>>(std::move(fn));
  auto& items = items_;
  // upper_bound places a new item after those with an equal start, so items sharing a start run in
  // the order they were added.
  auto at = std::upper_bound(items.begin(), items.end(), item.start,
                             [](double s, const Item& i) { return s < i.start; });
  // Join starts its tween here: after appending A (1 s) and then B, a joined C starts at 1
  // together with B.
  lastStart_ = item.start;
  items.insert(at, std::move(item));
  RecomputeDuration();
}

void TweenSequence::ShiftItems(double by) {
  for (Item& it : items_) it.start += by;
  cursor_ += by;
  lastStart_ += by;
  RecomputeDuration();
}

Tween& TweenSequence::Append(const TweenPtr& t) {
  if (CanAdopt(t, "Append")) {
    // Children may have changed length since they were added, so the end is measured afresh before
    // it is used as the start.
    RecomputeDuration();
    AddItem(duration_, t, nullptr);
  }
  return *this;
}

Tween& TweenSequence::Prepend(const TweenPtr& t) {
  if (CanAdopt(t, "Prepend")) {
    // Room is made before the insertion: prepending a 2 s tween moves an item from 1 to 3, and the
    // new one takes 0.
    ShiftItems(t->Span());
    AddItem(0, t, nullptr);
  }
  return *this;
}

Tween& TweenSequence::Join(const TweenPtr& t) {
  if (CanAdopt(t, "Join")) AddItem(lastStart_, t, nullptr);
  return *this;
}

Tween& TweenSequence::Insert(float atTime, const TweenPtr& t) {
  if (CanAdopt(t, "Insert")) AddItem(atTime, t, nullptr);
  return *this;
}

Tween& TweenSequence::AppendInterval(float seconds) {
  RecomputeDuration();
  // A Join after an interval starts where the gap begins, not where it ends.
  lastStart_ = duration_;
  cursor_ = duration_ + std::max(0.f, seconds);
  RecomputeDuration();
  return *this;
}

Tween& TweenSequence::PrependInterval(float seconds) {
  ShiftItems(std::max(0.f, seconds));
  return *this;
}

Tween& TweenSequence::AppendCallback(std::function<void()> fn) {
  RecomputeDuration();
  AddItem(duration_, nullptr, std::move(fn));
  return *this;
}

Tween& TweenSequence::InsertCallback(float atTime, std::function<void()> fn) {
  AddItem(atTime, nullptr, std::move(fn));
  return *this;
}

double TweenSequence::SequenceTime(int64_t loop, double local) const {
  // Odd Yoyo loops run backward: with duration 4, local time 1 in loop 1 gives u = 0.75 and
  // sequence time 3. duration_ must be above zero here, which ApplyPosition ensures.
  const bool forward = !(loopType_ == LoopType::Yoyo && (loop & 1));
  double u = forward ? local / duration_ : 1 - local / duration_;
  if (ease_ == Ease::Linear) return duration_ * std::clamp(u, 0.0, 1.0);  // no float round trip
  return duration_ * Evaluate(ease_, static_cast<float>(u));
}

void TweenSequence::SweepPass(int64_t loop, double from, double to) {
  double a = SequenceTime(loop, from), b = SequenceTime(loop, to);
  // The direction comes from the eased times, so a backward Yoyo pass, or an ease that dips,
  // rewinds items although local time advances.
  Sweep(b, b >= a);
}

// Brings every item to sequence time sTo. Forward: in start order, starting items that are
// reached and firing callbacks passed; backward: in reverse order, rewinding started items
// and re-arming callbacks. Items at rest are skipped, so finished steps do not fight
// later steps on the same property.
void TweenSequence::Sweep(double sTo, bool forward) {
  auto& items = items_;
  if (forward) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      const double start = items[i].start;
      // Items are sorted by start, so none after this one is due; an item starting exactly at sTo
      // still runs.
      if (start > sTo) break;
      if (Tween* ch = items[i].tween.get()) {
        if (ch->killed_) continue;
        if (ch->targetGone()) {
          ch->MarkKilled();  // silently, like a top-level tween
          continue;
        }
        double local = std::clamp(sTo - start, 0.0, ch->Span());
        if (ch->started_ && local == ch->t_) continue;
        ch->RenderAt(local, false);
      } else {
        if (items[i].fired) continue;
        // Set before the call, so a callback that moves the sequence again does not fire itself a
        // second time.
        items[i].fired = true;
        auto fn = items[i].callback;  // the callback may add items and move the vector
        if (fn && *fn) (*fn)();
      }
      if (killed_) return;
    }
    return;
  }
  for (std::size_t i = items.size(); i-- > 0;) {
    if (i >= items.size()) continue;
    Item& it = items[i];
    Tween* ch = it.tween.get();
    if (!ch) {
      // At time 0 a callback that starts at 0 is re-armed as well; start > sTo alone would leave
      // it spent after the first loop.
      if (it.fired && (it.start > sTo || sTo <= 0)) it.fired = false;
      continue;
    }
    if (!ch->started_ || ch->killed_) continue;
    if (ch->targetGone()) {
      ch->MarkKilled();
      continue;
    }
    double local = std::clamp(sTo - it.start, 0.0, ch->Span());
    if (local == ch->t_) continue;
    ch->RenderAt(local, false);
    if (killed_) return;
  }
}

void TweenSequence::ApplyPosition(double oldPos, double newPos, bool ending) {
  // With no duration SequenceTime would divide by zero, so all items are swept at time 0.
  if (duration_ <= 0) {
    Sweep(0, newPos >= oldPos);
    return;
  }
  const double full = FullDuration();
  int64_t oldLoop, newLoop;
  double oldLocal, newLocal;
  LoopPoint(oldPos, loops_ >= 0 && oldPos >= full, oldLoop, oldLocal);
  LoopPoint(newPos, ending, newLoop, newLocal);
  if (newPos < oldPos) {
    if (newLoop == oldLoop) {
      SweepPass(oldLoop, oldLocal, newLocal);
      return;
    }
    // Going from loop 5 back to loop 2 rewinds everything and replays loops 0 and 1, firing their
    // callbacks again on the way.
    Sweep(0, false);  // back to the very start, then forward
    oldLoop = 0;
    oldLocal = 0;
  }
  bool skipped = false;
  while (oldLoop < newLoop) {
    SweepPass(oldLoop, oldLocal, duration_);
    if (killed_) return;
    ++oldLoop;
    oldLocal = 0;
    // A Yoyo pass begins where the last one ended, so it needs no rewind.
    if (loopType_ != LoopType::Yoyo) Sweep(0, false);  // every pass starts from the start
    if (killed_) return;
    // A huge step over many short loops: whole passes in between change nothing visible.
    if (!skipped && newLoop - oldLoop > 2) {
      skipped = true;
      // Yoyo skips an even number of passes to keep the direction: from loop 1 towards 8 it jumps
      // to 7 and plays that pass in full. Callbacks in skipped passes do not fire.
      oldLoop = loopType_ == LoopType::Yoyo ? oldLoop + 2 * ((newLoop - oldLoop) / 2) : newLoop;
    }
  }
  // Plays the last, possibly partial pass; a forward move within one loop comes straight here.
  SweepPass(newLoop, oldLocal, newLocal);
}

void TweenSequence::Rewind() { Sweep(0, false); }  // rewinds every step and re-arms the callbacks

}  // namespace tt
