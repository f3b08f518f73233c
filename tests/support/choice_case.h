// A case of one of the five choices on numbers, as the tests write them: {choice, exponent, a, b,
// N}.
#pragma once

#include <cstdint>

#include "base/real.h"
#include "commands/case_calculation.h"

namespace integrale {

inline CaseValues ChoiceCase(std::int32_t choice, std::int32_t exponent, Real a, Real b,
                             std::int32_t steps) {
  return {CaseIntegrand::OfChoice(choice, exponent), a, b, steps};
}

}  // namespace integrale
