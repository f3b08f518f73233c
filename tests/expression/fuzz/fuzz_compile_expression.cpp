// CompileExpression on any bytes: it compiles or throws EExpressionError, nothing else, and
// leaves the floating-point unit clean. A program it compiles runs at a few abscissae in both
// arithmetic modes: checked it gives a finite value or one of the three arithmetic errors, and
// unchecked the same bits wherever checked gives a value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/arithmetic.h"
#include "base/errors.h"
#include "base/real.h"
#include "base/utf8.h"
#include "engine/expression_kernel.h"
#include "engine/power.h"
#include "expression/compile_expression.h"
#include "expression/expression_error.h"
#include "tests/numtext/fuzz/fuzz_check.h"

namespace {

using namespace integrale;

// Programs whose x^n may multiply a base close to 1 billions of times are compiled, not run:
// their time says nothing about the compiler.
bool QuickToRun(const ExpressionProgram& program) {
  for (const Step& step : program.Steps()) {
    if (step.operation == Operation::kIntegerPower && FactorCount(step.exponent) > 100000) {
      return false;
    }
  }
  return true;
}

void CheckBothModes(const ExpressionProgram& program, Real x) {
  const ExpressionKernel kernel{&program};
  Real checked = 0;
  bool failed = false;
  try {
    checked = kernel.At<CheckedArithmetic>(x);
    fuzz::Require(std::isfinite(checked), "a checked value is finite");
  } catch (const EMathError&) {
    failed = true;
  }
  ResetFloatEnvironment();
  const Real unchecked = kernel.At<UncheckedArithmetic>(x);
  if (!failed) {
    fuzz::Require(std::memcmp(&checked, &unchecked, 10) == 0, "unchecked gives checked bits");
  }
  ResetFloatEnvironment();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ResetFloatEnvironment();
  try {
    const ExpressionProgram program = CompileExpression(text);
    fuzz::RequireStandardFloatEnvironment("CompileExpression leaves the unit clean");
    if (QuickToRun(program)) {
      for (const Real x : {0.0L, 0.5L, -1.75L, 3E300L}) {
        CheckBothModes(program, x);
      }
    }
  } catch (const EExpressionError& e) {
    fuzz::Require(e.Error().position >= 1 && e.Error().position <= kMaxExpressionBytes + 1,
                  "the position lies in the text or just after it");
    fuzz::Require(e.Error().fault == ExpressionFault::kTooLong ||
                      e.Error().position <= CountCharacters(text, text.size()) + 1,
                  "the position counts characters");
    fuzz::RequireStandardFloatEnvironment("a refused text leaves the unit clean");
  }
  return 0;
}
