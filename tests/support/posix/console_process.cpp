/*
 * Starts the converter in a forked child with a chosen kind of standard output and collects what
 * it writes and how it ends. RunQuenmarOn opens the channels before the fork, the child wires them
 * to its standard descriptors and replaces itself with the program, and the parent drains both
 * streams before waiting. A descriptor of -1 stands for an end that does not exist.
 */
#include "support/posix/console_process.h"

#include <fcntl.h>
#include <locale.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <string_view>

extern char** environ;

namespace quenmar::testing {
namespace {

bool IsLocaleVariable(std::string_view entry) {
  // The equals sign keeps longer names from matching. Other LC_ entries may stay, since LC_ALL
  // overrides them.
  for (const std::string_view name : {"LC_ALL=", "LC_CTYPE=", "LANG=", "LANGUAGE="}) {
    if (entry.starts_with(name)) return true;
  }
  return false;
}

std::vector<std::string> ChildEnvironment(const std::string& locale) {
  std::vector<std::string> entries;
  for (char** at = environ; *at != nullptr; ++at) {
    if (!IsLocaleVariable(*at)) entries.emplace_back(*at);
  }
  entries.push_back("LC_ALL=" + locale);
  return entries;
}

// The pointers borrow the strings' buffers, so the words must outlive the execve call and not
// change before it.
std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& w : words) pointers.push_back(w.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The two ends of the child's standard output: what the child gets (-1: a
// closed one) and what the parent reads (-1: nothing).
struct OutputEnds {
  int child = -1;
  int parent = -1;
};

OutputEnds OpenOutput(StandardOutput outlet) {
  int ends[2] = {-1, -1};
  switch (outlet) {
    case StandardOutput::kPipe:
      if (pipe(ends) != 0) return {};
      return {ends[1], ends[0]};
    case StandardOutput::kTerminal: {
      termios raw {};
      cfmakeraw(&raw);
      if (openpty(&ends[0], &ends[1], nullptr, &raw, nullptr) != 0) return {};
      return {ends[1], ends[0]};
    }
    case StandardOutput::kClosedPipe:
      if (pipe(ends) != 0) return {};
      // With the only read end closed before the fork, the child's writes raise SIGPIPE.
      close(ends[0]);
      return {ends[1], -1};
    case StandardOutput::kClosed:
      return {};
  }
  return {};
}

[[noreturn]] void StartChild(const OutputEnds& out, int error_end, const std::string& locale,
                             const std::vector<std::string>& args, const std::string& directory) {
  if (out.child >= 0) {
    dup2(out.child, STDOUT_FILENO);
  } else {
    close(STDOUT_FILENO);
  }
  dup2(error_end, STDERR_FILENO);
  // An ignored signal stays ignored across execve, so a setting inherited from the test process
  // has to be undone.
  std::signal(SIGPIPE, SIG_DFL);
  if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(120);
  std::vector<std::string> argv_words = {QUENMAR_EXE};
  argv_words.insert(argv_words.end(), args.begin(), args.end());
  std::vector<std::string> env_words = ChildEnvironment(locale);
  execve(QUENMAR_EXE, Pointers(argv_words).data(), Pointers(env_words).data());
  _exit(121);
}

// Reads both streams to their ends; a terminal's end is EIO once the child
// has closed it.
void ReadToTheEnd(int output_end, int error_end, ConsoleRun& run) {
  // poll skips negative descriptors, which is how a missing or finished stream drops out of the
  // wait.
  pollfd fds[2] = {{output_end, POLLIN, 0}, {error_end, POLLIN, 0}};
  std::string* targets[2] = {&run.output, &run.errors};
  int open_count = (output_end >= 0) + 1;
  while (open_count > 0 && poll(fds, 2, -1) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char chunk[4096];
      const ssize_t got = read(fds[i].fd, chunk, sizeof chunk);
      if (got > 0) {
        targets[i]->append(chunk, static_cast<std::size_t>(got));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
}

}  // namespace

ConsoleRun RunQuenmarOn(StandardOutput outlet, const std::string& locale,
                        const std::vector<std::string>& args, const std::string& directory) {
  const OutputEnds out = OpenOutput(outlet);
  int error_ends[2];
  if (pipe(error_ends) != 0) return {-2000, {}, {}};
  const pid_t child = fork();
  if (child == 0) {
    close(error_ends[0]);
    if (out.parent >= 0) close(out.parent);
    StartChild(out, error_ends[1], locale, args, directory);
  }
  // While the parent holds a write end, the reads would never reach the end of the stream.
  close(error_ends[1]);
  if (out.child >= 0) close(out.child);
  ConsoleRun run;
  // Reading comes before waitpid because a child facing a full pipe would block and never exit.
  ReadToTheEnd(out.parent, error_ends[0], run);
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  // The signed byte restores negative codes: exit(-1) arrives as 255 and becomes -1. Signal 13
  // gives -1013.
  run.status = WIFEXITED(wait_status) ? static_cast<std::int8_t>(WEXITSTATUS(wait_status))
                                      : -1000 - WTERMSIG(wait_status);
  return run;
}

bool LocaleAvailable(const std::string& name) {
  const locale_t found = newlocale(LC_CTYPE_MASK, name.c_str(), static_cast<locale_t>(0));
  if (found == static_cast<locale_t>(0)) return false;
  freelocale(found);
  return true;
}

}  // namespace quenmar::testing
