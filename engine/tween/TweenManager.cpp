/*
 * Owns the running top-level tweens, advances them once per frame and offers bulk operations by
 * target, by id or on everything. Tweens are only marked while loops run; Compact, called at the
 * end of the Tweens phase, is the one place that removes them, so indexes and raw pointers stay
 * good while callbacks kill or add tweens. Nested tweens are skipped everywhere because their
 * sequence plays them, though KillTweensOf and IsTweening look inside sequences. The free
 * functions in tweens forward to the current engine's manager and return 0 or false when there is
 * none.
 */
#include <vector>

#include "engine/time/Time.h"
#include "engine/tween/Tween.h"

namespace tt {
namespace {

TweenManager* CurrentManager() {
  Engine* e = Engine::Current();
  return e ? e->FindModule<TweenManager>() : nullptr;
}

}  // namespace

TweenManager::~TweenManager() = default;

void TweenManager::Add(TweenPtr t) {
  if (t) tweens_.push_back(std::move(t));
}

void TweenManager::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Tweens) return;
  const float dt = Time::deltaTime();
  const float udt = Time::realDeltaTime();
  // Tweens created by callbacks during this pass are appended beyond n: they start next frame.
  const std::size_t n = tweens_.size();
  // Walks by index because a callback may add a tween and make the vector reallocate, which would
  // invalidate iterators.
  for (std::size_t i = 0; i < n; ++i) {
    Tween* t = tweens_[i].get();  // stays alive: removal waits for Compact
    if (t->killed_ || t->nested_ || !t->playing_ || t->completed_) continue;
    if (t->targetGone()) {
      // Marked directly instead of through Kill, so no callback runs for a destroyed target.
      t->MarkKilled();
      continue;
    }
    t->Advance(t->unscaled_ ? udt : dt);
  }
  if (Tween::changes_ != seenChanges_) Compact();
}

void TweenManager::Compact() {
  // Recorded before anything is destroyed, so a kill made by a destructor below still triggers a
  // compaction in the next phase.
  seenChanges_ = Tween::changes_;
  std::size_t w = 0;
  for (std::size_t r = 0; r < tweens_.size(); ++r) {
    Tween* t = tweens_[r].get();
    if (t->killed_ || t->nested_) graveyard_.push_back(std::move(tweens_[r]));
    else {
      // Survivors slide down in order: a, killed, b becomes a, b. The test avoids moving a pointer
      // onto itself.
      if (w != r) tweens_[w] = std::move(tweens_[r]);
      ++w;
    }
  }
  tweens_.resize(w);
  // Destroyed last: their captures' destructors may create tweens.
  graveyard_.clear();
}

template <class F>
int TweenManager::ForTarget(ObjectId id, F&& fn) {
  int count = 0;
  // Fixed up front, so tweens that fn's callbacks create are not visited.
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n && i < tweens_.size(); ++i) {
    Tween* t = tweens_[i].get();
    if (t->killed_ || t->nested_) continue;
    if (t->hasTarget_ && t->target_ == id) {
      TweenPtr keep = tweens_[i];
      fn(*t);
      ++count;
    }
  }
  return count;
}

int TweenManager::KillTweensOf(Object* target, bool complete) {
  if (!target) return 0;
  const ObjectId id = target->Id();
  int count = ForTarget(id, [&](Tween& t) { t.Kill(complete); });
  // Steps of sequences that move this target stop too; the rest of the sequence plays on.
  std::vector<TweenPtr> nested;
  struct Walker {
    ObjectId id;
    std::vector<TweenPtr>& out;
    void Walk(const TweenSequence& s) {
      s.ForEachTween([this](const TweenPtr& c) {
        if (c->killed_) return;
        if (c->hasTarget_ && c->target_ == id) out.push_back(c);
        else if (const TweenSequence* inner = c->AsSequence()) Walk(*inner);
      });
    }
  };
  Walker w{id, nested};
  for (const TweenPtr& t : tweens_)
    if (const TweenSequence* s = t->AsSequence(); s && !t->killed_ && !t->nested_) w.Walk(*s);
  for (const TweenPtr& t : nested)
    if (!t->killed_) {
      t->Kill(complete);
      ++count;
    }
  return count;
}

// Reaches top-level tweens only, not the steps of a sequence. Tweens that were never given an id
// hold 0, so passing 0 kills those.
int TweenManager::Kill(int id, bool complete) {
  int count = 0;
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n && i < tweens_.size(); ++i) {
    Tween* t = tweens_[i].get();
    if (t->killed_ || t->nested_ || t->id_ != id) continue;
    TweenPtr keep = tweens_[i];
    t->Kill(complete);
    ++count;
  }
  return count;
}

int TweenManager::KillAll(bool complete) {
  int count = 0;
  // Tweens created by OnKill or OnComplete during this loop lie beyond n and survive.
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n && i < tweens_.size(); ++i) {
    Tween* t = tweens_[i].get();
    if (t->killed_ || t->nested_) continue;
    TweenPtr keep = tweens_[i];
    t->Kill(complete);
    ++count;
  }
  return count;
}

int TweenManager::PauseTweensOf(Object* target) {
  if (!target) return 0;
  return ForTarget(target->Id(), [](Tween& t) { t.Pause(); });
}

int TweenManager::PlayTweensOf(Object* target) {
  if (!target) return 0;
  return ForTarget(target->Id(), [](Tween& t) { t.Play(); });
}

// A paused tween still counts, as playing_ is not looked at; killed and completed ones do not.
bool TweenManager::IsTweening(Object* target) const {
  if (!target) return false;
  const ObjectId id = target->Id();
  struct Walker {
    ObjectId id;
    bool Walk(const TweenSequence& s) const {
      bool found = false;
      s.ForEachTween([&](const TweenPtr& c) {
        // ForEachTween cannot be stopped early, so once a match is found the remaining steps are
        // passed over here.
        if (found || c->killed_) return;
        if (c->hasTarget_ && c->target_ == id && !c->completed_) found = true;
        else if (const TweenSequence* inner = c->AsSequence()) found = Walk(*inner);
      });
      return found;
    }
  } w{id};
  for (const TweenPtr& t : tweens_) {
    if (t->killed_ || t->nested_ || t->completed_) continue;
    if (t->hasTarget_ && t->target_ == id) return true;
    if (const TweenSequence* s = t->AsSequence(); s && w.Walk(*s)) return true;
  }
  return false;
}

int TweenManager::activeCount() const {
  int n = 0;
  for (const TweenPtr& t : tweens_)
    if (!t->killed_ && !t->nested_) ++n;
  return n;
}

namespace tweens {

int KillTweensOf(Object* target, bool complete) {
  TweenManager* m = CurrentManager();
  return m ? m->KillTweensOf(target, complete) : 0;
}

int Kill(int id, bool complete) {
  TweenManager* m = CurrentManager();
  return m ? m->Kill(id, complete) : 0;
}

int KillAll(bool complete) {
  TweenManager* m = CurrentManager();
  return m ? m->KillAll(complete) : 0;
}

int PauseTweensOf(Object* target) {
  TweenManager* m = CurrentManager();
  return m ? m->PauseTweensOf(target) : 0;
}

int PlayTweensOf(Object* target) {
  TweenManager* m = CurrentManager();
  return m ? m->PlayTweensOf(target) : 0;
}

bool IsTweening(Object* target) {
  TweenManager* m = CurrentManager();
  return m && m->IsTweening(target);
}

int ActiveCount() {
  TweenManager* m = CurrentManager();
  return m ? m->activeCount() : 0;
}

}  // namespace tweens
}  // namespace tt
