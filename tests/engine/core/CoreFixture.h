/*
 * Lets tests compare the order of callbacks across objects as a plain list of "tag:call" strings.
 * A test adds probes to objects, drives the engine, then drains the list with Take or filters it
 * with Only. Every probe made by AddProbe writes to the same vector, so entries from different
 * objects keep their true order.
 */
#pragma once
// A headless engine and a component that writes its lifecycle calls to a shared log.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "support/QuietLog.h"

namespace tt::testing {

class Probe : public Component {
 public:
  explicit Probe(std::vector<std::string>* log, std::string tag = "") : log_(log), tag_(std::move(tag)) {}
  void Awake() override { Write("Awake"); }
  void OnEnable() override { Write("OnEnable"); }
  void Start() override { Write("Start"); }
  void Update() override {
    Write("Update");
    // The hook runs after the entry is written, so whatever it triggers is logged behind this
    // call.
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override {
    Write("LateUpdate");
    if (onLateUpdate) onLateUpdate();
  }
  void OnDisable() override { Write("OnDisable"); }
  void OnDestroy() override { Write("OnDestroy"); }
  std::function<void()> onUpdate, onLateUpdate;

 private:
  void Write(const char* what) {
    if (log_) log_->push_back((tag_.empty() ? gameObject()->name() : tag_) + ":" + what);
  }
  std::vector<std::string>* log_;
  std::string tag_;
};

class CoreFixture : public ::testing::Test {
 protected:
  Probe* AddProbe(GameObject* o, std::string tag = "") { return o->AddComponent<Probe>(&calls, std::move(tag)); }
  std::vector<std::string> Take() { return std::exchange(calls, {}); }
  // Only the calls of one kind ("Update", "OnDestroy", ...), in order.
  std::vector<std::string> Only(const std::string& what) const {
    std::vector<std::string> out;
    // The colon check makes the match exact: "Update" fits "O:Update" but not "O:LateUpdate",
    // where an e precedes it. Unlike Take, this leaves the log in place.
    for (const auto& c : calls)
      if (c.size() > what.size() && c.compare(c.size() - what.size(), what.size(), what) == 0 &&
          c[c.size() - what.size() - 1] == ':')
        out.push_back(c.substr(0, c.size() - what.size() - 1));
    return out;
  }

  QuietLog capture;
  std::vector<std::string> calls;  // outlives the engine, whose teardown still calls probes
  Engine engine;
};

}  // namespace tt::testing
