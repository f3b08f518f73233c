// The border between Qt's event loop and the program's code: the guard that every call from Qt
// into our code runs through, the hook that reports an error escaping it, and the quit message
// that ends the loop. The controls, the forms and the application object all stand on it, so
// that none of them needs the application to reach the others.
#pragma once

#include <functional>
#include <utility>

namespace integrale {

// Called inside a catch block for every error that escapes the handling of a message; the hook
// may rethrow to learn the error. Without a hook the message goes to standard error.
using ExceptionHook = std::function<void()>;
void SetOnException(ExceptionHook hook);

// The catch-all's report: call it inside a catch block only.
void HandleException() noexcept;

// Every call that Qt makes into our code (a signal's handler, an event handler, a queued call)
// runs through CallGuarded, so that an error is reported there and never unwinds through Qt's
// own frames, which are not built to be unwound.
template <class Call>
void CallGuarded(Call&& call) noexcept {
  try {
    std::forward<Call>(call)();
  } catch (...) {
    HandleException();
  }
}

// Posts the quit message and returns at once; the loop ends with code 0 when it takes it. The
// one way to end the loop: the main form's close and the quit request of "ESCI" both come here.
void PostQuitMessage();

}  // namespace integrale
