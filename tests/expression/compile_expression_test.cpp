// Expression texts: their faults with what and where, the steps they compile to (the integer
// exponents above all), their values against the library's functions and their traps.
#include "expression/compile_expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "base/arithmetic.h"
#include "base/real.h"
#include "engine/expression_kernel.h"
#include "expression/expression_error.h"
#include "expression/expression_names.h"
#include "tests/support/error_of.h"

namespace integrale {

// How a failing check shows an error.
void PrintTo(const ExpressionError& error, std::ostream* out) {
  *out << ExpressionErrorText(error) << " [" << error.token << "]";
}

namespace {

using testing::ErrorOf;
using testing::kInvalidOp;
using testing::kOverflow;
using testing::kZeroDivide;

// Compiles a text that must be refused and returns its error, checking on the way that the
// exception's message is the one ExpressionErrorText writes for that error.
ExpressionError FaultOf(const std::string& text) {
  try {
    CompileExpression(text);
  } catch (const EExpressionError& e) {
    EXPECT_EQ(ExpressionErrorText(e.Error()), e.Message()) << text;
    return e.Error();
  }
  // ADD_FAILURE records the failure without leaving the function, so a value must still be
  // returned and the caller's loop goes on to its next text.
  ADD_FAILURE() << "accepted: " << text;
  return {};
}

// Positions start at 1 and count characters, not bytes: in "sqrt(π*x" the missing parenthesis is
// at 9, though the text already has 9 bytes. What is missing at the end is placed just past the
// last character, trailing spaces included, so "2 + " gives 5.
TEST(CompileExpression, SaysWhatIsWrongAndWhere) {
  struct Case {
    std::string text;
    ExpressionError error;
  };
  using F = ExpressionFault;
  // The parenthesis of a function counts towards the nesting limit: in the row with "sqrt(" and
  // 200 more, the one of sqrt is the first, at position 5, and the 201st is at 205. For a function
  // without its parenthesis the position is where "(" was expected, but the token is the
  // function's name.
  const Case cases[] = {
      {"", {F::kEmpty, 1, ""}},
      {"   ", {F::kEmpty, 1, ""}},
      {"sqrt(x", {F::kMissingClosing, 7, ""}},
      {"((x)", {F::kMissingClosing, 5, ""}},
      {"x)", {F::kUnexpectedClosing, 2, ""}},
      {"sin(x))", {F::kUnexpectedClosing, 7, ""}},
      {"2+", {F::kMissingOperand, 3, ""}},
      {"2 + ", {F::kMissingOperand, 5, ""}},
      {"*x", {F::kMissingOperand, 1, ""}},
      {"x*/x", {F::kMissingOperand, 3, ""}},
      {"()", {F::kMissingOperand, 2, ""}},
      {"sin()", {F::kMissingOperand, 5, ""}},
      {"x^", {F::kMissingOperand, 3, ""}},
      {"2x", {F::kMissingOperator, 2, ""}},
      {"x (x)", {F::kMissingOperator, 3, ""}},
      {"pi(2)", {F::kMissingOperator, 3, ""}},
      {"2 3", {F::kMissingOperator, 3, ""}},
      {"y+1", {F::kUnknownName, 1, "y"}},
      {"Sin(x)", {F::kUnknownName, 1, "Sin"}},
      {"SEN(x)", {F::kUnknownName, 1, "SEN"}},  // the window's names as it writes them only
      {"Arctang(x)", {F::kUnknownName, 1, "Arctang"}},
      {"x*LOG(x)", {F::kUnknownName, 3, "LOG"}},
      {"Sqrt x", {F::kMissingOpening, 6, "Sqrt"}},
      {"x2", {F::kUnknownName, 1, "x2"}},
      {"2*ee", {F::kUnknownName, 3, "ee"}},
      {"sin x", {F::kMissingOpening, 5, "sin"}},
      {"sqrt", {F::kMissingOpening, 5, "sqrt"}},
      {"x % 2", {F::kUnknownCharacter, 3, "%"}},
      {"x,5", {F::kUnknownCharacter, 2, ","}},
      {"x\t", {F::kUnknownCharacter, 2, "\t"}},
      {"x\xC3\xA9", {F::kUnknownCharacter, 2, "\xC3\xA9"}},         // é, whole
      {"\xCF\x80\xC3\xA9", {F::kUnknownCharacter, 2, "\xC3\xA9"}},  // positions in characters
      {"x\xCF", {F::kUnknownCharacter, 2, "\xCF"}},  // a lead byte without its continuation
      {"x\xE2\x88", {F::kUnknownCharacter, 2, "\xE2"}},
      {"x\xC0\xAF", {F::kUnknownCharacter, 2, "\xC0"}},                          // an overlong "/"
      {"x\xED\xA0\x80", {F::kUnknownCharacter, 2, "\xED"}},                      // a surrogate
      {"\xEF\xBB\xBFx\xEF\xBB\xBF", {F::kUnknownCharacter, 2, "\xEF\xBB\xBF"}},  // mid-text mark
      {"sqrt(\xCF\x80*x", {F::kMissingClosing, 9, ""}},
      {"\xCF\x80\xCF\x80", {F::kMissingOperator, 2, ""}},
      {"x\xC2\xB2\xC2\xB3", {F::kMissingOperator, 3, ""}},  // x²³ looks like x^23
      {"\xC2\xB2", {F::kMissingOperand, 1, ""}},
      {"x^\xC2\xB2", {F::kMissingOperand, 3, ""}},
      {"x+.", {F::kInvalidNumber, 3, "."}},
      {"sin(.)", {F::kInvalidNumber, 5, "."}},
      {".e5", {F::kInvalidNumber, 1, ".e5"}},
      {"x\xE2\x88\x92", {F::kMissingOperand, 3, ""}},  // x−
      {"1E5000*x", {F::kInvalidNumber, 1, "1E5000"}},
      {"1..2", {F::kMissingOperator, 3, ""}},  // "1." and ".2", as the window reads them
      {std::string(201, '(') + "x" + std::string(201, ')'), {F::kTooDeep, 201, ""}},
      {"sqrt(" + std::string(200, '(') + "x" + std::string(201, ')'), {F::kTooDeep, 205, ""}},
      {"x+" + std::string(4095, ' '), {F::kTooLong, 4097, ""}},
  };
  for (const Case& c : cases) {
    // Only the first 40 bytes label a failure, since some rows are built from hundreds or
    // thousands of characters.
    EXPECT_EQ(c.error, FaultOf(c.text)) << c.text.substr(0, 40);
  }
}

// Compares whole messages, since the user reads them as they are. The empty and the overlong text
// are reported without a position, the others with one. A visible foreign character appears as
// itself with its code point, an invisible one as escaped bytes with its code point, and a byte
// that is not valid UTF-8, such as \xFF, as the escaped byte alone.
TEST(CompileExpression, WritesTheFaultAsTheToolShowsIt) {
  const std::pair<std::string, std::string> cases[] = {
      {"sqrt(x", "espressione non valida: manca «)» alla posizione 7"},
      {"", "espressione non valida: testo vuoto"},
      {std::string(4097, 'x'), "espressione non valida: più di 4096 byte"},
      {std::string(201, '(') + "x",
       "espressione non valida: più di 200 parentesi annidate alla "
       "posizione 201"},
      {"sen(x)/y", "espressione non valida: nome sconosciuto «y» alla posizione 8"},
      {"x\xFF", "espressione non valida: carattere non ammesso «\\xFF» alla posizione 2"},
      {"x+\xC3\xA9",
       "espressione non valida: carattere non ammesso «\xC3\xA9» (U+00E9) alla posizione 3"},
      // Invisible characters by their bytes, so that the message shows where they are.
      {"x\xE2\x80\xAEx",
       "espressione non valida: carattere non ammesso «\\xE2\\x80\\xAE» (U+202E) alla "
       "posizione 2"},
      {"x\xC2\xA0",
       "espressione non valida: carattere non ammesso «\\xC2\\xA0» (U+00A0) alla "
       "posizione 2"},
      {"x+.", "espressione non valida: numero non valido «.» alla posizione 3"},
      {"1E9999", "espressione non valida: numero non valido «1E9999» alla posizione 1"},
      {"x+", "espressione non valida: manca un operando alla posizione 3"},
      {"x x", "espressione non valida: manca un operatore alla posizione 3"},
      {"tg x", "espressione non valida: manca «(» dopo «tg» alla posizione 4"},
      {"x)", "espressione non valida: «)» senza «(» alla posizione 2"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(message, ExpressionErrorText(FaultOf(text))) << text;
  }
}

TEST(CompileExpression, AcceptsTheDeepestNestingAndTheLongestText) {
  // Exactly at the limit: one more parenthesis is the kTooDeep case of the fault table.
  EXPECT_NO_THROW(CompileExpression(std::string(200, '(') + "x" + std::string(200, ')')));
  std::string sum = "x";
  // Each turn adds two bytes to an odd length, so the sum stops at 4095 bytes with 2048 operands.
  while (sum.size() + 2 <= kMaxExpressionBytes) {
    sum += "+x";
  }
  const ExpressionProgram program = CompileExpression(sum);
  // Addition groups to the left, so each x is added as soon as it is pushed and two places suffice
  // for any length.
  EXPECT_EQ(2u, program.StackDepth());
  // A long chain of powers is a deep stack, not a deep recursion.
  std::string tower = "x";
  while (tower.size() + 2 <= kMaxExpressionBytes) {
    tower += "^x";
  }
  // Powers group to the right: every x is pushed before the first power is taken, so the depth
  // equals the number of operands, 4095/2 + 1 = 2048.
  EXPECT_EQ(tower.size() / 2 + 1, CompileExpression(tower).StackDepth());
}

// The steps, as operation letters: x, c(onstant), + - * / ^, n(egate), p (x^n), f(unction).
std::string Shape(const ExpressionProgram& program) {
  std::string shape;
  // The steps come in postfix order, operands before their operation: "x - 1" reads "xc-".
  for (const Step& step : program.Steps()) {
    // There is no default branch: an operation without a case here would add no letter and show up
    // only as a shape that is too short.
    switch (step.operation) {
      case Operation::kVariable:
        shape += 'x';
        break;
      case Operation::kConstant:
        shape += 'c';
        break;
      case Operation::kAdd:
        shape += '+';
        break;
      case Operation::kSubtract:
        shape += '-';
        break;
      case Operation::kMultiply:
        shape += '*';
        break;
      case Operation::kDivide:
        shape += '/';
        break;
      case Operation::kPower:
        shape += '^';
        break;
      case Operation::kNegate:
        shape += 'n';
        break;
      case Operation::kIntegerPower:
        // The exponent is part of the step, not a constant on the stack, so it is written after
        // the letter: "p-2" is one step.
        shape += 'p' + std::to_string(step.exponent);
        break;
      case Operation::kSqrt:
      case Operation::kSin:
      case Operation::kCos:
      case Operation::kTan:
      case Operation::kAsin:
      case Operation::kAcos:
      case Operation::kAtan:
      case Operation::kSinh:
      case Operation::kCosh:
      case Operation::kTanh:
      case Operation::kExp:
      case Operation::kLn:
      case Operation::kLog10:
      case Operation::kAbs:
        // All functions share one letter, so a shape cannot tell sin from cos; the tests that
        // compare values do that.
        shape += 'f';
        break;
    }
  }
  return shape;
}

// An exponent that is an integer literal within 32 signed bits, with at most one sign and optional
// parentheses, becomes a single integer power. A point, an exponent part, a second sign, a sum or
// a value out of range leaves the general power: x^2147483647 gives "xp2147483647", x^2147483648
// gives "xc^". The difference matters because the two are computed differently.
TEST(CompileExpression, ReadsPrecedenceAndIntegerExponents) {
  // A superscript binds to the operand before it at once, whereas ^ groups to the right: "x³^2" is
  // (x³)^2, the sixth power, but "x^3^2" would be x^9. A sign after ^ belongs to the exponent
  // alone, so "2^-x*3" multiplies the finished power by 3.
  const std::pair<const char*, const char*> cases[] = {
      {"sqrt(4-x*x)", "cxx*-f"},
      {"sqrt(4-x^2)", "cxp2-f"},
      {"exp(-x*x)", "xnx*f"},  // (−x)·x, as the third integrand
      {"exp(-x^2)", "xp2nf"},  // −(x^2): the power above the sign
      {"atan(x)/ln(2+x*x)", "xfcxx*+f/"},
      {"x^7", "xp7"},
      {"x**7", "xp7"},
      {"x^-2", "xp-2"},
      {"x^(-2)", "xp-2"},
      {"x ^ ( + 2 )", "xp2"},
      {"x^--2", "xcnn^"},
      {"x^2.0", "xc^"},
      {"x^1E1", "xc^"},
      {"x^2147483647", "xp2147483647"},
      {"x^-2147483648", "xp-2147483648"},
      {"x^2147483648", "xc^"},
      {"x^99999999999999999999", "xc^"},
      {"x^(1+1)", "xcc+^"},
      {"2^3^2", "ccp2^"},  // 2^(3^2): only the inner exponent is a literal
      {"2^x^2", "cxp2^"},
      {"-x^2*3", "xp2nc*"},
      {"2^-x*3", "cxn^c*"},
      {"1-2-3", "cc-c-"},
      {"8/2/2", "cc/c/"},
      {"-(2)^2", "cp2n"},
      // The pasted characters: ² and ³ power the operand just before them, at once.
      {"\xCF\x80*x", "cx*"},  // π*x
      {"x\xE2\x88\x92"
       "1",
       "xc-"},                            // x−1
      {"\xE2\x88\x92x\xC2\xB2", "xp2n"},  // −x²
      {"2\xC3\x97x\xC2\xB7x\xC3\xB7"
       "3",
       "cx*x*c/"},               // 2×x·x÷3
      {"2^x\xC2\xB2", "cxp2^"},  // 2^x² is 2^(x²)
      {"x\xC2\xB3^2", "xp3p2"},  // x³^2 is (x³)^2
      {"(x+1)\xC2\xB2", "xc+p2"},
      {"sin(x)\xC2\xB3", "xfp3"},
      {"\xEF\xBB\xBF x", "x"},  // a leading byte-order mark
  };
  for (const auto& [text, shape] : cases) {
    EXPECT_EQ(shape, Shape(CompileExpression(text))) << text;
  }
}

// Compiles the text anew and evaluates it at x with the checked arithmetic, which raises an error
// at an operation that fails.
Real ValueAt(const std::string& text, Real x) {
  const ExpressionProgram program = CompileExpression(text);
  // The kernel holds only a pointer to the program, so the program must stay alive until the value
  // is computed.
  return ExpressionKernel{&program}.At<CheckedArithmetic>(x);
}

// Expected values use the same library functions and the same order of operations as the text,
// which is why exact equality can be asked for.
TEST(CompileExpression, ComputesWithTheLibrarysFunctions) {
  struct Case {
    const char* text;
    Real x;
    Real value;
  };
  // 3/8 is exact in binary, so the argument itself carries no rounding, and it lies within the
  // domains of asin, acos and ln.
  const Real x = 0.375L;
  // A difference of two spellings that must be exactly 0, such as "tan(x) - tg(x)", shows that
  // both names lead to the same function. The rows at 1E19 exceed 2^63, about 9.22E18, where the
  // sine is taken as 0 and the cosine as 1; at 1E18 the library's sine still holds.
  const Case cases[] = {
      {"x", x, x},
      {"1E-3 + .5 - 5.", x, (1E-3L + 0.5L) - 5},
      {"2.5e+2*x", x, 250 * x},
      {"pi", x, kPi},
      {"e", x, kE},
      {"e^x", x, std::pow(kE, x)},
      {"x^0.5", x, std::pow(x, 0.5L)},
      {"x^-2", x, 1 / (x * x)},
      {"sin(x)+sen(x)", x, std::sin(x) + std::sin(x)},
      {"cos(x)", x, std::cos(x)},
      {"tan(x) - tg(x)", x, 0},
      {"asin(x)*arcsen(x)", x, std::asin(x) * std::asin(x)},
      {"acos(x)+arccos(x)", x, std::acos(x) + std::acos(x)},
      {"atan(x)-arctg(x)", x, 0},
      {"sinh(x)/cosh(x)/tanh(x)", x, std::sinh(x) / std::cosh(x) / std::tanh(x)},
      {"ln(x)-log(x)", x, 0},
      {"log10(x)", x, std::log10(x)},
      {"abs(-x)", x, x},
      {"exp(x)", x, std::exp(x)},
      {"sqrt(x)", x, std::sqrt(x)},
      {"Sqrt(x)*Sen(x)", x, std::sqrt(x) * std::sin(x)},  // the window's spellings
      {"Exp(x)/ArcTang(x)", x, std::exp(x) / std::atan(x)},
      {"Ln(x)-Log(x)+ln(x)", x, std::log(x)},
      {"sin(x)", 1E19L, 0},  // beyond 2^63, as the second integrand
      {"cos(x)", -1E19L, 1},
      {"tan(x)", 1E19L, 0},
      {"sin(x)", 1E18L, std::sin(1E18L)},
      {"-x", 0, -0.0L},
      // Each side of -, / and ^: x, a constant and a computed value.
      {"x/(x+1)", x, x / (x + 1)},
      {"x - sin(x)", x, x - std::sin(x)},
      {"x^(x+1)", x, std::pow(x, x + 1)},
      {"(x+1)/x", x, (x + 1) / x},
      {"sin(x) - x", x, std::sin(x) - x},
      {"(x+2)^(x+1)", x, std::pow(x + 2, x + 1)},
      {"2 - sin(x)", x, 2 - std::sin(x)},
  };
  for (const Case& c : cases) {
    const Real got = ValueAt(c.text, c.x);
    EXPECT_EQ(c.value, got) << c.text << " at " << static_cast<double>(c.x);
    // Equality takes 0 and -0 as the same, so the sign is compared separately; without this the
    // row "-x" at 0 could not fail on a positive zero.
    EXPECT_EQ(std::signbit(c.value), std::signbit(got)) << c.text;
  }
}

// The error reported is that of the first operation that fails, even where the whole expression
// has a finite limit. Evaluation goes from left to right, so "sqrt(-1)/0" reports the invalid root
// and "1/0+sqrt(-1)" the division.
TEST(CompileExpression, TrapsTheFirstResultThatIsNotFinite) {
  struct Case {
    const char* text;
    Real x;
    const char* error;
  };
  // A negative integer power is raised first and then inverted: 100^3000 is 10^6000, beyond the
  // largest Real of about 1.19·10^4932, so "x^-3000" overflows although its value would be tiny.
  // Likewise exp(12000) is about 10^5211. A logarithm at 0 counts as a division by zero, but at a
  // negative argument as an invalid operation. In the last rows exp(-40000) tends to 0 and
  // tanh(1E4000) to 1, both finite.
  const Case cases[] = {
      {"1/x", 0, kZeroDivide},
      {"0/x", 0, kInvalidOp},
      {"ln(x)", 0, kZeroDivide},
      {"log(x)", -0.0L, kZeroDivide},
      {"log10(x)", 0, kZeroDivide},
      {"ln(x)", -1, kInvalidOp},
      {"x^-1.5", 0, kZeroDivide},
      {"x^0.5", -1, kInvalidOp},
      {"x^x", 1E4L, kOverflow},
      {"sqrt(x)", -1E-30L, kInvalidOp},
      {"asin(x)", 1.5L, kInvalidOp},
      {"acos(x)", -2, kInvalidOp},
      {"exp(x)", 12000, kOverflow},
      {"1/exp(x)", 12000, kOverflow},  // though the quotient
                                       // would be 0
      {"exp(x)", 1E4932L, kOverflow},  // t·log2 e, as the third integrand
      {"sinh(x)", 12000, kOverflow},
      {"cosh(x)", -12000, kOverflow},
      {"x*x", 1E2500L, kOverflow},
      {"x^2", 1E2500L, kOverflow},
      {"x^-2", 0, kZeroDivide},
      {"x^-3000", 100, kOverflow},
      {"sqrt(-1)/0", 1, kInvalidOp},  // left operand first
      {"1/0+sqrt(-1)", 1, kZeroDivide},
      {"sin(x)/x", 0, kInvalidOp},
      {"x", 1, ""},
      {"exp(-x*x)", 200, ""},
      {"tanh(x)", 1E4000L, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.error, ErrorOf([&] { static_cast<void>(ValueAt(c.text, c.x)); })) << c.text;
    // A trap leaves its flag set in the floating-point unit, so the environment is restored before
    // the next row; otherwise one row's error could show up in another.
    ResetFloatEnvironment();
  }
}

}  // namespace
}  // namespace integrale
