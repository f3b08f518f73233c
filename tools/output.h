// Writing to standard output and standard error with every failure seen: a result that could
// not be written must not end the program as if it had been.
#pragma once

#include <string>
#include <string_view>

namespace integrale {

// Writes all of text to the file descriptor, going on after an interrupted write. Returns false
// with errno set when the descriptor refuses (a full disk, a closed pipe with SIGPIPE ignored).
bool WriteAll(int fd, std::string_view text);

// Writes the document to the file, created or emptied; false with errno set when it cannot.
bool WriteFile(const std::string& path, std::string_view document);

// "integrale-cli: <what>: <the system's reason>" on standard error.
void ReportSystemError(std::string_view what, int error_number);

// "integrale-cli: <reason>" on standard error.
void ReportProblem(std::string_view reason);

}  // namespace integrale
