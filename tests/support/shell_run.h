// Runs a shell command and keeps what it wrote on standard output with its wait status.
#pragma once

#include <cstdio>
#include <string>

namespace integrale {

struct ShellRun {
  int status = -1;  // as waitpid gives it; -1 when the shell could not be started
  std::string output;
};

inline ShellRun RunShell(const std::string& command) {
  ShellRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return run;
  }
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    run.output += buffer;
  }
  run.status = pclose(pipe);
  return run;
}

}  // namespace integrale
