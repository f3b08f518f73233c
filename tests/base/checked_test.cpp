/*
 * Checks that an arithmetic result which cannot stand is turned into the matching exception, and
 * that the exceptions carry their names, texts and bases. The first test runs each operation
 * through ErrorOf, which gives the error as text, or an empty string, and looks at the value only
 * when nothing was thrown. The second throws the classes one by one and catches them through their
 * common base, Exception.
 */
#include "base/checked.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <typeinfo>

#include "tests/support/error_of.h"

namespace integrale {
namespace {

using testing::ErrorOf;
using testing::kInvalidOp;
using testing::kOverflow;
using testing::kZeroDivide;

// Neighbouring values near kMax lie far more than 1 apart, so kMax + 1 rounds back to kMax and
// must not count as an overflow.
constexpr Real kMax = std::numeric_limits<Real>::max();
// The smallest positive value: a quarter of it rounds to zero, yet over zero it is still a
// non-zero dividend.
constexpr Real kTrueMin = std::numeric_limits<Real>::denorm_min();

struct OperationCase {
  std::string name;
  std::function<Real()> operation;
  std::optional<Real> value;  // expected value, or none when an error is expected
  const char* error;          // "" for a value
};

TEST(CheckedOperations, GiveTheValueOrTheTrapOfTheirResult) {
  const OperationCase cases[] = {
      {"sum beyond the range", [] { return Add(kMax, kMax); }, {}, kOverflow},
      {"difference beyond the range", [] { return Sub(-kMax, kMax); }, {}, kOverflow},
      {"product beyond the range", [] { return Mul(kMax, 2.0L); }, {}, kOverflow},
      {"quotient beyond the range", [] { return Div(kMax, 0.5L); }, {}, kOverflow},
      {"non-zero over zero", [] { return Div(1.0L, 0.0L); }, {}, kZeroDivide},
      {"negative over negative zero", [] { return Div(-1.0L, -0.0L); }, {}, kZeroDivide},
      {"subnormal over zero", [] { return Div(kTrueMin, 0.0L); }, {}, kZeroDivide},
      {"zero over zero", [] { return Div(0.0L, 0.0L); }, {}, kInvalidOp},
      {"square root of a negative", [] { return Checked(std::sqrt(-1.0L)); }, {}, kInvalidOp},
      {"underflow to zero is quiet", [] { return Mul(kTrueMin, 0.25L); }, 0.0L, ""},
      {"underflow to negative zero", [] { return Mul(-kTrueMin, 0.25L); }, -0.0L, ""},
      {"subnormal result is quiet", [] { return Div(0x1p-16382L, 4.0L); }, 0x1p-16384L, ""},
      {"largest finite is no overflow", [] { return Add(kMax, 1.0L); }, kMax, ""},
  };
  for (const OperationCase& c : cases) {
    Real got = 0;
    const std::string error = ErrorOf([&] { got = c.operation(); });
    EXPECT_EQ(c.error, error) << c.name;
    // After an error got still holds its initial 0, so it is compared only when a value was both
    // expected and returned.
    if (c.value && error.empty()) {
      EXPECT_EQ(*c.value, got) << c.name;
      // Zero and negative zero compare equal; only the sign bit shows that -kTrueMin * 0.25 gave
      // -0.
      EXPECT_EQ(std::signbit(*c.value), std::signbit(got)) << c.name;
    }
  }
}

TEST(ErrorClasses, CarryTheirMessagesNamesAndBases) {
  struct Row {
    std::function<void()> raise;
    const char* class_name;
    const char* message;
    bool math_error;
  };
  const Row rows[] = {
      {[] { throw EInvalidOp(); }, "EInvalidOp", "Invalid floating point operation", true},
      {[] { throw EZeroDivide(); }, "EZeroDivide", "Floating point division by zero", true},
      {[] { throw EOverflow(); }, "EOverflow", "Floating point overflow", true},
      {[] { throw EConvertError("'x' is not a valid integer value"); }, "EConvertError",
       "'x' is not a valid integer value", false},
      {[] { throw EOutOfMemory(); }, "EOutOfMemory", "Out of memory", false},
      {[] { throw EOutOfResources("Error creating window"); }, "EOutOfResources",
       "Error creating window", false},
  };
  for (const Row& row : rows) {
    try {
      row.raise();
      ADD_FAILURE() << row.class_name << " was not thrown";
    } catch (const Exception& e) {
      EXPECT_EQ(row.class_name, e.ClassName());
      EXPECT_EQ(row.message, e.Message()) << row.class_name;
      EXPECT_STREQ(row.message, e.what()) << row.class_name;
      // The cast succeeds only for EMathError and what derives from it, which separates the
      // arithmetic errors from the others.
      EXPECT_EQ(row.math_error, dynamic_cast<const EMathError*>(&e) != nullptr) << row.class_name;
    }
  }
  // A handler for EOutOfMemory must also catch EOutOfResources. The cast starts from Exception so
  // that the object's own type decides at run time.
  const EOutOfResources resources("Out of system resources");
  const Exception& as_exception = resources;
  EXPECT_NE(nullptr, dynamic_cast<const EOutOfMemory*>(&as_exception));
}

}  // namespace
}  // namespace integrale
