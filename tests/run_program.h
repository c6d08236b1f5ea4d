// Runs a built program for a test with its arguments handed over as they are, with no shell in
// between, so that paths with spaces or quotes reach it whole: its exit status and what it printed.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// What becomes of the program's error stream.
enum class ErrorStream {
  Kept,       // the test's own, where it shows in the test's log
  Collected,  // in the output, where it comes
  Dropped,
};

struct ProgramOptions {
  ErrorStream errors = ErrorStream::Kept;
  std::filesystem::path folder{};  // where it runs; empty for the test's own folder
};

struct ProgramRun {
  int status = -1;  // -1 when it did not exit normally; 127 when it could not be started
  std::string output;
};

namespace run_program_detail {

inline std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The child's part, between fork and exec: only calls that are safe there, nothing allocated.
inline bool SetErrorStream(int output, ErrorStream errors) {
  switch (errors) {
    case ErrorStream::Kept:
      return true;
    case ErrorStream::Collected:
      return dup2(output, STDERR_FILENO) >= 0;
    case ErrorStream::Dropped: {
      const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
      return null >= 0 && dup2(null, STDERR_FILENO) >= 0;
    }
  }
  return false;
}

// 127 when it cannot be started, as a shell says.
[[noreturn]] inline void Become(int output, const ProgramOptions& options, char* const* arguments) {
  if (dup2(output, STDOUT_FILENO) >= 0 && SetErrorStream(output, options.errors) &&
      (options.folder.empty() || chdir(options.folder.c_str()) == 0)) {
    execvp(arguments[0], arguments);
  }
  _exit(127);
}

// Everything written to `from` until its last writer closes it.
inline std::string ReadAll(int from) {
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t count = read(from, buffer, sizeof buffer);
    if (count > 0) {
      text.append(buffer, static_cast<std::size_t>(count));
    } else if (count == 0 || errno != EINTR) {
      return text;
    }
  }
}

inline int ExitStatus(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace run_program_detail

// Throws std::system_error when no process can be made for it.
inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                             const ProgramOptions& options = {}) {
  using namespace run_program_detail;
  std::vector<std::string> command{program};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const std::vector<char*> commandPointers = Pointers(command);

  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  const pid_t child = fork();
  if (child < 0) {
    const int error = errno;
    close(ends[0]);
    close(ends[1]);
    throw std::system_error(error, std::generic_category(), "fork");
  }
  if (child == 0) Become(ends[1], options, commandPointers.data());
  close(ends[1]);
  ProgramRun run;
  run.output = ReadAll(ends[0]);
  close(ends[0]);
  run.status = ExitStatus(child);
  return run;
}
