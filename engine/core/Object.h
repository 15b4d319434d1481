#pragma once
// Weak handles: every engine object owns a slot (index + generation) in one table,
// so a Ref to a destroyed object reads null instead of dangling.
#include <cstdint>

namespace tt {

struct ObjectId {
  uint32_t index = 0;  // 0 is never a live slot
  uint32_t generation = 0;
  constexpr bool operator==(const ObjectId&) const = default;
  constexpr bool IsNull() const { return index == 0; }
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ObjectId Id() const { return id_; }
  // The live object behind an id, or nullptr once it is gone.
  static Object* Lookup(ObjectId id);
  static std::size_t LiveCount();

 private:
  ObjectId id_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : id_(p ? static_cast<const Object*>(p)->Id() : ObjectId{}) {}
  T* Get() const { return id_.IsNull() ? nullptr : static_cast<T*>(Object::Lookup(id_)); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return id_ == o.id_; }
  bool operator==(const T* p) const { return Get() == p; }
  ObjectId Id() const { return id_; }
  void Reset() { id_ = {}; }

 private:
  ObjectId id_;
};

}  // namespace tt
