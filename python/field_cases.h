// Many cases of five field texts, answered as the window answers each, shared among the cores
// in chunks of rows, for the Python module's batch.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "commands/calculator_case.h"

namespace integrale {

// The texts of n cases by field, one array element each, as the window's fields hold them; and
// the expression of each case that has one, in place of its choice and exponent (CaseInput), or
// an empty span when none has.
struct FieldColumns {
  std::span<const std::string> choice;
  std::span<const std::string> exponent;
  std::span<const std::string> lower;
  std::span<const std::string> upper;
  std::span<const std::string> steps;
  std::span<const std::optional<std::string>> expression = {};
  std::size_t size() const { return choice.size(); }
};

// The answer to every case, in their order. The cases run on at most `threads` threads at once,
// this one included, each case on one of them; a single case shares its nodes among them
// instead. A stop request of this thread's call limits (engine/stop_request.h) is asked before
// each case and inside long ones; once it holds, the cases not yet done are given up and
// Stopped thrown. The decimal mark must have been read (numtext/decimal_mark.h).
std::vector<CaseAnswer> RunFieldCases(const FieldColumns& cases, unsigned threads);

}  // namespace integrale
