// An output file of the tool (--grafico): created beside its target before anything is
// computed, so that a name that cannot be written fails the run before it prints a result, and
// renamed onto the target only once complete, so that a failing run never leaves a truncated
// file in its place.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace integrale {

class OutputFile {
 public:
  // Creates the temporary file ".NAME.PID.tmp" in the target's folder; Error() says why not.
  explicit OutputFile(std::string path);
  // A file never committed is removed: the target stays as it was.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // The Italian reason, naming the file, when it could not be created or written; empty else.
  const std::string& Error() const { return error_; }

  // Writes the document and puts it in place of the target; false with Error() set when the
  // disk refuses, the target then untouched.
  bool Commit(std::string_view document);

  // Removes the temporary file now, as the destructor would: for an exit that skips it.
  void Discard();

 private:
  void Fail(int error_number);

  std::string path_;
  std::string temporary_;
  int fd_ = -1;
  std::string error_;
};

}  // namespace integrale
