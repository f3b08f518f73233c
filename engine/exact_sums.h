// The sum of a kernel's values at nodes placed from their index (engine/exact_nodes.h), the same
// bit for bit on any number of threads and in any NodeSchedule, and errors at the first failing
// node in index order.
//
// The nodes go in blocks of a constant size; a block is one unit everywhere: its abscissae, its
// values and its compensated sum are computed by whichever thread takes it, from its index alone,
// so that nothing serial remains but the combination of the block sums in block order on this
// thread. A block runs unchecked with the x87 flags cleared before and read after it (as the
// walk's chunks do, engine/node_sums.h); the combination, in block order, replays a block with a
// trace checked, node by node, which throws at its failing node: every block before it had none,
// so that node is the first in index order, whichever block failed first in time.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/arithmetic.h"
#include "base/checked.h"
#include "base/real.h"
#include "engine/compute_pool.h"
#include "engine/exact_nodes.h"
#include "engine/node_sums.h"

namespace integrale {

// The nodes of a block. A constant, not a figure of the schedule, because the order of the
// additions, and so every bit of the sum, follows the blocks; 1024 nodes make a block's flags
// and hand-over cost well under 1 % of its work, and its two arrays fit on any thread's stack.
constexpr std::uint64_t kExactBlockNodes = 1024;

// The nodes j = first, first + step, …, count of them, of a line of K parts; the ends j = 0 and
// j = K, where they are among them, weigh ½.
struct IndexedNodes {
  NodeLine line;
  std::uint64_t parts;
  std::uint64_t first;
  std::uint64_t step;
  std::uint64_t count;
};

namespace detail {

// A sum and the rounding errors of its additions: sum + compensation is the exact sum of the n
// terms within n·2^−127 of the sum of their magnitudes (the errors of the compensation's own
// additions, each 2^−64 of a term's error, itself 2^−64 of a partial sum).
struct CompensatedSum {
  Real sum = 0;
  Real compensation = 0;
};

// The error of t = s + v is exactly (s − (t − z)) + (v − z), z = t − s, for any order of the two
// magnitudes (Knuth's two-sum), without a branch. A is the mode of the addition that can
// overflow; the other operations cannot where t is finite.
template <class A>
void AddCompensated(CompensatedSum& c, Real v) {
  const Real t = A::Add(c.sum, v);
  const Real z = t - c.sum;
  const Real e = (c.sum - (t - z)) + (v - z);
  c.sum = t;
  c.compensation = c.compensation + e;
}

struct BlockOutcome {
  CompensatedSum sum;
  bool traced = false;  // a flag was raised or a value is not finite: replay it checked
};

inline std::uint64_t NodesInBlock(const IndexedNodes& nodes, std::uint64_t block) {
  return std::min(kExactBlockNodes, nodes.count - block * kExactBlockNodes);
}
inline std::uint64_t FirstIndexOf(const IndexedNodes& nodes, std::uint64_t block) {
  return nodes.first + block * kExactBlockNodes * nodes.step;
}
inline bool IsEnd(const IndexedNodes& nodes, std::uint64_t j) {
  return j == 0 || j == nodes.parts;
}

// One block, unchecked; out of line, so that every thread runs the very same instructions.
template <class Kernel>
[[gnu::noinline]] BlockOutcome SumBlockUnchecked(const IndexedNodes& nodes, const Kernel& f,
                                                 std::uint64_t block) {
  std::array<Real, kExactBlockNodes> xs;      // NOLINT(cppcoreguidelines-pro-type-member-init)
  std::array<Real, kExactBlockNodes> values;  // NOLINT(cppcoreguidelines-pro-type-member-init)
  const std::uint64_t n = NodesInBlock(nodes, block);
  const std::uint64_t j = FirstIndexOf(nodes, block);
  nodes.line.LayOut(j, nodes.step, n, xs.data());
  Real first = xs[0];
  Real unused = 0;
  ClearTrapFlags(first, unused);
  if constexpr (BlockKernel<Kernel>) {
    f.Values(xs.data(), n, values.data());
  } else {
    for (std::uint64_t i = 0; i < n; ++i) {
      values[i] = f.template At<UncheckedArithmetic>(xs[i]);
    }
  }
  // Halving is exact but for subnormal values, where the checked replay rounds the same way.
  if (IsEnd(nodes, j)) {
    values[0] = values[0] * 0.5L;
  }
  if (n > 1 && IsEnd(nodes, j + (n - 1) * nodes.step)) {
    values[n - 1] = values[n - 1] * 0.5L;
  }
  BlockOutcome outcome;
  for (std::uint64_t i = 0; i < n; ++i) {
    AddCompensated<UncheckedArithmetic>(outcome.sum, values[i]);
  }
  outcome.traced = TrapFlagsRaised(outcome.sum.sum, outcome.sum.compensation) ||
                   !std::isfinite(outcome.sum.sum) || !std::isfinite(outcome.sum.compensation);
  return outcome;
}

// The same block checked, node by node in index order: throws at its first failing node (or
// addition), else gives the unchecked block's bits.
template <class Kernel>
CompensatedSum SumBlockChecked(const IndexedNodes& nodes, const Kernel& f, std::uint64_t block) {
  std::array<Real, kExactBlockNodes> xs;  // NOLINT(cppcoreguidelines-pro-type-member-init)
  const std::uint64_t n = NodesInBlock(nodes, block);
  const std::uint64_t j = FirstIndexOf(nodes, block);
  nodes.line.LayOut(j, nodes.step, n, xs.data());
  CompensatedSum sum;
  for (std::uint64_t i = 0; i < n; ++i) {
    Real v = f.template At<CheckedArithmetic>(xs[i]);
    if (IsEnd(nodes, j + i * nodes.step)) {
      v = v * 0.5L;
    }
    AddCompensated<CheckedArithmetic>(sum, v);
  }
  return sum;
}

// The blocks of one hand-out to the cores, each a slice.
template <class Kernel>
struct BlockBatch {
  const IndexedNodes* nodes;
  const Kernel* f;
  std::uint64_t first_block;
  BlockOutcome* outcomes;

