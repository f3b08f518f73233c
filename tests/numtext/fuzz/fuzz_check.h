// What every fuzz input must leave behind: the floating-point unit as the caller set it, with
// clear flags. A broken promise stops the fuzzer at once with the input that broke it.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "base/real.h"

namespace integrale::fuzz {

inline void Require(bool promise, const char* what) {
  if (!promise) {
    std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
    std::abort();
  }
}

inline void RequireStandardFloatEnvironment(const char* after) {
  Require(FloatEnvironmentIsStandard(), after);
}

}  // namespace integrale::fuzz
