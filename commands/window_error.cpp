#include "commands/window_error.h"

#include <array>
#include <exception>
#include <new>

namespace integrale {

namespace {

constexpr std::array<std::string_view, kErrorClassCount> kClassNames = {
    "Exception", "EMathError",    "EInvalidOp",   "EZeroDivide",
    "EOverflow", "EConvertError", "EOutOfMemory", "EOutOfResources",
};

template <class Class>
bool Is(const Exception& error) {
  return dynamic_cast<const Class*>(&error) != nullptr;
}

}  // namespace

std::string_view ErrorClassName(ErrorClass error_class) {
  return kClassNames[static_cast<std::size_t>(error_class)];
}

ErrorClass ErrorClassOf(const Exception& error) {
  // Derived classes before their bases.
  if (Is<EInvalidOp>(error)) {
    return ErrorClass::EInvalidOp;
  }
  if (Is<EZeroDivide>(error)) {
    return ErrorClass::EZeroDivide;
  }
  if (Is<EOverflow>(error)) {
    return ErrorClass::EOverflow;
  }
  if (Is<EMathError>(error)) {
    return ErrorClass::EMathError;
  }
  if (Is<EConvertError>(error)) {
    return ErrorClass::EConvertError;
  }
  if (Is<EOutOfResources>(error)) {
    return ErrorClass::EOutOfResources;
  }
  if (Is<EOutOfMemory>(error)) {
    return ErrorClass::EOutOfMemory;
  }
  return ErrorClass::Exception;
}

WindowError CurrentWindowError() noexcept {
  try {
    throw;
  } catch (const Exception& error) {
    return {ErrorClassOf(error), error.Message()};
  } catch (const std::bad_alloc&) {
    return {ErrorClass::EOutOfMemory, "Out of memory"};
  } catch (const std::exception& error) {
    return {ErrorClass::Exception, error.what()};
  } catch (...) {
    return {ErrorClass::Exception, "Unknown error"};
  }
}

}  // namespace integrale
