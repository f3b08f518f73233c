/*
 * Two linear searches turn an exact, case-sensitive spelling into a constant's value or a
 * function's operation. Both answer an unknown name with nullopt instead of throwing, so reporting
 * it is left to the caller.
 */
#include "expression/expression_names.h"

#include <algorithm>
#include <utility>

namespace integrale {

namespace {

// An empty alias or window name is only the table's padding, which no name matches.
bool NamesFunction(const OperationRow& row, std::string_view name) {
  const auto is_name = [name](std::string_view known) { return name == known; };
  return name.empty() ? false
                      : name == row.name || std::ranges::any_of(row.aliases, is_name) ||
                            std::ranges::any_of(row.window_names, is_name);
}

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
  for (const OperationRow& row : kOperations) {
    // Rows of another notation are passed over even when their name matches; among the function
    // rows the first match wins.
    if (row.notation == Notation::kFunction && NamesFunction(row, name)) {
      return row.operation;
    }
  }
  return std::nullopt;
}

}  // namespace integrale
