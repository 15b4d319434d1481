/*
 * Maps progress from 0 to 1 onto easing curves and converts between eases and their names.
 * Evaluate settles both ends itself and hands EvalD only values strictly between 0 and 1; EvalD
 * works in double and leaves the power curves to Poly. Names are looked up by position in one
 * table, so its order has to match the enum's.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>


namespace tt {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Too few names would leave null pointers at the end, which EaseFromName could not turn into a
// string_view.
constexpr const char* kEaseNames[kEaseCount] = {
    "Linear",    "InSine",    "OutSine",    "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",  "InOutCubic", "InQuart",      "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",    "OutExpo",      "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InElastic", "OutElastic", "InOutElastic", "InBack",    "OutBack",    "InOutBack",
    "InBounce",  "OutBounce", "InOutBounce",
};

// Four parabolas joined where each reaches 1. As n = d * d, the first gets there at t = 1 / d; the
// later ones are shifted to dip to 0.75, 0.9375 and 0.984375, and the last ends at 1 for t = 1.
double OutBounce(double t) {
  constexpr double n = 7.5625, d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

// t^p for the polynomial families; In, Out and InOut share it.
double PowIn(double t, int p) {
  double r = t;
  for (int i = 1; i < p; ++i) r *= t;
  return r;
}

// kind 0 is In, 1 is Out (In mirrored) and anything else InOut, two half-size copies that meet at
// 0.5. For p = 2 and t = 0.25 they give 0.0625, 0.4375 and 0.125.
double Poly(int p, int kind, double t) {
  if (kind == 0) return PowIn(t, p);
  if (kind == 1) return 1 - PowIn(1 - t, p);
  return t < 0.5 ? PowIn(2 * t, p) / 2 : 1 - PowIn(2 - 2 * t, p) / 2;
}

double EvalD(Ease e, double t) {
  // c3 = c1 + 1 makes InBack end at c3 - c1 = 1. On the way it leaves [0, 1]: at t = 0.5 it is
  // about -0.088.
  constexpr double c1 = 1.70158, c2 = c1 * 1.525, c3 = c1 + 1;
  constexpr double c4 = 2 * kPi / 3, c5 = 2 * kPi / 4.5;
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return Poly(2, 0, t);
    case Ease::OutQuad: return Poly(2, 1, t);
    case Ease::InOutQuad: return Poly(2, 2, t);
    case Ease::InCubic: return Poly(3, 0, t);
    case Ease::OutCubic: return Poly(3, 1, t);
    case Ease::InOutCubic: return Poly(3, 2, t);
    case Ease::InQuart: return Poly(4, 0, t);
    case Ease::OutQuart: return Poly(4, 1, t);
    case Ease::InOutQuart: return Poly(4, 2, t);
    case Ease::InQuint: return Poly(5, 0, t);
    case Ease::OutQuint: return Poly(5, 1, t);
    case Ease::InOutQuint: return Poly(5, 2, t);
    // At t = 0 this formula would give 2^-10, about 0.001, so the exact 0 comes from Evaluate's
    // end case.
    case Ease::InExpo: return std::pow(2.0, 10 * t - 10);
    case Ease::OutExpo: return 1 - std::pow(2.0, -10 * t);
    case Ease::InOutExpo:
      return t < 0.5 ? std::pow(2.0, 20 * t - 10) / 2 : (2 - std::pow(2.0, -20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t)) + 1) / 2;
    case Ease::InElastic: return -std::pow(2.0, 10 * t - 10) * std::sin((10 * t - 10.75) * c4);
    case Ease::OutElastic: return std::pow(2.0, -10 * t) * std::sin((10 * t - 0.75) * c4) + 1;
    case Ease::InOutElastic:
      return t < 0.5 ? -(std::pow(2.0, 20 * t - 10) * std::sin((20 * t - 11.125) * c5)) / 2
                     : std::pow(2.0, -20 * t + 10) * std::sin((20 * t - 11.125) * c5) / 2 + 1;
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2);
    case Ease::InOutBack:
      return t < 0.5 ? (std::pow(2 * t, 2) * ((c2 + 1) * 2 * t - c2)) / 2
                     : (std::pow(2 * t - 2, 2) * ((c2 + 1) * (2 * t - 2) + c2) + 2) / 2;
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    // Each half runs a whole bounce at double speed: t = 0.25 gives (1 - OutBounce(0.5)) / 2 = (1
    // - 0.765625) / 2, about 0.117.
    case Ease::InOutBounce: return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // A value outside the enum eases linearly, matching the "Linear" that EaseName returns for it.
  return t;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter because std::tolower is undefined for negative values other than EOF, which a
  // plain char may hold.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

std::optional<Ease> EaseFromName(std::string_view name) {
  for (int i = 0; i < kEaseCount; ++i)
    if (EqualsIgnoreCase(name, kEaseNames[i])) return static_cast<Ease>(i);
  return std::nullopt;
}

const char* EaseName(Ease e) {
  int i = static_cast<int>(e);
  return i >= 0 && i < kEaseCount ? kEaseNames[i] : "Linear";
}

float Evaluate(Ease e, float t) {
  if (!(t > 0)) return 0;  // NaN too
  if (t >= 1) return 1;
  return static_cast<float>(EvalD(e, t));
}

}  // namespace tt
