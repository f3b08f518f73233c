/*
 * Converts single numbers and texts between C++ and Python, polls Python's signals, and picks a
 * call's thread count from the process-wide pool.
 */
#include "python/bindings.h"

#include <algorithm>

#include "engine/compute_pool.h"
#include "engine/thread_budget.h"

namespace py = pybind11;

namespace integrale {

Real RealOf(const FlatArray<Real>& value) {
  if (value.size() != 1) {
    throw py::type_error("one number expected");
  }
  return value.data()[0];
}

py::object ScalarOf(Real value) {
  FlatArray<Real> array(1);
  array.mutable_data()[0] = value;
  // Indexing the array gives a NumPy scalar of the array's own type.
  return array[py::int_(0)];
}

py::str TextOf(const std::string& text) {
  return {text.data(), text.size()};
}

bool PythonSignalRaised(void* /*context*/) noexcept {
  try {
    const py::gil_scoped_acquire locked;
    return PyErr_CheckSignals() != 0;
  } catch (...) {
    return false;
  }
}

std::optional<unsigned> ThreadsOfCall(unsigned workers) {
  ComputePool& pool = ComputePool::OfProcess();
  // Read once, before this function can widen the pool: if it starts at 4 threads and a call
  // widens it to 8, workers=0 still gives 4.
  static const unsigned budget = pool.Threads();
  if (workers == 0) {
    return budget;
  }
  const unsigned wanted = std::min(workers, CoresOfThisProcess());
  if (wanted > pool.Threads()) {
    pool.SetThreads(wanted);
  }
  return wanted;
}

}  // namespace integrale
