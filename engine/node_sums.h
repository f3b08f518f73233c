// The running sum of a rule over its nodes, x = x + h and s = s + f(x) in node order, computed
// without a check on each operation and still stopping exactly where the checked computation
// stops. Nodes go in chunks: a chunk runs unchecked from its saved (x, s); its trace of a failure
// (an x87 invalid, zero-divide or overflow flag, or a non-finite x or s) is read once at its end,
// and only a chunk with a trace runs again from the saved state, checked, which throws at the
// failing operation or, for a flag that was no failure, gives the same x and s. Large runs share
// the values f(x) among the cores (a ComputePool's helpers); the abscissae and the sums stay in
// node order on this thread, so every bit of x and s is the same.
#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/arithmetic.h"
#include "base/checked.h"
#include "base/real.h"
#include "engine/call_limits.h"
#include "engine/compute_pool.h"
#include "engine/stop_request.h"

namespace integrale {

// How a run is cut up; the unit of work is one node of cost 1, about one elementary function.
// By default a chunk's look at the flags costs under 1 % of its nodes, a block's hand-over to the
// helpers well under 1 % of its work, and sharing starts at a few milliseconds of work, far above
// the cost of waking a helper. Tests set small figures to put the boundaries near every node.
struct NodeSchedule {
  // Work (nodes times the kernel's cost) from which the cores share the nodes; 0 shares all.
  std::uint64_t parallel_from_work = 1u << 15;
  // Work of one chunk, of one slice handed to a core, and of one block of slices.
  std::uint64_t chunk_work = 2048;
  std::uint64_t slice_work = 1024;
  std::uint64_t block_work = 1u << 15;
  // Helpers: the pool threads that may work on this thread's blocks beside it; 0 keeps the run
  // on this thread. By default as many as the call's limits allow (engine/call_limits.h).
  std::optional<unsigned> helpers = std::nullopt;
  // The threads that share the work; the process's pool when null.
  ComputePool* pool = nullptr;
  // The caller's request to stop where it set one (engine/call_limits.h), asked between chunks
  // and blocks.
  StopRequest* stop = CurrentCallLimits().stop;