  static void ComputeBlock(void* context, std::size_t slice) noexcept {
    const auto& batch = *static_cast<const BlockBatch*>(context);
    batch.outcomes[slice] = SumBlockUnchecked(*batch.nodes, *batch.f, batch.first_block + slice);
  }
};

// The running total over the blocks in block order, compensated as within a block; its
// additions are checked, so that a total beyond the range is an EOverflow, never an infinity.
class BlockTotal {
 public:
  template <class Kernel>
  void Take(const IndexedNodes& nodes, const Kernel& f, std::uint64_t block,
            const BlockOutcome& outcome) {
    const CompensatedSum sum = outcome.traced ? SumBlockChecked(nodes, f, block) : outcome.sum;
    AddCompensated<CheckedArithmetic>(total_, sum.sum);
    total_.compensation = Add(total_.compensation, sum.compensation);
  }
  Real Value() const { return Add(total_.sum, total_.compensation); }

 private:
  CompensatedSum total_;
};

}  // namespace detail

// Σ w_j·f(x_j) over the nodes, w_j = ½ at the ends, 1 elsewhere: within an ulp of the exact sum
// of the values as computed (the last addition, sum + compensation, rounds), plus n·2^−126 of the
// sum of their magnitudes (compensated within and across blocks), bit for bit the same for every
// schedule. The first failing node in index order throws its error (EInvalidOp, EZeroDivide,
// EOverflow), and a sum beyond the range EOverflow. The cores share the blocks where the work is
// worth it; a node costs at least one unit here, since each thread places its own nodes. A stop
// request is asked between blocks (between hand-outs on the cores). Leaves the x87 flags clear.
template <class Kernel>
Real SumIndexedNodes(const IndexedNodes& nodes, const Kernel& f, const NodeSchedule& schedule) {
  const std::uint64_t blocks = (nodes.count + kExactBlockNodes - 1) / kExactBlockNodes;
  const std::uint64_t cost = std::max<std::uint64_t>(1, f.Cost());
  detail::BlockTotal total;
  if (blocks > 1 && nodes.count * cost >= schedule.parallel_from_work && schedule.Helpers() > 0) {
    ComputePool& pool = schedule.Pool();
    const unsigned helpers = schedule.Helpers();
    // Several blocks a thread a hand-out, so that the last block's wait costs little.
    const std::uint64_t batch = std::min(
        blocks,
        std::max<std::uint64_t>(4 * (std::uint64_t{helpers} + 1),
                                detail::NodesOf(schedule.block_work, cost) / kExactBlockNodes));
    std::vector<detail::BlockOutcome> outcomes(batch);
    for (std::uint64_t first = 0; first < blocks; first += batch) {
      schedule.ThrowIfStopped();
      const std::uint64_t here = std::min(batch, blocks - first);
      detail::BlockBatch<Kernel> context{&nodes, &f, first, outcomes.data()};
      pool.Run(here, &detail::BlockBatch<Kernel>::ComputeBlock, &context, helpers);
      for (std::uint64_t i = 0; i < here; ++i) {
        total.Take(nodes, f, first + i, outcomes[i]);
      }
    }
  } else {
    for (std::uint64_t block = 0; block < blocks; ++block) {
      schedule.ThrowIfStopped();
      total.Take(nodes, f, block, detail::SumBlockUnchecked(nodes, f, block));
    }
  }
  const Real sum = total.Value();
  ClearFloatFlags();
  return sum;
}

}  // namespace integrale
