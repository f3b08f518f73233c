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
#include <optional>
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
[[gnu::always_inline]] inline void AddCompensated(CompensatedSum& c, Real v) {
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

// A block's nodes j, j + step, …, n of them: the ends of the line, where it has them, weigh ½
// and are added on their own; the inner nodes between them go in groups.
struct BlockShape {
  std::uint64_t j;
  std::uint64_t n;
  bool first_is_end;
  bool last_is_end;
  bool grouped;  // the inner values go in groups of kGroupValues (below)

  BlockShape(const IndexedNodes& nodes, std::uint64_t block)
      : j(FirstIndexOf(nodes, block)),
        n(NodesInBlock(nodes, block)),
        first_is_end(IsEnd(nodes, j)),
        last_is_end(n > 1 && IsEnd(nodes, j + (n - 1) * nodes.step)),
        grouped(nodes.line.Segmented()) {}
  std::uint64_t InnerNodes() const { return n - (first_is_end ? 1 : 0) - (last_is_end ? 1 : 0); }
};

// On long lines the inner values of a block go into the compensated sum in groups, each added
// plainly first.
constexpr int kGroupValues = 8;

// The values of a block in index order: its first end, the inner values (in groups of eight
// added left to right on a line in segments, engine/exact_nodes.h), the rest one by one, its last
// end. A group's seven roundings, at most 7·2^−64 of its values' magnitudes, are all that the
// compensation of the running sum does not recover; they save seven eighths of its operations,
// the most of a node's work for a cheap integrand on the x87, whose unit issues about one
// operation a cycle. They pay off on long lines, where time counts and the roundings of
// thousands of groups, of either sign, cancel; a short line keeps every value's own compensated
// addition, so that a sum of a few values is not off by a group's roundings. end(k) is the k-th
// node's value, next() the next inner one's; in the checked mode each value joins its group as soon
// as it is computed, so that an overflow of the sum is met where it first happens.
template <class A, class EndValue, class NextValue>
[[gnu::always_inline]] inline void AddBlockValues(const BlockShape& shape, CompensatedSum& sum_io,
                                                  EndValue end, NextValue next) {
  // Halving is exact but for subnormal values, which round alike in both modes.
  CompensatedSum sum = sum_io;
  if (shape.first_is_end) {
    AddCompensated<A>(sum, end(0) * 0.5L);
  }
  const std::uint64_t inner = shape.InnerNodes();
  std::uint64_t i = 0;
  for (; shape.grouped && i + kGroupValues <= inner; i += kGroupValues) {
    Real group = next();
#pragma GCC unroll 8
    for (int k = 1; k < kGroupValues; ++k) {
      group = A::Add(group, next());
    }
    AddCompensated<A>(sum, group);
  }
  for (; i < inner; ++i) {
    AddCompensated<A>(sum, next());
  }
  if (shape.last_is_end) {
    AddCompensated<A>(sum, end(shape.n - 1) * 0.5L);
  }
  sum_io = sum;
}

// A block kernel's values, unchecked: its abscissae, all its values at once, then their sum.
template <class Kernel>
void SumBlockOfBlockKernel(const IndexedNodes& nodes, const Kernel& f, const BlockShape& shape,
                           CompensatedSum& sum) {
  std::array<Real, kExactBlockNodes> xs;      // NOLINT(cppcoreguidelines-pro-type-member-init)
  std::array<Real, kExactBlockNodes> values;  // NOLINT(cppcoreguidelines-pro-type-member-init)
  nodes.line.LayOut(shape.j, nodes.step, shape.n, xs.data());
  f.Values(xs.data(), shape.n, values.data());
  const Real* next = values.data() + (shape.first_is_end ? 1 : 0);
  AddBlockValues<UncheckedArithmetic>(
      shape, sum, [&](std::uint64_t k) { return values[k]; }, [&] { return *next++; });
}

// The nodes and values of a block in A's mode, in one loop, so that nothing goes through memory:
// the placement's work and the sum's additions overlap the kernel's own. On a segmented line, a
// block lies in one segment, whose first node, index and step stay in registers. The ends come
// from the line's At, which gives them exactly.
template <class A, class Kernel>
void SumBlockOfNodes(const IndexedNodes& nodes, const Kernel& f, const BlockShape& shape,
                     CompensatedSum& sum) {
  const auto end = [&](std::uint64_t k) {
    return f.template At<A>(nodes.line.At(shape.j + k * nodes.step));
  };
  const std::uint64_t first_inner = shape.j + (shape.first_is_end ? nodes.step : 0);
  if (nodes.line.Segmented() &&
      NodeLine::InOneSegment(shape.j, shape.j + (shape.n - 1) * nodes.step)) {
    const NodeLine::SegmentPlace place = nodes.line.SegmentOf(first_inner);
    const Real first_node = place.first_node;
    const Real step = nodes.line.Step();
    // The index counts in an integer register and is loaded as it is needed: the x87 registers
    // are too few to keep it, and adding to it there would cost an operation a node.
    std::int64_t index = place.index;
    const auto index_step = static_cast<std::int64_t>(nodes.step);
    AddBlockValues<A>(
        shape, sum, end, [&]() __attribute__((always_inline)) {
          const Real x = first_node + static_cast<Real>(index) * step;
          index += index_step;
          return f.template At<A>(x);
        });
  } else {
    NodeLine::Cursor cursor(nodes.line, first_inner, nodes.step);
    AddBlockValues<A>(
        shape, sum,
        end, [&]() __attribute__((always_inline)) { return f.template At<A>(cursor.Next()); });
  }
}

// One block, unchecked; out of line, so that every thread runs the very same instructions.
template <class Kernel>
[[gnu::noinline]] BlockOutcome SumBlockUnchecked(const IndexedNodes& nodes, const Kernel& f,
                                                 std::uint64_t block) {
  const BlockShape shape(nodes, block);
  BlockOutcome outcome;
  ClearTrapFlags(outcome.sum.sum, outcome.sum.compensation);
  if constexpr (BlockKernel<Kernel>) {
    SumBlockOfBlockKernel(nodes, f, shape, outcome.sum);
  } else {
    SumBlockOfNodes<UncheckedArithmetic>(nodes, f, shape, outcome.sum);
  }
  outcome.traced = TrapFlagsRaised(outcome.sum.sum, outcome.sum.compensation) ||
                   !std::isfinite(outcome.sum.sum) || !std::isfinite(outcome.sum.compensation);
  return outcome;
}

// The same block checked, node by node in index order: throws at its first failing node (or
// addition), else gives the unchecked block's bits.
template <class Kernel>
CompensatedSum SumBlockChecked(const IndexedNodes& nodes, const Kernel& f, std::uint64_t block) {
  CompensatedSum sum;
  SumBlockOfNodes<CheckedArithmetic>(nodes, f, BlockShape(nodes, block), sum);
  return sum;
}

// Blocks a thread in one hand-out to the cores: a block costs from microseconds (a cheap
// integrand) to a millisecond, so that 32 of them make a hand-out's start and end a few per cent.
constexpr std::uint64_t kBlocksPerThread = 32;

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

// Σ w_j·f(x_j) over the nodes, w_j = ½ at the ends, 1 elsewhere: within half an ulp of the exact
// sum of the values as computed (the last addition, sum + compensation, rounds), plus n·2^−126
// of the sum of their magnitudes (the compensation within and across blocks) and, on lines in
// segments, 7·2^−64 of it (the groups of eight), whose roundings of either sign cancel by the
// thousands there: the error stays near an ulp at N = 10^6 and 10^7. Bit for bit the same for every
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
    // Many blocks a thread a hand-out, so that its last block's wait and its hand-over cost
    // little; and two hand-outs out at once, the next one's share of the budget passed on from
    // the last, so that the pool threads go from one to the next without a wait while this
    // thread adds up a third.
    const std::uint64_t batch = std::min(
        blocks,
        std::max<std::uint64_t>(detail::kBlocksPerThread * (std::uint64_t{helpers} + 1),
                                detail::NodesOf(schedule.block_work, cost) / kExactBlockNodes));
    constexpr std::size_t kBuffers = 3;
    std::vector<detail::BlockOutcome> outcomes(kBuffers * batch);
    std::array<detail::BlockBatch<Kernel>, kBuffers> contexts{};
    std::array<std::optional<ComputePool::Handout>, kBuffers> handouts;
    const auto buffer_of = [batch](std::uint64_t first) { return (first / batch) % kBuffers; };
    const auto hand_out = [&](std::uint64_t first) {
      if (first >= blocks) {
        return;
      }
      schedule.ThrowIfStopped();
      const std::size_t buffer = buffer_of(first);
      contexts[buffer] = {&nodes, &f, first, outcomes.data() + buffer * batch};
      const std::uint64_t here = std::min(batch, blocks - first);
      auto* const task = &detail::BlockBatch<Kernel>::ComputeBlock;
      if (first == 0) {
        handouts[buffer].emplace(pool, here, task, &contexts[buffer], helpers);
      } else {
        handouts[buffer].emplace(pool, here, task, &contexts[buffer], helpers,
                                 *handouts[buffer_of(first - batch)]);
      }
    };
    std::uint64_t first = 0;
    try {
      hand_out(0);
      hand_out(batch);
      for (; first < blocks; first += batch) {
        const std::size_t buffer = buffer_of(first);
        handouts[buffer]->Join(schedule.stop);
        hand_out(first + 2 * batch);
        const std::uint64_t here = std::min(batch, blocks - first);
        for (std::uint64_t i = 0; i < here; ++i) {
          total.Take(nodes, f, first + i, outcomes[buffer * batch + i]);
        }
        handouts[buffer].reset();
      }
    } catch (...) {
      // The hand-outs still out end in the order they went out, the last one with the share.
      for (std::uint64_t later = first; later < first + kBuffers * batch; later += batch) {
        handouts[buffer_of(later)].reset();
      }
      throw;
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
