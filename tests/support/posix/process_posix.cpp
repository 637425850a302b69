// Child processes and the front-end's named objects on POSIX systems.
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>

#include "support/posix/process_limits.h"
#include "support/process.h"

namespace quenmar::testing {

// The child writes standard output into a pipe, which the parent reads to its end before it
// collects the exit status. Exit 255 is returned as -1, 200 as -56, and death by signal 9 as
// -1009; a failed pipe gives -1000 with no child started.
ProcessResult RunProcessWithFileLimit(const std::string& program,
                                      const std::vector<std::string>& args,
                                      const std::string& directory, rlim_t file_size_limit) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {-1000, {}, {}};
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipe_ends[1], STDOUT_FILENO);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    // The folder changes before execv, so a relative program path is resolved from `directory`.
    // _exit leaves without flushing the stdio buffers copied from the parent.
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(120);
    if (file_size_limit != RLIM_INFINITY) {
      // The limit's signal is ignored, so a write past it fails with EFBIG
      // instead of ending the process; the ignored disposition survives exec.
      const rlimit file_size{file_size_limit, file_size_limit};
      if (setrlimit(RLIMIT_FSIZE, &file_size) != 0) _exit(120);
      std::signal(SIGXFSZ, SIG_IGN);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(121);
  }
  // The parent must drop its own write end, or read would never report the end of the output.
  close(pipe_ends[1]);
  ProcessResult result;
  char chunk[4096];
  for (ssize_t got; (got = read(pipe_ends[0], chunk, sizeof chunk)) > 0;) {
    result.output.append(chunk, static_cast<std::size_t>(got));
  }
  close(pipe_ends[0]);
  int wait_status = 0;
  // Waiting comes after reading: a child that fills the pipe blocks until someone reads, so
  // waiting first could hang both.
  waitpid(child, &wait_status, 0);
  // exit(-1) reaches the parent as 255: give it back its signed 8-bit value.
  result.status = WIFEXITED(wait_status)
                      ? static_cast<std::int8_t>(WEXITSTATUS(wait_status))
                      : -1000 - WTERMSIG(wait_status);
  // No line ends are translated here, so both strings are equal.
  result.console_bytes = result.output;
  return result;
}

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& directory) {
  return RunProcessWithFileLimit(program, args, directory, RLIM_INFINITY);
}

ProcessResult RunQuenmar(const std::vector<std::string>& args, const std::string& directory) {
  return RunProcess(QUENMAR_EXE, args, directory);
}

std::string_view ConsoleLineEnd() { return "\n"; }

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const std::string& name,
                                                     const std::string& value)
    : name_(name) {
  // The 1 lets the new value replace an existing one.
  setenv(name_.c_str(), value.c_str(), 1);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() { unsetenv(name_.c_str()); }

void RemoveFrontEndMapping() { shm_unlink("/BreltMapMessage"); }

}  // namespace quenmar::testing
