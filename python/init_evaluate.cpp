// A compiled expression evaluated at given abscissas, in the checked arithmetic of the rules: what
// the package's Integrand gives when it is called.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "base/checked.h"
#include "commands/case_error.h"
#include "commands/case_integrand.h"
#include "python/bindings.h"

namespace py = pybind11;

namespace integrale {

namespace {

// The first abscissa whose value is not finite: its flat index, the error and the abscissa.
using NodeFailure = std::tuple<py::ssize_t, ErrorClass, std::string, py::object>;

std::pair<FlatArray<Real>, std::optional<NodeFailure>> Evaluate(const CompiledExpression& compiled,
                                                                const FlatArray<Real>& xs) {
  const CaseIntegrand f = CaseIntegrand::OfExpression(compiled.expression);
  const py::ssize_t n = xs.size();
  FlatArray<Real> values(n);
  const Real* x = xs.data();
  Real* out = values.mutable_data();
  py::ssize_t failed = n;
  // The values up to the first failure only, as the rules stop at theirs.
  const std::optional<CaseError> error = Unlocked(0, [&] {
    return CatchCaseError([&](NodeNote& /*note*/) {
      for (failed = 0; failed < n; ++failed) {
        // A node that is not finite fails as the value it stands for would: the kernels take
        // finite nodes only.
        out[failed] = f.At(Checked(x[failed]));
      }
    });
  });
  if (!error) {
    return {std::move(values), std::nullopt};
  }
  return {std::move(values),
          NodeFailure{failed, error->error_class, error->Text(), ScalarOf(x[failed])}};
}

}  // namespace

void init_evaluate(py::module_& m) {
  m.def("evaluate", &Evaluate, py::arg("expression"), py::arg("x"),
        "The expression at each x of a flat array, checked as the rules check it: (values, None), "
        "or (values, (index, ErrorClass, error, x)) at the first x whose value is not finite, "
        "the values after it left unset.");
}

}  // namespace integrale
