// Any error that ends a calculation, in the window's terms: its class and its message. Whatever
// reports an error (the window's boxes, the command-line tool, the Python module) takes it from
// here, so that an error of another kind is named alike everywhere.
#pragma once

#include <string_view>

#include "base/errors.h"

namespace integrale {

// The class of an error object: its most derived class among ErrorClass's.
inline ErrorClass ErrorClassOf(const Exception& error) noexcept {
  return error.Class();
}

// An error's class and message (without the error box's period).
struct WindowError {
  ErrorClass error_class = ErrorClass::Exception;
  std::string_view message;
};

// Inside a catch block: the exception being handled, whatever its type. Our own errors keep
// their class and message; std::bad_alloc is the memory shortage ("Out of memory"); any other
// std::exception an Exception with its what(); anything else an Exception "Unknown error". The
// message lives in the exception object, or is a literal: valid until the catch block ends, and
// nothing is allocated for it, so that a memory shortage can be reported.
WindowError CurrentWindowError() noexcept;

}  // namespace integrale
