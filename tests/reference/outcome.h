// The outcome of one computation, of the program or of the model: a value, or the trap that
// stopped it. Lets a check compare the two in one line, error class for error class.
#pragma once

#include <ostream>
#include <string>

#include "base/errors.h"
#include "tests/reference/x87_model.h"

namespace integrale::reference {

struct Outcome {
  long double value = 0;
  Trap trap = Trap::kNone;
};

template <class F>
Outcome OfProgram(F&& compute) {
  try {
    return {compute(), Trap::kNone};
  } catch (const EInvalidOp&) {
    return {0, Trap::kInvalidOp};
  } catch (const EZeroDivide&) {
    return {0, Trap::kZeroDivide};
  } catch (const EOverflow&) {
    return {0, Trap::kOverflow};
  }
}

template <class F>
Outcome OfModel(F&& compute) {
  try {
    return {compute().ToReal(), Trap::kNone};
  } catch (const Trapped& trapped) {
    return {0, trapped.trap};
  }
}

inline bool operator==(const Outcome& x, const Outcome& y) {
  return x.trap == y.trap && (x.trap != Trap::kNone || SameBits(x.value, y.value));
}

inline std::string Describe(const Outcome& outcome) {
  return outcome.trap == Trap::kNone ? BitsText(outcome.value) : TrapName(outcome.trap);
}

inline std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  return out << Describe(outcome);
}

}  // namespace integrale::reference
