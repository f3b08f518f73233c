// The error a call throws, as "ClassName: message", or "" when it returns: lets a table of cases
// name the expected error in one column.
#pragma once

#include <string>
#include <utility>

#include "base/errors.h"

namespace integrale::testing {

template <class F>
std::string ErrorOf(F&& call) {
  try {
    std::forward<F>(call)();
  } catch (const Exception& e) {
    return std::string(e.ClassName()) + ": " + e.Message();
  }
  return "";
}

inline const char* const kInvalidOp = "EInvalidOp: Invalid floating point operation";
inline const char* const kZeroDivide = "EZeroDivide: Floating point division by zero";
inline const char* const kOverflow = "EOverflow: Floating point overflow";

}  // namespace integrale::testing
