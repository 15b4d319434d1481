#include "game/board/Utils.h"


namespace tt {

std::vector<int> Utils::DivideGroupsPre3(int allCount, int group) {
  if (group <= 0) return {};
  int base = allCount / (3 * group) * 3;
  std::vector<int> out(static_cast<std::size_t>(group), base);
  int rest = allCount - base * group;
  if (rest > 2)
    for (int i = 0; i < rest / 3 && i < group; ++i) out[static_cast<std::size_t>(i)] += 3;
  return out;
}

int Utils::GetRandomByWeights(const std::vector<int>& weights) {
  long long sum = 0;
  for (int w : weights) sum += w;
  long long r = static_cast<long long>(Random::Value() * static_cast<float>(sum));
  long long run = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    run += weights[i];
    if (run > r) return static_cast<int>(i);
  }
  return 0;
}

}  // namespace tt
