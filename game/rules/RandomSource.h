#pragma once
// The draws the rules make, handed in by the caller: the game passes its one generator,
// the tools their own seeded ones. The rules keep no generator of their own.
namespace tt::rules {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Uniform in [min, maxExclusive); min when the range is empty.
  virtual int Range(int min, int maxExclusive) = 0;
};

}  // namespace tt::rules
