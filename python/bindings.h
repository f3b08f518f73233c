// What the bindings of each area share: the arrays they take and give, the one way a call runs
// (without the GIL, within the call's limits, stoppable), and the registration of each area.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "base/real.h"
#include "engine/call_limits.h"
#include "engine/stop_request.h"
#include "python/call_integrand.h"

namespace integrale {

template <class T>
using FlatArray = pybind11::array_t<T, pybind11::array::c_style | pybind11::array::forcecast>;

template <class T>
std::span<const T> SpanOf(const FlatArray<T>& array) {
  return {array.data(), static_cast<std::size_t>(array.size())};
}

template <class T>
std::span<T> SpanOf(FlatArray<T>& array) {
  return {array.mutable_data(), static_cast<std::size_t>(array.size())};
}

// A numpy.longdouble (or any number) as a Real: pybind11's own conversion would pass through a
// double and lose the last 11 bits.
Real RealOf(const FlatArray<Real>& value);
// A Real as a numpy.longdouble scalar: pybind11 itself would round it to a Python float.
pybind11::object ScalarOf(Real value);
pybind11::str TextOf(const std::string& text);

// Python's check for signals, with the GIL taken back for that moment only: true when a handler
// raised (SIGINT's raises KeyboardInterrupt), its exception then pending.
bool PythonSignalRaised(void* context) noexcept;

// The call's thread count from its workers= (0: the module's budget, the process's as it was
// when the module first computed). A count beyond the cores of the process is capped there, and
// the pool is widened to it when the budget is smaller, so that a call never leaves more threads
// behind than the machine has cores.
std::optional<unsigned> ThreadsOfCall(unsigned workers);

// Runs `compute` without the GIL, within the call's limits (engine/call_limits.h): on at most the
// threads of ThreadsOfCall, one when the integrand is a Python function, and stoppable by a
// signal handler that raises, whose exception comes out here with the floating-point environment
// clean and the pool idle; so does the exception of the integrand's function.
template <class Compute>
auto Unlocked(unsigned workers, Compute compute, const CallIntegrand* integrand = nullptr) {
  StopRequest stop(&PythonSignalRaised, nullptr);
  const bool alone = integrand != nullptr && integrand->OnCallingThreadOnly();
  const CallLimits limits{&stop, alone ? std::optional<unsigned>(1u) : ThreadsOfCall(workers)};
  try {
    const ScopedCallLimits scoped(limits);
    const pybind11::gil_scoped_release unlocked;
    return compute();
  } catch (const Stopped&) {
    ResetFloatEnvironment();
    if (!(integrand != nullptr && integrand->RestoreError()) && PyErr_Occurred() == nullptr) {
      PyErr_SetNone(PyExc_KeyboardInterrupt);
    }
    throw pybind11::error_already_set();
  }
}

// The areas of the module, one registration each.
void init_types(pybind11::module_& m);
void init_integrands(pybind11::module_& m);
void init_texts(pybind11::module_& m);
void init_cases(pybind11::module_& m);
void init_rules(pybind11::module_& m);
void init_analysis(pybind11::module_& m);
void init_quad(pybind11::module_& m);
void init_evaluate(pybind11::module_& m);

}  // namespace integrale
