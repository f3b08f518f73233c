// The integrand of a call from Python, in place of the choice: none (the choice's), an expression
// compiled once and held by the package's Integrand, or a Python function of numpy.longdouble
// arrays of nodes. The function runs on the calling thread with the GIL taken for its call only;
// an exception it raises stops the rules and comes out of the call unchanged.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/real.h"
#include "commands/case_integrand.h"
#include "engine/block_integrand.h"

namespace integrale {

// A compiled expression as Python holds it: shared by every call it is given to.
struct CompiledExpression {
  SharedExpression expression;
};

// The package's wrapper of a user's function: called with a 1-d numpy.longdouble array of
// nodes, it gives a numpy.longdouble array of the same shape. Its exception is kept and the
// rules stopped with Stopped, which no case takes for its own error; once it failed, every
// later block stops the same way without calling it again.
class PythonIntegrand final : public BlockIntegrand {
 public:
  explicit PythonIntegrand(pybind11::object function) : function_(std::move(function)) {}
  void Values(const Real* xs, std::size_t n, Real* out) const override;
  // Puts the kept exception back as Python's current error; false when the function raised none.
  bool RestoreError() const;

 private:
  pybind11::object function_;
  mutable std::optional<pybind11::error_already_set> error_;
};

class CallIntegrand {
 public:
  // None, a CompiledExpression or the wrapper of a function. Made and destroyed with the GIL.
  explicit CallIntegrand(const pybind11::object& integrand);

  // The call's integrand, none where the choice is the integrand.
  std::optional<CaseIntegrand> Integrand() const;
  // The call's integrand, else the choice's with its exponent, which must then be given.
  CaseIntegrand IntegrandOr(std::optional<std::int32_t> choice,
                            std::optional<std::int32_t> exponent) const;
  // A function runs on the calling thread alone: Python's exceptions do not cross threads.
  bool OnCallingThreadOnly() const { return function_.has_value(); }
  bool RestoreError() const { return function_ && function_->RestoreError(); }

 private:
  SharedExpression expression_;
  std::optional<PythonIntegrand> function_;
};

}  // namespace integrale
