/*
 * Keeps one process-wide list of singleton names and reset functions, and runs the resets on
 * request.
 */
#include "common/core/Singleton.h"

#include "engine/log/Log.h"

namespace tt {
namespace {

struct Entry {
  std::string name;
  std::function<void()> reset;
};

std::vector<Entry>& Entries() {
  // Built on first use, so a singleton can register even during static initialization.
  static std::vector<Entry> entries;
  return entries;
}

}  // namespace

void SingletonRegistry::Add(std::string name, std::function<void()> reset) {
  Entries().push_back({std::move(name), std::move(reset)});
}

void SingletonRegistry::ResetAll() {
  // A destructor may create (and register) another singleton; keep going until none is
  // left, but never forever.
  for (int round = 0; round < 16 && !Entries().empty(); ++round) {
    // Swapping the list out lets a reset register new entries without disturbing this loop; they
    // wait for the next round.
    std::vector<Entry> batch;
    batch.swap(Entries());
    // Last registered is reset first.
    for (auto it = batch.rbegin(); it != batch.rend(); ++it)
      if (it->reset) it->reset();
  }
  if (!Entries().empty()) {
    log::Error("SingletonRegistry: singletons keep re-creating each other on reset; " +
               std::to_string(Entries().size()) + " left");
  }
}

std::vector<std::string> SingletonRegistry::Names() {
  std::vector<std::string> out;
  for (const auto& e : Entries()) out.push_back(e.name);
  return out;
}

}  // namespace tt
