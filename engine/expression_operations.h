// The operations of an expression, described once: how a text writes each, how many operands it
// takes, what it costs and how tightly it binds. The compiler (expression/) reads the names and
// the precedences, the engine the operands and the costs, the analysis the operands, the tool's
// help and the Python module the functions' names. A switch over Operation names every one and
// has no default, so that the compiler names a switch that a new operation has not reached.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace integrale {

enum class Operation : std::uint8_t {
  kVariable,  // pushes x
  kConstant,  // pushes the step's value
  // Two operands, the first pushed first.
  kAdd,
  kSubtract,
  kMultiply,
  kDivide,
  kPower,  // the real power: first^second
  // One operand.
  kNegate,
  kIntegerPower,  // operand^n by the engine's x^n (engine/integrand_kernels.h)
  kSqrt,
  kSin,
  kCos,
  kTan,
  kAsin,
  kAcos,
  kAtan,
  kSinh,
  kCosh,
  kTanh,
  kExp,
  kLn,
  kLog10,
  kAbs,
};

// How a text writes an operation.
enum class Notation : std::uint8_t {
  kOperand,   // by itself: x, or a number or a constant's name
  kInfix,     // between its operands, by its symbol (x^n: a power whose exponent is a literal)
  kPrefix,    // before its operand: the sign
  kFunction,  // name(operand)
};

struct OperationRow {
  Operation operation;
  Notation notation;
  std::string_view name;  // a function's name, an operator's symbol, "x"; "" for a number
  // Other names of a function: those an Italian student writes, and the spellings of the
  // window's list of the five ("Sen(x)/x"), so that a function copied from the window compiles.
  // Every name matches with its case as written: "Sin" is no function.
  std::array<std::string_view, 1> aliases;
  std::array<std::string_view, 2> window_names;
  // What the help writes beside the aliases where one could be taken for another function
  // ("log (naturale)", not log10); "" for none.
  std::string_view alias_note;
  std::uint8_t operands;  // taken off the stack before the one result is pushed
  // In the rules' units (about one elementary function; engine/node_sums.h). Square root and
  // absolute value are single instructions, as cheap as the rules' own additions; the real power
  // is two functions; x^n adds its product chain's, by its exponent (ExpressionProgram::Of).
  std::uint8_t cost;
  std::uint8_t precedence;  // of an infix or prefix operator, higher binding tighter; else 0
  bool right_associative;   // the power: 2^3^2 is 2^(3^2)
};

inline constexpr std::array<OperationRow, 23> kOperations = [] {
  using enum Operation;
  using enum Notation;
  // clang-format off
  return std::array<OperationRow, 23>{{
      {kVariable,     kOperand,  "x",     {},         {},               "",         0, 0, 0, false},
      {kConstant,     kOperand,  "",      {},         {},               "",         0, 0, 0, false},
      {kAdd,          kInfix,    "+",     {},         {},               "",         2, 0, 1, false},
      {kSubtract,     kInfix,    "-",     {},         {},               "",         2, 0, 1, false},
      {kMultiply,     kInfix,    "*",     {},         {},               "",         2, 0, 2, false},
      {kDivide,       kInfix,    "/",     {},         {},               "",         2, 0, 2, false},
      {kPower,        kInfix,    "^",     {},         {},               "",         2, 2, 4, true},
      // Above the sums and products, below the power: -x^2 is -(x^2).
      {kNegate,       kPrefix,   "-",     {},         {},               "",         1, 0, 3, false},
      {kIntegerPower, kInfix,    "^",     {},         {},               "",         1, 0, 4, true},
      {kSqrt,         kFunction, "sqrt",  {},         {"Sqrt"},         "",         1, 0, 0, false},
      {kSin,          kFunction, "sin",   {"sen"},    {"Sen"},          "",         1, 1, 0, false},
      {kCos,          kFunction, "cos",   {},         {},               "",         1, 1, 0, false},
      {kTan,          kFunction, "tan",   {"tg"},     {},               "",         1, 1, 0, false},
      {kAsin,         kFunction, "asin",  {"arcsen"}, {},               "",         1, 1, 0, false},
      {kAcos,         kFunction, "acos",  {"arccos"}, {},               "",         1, 1, 0, false},
      {kAtan,         kFunction, "atan",  {"arctg"},  {"ArcTang"},      "",         1, 1, 0, false},
      {kSinh,         kFunction, "sinh",  {},         {},               "",         1, 1, 0, false},
      {kCosh,         kFunction, "cosh",  {},         {},               "",         1, 1, 0, false},
      {kTanh,         kFunction, "tanh",  {},         {},               "",         1, 1, 0, false},
      {kExp,          kFunction, "exp",   {},         {"Exp"},          "",         1, 1, 0, false},
      {kLn,           kFunction, "ln",    {"log"},    {"Ln", "Log"},    "naturale", 1, 1, 0, false},
      {kLog10,        kFunction, "log10", {},         {},               "",         1, 1, 0, false},
      {kAbs,          kFunction, "abs",   {},         {},               "",         1, 0, 0, false},
  }};
  // clang-format on
}();

// The row of an operation: the table is in the enum's order.
constexpr const OperationRow& OperationOf(Operation operation) {
  return kOperations[static_cast<std::size_t>(operation)];
}

constexpr bool InEnumOrder() {
  for (std::size_t i = 0; i < kOperations.size(); ++i) {
    if (static_cast<std::size_t>(kOperations[i].operation) != i) {
      return false;
    }
  }
  return true;
}
// A new operation goes at the enum's end, with its row here: the switches over Operation, which
// have no default, then name every place that must learn it.
static_assert(InEnumOrder(), "kOperations lists the operations in the enum's order");
static_assert(kOperations.back().operation == Operation::kAbs, "kOperations ends at the last");

// The arities that the notations imply; the compiler and both evaluators count on them.
constexpr bool OperandsFitNotation() {
  for (const OperationRow& row : kOperations) {
    const bool fits = row.notation == Notation::kOperand    ? row.operands == 0
                      : row.notation == Notation::kFunction ? row.operands == 1
                      : row.notation == Notation::kPrefix   ? row.operands == 1
                                                            : row.operands >= 1;
    if (!fits || (row.notation == Notation::kFunction && row.name.empty())) {
      return false;
    }
  }
  return true;
}
static_assert(OperandsFitNotation());

}  // namespace integrale
