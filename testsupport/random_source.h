// Reproducible random numbers for tests that make their own inputs from a seed.
#pragma once

#include <random>

#include "platform/types.h"

class RandomSource {
 public:
  explicit RandomSource(u32 seed) : rng_(seed) {}
  // 0 to n - 1.
  unsigned Below(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(rng_); }
  u8 Byte() { return static_cast<u8>(Below(256)); }

 private:
  std::mt19937 rng_;
};
