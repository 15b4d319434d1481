#pragma once
// An optional payload record for notices. Senders may equally pass a plain value (a
// GameProgress, an int) or nothing; receivers read the payload with NoticeCast.
#include <any>

#include "engine/core/Math.h"

namespace tt {

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  bool operator==(const Quaternion&) const = default;
};

class Notice {
 public:
  Notice() = default;
  Notice(bool b, int i, float f, Vec3 v, Quaternion q) : m_bool(b), m_int(i), m_float(f), m_Vector3(v), m_Quaternion(q) {}
  explicit Notice(bool b) : m_bool(b) {}
  explicit Notice(int i) : m_int(i) {}
  explicit Notice(float f) : m_float(f) {}
  explicit Notice(Vec3 v) : m_Vector3(v) {}
  explicit Notice(Quaternion q) : m_Quaternion(q) {}

  bool GetBool() const { return m_bool; }
  int GetInt() const { return m_int; }
  float GetFloat() const { return m_float; }
  Vec3 GetVector3() const { return m_Vector3; }
  Quaternion GetQuaternion() const { return m_Quaternion; }

  static const Notice TRUE;
  static const Notice FALSE;

 private:
  bool m_bool = false;
  int m_int = 0;
  float m_float = 0;
  Vec3 m_Vector3{};
  Quaternion m_Quaternion{};
};

// The payload as a T, or null when it holds something else (or nothing).
template <class T>
const T* NoticeCast(const std::any& payload) {
  return std::any_cast<T>(&payload);
}

}  // namespace tt
