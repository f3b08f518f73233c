// The two composite rules for an integrand kernel (engine/integrand_kernels.h): the same nodes,
// operations, results and errors as ClosedTrapezoid and OpenMidpoint (engine/quadrature.h) with
// the checked integrand as evaluator, computed as fast as the machine allows (engine/node_sums.h).
// before_evaluating stands for an effect of the evaluator that is the same before every
// evaluation: it is done once, before the first.
#pragma once

#include <cmath>
#include <cstdint>

#include "base/arithmetic.h"
#include "base/checked.h"
#include "base/real.h"
#include "engine/compute_pool.h"
#include "engine/node_sums.h"
#include "engine/quadrature.h"

namespace integrale {

namespace detail {

// f(a), then f(b). When a single node is worth a core, both are computed at once on the pool's
// threads (none is started for them) and an error is then found in their order, a before b.
template <class Kernel>
void EvaluateEnds(Real a, Real b, const Kernel& f, const NodeSchedule& schedule, Real& fa,
                  Real& fb) {
  if (f.Cost() < schedule.parallel_from_work || schedule.Helpers() == 0) {
    fa = f.template At<CheckedArithmetic>(a);
    fb = f.template At<CheckedArithmetic>(b);
    return;
  }
  NodeBlock<Kernel> block{&f, 1, 2, {a, b}, {0, 0}, {0, 0}};
  schedule.Pool().Run(2, &NodeBlock<Kernel>::ComputeSlice, &block, schedule.Helpers());
  const auto checked_again = [&](std::size_t j) {
    return block.flagged[j] != 0 || !std::isfinite(block.values[j])
               ? f.template At<CheckedArithmetic>(block.xs[j])
               : block.values[j];
  };
  fa = checked_again(0);
  fb = checked_again(1);
}

}  // namespace detail

template <class Kernel, class Effect>
Real ClosedTrapezoidOf(Real a, Real b, std::int32_t n, const Kernel& f, Effect before_evaluating,
                       const NodeSchedule& schedule = {}) {
  const Real h = detail::StepWidth(a, b, n);
  Real x = a;
  before_evaluating();
  Real fa = 0;
  Real fb = 0;
  detail::EvaluateEnds(a, b, f, schedule, fa, fb);
  Real s = Mul(Add(fa, fb), 0.5L);
  if (n >= 2) {
    SumNodes(x, h, s, static_cast<std::uint64_t>(n) - 1, f, schedule);
  }
  return Mul(h, s);
}

template <class Kernel, class Effect>
Real OpenMidpointOf(Real a, Real b, std::int32_t n, const Kernel& f, Effect before_evaluating,
                    const NodeSchedule& schedule = {}) {
  const Real h = detail::StepWidth(a, b, n);
  Real x = Sub(a, Mul(h, 0.5L));
  Real s = 0.0L;
  if (n >= 1) {
    before_evaluating();
    SumNodes(x, h, s, static_cast<std::uint64_t>(n), f, schedule);
  }
  return Mul(h, s);
}

}  // namespace integrale
