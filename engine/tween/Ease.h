#pragma once
// The standard eases by name, and their curves.
#include <optional>
#include <string_view>

namespace tt {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// "OutQuad" -> Ease::OutQuad (case-insensitive); unknown names give nullopt.
std::optional<Ease> EaseFromName(std::string_view name);
const char* EaseName(Ease e);
// Eased progress for t in [0, 1]; exactly 0 at t <= 0 and exactly 1 at t >= 1.
float Evaluate(Ease e, float t);

}  // namespace tt
