#pragma once
// Every lazily created singleton of the game registers here when it is created, so one
// call (the test harness makes it between tests) drops them all and no state leaks.
#include <functional>
#include <typeinfo>
#include <string>
#include <vector>

namespace tt {

class SingletonRegistry {
 public:
  // Registers how to drop one singleton; `name` is for diagnostics only.
  static void Add(std::string name, std::function<void()> reset);
  // Drops every registered singleton, newest first. A singleton created while others are
  // being dropped (a destructor touching another Instance) is dropped too.
  static void ResetAll();
  // Names of the live registrations, oldest first (diagnostics and tests).
  static std::vector<std::string> Names();
};

// A lazily created, process-wide object of class T. T derives from Singleton<T> (or a
// base that does) and may override Init(), called once right after construction, when
// Instance() already returns the new object.
template <class T>
class Singleton {
 public:
  static T& Instance() {
    if (!instance_) {
      T* created = new T();
      instance_ = created;
      SingletonRegistry::Add(TypeName(), [created] {
        if (instance_ == created) instance_ = nullptr;
        delete created;
      });
      static_cast<Singleton<T>*>(created)->Init();
    }
    return *instance_;
  }
  static bool Exists() { return instance_ != nullptr; }

  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

 protected:
  Singleton() = default;
  virtual ~Singleton() = default;
  virtual void Init() {}

 private:
  static std::string TypeName() { return typeid(T).name(); }
  static inline T* instance_ = nullptr;
};

}  // namespace tt
