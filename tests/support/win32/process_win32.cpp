// Child processes on Windows: the command line is quoted the way the C
// run-time splits it back into argv, standard output comes through a pipe.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "support/process.h"
#include "support/win32/command_line.h"

namespace quenmar::testing {
namespace {

std::string ReadAll(HANDLE pipe) {
  std::string bytes;
  char chunk[4096];
  DWORD got = 0;
  while (::ReadFile(pipe, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  return bytes;
}

// Text-mode standard output stores each "\n" as CR LF; read it back as "\n".
std::string ConsoleText(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i];
  }
  return text;
}

// Under Wine on a loaded machine CreateProcess now and then fails for want
// of a moment; a few tries, a little apart, tell that from a real failure.
BOOL StartChild(std::string& command_line, const std::string& directory, STARTUPINFOA& startup,
                PROCESS_INFORMATION& child) {
  constexpr int kTries = 5;
  for (int attempt = 0;; ++attempt) {
    if (::CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                         directory.empty() ? nullptr : directory.c_str(), &startup, &child)) {
      return TRUE;
    }
    if (attempt + 1 == kTries) return FALSE;
    ::Sleep(200);
  }
}

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& directory) {
  SECURITY_ATTRIBUTES inheritable {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!::CreatePipe(&read_end, &write_end, &inheritable, 0)) return {-1000, {}, {}};
  ::SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOA startup {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = write_end;
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  std::string command_line = BuildCommandLine(program, args);
  PROCESS_INFORMATION child {};
  const BOOL started = StartChild(command_line, directory, startup, child);
  ::CloseHandle(write_end);  // the pipe ends when the child's copy closes
  if (!started) {
    ::CloseHandle(read_end);
    return {-1001, {}, {}};
  }
  ProcessResult result;
  result.console_bytes = ReadAll(read_end);
  ::CloseHandle(read_end);
  ::WaitForSingleObject(child.hProcess, INFINITE);
  DWORD exit_code = 0;
  ::GetExitCodeProcess(child.hProcess, &exit_code);
  ::CloseHandle(child.hThread);
  ::CloseHandle(child.hProcess);
  // exit(-1) leaves the code 0xFFFFFFFF: give it back its signed value.
  result.status = static_cast<int>(exit_code);
  result.output = ConsoleText(result.console_bytes);
  return result;
}

ProcessResult RunQuenmar(const std::vector<std::string>& args, const std::string& directory) {
  return RunProcess(QUENMAR_EXE, args, directory);
}

std::string_view ConsoleLineEnd() { return "\r\n"; }

// A named mapping goes with the last handle to it, so nothing outlives its
// front-end.
void RemoveFrontEndMapping() {}

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const std::string& name,
                                                     const std::string& value)
    : name_(name) {
  ::SetEnvironmentVariableA(name_.c_str(), value.c_str());
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
  ::SetEnvironmentVariableA(name_.c_str(), nullptr);
}

}  // namespace quenmar::testing
