#pragma once
// A seam: a narrow interface T that a layer calls and a layer above it implements.
// Callers read Provider<T>::Get(), which answers with the provider the composition root
// installed, else with T's null object (T::Null), which does what the game does while
// the feature behind the seam is not built. The slot is a singleton, so resetting the
// singletons drops every installed provider and no test sees another's.
#include <memory>
#include <utility>

#include "common/core/Singleton.h"

namespace tt {

template <class T>
class Provider {
 public:
  static T& Get() {
    Slot& s = Slot::Instance();
    return s.installed ? *s.installed : s.null;
  }
  // Null restores the null object.
  static void Install(std::shared_ptr<T> provider) { Slot::Instance().installed = std::move(provider); }
  static bool Installed() { return Slot::Exists() && Slot::Instance().installed != nullptr; }
  // The installed provider; null while the null object answers.
  static std::shared_ptr<T> Current() { return Slot::Exists() ? Slot::Instance().installed : nullptr; }

 private:
  struct Slot : Singleton<Slot> {
    std::shared_ptr<T> installed;
    typename T::Null null;
  };
};

}  // namespace tt
