/*
 * Rethrows the exception being handled to sort it by type; bad_alloc, itself a std::exception,
 * must be caught before it.
 */
#include "commands/window_error.h"

#include <exception>
#include <new>

namespace integrale {

WindowError CurrentWindowError() noexcept {
  try {
    // With no exception being handled, this ends the program.
    throw;
  } catch (const Exception& error) {
    return {error.Class(), error.Message()};
  } catch (const std::bad_alloc&) {
    return {ErrorClass::EOutOfMemory, "Out of memory"};
  } catch (const std::exception& error) {
    return {ErrorClass::Exception, error.what()};
  } catch (...) {
    return {ErrorClass::Exception, "Unknown error"};
  }
}

}  // namespace integrale