  ComputePool& Pool() const { return pool != nullptr ? *pool : ComputePool::OfProcess(); }
  unsigned Helpers() const { return helpers.has_value() ? *helpers : HelpersOfCall(Pool()); }
  void ThrowIfStopped() const {
    if (stop != nullptr) [[unlikely]] {
      stop->ThrowIfRequested();
    }
  }
};

// A kernel that evaluates a block of nodes at once, unchecked, as At<UncheckedArithmetic> would
// at each: an interpreter pays its dispatch once a block instead of once a node. The failing
// block is still replayed node by node through At<CheckedArithmetic>.
template <class Kernel>
concept BlockKernel = requires(const Kernel& f, const Real* xs, std::size_t n, Real* out) {
  { f.Values(xs, n, out) } -> std::same_as<void>;
};

namespace detail {

constexpr std::uint16_t kTrapFlags = 0x0D;  // x87 status: invalid 0, zero-divide 2, overflow 3

// The flags are cleared and read with x and s passing through the instruction and memory as a
// whole clobbered, so that no operation of the chunk is moved out from between the two. The
// copies keep x and s themselves out of memory inside the loop.
inline void ClearTrapFlags(Real& x, Real& s) {
  Real x_copy = x;
  Real s_copy = s;
  asm volatile("fnclex" : "+m"(x_copy), "+m"(s_copy) : : "memory");
  x = x_copy;
  s = s_copy;
}
inline bool TrapFlagsRaised(Real x, Real s) {
  std::uint16_t status = 0;
  asm volatile("fnstsw %0" : "=am"(status) : "m"(x), "m"(s) : "memory");
  return (status & kTrapFlags) != 0;
}

// The nodes of a chunk of work w, at least one.
inline std::uint64_t NodesOf(std::uint64_t work, std::uint64_t cost) {
  return std::max<std::uint64_t>(1, work / std::max<std::uint64_t>(1, cost));
}

// The loops of a block kernel's chunk on their own, with x and s by value: inside the chunk's
// loop, GCC keeps them in memory, an 80-bit store and load a node; out of line it does not.
[[gnu::noinline]] inline Real LayOutAbscissae(Real x, Real h, std::uint64_t count, Real* xs) {
  for (std::uint64_t i = 0; i < count; ++i) {
    x = x + h;
    xs[i] = x;
  }
  return x;
}
[[gnu::noinline]] inline Real AddInOrder(Real s, std::uint64_t count, const Real* values) {
  for (std::uint64_t i = 0; i < count; ++i) {
    s = s + values[i];
  }
  return s;
}

template <class Kernel>
void SumCheckedNodes(Real& x, Real h, Real& s, std::uint64_t count, const Kernel& f) {
  for (std::uint64_t i = 0; i < count; ++i) {
    x = Add(x, h);
    s = Add(s, f.template At<CheckedArithmetic>(x));
  }
}

// x and s are copied in and out, so that the loop keeps them in registers: as references they
// would go through memory at every node.
template <class Kernel>
void SumNodesOnThisThread(Real& x_io, Real h, Real& s_io, std::uint64_t count, const Kernel& f,
                          const NodeSchedule& schedule) {
  const std::uint64_t chunk = NodesOf(schedule.chunk_work, f.Cost());
  // A block kernel's chunk: its abscissae, then its values, added in node order after.
  std::vector<Real> xs;
  std::vector<Real> values;
  if constexpr (BlockKernel<Kernel>) {
    xs.resize(std::min(count, chunk));
    values.resize(xs.size());
  }
  Real x = x_io;
  Real s = s_io;
  while (count > 0) {
    schedule.ThrowIfStopped();
    const std::uint64_t nodes = std::min(count, chunk);
    const Real x0 = x;
    const Real s0 = s;
    ClearTrapFlags(x, s);
    if constexpr (BlockKernel<Kernel>) {
      x = LayOutAbscissae(x, h, nodes, xs.data());
      f.Values(xs.data(), nodes, values.data());
      s = AddInOrder(s, nodes, values.data());
    } else {
      for (std::uint64_t i = 0; i < nodes; ++i) {
        x = x + h;
        s = s + f.template At<UncheckedArithmetic>(x);
      }
    }
    if (TrapFlagsRaised(x, s) || !std::isfinite(x) || !std::isfinite(s)) [[unlikely]] {
      x = x0;
      s = s0;
      SumCheckedNodes(x, h, s, nodes, f);
    }
    count -= nodes;
  }
  x_io = x;
  s_io = s;
}

// One block of nodes for the cores: its abscissae, and the values and traces the slices give.
template <class Kernel>
struct NodeBlock {
  const Kernel* f;
  std::uint64_t slice_nodes;
  std::uint64_t nodes;
  std::vector<Real> xs;
  std::vector<Real> values;
  std::vector<unsigned char> flagged;  // one per slice

