#include "tools/convergence_table.h"

namespace integrale {

TableOutcome RunConvergenceTable(const CaseInput& input, int doublings,
                                 const TableProgress& progress, const TruthLimits& truth,
                                 const ConvergenceRowDone& row_done) {
  // The window reads the texts: its errors, defaults and clamping of the choice stay its own.
  const CaseAnswer first = RunCase(input);
  if (first.InputError()) {
    return {std::nullopt, {}, first.Error()->Text()};
  }
  return {RunConvergence(first.read, doublings, progress, truth, row_done), first.read, ""};
}

}  // namespace integrale
