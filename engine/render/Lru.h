#pragma once
// A least-recently-used cache with a byte budget, for the backends' pixel caches.
#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace tt {

template <class K, class V, class Hash = std::hash<K>>
class LruCache {
 public:
  using Evict = std::function<void(V&)>;
  explicit LruCache(size_t capacityBytes, Evict onEvict = {}) : cap_(capacityBytes), onEvict_(std::move(onEvict)) {}
  ~LruCache() { Clear(); }
  LruCache(const LruCache&) = delete;
  LruCache& operator=(const LruCache&) = delete;

  // The cached value, now the most recently used; nullptr when absent.
  V* Find(const K& key) {
    auto it = map_.find(key);
    if (it == map_.end()) return nullptr;
    items_.splice(items_.begin(), items_, it->second);
    return &it->second->value;
  }
  // Adds (or replaces) a value, then drops the least recently used entries while the
  // budget is exceeded; the new entry itself always stays.
  V& Insert(const K& key, V value, size_t bytes) {
    Erase(key);
    items_.push_front(Item{key, std::move(value), bytes});
    map_[key] = items_.begin();
    bytes_ += bytes;
    while (bytes_ > cap_ && items_.size() > 1) DropBack();
    return items_.front().value;
  }
  void Erase(const K& key) {
    auto it = map_.find(key);
    if (it == map_.end()) return;
    bytes_ -= it->second->bytes;
    if (onEvict_) onEvict_(it->second->value);
    items_.erase(it->second);
    map_.erase(it);
  }
  void Clear() {
    while (!items_.empty()) DropBack();
  }
  void SetCapacity(size_t bytes) {
    cap_ = bytes;
    while (bytes_ > cap_ && !items_.empty()) DropBack();
  }
  size_t bytes() const { return bytes_; }
  size_t size() const { return items_.size(); }
  size_t capacity() const { return cap_; }

 private:
  struct Item {
    K key;
    V value;
    size_t bytes;
  };
  void DropBack() {
    Item& it = items_.back();
    bytes_ -= it.bytes;
    if (onEvict_) onEvict_(it.value);
    map_.erase(it.key);
    items_.pop_back();
  }
  size_t cap_;
  size_t bytes_ = 0;
  Evict onEvict_;
  std::list<Item> items_;
  std::unordered_map<K, typename std::list<Item>::iterator, Hash> map_;
};

// Boost-style hash mixing for composite keys.
inline void HashMix(size_t& seed, size_t v) { seed ^= v + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2); }

}  // namespace tt
