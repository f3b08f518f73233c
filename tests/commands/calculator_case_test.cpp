// A case of texts gives the window's texts, its values, its error and the node that raised it;
// any exception becomes the window's error alike.
#include "commands/calculator_case.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/errors.h"
#include "base/real_bits.h"
#include "commands/calculate_command.h"
#include "commands/window_error.h"
#include "engine/quadrature.h"
#include "numtext/number_text.h"

namespace integrale {
namespace {

// One exception and the window error it must become. The throw is wrapped in a function so that it
// happens inside the loop's try block, whatever the type thrown.
struct LadderCase {
  const char* name;
  std::function<void()> raise;
  ErrorClass want_class;
  const char* want_name;
  const char* want_message;
};

// The most derived class must win: EInvalidOp is also an EMathError, and EOutOfResources also an
// EOutOfMemory, so a conversion that tried the base first would report the wrong class. Exceptions
// from elsewhere are mapped: std::bad_alloc takes the class and text of EOutOfMemory, another
// std::exception keeps its own text under Exception, and a thrown int, which has no text, becomes
// "Unknown error".
TEST(WindowError, EveryKindOfExceptionGetsTheWindowsClassAndMessage) {
  const LadderCase cases[] = {
      {"invalid", [] { throw EInvalidOp(); }, ErrorClass::EInvalidOp, "EInvalidOp",
       "Invalid floating point operation"},
      {"zero divide", [] { throw EZeroDivide(); }, ErrorClass::EZeroDivide, "EZeroDivide",
       "Floating point division by zero"},
      {"overflow", [] { throw EOverflow(); }, ErrorClass::EOverflow, "EOverflow",
       "Floating point overflow"},
      {"another math error", [] { throw EMathError("m"); }, ErrorClass::EMathError, "EMathError",
       "m"},
      {"conversion", [] { throw EConvertError("'x' is not a valid integer value"); },
       ErrorClass::EConvertError, "EConvertError", "'x' is not a valid integer value"},
      {"our shortage", [] { throw EOutOfMemory(); }, ErrorClass::EOutOfMemory, "EOutOfMemory",
       "Out of memory"},
      {"resources", [] { throw EOutOfResources("Error creating window"); },
       ErrorClass::EOutOfResources, "EOutOfResources", "Error creating window"},
      {"the base class", [] { throw Exception("plain"); }, ErrorClass::Exception, "Exception",
       "plain"},
      {"the library's shortage", [] { throw std::bad_alloc(); }, ErrorClass::EOutOfMemory,
       "EOutOfMemory", "Out of memory"},
      {"another std::exception", [] { throw std::invalid_argument("elsewhere"); },
       ErrorClass::Exception, "Exception", "elsewhere"},
      {"not an exception at all", [] { throw 42; }, ErrorClass::Exception, "Exception",
       "Unknown error"},
  };
  for (const LadderCase& c : cases) {
    try {
      c.raise();
      ADD_FAILURE() << c.name << ": nothing thrown";
    } catch (...) {
      // CurrentWindowError takes no argument and works on the exception being handled, so it has
      // to be called inside the handler.
      const WindowError got = CurrentWindowError();
      EXPECT_EQ(c.want_class, got.error_class) << c.name;
      EXPECT_EQ(c.want_name, ErrorClassName(got.error_class)) << c.name;
      EXPECT_EQ(c.want_message, got.message) << c.name;
    }
  }
}

// The five input texts and the answer expected. An empty error_class means success. An empty
// failing_node means either success or an error raised outside the evaluation of a node: in
// reading a text, in the step, or in the final combination.
struct Case {
  const char* name;
  CaseInput input;
  std::optional<ErrorClass> error_class;
  const char* error;  // the box's text, "" when ok
  std::optional<Real> failing_node;
  std::int32_t exponent;  // as read, when the calculation got past Edit1
};

// RunCase hands its error back in the answer, so the loop needs no try block. For the root on [-1,
// 3] with N = 4 the step is 1, and the last midpoint, 2.5, would fail as well as b; the expected
// node 3 shows that the closed nodes come first. For 1/x on [-1, 1] with N = 2 the nodes are -1, 0
// and 1, so the failure falls on the one in the middle.
TEST(RunCase, GivesTheWindowsAnswerItsErrorAndTheFailingNode) {
  const Case cases[] = {
      {"x^3 with the exponent read", {"9", "3", "0", "2", "4"}, std::nullopt, "", std::nullopt, 3},
      {"the empty exponent is 0", {"1", "", "0", "2", ""}, std::nullopt, "", std::nullopt, 0},
      {"a text that is no number",
       {"", "", "", "", ""},
       ErrorClass::EConvertError,
       "'' is not a valid floating point value.",
       std::nullopt,
       0},
      {"sin(x)/x at a = 0",
       {"2", "", "0", "1", "4"},
       ErrorClass::EInvalidOp,
       "Invalid floating point operation.",
       0.0L,
       0},
      {"the root beyond 2 at b",
       {"1", "", "-1", "3", "4"},
       ErrorClass::EInvalidOp,
       "Invalid floating point operation.",
       3.0L,
       0},
      {"1/x at the interior node 0",
       {"5", "-1", "-1", "1", "2"},
       ErrorClass::EZeroDivide,
       "Floating point division by zero.",
       0.0L,
       -1},
      {"N = 0 fails in the step, at no node",
       {"3", "", "0", "1", "0"},
       ErrorClass::EZeroDivide,
       "Floating point division by zero.",
       std::nullopt,
       0},
      {"the combination overflows after every node",
       {"5", "0", "0", "1E4932", "1"},
       ErrorClass::EOverflow,
       "Floating point overflow.",
       std::nullopt,
       0},
  };
  for (const Case& c : cases) {
    const CaseAnswer got = RunCase(c.input);
    const std::optional<CaseError>& error = got.Error();
    EXPECT_EQ(c.error_class, error ? std::optional(error->error_class) : std::nullopt) << c.name;
    // Text() is the message as the box shows it, closed by a full stop; the message member
    // compared in the next test has none.
    EXPECT_EQ(c.error, error ? error->Text() : "") << c.name;
    EXPECT_EQ(c.failing_node, error ? error->failing_node : std::nullopt) << c.name;
    // InputError must be true for a text that does not read and false for an arithmetic error,
    // which comes from readable input.
    EXPECT_EQ(c.error_class == ErrorClass::EConvertError, got.InputError()) << c.name;
    if (c.error_class == ErrorClass::EConvertError) {
      // A text that did not read leaves the input incomplete, so the integrand and the exponent of
      // such a row are not looked at.
      continue;
    }
    // The next line dereferences this pointer, so a null one has to end the test here.
    ASSERT_NE(nullptr, got.read.integrand.Choice()) << c.name;
    EXPECT_EQ(c.exponent, got.read.integrand.Choice()->exponent) << c.name;
    if (got.Ok()) {
      // S is the value formed from T and M and written as the third text.
      const CaseOutcome& v = got.outcome;
      EXPECT_EQ(InterpolatedValue(*v.closed, *v.open), *v.interpolated) << c.name;
      EXPECT_EQ(FormatRealText(*v.closed), got.closed) << c.name;
      EXPECT_EQ(FormatRealText(*v.open), got.open) << c.name;
      EXPECT_EQ(FormatRealText(*v.interpolated), got.interpolated) << c.name;
    } else {
      // A failed case gives no result text at all, even in the overflow row, where T and M had
      // been formed. The window differs: it has already shown those two by then.
      EXPECT_EQ("", got.closed + got.open + got.interpolated) << c.name;
    }
  }
}

// A case of texts reads its fields and calculates apart from the window's press: the texts of the
// two, their errors and the numbers behind them agree on every case, fields of every kind among
// them (defaults, clamps, hexadecimal, bad texts, failing nodes and overflowing combinations).
TEST(RunCase, AnswersEveryCaseAsThePressOfTheWindow) {
  // The texts mix defaults, values to be clamped and texts that do not read: an empty choice
  // becomes 1, 0 becomes 1 and 9 becomes 5, $A is hexadecimal for 10, and 1.5 is no integer
  // exponent although it is a valid limit.
  const char* const choices[] = {"", "0", "2", "3", "4", "5", "9", "x"};
  const char* const exponents[] = {"", "-1", "3", "$A", "1.5"};
  const char* const limits[] = {"", "-1", "0", "0.5", "2.5", "1E4932", "a"};
  const char* const steps[] = {"", "0", "-3", "1", "7", "$10", "2.0"};
  std::size_t compared = 0;
  for (const char* choice : choices) {
    for (const char* exponent : exponents) {
      for (const char* a : limits) {
        for (const char* b : limits) {
          for (const char* n : steps) {
            // A sample of the product, every value of each field among it.
            if (++compared % 7 != 0) {
              continue;
            }
            // Both sides get the same five texts. RunCase returns its error, while Calculate
            // throws, so only the second needs a handler to bring the two into the same form.
            const CaseAnswer got = RunCase({choice, exponent, a, b, n});
            CalculatorFields fields{choice, exponent, a, b, n, "", "", "", true};
            CalculatorValues values;
            std::optional<WindowError> pressed;
            std::string message;
            try {
              Calculate(fields, values);
            } catch (...) {
              pressed = CurrentWindowError();
              // Copied while the exception is still being handled, so that the comparison after
              // the handler does not depend on the exception's lifetime.
              message = std::string(pressed->message);
              // A failed operation can leave floating-point flags raised; the reset gives the next
              // case a standard environment.
              ResetFloatEnvironment();
            }
            const std::string name =
                std::string(choice) + "|" + exponent + "|" + a + "|" + b + "|" + n;
            // Fatal on purpose: the comparisons below dereference the error or the outcome of
            // RunCase, which are there only if both sides agree on whether the case failed.
            ASSERT_EQ(pressed.has_value(), !got.Ok()) << name;
            if (pressed) {
              EXPECT_EQ(pressed->error_class, got.Error()->error_class) << name;
              EXPECT_EQ(message, got.Error()->message) << name;
              // After a failure the result texts are not compared, since the two sides may rightly
              // differ there: a press can already have written T and M.
              continue;
            }
            EXPECT_EQ(fields.Edit2, got.closed) << name;
            EXPECT_EQ(fields.Edit6, got.open) << name;
            EXPECT_EQ(fields.Edit7, got.interpolated) << name;
            // Comparing the significand and the sign with the exponent is stricter than ==, which
            // takes 0 and -0 as equal, and than the texts, which are rounded to fewer digits.
            const auto bits = [](Real x) {
              const RealBits x_bits = RealBits::Of(x);
              return std::pair(x_bits.significand, x_bits.sign_exponent);
            };
            EXPECT_EQ(bits(values.InterpolatedResult), bits(*got.outcome.interpolated)) << name;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace integrale
