// Writing to standard output and standard error with every failure seen: a result that could
// not be written must not end the program as if it had been.
#pragma once

#include <string>
#include <string_view>

namespace integrale {

// Writes all of text to the file descriptor, going on after an interrupted write. Returns false
// with errno set when the descriptor refuses (a full disk, a closed pipe with SIGPIPE ignored).
bool WriteAll(int fd, std::string_view text);

// What a file or stream is being used for: a missing name is a missing file when reading it, a
// missing folder when creating it.
enum class FileUse { kRead, kWrite };

// The system's reason for errno in Italian, for the errors users meet ("la cartella non esiste",
// "permesso negato", "spazio esaurito sul disco"); another one by its symbolic name.
std::string SystemReasonText(int error_number, FileUse use);

// "integrale-cli: <what>: <the system's reason>" on standard error.
void ReportSystemError(std::string_view what, int error_number, FileUse use);

// "integrale-cli: <reason>" on standard error.
void ReportProblem(std::string_view reason);

}  // namespace integrale
