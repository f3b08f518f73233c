// The border between Qt and the program: every call that Qt makes into our code (a signal's
// handler, an event handler, a queued call) runs through CallGuarded, so that an error is
// reported by the application's catch-all there and never unwinds through Qt's own frames,
// which are not built to be unwound.
#pragma once

#include <utility>

#include "platform/application.h"

namespace integrale {

template <class Call>
void CallGuarded(Call&& call) noexcept {
  try {
    std::forward<Call>(call)();
  } catch (...) {
    TApplication::HandleException();
  }
}

}  // namespace integrale
