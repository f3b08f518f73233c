// The integral to a tolerance over flat arrays of limits, the cases shared among the cores.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "analysis/adaptive_integral.h"
#include "commands/case_chunks.h"
#include "python/bindings.h"

namespace py = pybind11;

namespace integrale {

namespace {

// Integrates to a tolerance, either over arrays of cases (RunQuad) or for one case (RunOneQuad),
// both through AdaptiveIntegral. RunQuad checks the sizes, takes spans and raw pointers to its
// arrays, and then lets RunCasesInChunks call one task per index inside Unlocked. Each task writes
// the elements of its own index, while failures go to one shared list under a mutex. Python
// objects for the failures are built after the threads are done. Both forms report the method as a
// number that indexes QUAD_METHODS.
struct QuadFailure {
  std::size_t index = 0;
  CaseError error;
};

using QuadArrays = std::tuple<FlatArray<Real>, FlatArray<Real>, FlatArray<std::uint64_t>,
                              FlatArray<std::uint8_t>, FlatArray<bool>, py::list>;

QuadArrays RunQuad(const FlatArray<std::int32_t>& choice, const FlatArray<std::int32_t>& exponent,
                   const FlatArray<Real>& lower, const FlatArray<Real>& upper,
                   const py::object& integrand, Real epsabs, Real epsrel, std::size_t limit,
                   unsigned threads) {
  const CallIntegrand f(integrand);
  const py::ssize_t n = lower.size();
  const bool by_choice = !f.Integrand().has_value();
  // The task indexes its spans unchecked, so sizes must agree before it runs. With an integrand of
  // its own the call never reads choice and exponent, and they may have any length, 0 included.
  if (upper.size() != n || (by_choice && (choice.size() != n || exponent.size() != n))) {
    throw py::value_error("the case arrays differ in size");
  }
  const AdaptiveTolerance tolerance{epsabs, epsrel, limit};
  FlatArray<Real> value(n);
  FlatArray<Real> error(n);
  FlatArray<std::uint64_t> evaluations(n);
  FlatArray<std::uint8_t> method(n);
  FlatArray<bool> reached(n);
  const std::span<const Real> a = SpanOf(lower);
  const std::span<const Real> b = SpanOf(upper);
  const std::span<const std::int32_t> choices = SpanOf(choice);
  const std::span<const std::int32_t> exponents = SpanOf(exponent);
  // The pointers are taken before Unlocked, so that the tasks write to plain memory without going
  // through the Python array objects.
  Real* values = value.mutable_data();
  Real* errors = error.mutable_data();
  std::uint64_t* counts = evaluations.mutable_data();
  std::uint8_t* methods = method.mutable_data();
  bool* met = reached.mutable_data();
  // The mutex guards the failure list alone. The result arrays need none, since different indices
  // are different elements; a numpy bool fills a whole byte, unlike the packed bits of
  // std::vector<bool>.
  std::mutex failures_mutex;
  std::vector<QuadFailure> failures;
  const std::optional<CaseIntegrand> own = f.Integrand();
  auto task = [&](std::size_t i) {
    const CaseIntegrand integrand_of_case =
        own ? *own : CaseIntegrand::OfChoice(choices[i], exponents[i]);
    const AdaptiveOutcome q = AdaptiveIntegral(integrand_of_case, a[i], b[i], tolerance);
    // The numbers are stored whether or not the case failed, so a caller must consult the failures
    // before using an element.
    values[i] = q.value;
    errors[i] = q.error;
    counts[i] = q.evaluations;
    methods[i] = static_cast<std::uint8_t>(q.method);
    met[i] = q.reached;
    if (q.failure) {
      const std::lock_guard lock(failures_mutex);
      // Failures are added in the order the cases finish, which varies with the threads; the sort
      // below restores index order.
      failures.push_back({i, *q.failure});
    }
  };
  Unlocked(
      threads, [&] { RunCasesInChunks(static_cast<std::size_t>(n), task); }, &f);
  py::list failed;
  for (const QuadFailure& failure : failures) {
    failed.append(py::make_tuple(
        failure.index, failure.error.error_class, failure.error.Text(),
        failure.error.failing_node ? ScalarOf(*failure.error.failing_node) : py::none()));
  }
  // Tuples compare by their first item, the index, so failures gathered as 70, 3 come out as 3,
  // 70. Each index must occur once: a tie would go on to compare ErrorClass values, which have no
  // order in Python.
  failed.attr("sort")();
  return {std::move(value),  std::move(error),   std::move(evaluations),
          std::move(method), std::move(reached), std::move(failed)};
}

// One integral on the calling thread, its own evaluations shared where they are costly: the
// common call, without the arrays of many.
py::tuple RunOneQuad(std::optional<std::int32_t> choice, std::optional<std::int32_t> exponent,
                     const FlatArray<Real>& a, const FlatArray<Real>& b,
                     const py::object& integrand, Real epsabs, Real epsrel, std::size_t limit,
                     unsigned threads) {
  const CallIntegrand f(integrand);
  const CaseIntegrand what = f.IntegrandOr(choice, exponent);
  const Real lower = RealOf(a);
  const Real upper = RealOf(b);
  const AdaptiveTolerance tolerance{epsabs, epsrel, limit};
  const AdaptiveOutcome q = Unlocked(
      threads, [&] { return AdaptiveIntegral(what, lower, upper, tolerance); }, &f);
  py::object failure = py::none();
  // The tuple has the same shape as one of RunQuad's failures, with index 0 for the only case, so
  // Python can treat both alike.
  if (q.failure) {
    failure =
        py::make_tuple(0, q.failure->error_class, q.failure->Text(),
                       q.failure->failing_node ? ScalarOf(*q.failure->failing_node) : py::none());
  }
  return py::make_tuple(ScalarOf(q.value), ScalarOf(q.error), q.evaluations,
                        static_cast<int>(q.method), q.reached, failure);
}

}  // namespace

void init_quad(py::module_& m) {
  py::list names;
  // The order here must follow the enumerators' numeric values, because the calls return the
  // method as a bare number: entry 0 has to name the method whose value is 0, and so on. A method
  // missing here would leave its number without a name.
  for (const AdaptiveMethod method : {AdaptiveMethod::kTanhSinh, AdaptiveMethod::kExpSinh,
                                      AdaptiveMethod::kSinhSinh, AdaptiveMethod::kGaussKronrod}) {
    const std::string_view name = AdaptiveMethodName(method);
    // The size is passed along because a string_view need not end in a NUL.
    names.append(py::str(name.data(), name.size()));
  }
  m.attr("QUAD_METHODS") = py::tuple(names);
  m.def("run_quad", &RunQuad, py::arg("choice"), py::arg("exponent"), py::arg("a"), py::arg("b"),
        py::arg("integrand"), py::arg("epsabs"), py::arg("epsrel"), py::arg("limit"),
        py::arg("threads") = 0,
        "The integral to a tolerance over flat arrays of limits: the values, the error "
        "estimates, the evaluations, the methods (indices into QUAD_METHODS), whether each met "
        "the tolerance, and the failures as (index, ErrorClass, error, failing node or None), "
        "in index order.");
  m.def("run_one_quad", &RunOneQuad, py::arg("choice"), py::arg("exponent"), py::arg("a"),
        py::arg("b"), py::arg("integrand"), py::arg("epsabs"), py::arg("epsrel"), py::arg("limit"),
        py::arg("threads") = 0,
        "One integral to a tolerance: (value, error, evaluations, method, reached, failure or "
        "None), the choice and the exponent read only where the integrand is None.");
}

}  // namespace integrale
