#pragma once
// A headless engine with boxes that record every overlap event they receive.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "support/QuietLog.h"

namespace tt::testing {

// Receives the events of its object; writes "self+other" / "self-other" to a shared log
// ("null" when the other collider is gone) and keeps the set it currently overlaps.
class Recorder : public Component {
 public:
  explicit Recorder(std::vector<std::string>* sharedLog) : log_(sharedLog) {}
  void OnTriggerEnter2D(BoxCollider2D* other) override {
    ++enters;
    others.insert(other);
    Write('+', other);
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit2D(BoxCollider2D* other) override {
    ++exits;
    if (other) others.erase(other);
    else ++nullExits;
    Write('-', other);
    if (onExit) onExit(other);
  }
  int enters = 0, exits = 0, nullExits = 0;
  std::multiset<BoxCollider2D*> others;
  std::function<void(BoxCollider2D*)> onEnter, onExit;

 private:
  void Write(char sign, BoxCollider2D* other) {
    if (log_) log_->push_back(gameObject()->name() + sign + (other ? other->gameObject()->name() : "null"));
  }
  std::vector<std::string>* log_;
};

struct Box {
  GameObject* obj = nullptr;
  BoxCollider2D* col = nullptr;
  Recorder* rec = nullptr;
};

class OverlapFixture : public ::testing::Test {
 protected:

  // A box centred at pos (its parent's space), its own size, with a Recorder.
  Box MakeBox(const std::string& name, Vec2 pos, Vec2 size = {100, 100}, GameObject* parent = nullptr) {
    Box b;
    b.obj = GameObject::Create(name, parent);
    b.obj->transform().anchoredPosition = pos;
    b.col = b.obj->AddComponent<BoxCollider2D>();
    b.col->size = size;
    b.col->isTrigger = true;
    b.rec = b.obj->AddComponent<Recorder>(&events);
    return b;
  }
  // The events since the last call.
  std::vector<std::string> Take() { return std::exchange(events, {}); }
  PhysicsWorld& world() { return engine.Module<PhysicsWorld>(); }

  QuietLog capture;
  std::vector<std::string> events;  // outlives the engine: teardown must not write here
  Engine engine;
};

}  // namespace tt::testing