  static void ComputeSlice(void* context, std::size_t slice) noexcept {
    auto& block = *static_cast<NodeBlock*>(context);
    const std::uint64_t begin = slice * block.slice_nodes;
    const std::uint64_t end = std::min(block.nodes, begin + block.slice_nodes);
    Real first = block.xs[begin];
    Real last = 0;
    ClearTrapFlags(first, last);
    if constexpr (BlockKernel<Kernel>) {
      block.f->Values(&block.xs[begin], end - begin, &block.values[begin]);
    } else {
      for (std::uint64_t j = begin; j < end; ++j) {
        block.values[j] = block.f->template At<UncheckedArithmetic>(block.xs[j]);
      }
    }
    last = block.values[end - 1];
    block.flagged[slice] = TrapFlagsRaised(first, last) ? 1 : 0;
  }
};

// This thread adds a block's values in node order, slice by slice, and runs a slice again checked
// from its saved (x, s) where a trace shows; returns the block's last abscissa.
template <class Kernel>
Real AddBlockInOrder(const NodeBlock<Kernel>& block, Real x, Real h, Real& s_io) {
  Real s = s_io;
  const std::uint64_t slices = (block.nodes + block.slice_nodes - 1) / block.slice_nodes;
  for (std::uint64_t slice = 0; slice < slices; ++slice) {
    const std::uint64_t begin = slice * block.slice_nodes;
    const std::uint64_t end = std::min(block.nodes, begin + block.slice_nodes);
    const Real s0 = s;
    for (std::uint64_t j = begin; j < end; ++j) {
      s = s + block.values[j];
    }
    if (block.flagged[slice] != 0 || !std::isfinite(block.xs[end - 1]) || !std::isfinite(s))
        [[unlikely]] {
      Real x0 = begin == 0 ? x : block.xs[begin - 1];
      s = s0;
      SumCheckedNodes(x0, h, s, end - begin, *block.f);
    }
  }
  s_io = s;
  return block.xs[block.nodes - 1];
}

// The next `count` abscissae after x into the block, at most its capacity; unchecked: an
// overflow gives an infinity that stays, seen at its slice's end. Returns the nodes taken.
template <class Kernel>
std::uint64_t FillAbscissae(NodeBlock<Kernel>& block, Real x, Real h, std::uint64_t count) {
  block.nodes = std::min<std::uint64_t>(count, block.xs.size());
  Real xi = x;
  for (std::uint64_t j = 0; j < block.nodes; ++j) {
    xi = xi + h;
    block.xs[j] = xi;
  }
  return block.nodes;
}

// The helpers compute the values of block k + 1 while this thread adds those of block k in
// node order and lays out the abscissae of block k + 2, then takes its share of block k + 1:
// the serial part of the work overlaps the shared part. Values after the first failing node
// are computed and then thrown away; an error, or a stop between blocks, leaves only once the
// block in flight is done.
template <class Kernel>
void SumNodesOnAllCores(Real& x_io, Real h, Real& s_io, std::uint64_t count, const Kernel& f,
                        const NodeSchedule& schedule) {
  ComputePool& pool = schedule.Pool();
  const unsigned helpers = schedule.Helpers();
  const std::uint64_t slice_nodes = NodesOf(schedule.slice_work, f.Cost());
  const std::uint64_t capacity = std::min(
      count, std::max(NodesOf(schedule.block_work, f.Cost()), slice_nodes * (helpers + 1)));
  const std::uint64_t slices_of_full = (capacity + slice_nodes - 1) / slice_nodes;
  std::vector<NodeBlock<Kernel>> blocks(3);
  for (NodeBlock<Kernel>& block : blocks) {
    block = {&f,
             slice_nodes,
             0,
             std::vector<Real>(capacity),
             std::vector<Real>(capacity),
             std::vector<unsigned char>(slices_of_full)};
  }
  const auto slices_of = [slice_nodes](const NodeBlock<Kernel>& block) {
    return (block.nodes + slice_nodes - 1) / slice_nodes;
  };
  Real x = x_io;  // the abscissa before the block being added
  Real s = s_io;
  std::uint64_t left = count;
  NodeBlock<Kernel>* adding = &blocks[0];
  NodeBlock<Kernel>* shared = &blocks[1];
  NodeBlock<Kernel>* laid_out = &blocks[2];
  left -= FillAbscissae(*adding, x, h, left);
  pool.Run(slices_of(*adding), &NodeBlock<Kernel>::ComputeSlice, adding, helpers);
  bool more = left > 0;
  if (more) {
    left -= FillAbscissae(*shared, adding->xs[adding->nodes - 1], h, left);
  }
  for (;;) {
    if (!more) {
      x = AddBlockInOrder(*adding, x, h, s);
      break;
    }
    schedule.ThrowIfStopped();
    ComputePool::Handout handout(pool, slices_of(*shared), &NodeBlock<Kernel>::ComputeSlice, shared,
                                 helpers);
    x = AddBlockInOrder(*adding, x, h, s);
    const bool after = left > 0;
    if (after) {
      left -= FillAbscissae(*laid_out, shared->xs[shared->nodes - 1], h, left);
    }
    handout.Join();
    std::swap(adding, shared);
    std::swap(shared, laid_out);
    more = after;
  }
  x_io = x;
  s_io = s;
}

}  // namespace detail

// x = x + h, then s = s + f(x), count times: bit for bit, and error for error at the same node
// and operation, the checked loop, on as many cores as pays. Leaves the x87 flags clear.
template <class Kernel>
void SumNodes(Real& x, Real h, Real& s, std::uint64_t count, const Kernel& f,
              const NodeSchedule& schedule = {}) {
  if (count == 0) {
    return;
  }
  const std::uint64_t work = count * f.Cost();
  if (work >= schedule.parallel_from_work && schedule.Helpers() > 0) {
    detail::SumNodesOnAllCores(x, h, s, count, f, schedule);
  } else {
    detail::SumNodesOnThisThread(x, h, s, count, f, schedule);
  }
  ClearFloatFlags();
}

}  // namespace integrale
