#include "expression/expression_names.h"

#include <utility>

namespace integrale {

namespace {

constexpr std::pair<std::string_view, Operation> kFunctions[] = {
    {"sqrt", Operation::kSqrt},   {"sin", Operation::kSin},     {"sen", Operation::kSin},
    {"cos", Operation::kCos},     {"tan", Operation::kTan},     {"tg", Operation::kTan},
    {"asin", Operation::kAsin},   {"arcsen", Operation::kAsin}, {"acos", Operation::kAcos},
    {"arccos", Operation::kAcos}, {"atan", Operation::kAtan},   {"arctg", Operation::kAtan},
    {"sinh", Operation::kSinh},   {"cosh", Operation::kCosh},   {"tanh", Operation::kTanh},
    {"exp", Operation::kExp},     {"ln", Operation::kLn},       {"log", Operation::kLn},
    {"log10", Operation::kLog10}, {"abs", Operation::kAbs},
};

constexpr std::pair<std::string_view, Real> kConstants[] = {{"pi", kPi}, {"e", kE}};

}  // namespace

std::optional<Real> ConstantNamed(std::string_view name) {
  for (const auto& [known, value] : kConstants) {
    if (name == known) {
      return value;
    }
  }
  return std::nullopt;
}

std::optional<Operation> FunctionNamed(std::string_view name) {
  for (const auto& [known, operation] : kFunctions) {
    if (name == known) {
      return operation;
    }
  }
  return std::nullopt;
}

}  // namespace integrale
