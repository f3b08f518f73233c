// Many cases of five field texts, answered as the window answers each (commands/calculator_case.h),
// shared among the cores in chunks of cases (commands/case_chunks.h).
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
// an empty span when none has; and how the rules of every case place their nodes.
struct FieldColumns {
  std::span<const std::string> choice;
  std::span<const std::string> exponent;
  std::span<const std::string> lower;
  std::span<const std::string> upper;
  std::span<const std::string> steps;
  std::span<const std::optional<std::string>> expression = {};
  NodePlacement nodes = NodePlacement::kWalk;
  std::size_t size() const { return choice.size(); }
  CaseInput operator[](std::size_t i) const;
};

// The answer to every case, in their order, within the call's limits (engine/call_limits.h): on
// at most its threads, each case on one of them (a single case shares its nodes among them
// instead); once its stop request holds, the cases not yet done are given up and Stopped thrown.
// The decimal mark must have been read (numtext/decimal_mark.h).
std::vector<CaseAnswer> RunFieldCases(const FieldColumns& cases);
// The same for cases given one by one.
std::vector<CaseAnswer> RunFieldCases(std::span<const CaseInput> cases);

}  // namespace integrale
