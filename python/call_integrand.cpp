/*
 * Turns the object Python passes as an integrand into the form the rules take, and registers
 * expression compiling and the function table with the module. The object becomes a compiled
 * expression, a wrapped Python function or neither, and then the choice and exponent decide. When
 * the function fails, Values keeps the exception and throws Stopped through the rules; the caller,
 * holding the GIL again, puts the exception back with RestoreError.
 */
#include "python/call_integrand.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "commands/case_expression.h"
#include "commands/error_box_text.h"
#include "engine/expression_operations.h"
#include "engine/stop_request.h"
#include "expression/expression_error.h"
#include "python/bindings.h"

namespace py = pybind11;

namespace integrale {

namespace {

using FlatReals = py::array_t<Real, py::array::c_style | py::array::forcecast>;

// The fault's name for the module, which writes its own message from it.
const char* FaultName(ExpressionFault fault) {
  switch (fault) {
    case ExpressionFault::kEmpty:
      return "empty";
    case ExpressionFault::kTooLong:
      return "too_long";
    case ExpressionFault::kTooDeep:
      return "too_deep";
    case ExpressionFault::kUnknownName:
      return "unknown_name";
    case ExpressionFault::kUnknownCharacter:
      return "unknown_character";
    case ExpressionFault::kInvalidNumber:
      return "invalid_number";
    case ExpressionFault::kMissingOperand:
      return "missing_operand";
    case ExpressionFault::kMissingOperator:
      return "missing_operator";
    case ExpressionFault::kMissingOpening:
      return "missing_opening";
    case ExpressionFault::kMissingClosing:
      return "missing_closing";
    case ExpressionFault::kUnexpectedClosing:
      return "unexpected_closing";
  }
  // Each case returns above, so only a value outside the named ones gets this empty name.
  return "";
}

// The compiled expression, or the rejection: the error box's text, the 1-based character, the
// fault's name and the token's bytes.
std::tuple<py::object, std::string, std::size_t, std::string, py::bytes> CompileText(
    const std::string& text) {
  // Only a rejected expression becomes a result; other exceptions leave the function.
  try {
    return {py::cast(CompiledExpression{CompileCaseExpression(text)}), "", 0, "", py::bytes()};
  } catch (const EExpressionError& error) {
    const ExpressionError& fault = error.Error();
    return {py::none(), ErrorBoxText(error), fault.position, FaultName(fault.fault),
            py::bytes(fault.token)};
  }
}

// The engine's functions (engine/expression_operations.h) as
// ((name, (alias, ...), (window's spelling, ...), operands), ...), in the table's order.
py::tuple FunctionsOfExpressions() {
  const auto names = [](const auto& list) {
    py::list present;
    for (const std::string_view name : list) {
      if (!name.empty()) {
        present.append(py::str(name.data(), name.size()));
      }
    }
    return py::tuple(present);
  };
  py::list functions;
  for (const OperationRow& row : kOperations) {
    if (row.notation == Notation::kFunction) {
      functions.append(py::make_tuple(py::str(row.name.data(), row.name.size()), names(row.aliases),
                                      names(row.window_names), static_cast<int>(row.operands)));
    }
  }
  return py::tuple(functions);
}

}  // namespace

void PythonIntegrand::Values(const Real* xs, std::size_t n, Real* out) const {
  if (error_) {
    throw Stopped();
  }
  // Declared before the arrays and outside the try, so that the arrays are released and the
  // exception is stored while the GIL is still held.
  const py::gil_scoped_acquire locked;
  try {
    // A copy: the function may keep its argument or write into it.
    FlatReals nodes(static_cast<py::ssize_t>(n));
    std::copy(xs, xs + n, nodes.mutable_data());
    // ensure gives an empty handle and clears Python's error when the conversion fails, so a
    // ValueError is set for that case too. The count is checked before the copy, which reads n
    // values: 14 values for 15 nodes are refused. Only the total counts, so an array of shape (1,
    // n) passes.
    const FlatReals values = FlatReals::ensure(function_(nodes));
    if (!values || static_cast<std::size_t>(values.size()) != n) {
      PyErr_SetString(PyExc_ValueError, "the function gave no value for each node");
      throw py::error_already_set();
    }
    std::copy(values.data(), values.data() + n, out);
  } catch (py::error_already_set& error) {
    // Also catches the ValueError thrown just above. The exception is kept here because Stopped
    // does not carry it.
    error_ = std::move(error);
    throw Stopped();
  }
}

bool PythonIntegrand::RestoreError() const {
  if (!error_) {
    return false;
  }
  // Needs the GIL. After the reset the wrapper counts as not failed, and Values would call the
  // function again.
  error_->restore();
  error_.reset();
  return true;
}

CallIntegrand::CallIntegrand(const py::object& integrand) {
  if (integrand.is_none()) {
    return;
  }
  if (py::isinstance<CompiledExpression>(integrand)) {
    expression_ = integrand.cast<const CompiledExpression&>().expression;
  } else {
    // Whatever is neither None nor a CompiledExpression is taken as the function; whether it can
    // be called shows at the first block.
    function_.emplace(integrand);
  }
}

std::optional<CaseIntegrand> CallIntegrand::Integrand() const {
  if (expression_) {
    return CaseIntegrand::OfExpression(expression_);
  }
  if (function_) {
    // Passes the address of this object's own member: keep the CallIntegrand alive and in place
    // while the result is in use.
    return CaseIntegrand::OfFunction(&*function_);
  }
  return std::nullopt;
}

CaseIntegrand CallIntegrand::IntegrandOr(std::optional<std::int32_t> choice,
                                         std::optional<std::int32_t> exponent) const {
  // An integrand given in the call wins, and choice and exponent are then ignored. Without one,
  // both are needed: a choice with no exponent raises ValueError.
  std::optional<CaseIntegrand> integrand = Integrand();
  if (integrand) {
    return std::move(*integrand);
  }
  if (!choice || !exponent) {
    throw py::value_error("a choice and its exponent, or an integrand in their place");
  }
  return CaseIntegrand::OfChoice(*choice, *exponent);
}

// CompileText can cast its result only once the class is registered. No constructor is bound, so
// Python cannot build an Expression directly.
void init_integrands(py::module_& m) {
  // Opaque to Python: the package's Integrand holds it beside its text.
  const py::class_<CompiledExpression> compiled(m, "Expression",
                                                "An expression compiled once for the rules.");
  m.def("compile_expression", &CompileText, py::arg("text"),
        "Compiles an expression text (UTF-8 bytes); gives (Expression, '', 0, '', b''), or "
        "(None, the error's text, its 1-based character, the fault's name, the token's bytes) "
        "for a text that is no expression.");
  m.attr("FUNCTIONS") = FunctionsOfExpressions();
}

}  // namespace integrale
