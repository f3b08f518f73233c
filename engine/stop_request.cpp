/*
 * Keeps call limits per thread, replaced for the lifetime of a scope object.
 */
#include "engine/stop_request.h"

namespace integrale {

namespace {

thread_local CallLimits current_limits;

}  // namespace

const CallLimits& CurrentCallLimits() noexcept {
  return current_limits;
}

ScopedCallLimits::ScopedCallLimits(const CallLimits& limits) noexcept : earlier_(current_limits) {
  current_limits = limits;
}

ScopedCallLimits::~ScopedCallLimits() {
  // Nested scopes must end innermost first, on the thread that opened them.
  current_limits = earlier_;
}

}  // namespace integrale
