#include "commands/window_error.h"

#include <array>
#include <exception>
#include <new>

#include "expression/expression_error.h"

namespace integrale {

namespace {

constexpr std::array<std::string_view, kErrorClassCount> kClassNames = {
    "Exception",     "EMathError",   "EInvalidOp",      "EZeroDivide",      "EOverflow",
    "EConvertError", "EOutOfMemory", "EOutOfResources", "EExpressionError",
};

template <class Class>
bool Is(const Exception& error) {
  return dynamic_cast<const Class*>(&error) != nullptr;
}

struct ClassTest {
  bool (*is)(const Exception&);
  ErrorClass error_class;
};

// Derived classes before their bases; an error that passes every test is a plain Exception.
constexpr ClassTest kMostDerivedFirst[] = {
    {&Is<EInvalidOp>, ErrorClass::EInvalidOp},
    {&Is<EZeroDivide>, ErrorClass::EZeroDivide},
    {&Is<EOverflow>, ErrorClass::EOverflow},
    {&Is<EMathError>, ErrorClass::EMathError},
    {&Is<EConvertError>, ErrorClass::EConvertError},
    {&Is<EOutOfResources>, ErrorClass::EOutOfResources},
    {&Is<EOutOfMemory>, ErrorClass::EOutOfMemory},
    {&Is<EExpressionError>, ErrorClass::EExpressionError},
};

}  // namespace

std::string_view ErrorClassName(ErrorClass error_class) {
  return kClassNames[static_cast<std::size_t>(error_class)];
}

ErrorClass ErrorClassOf(const Exception& error) {
  for (const ClassTest& test : kMostDerivedFirst) {
    if (test.is(error)) {
      return test.error_class;
    }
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
