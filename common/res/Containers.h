#pragma once
// Small generic containers of the framework: a pool of reusable objects, a pool of
// lists built on it, and a two-level dictionary.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/log/Log.h"

namespace tt {

// Reusable objects kept on a stack of free ones. onGet runs on every object handed out,
// onRelease on every object given back.
template <class T>
class StackPool {
 public:
  using Action = std::function<void(T&)>;
  explicit StackPool(Action onGet = {}, Action onRelease = {}) : onGet_(std::move(onGet)), onRelease_(std::move(onRelease)) {}

  std::unique_ptr<T> Get() {
    std::unique_ptr<T> obj;
    if (stack_.empty()) {
      obj = std::make_unique<T>();
      ++countAll_;
    } else {
      obj = std::move(stack_.back());
      stack_.pop_back();
    }
    if (onGet_) onGet_(*obj);
    return obj;
  }

  // An object already given back is refused with an error (it would be handed out twice).
  void Release(std::unique_ptr<T> obj) {
    if (!obj) return;
    for (const auto& s : stack_)
      if (s.get() == obj.get()) {
        log::Error("StackPool: an object was released to the pool twice");
        obj.release();  // still owned by the stack
        return;
      }
    if (onRelease_) onRelease_(*obj);
    stack_.push_back(std::move(obj));
  }

  int countAll() const { return countAll_; }
  int countInactive() const { return static_cast<int>(stack_.size()); }
  int countActive() const { return countAll_ - countInactive(); }

 private:
  std::vector<std::unique_ptr<T>> stack_;
  int countAll_ = 0;
  Action onGet_, onRelease_;
};

// Lists for temporary use; a released list comes back empty.
template <class T>
class ListPool {
 public:
  static std::unique_ptr<std::vector<T>> Get() { return Pool().Get(); }
  static void Release(std::unique_ptr<std::vector<T>> list) { Pool().Release(std::move(list)); }
  static StackPool<std::vector<T>>& Pool() {
    static StackPool<std::vector<T>> pool({}, [](std::vector<T>& l) { l.clear(); });
    return pool;
  }
};

// First key to an inner dictionary from second key to value. Indexing by the first key
// creates the inner dictionary on demand.
template <class K1, class K2, class V>
class MultiKeyDictionary {
 public:
  using Inner = std::map<K2, V>;

  Inner& operator[](const K1& first) { return map_[first]; }
  bool ContainsKey(const K1& first) const { return map_.count(first) != 0; }
  bool ContainsKey(const K1& first, const K2& second) const {
    auto it = map_.find(first);
    return it != map_.end() && it->second.count(second) != 0;
  }
  // The value, or null when either key is absent.
  const V* TryGetValue(const K1& first, const K2& second) const {
    auto it = map_.find(first);
    if (it == map_.end()) return nullptr;
    auto in = it->second.find(second);
    return in == it->second.end() ? nullptr : &in->second;
  }
  V* TryGetValue(const K1& first, const K2& second) {
    return const_cast<V*>(static_cast<const MultiKeyDictionary&>(*this).TryGetValue(first, second));
  }
  bool Remove(const K1& first) { return map_.erase(first) != 0; }
  bool Remove(const K1& first, const K2& second) {
    auto it = map_.find(first);
    return it != map_.end() && it->second.erase(second) != 0;
  }
  void Clear() { map_.clear(); }
  size_t Count() const { return map_.size(); }
  auto begin() { return map_.begin(); }
  auto end() { return map_.end(); }
  auto begin() const { return map_.begin(); }
  auto end() const { return map_.end(); }

 private:
  std::map<K1, Inner> map_;
};

}  // namespace tt
