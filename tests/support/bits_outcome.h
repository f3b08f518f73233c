// The value or the error of one call, comparable bit for bit in one check.
#pragma once

#include <cstdint>
#include <string>

#include "base/real.h"
#include "base/real_bits.h"
#include "tests/support/error_of.h"

namespace integrale::testing {

struct Outcome {
  std::string error;  // as ErrorOf gives it; "" for a value
  std::uint64_t significand = 0;
  std::uint16_t sign_exponent = 0;
  bool operator==(const Outcome&) const = default;
};

template <class F>
Outcome OutcomeOf(F call) {
  Outcome outcome;
  Real r = 0;
  outcome.error = ErrorOf([&] { r = call(); });
  if (outcome.error.empty()) {
    const RealBits bits = RealBits::Of(r);
    outcome.significand = bits.significand;
    outcome.sign_exponent = bits.sign_exponent;
  }
  return outcome;
}

}  // namespace integrale::testing
