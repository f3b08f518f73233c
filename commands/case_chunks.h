// Many cases answered one by one, shared among the cores in chunks of consecutive cases: the
// runner of every front end's many cases (the Python module's rules and batches). Few cases run
// on this thread, each free to share its own nodes among the cores; many run a chunk a core,
// each case on one thread, within the call's limits (engine/call_limits.h).
#pragma once

#include <cstddef>

namespace integrale {

// Cases handed to a core at once: few enough that the cores finish together, many enough that
// the hand-out costs nothing beside even the cheapest case.
inline constexpr std::size_t kCasesPerChunk = 64;

// Answers case `index`; may throw Stopped (engine/stop_request.h) and nothing else: a case's
// own error is its answer.
using CaseTask = void (*)(void* context, std::size_t index);

// Runs the task for every index below count, each once, in any order across chunks. The call's
// stop request is asked before each case (and by the rules inside long ones); once it holds,
// the cases not yet begun are given up and Stopped thrown once every thread is out. Anything
// else a task throws (a shortage of memory) ends the run the same way and is thrown after it.
// Leaves the floating-point environment standard.
void RunCasesInChunks(std::size_t count, CaseTask task, void* context);

template <class Task>
void RunCasesInChunks(std::size_t count, Task& task) {
  RunCasesInChunks(
      count, [](void* context, std::size_t index) { (*static_cast<Task*>(context))(index); },
      &task);
}

}  // namespace integrale
