// A stand-in for the debugger's front-end on Windows: creates the message
// mapping "BreltMapMessage" and the mutex "BreltMapMutex", starts the
// converter with the given arguments, takes each text out of the slot as the
// protocol says and frees the slot. The texts are written to the file named
// by --messages, each followed by a zero byte. The converter's exit status
// becomes the stub's.
//
//   front_end_stub --messages FILE [--hold-mutex] [--slow] -- PROGRAM ARGS...
//
// --hold-mutex keeps the mutex for the whole run (the converter must give up
// its first delivery); --slow leaves each text in the slot for 5 ms.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/win32/command_line.h"

namespace {

constexpr DWORD kMappingBytes = 4096;

struct StubOptions {
  std::string messages_path;
  bool hold_mutex = false;
  bool slow = false;
  std::string program;
  std::vector<std::string> args;
};

bool ParseOptions(int argc, char** argv, StubOptions& options) {
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "--messages") == 0 && i + 1 < argc) options.messages_path = argv[++i];
    else if (std::strcmp(argv[i], "--hold-mutex") == 0) options.hold_mutex = true;
    else if (std::strcmp(argv[i], "--slow") == 0) options.slow = true;
  }
  if (++i < argc) options.program = argv[i];
  for (++i; i < argc; ++i) options.args.push_back(argv[i]);
  return !options.messages_path.empty() && !options.program.empty();
}

// Takes the text out of a full slot; returns false when the slot was free.
bool TakeMessage(unsigned char* slot, std::FILE* out, bool slow) {
  if (slot[0] == 0) return false;
  if (slow) ::Sleep(5);
  const std::size_t length = strnlen(reinterpret_cast<const char*>(slot), 256);
  std::fwrite(slot, 1, length, out);
  std::fputc(0, out);
  slot[0] = 0;
  return true;
}

// Starts the converter with this process's standard handles.
bool StartConverter(const StubOptions& options, PROCESS_INFORMATION& child) {
  std::string command_line = quenmar::testing::BuildCommandLine(options.program, options.args);
  STARTUPINFOA startup {};
  startup.cb = sizeof startup;
  return ::CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                          nullptr, &startup, &child) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  StubOptions options;
  if (!ParseOptions(argc, argv, options)) return 100;
  HANDLE mapping = ::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        kMappingBytes, "BreltMapMessage");
  if (!mapping) return 101;
  auto* slot = static_cast<unsigned char*>(
      ::MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, kMappingBytes));
  HANDLE mutex = ::CreateMutexA(nullptr, FALSE, "BreltMapMutex");
  if (!slot || !mutex) return 102;
  std::FILE* out = std::fopen(options.messages_path.c_str(), "wb");
  if (!out) return 103;
  if (options.hold_mutex) ::WaitForSingleObject(mutex, INFINITE);

  PROCESS_INFORMATION child {};
  if (!StartConverter(options, child)) return 104;
  for (;;) {
    const bool finished = ::WaitForSingleObject(child.hProcess, 0) == WAIT_OBJECT_0;
    if (!options.hold_mutex) {
      ::WaitForSingleObject(mutex, INFINITE);
      TakeMessage(slot, out, options.slow);
      ::ReleaseMutex(mutex);
    }
    if (finished) break;
    ::Sleep(1);
  }
  std::fclose(out);
  if (options.hold_mutex) ::ReleaseMutex(mutex);
  DWORD exit_code = 0;
  ::GetExitCodeProcess(child.hProcess, &exit_code);
  ::CloseHandle(child.hThread);
  ::CloseHandle(child.hProcess);
  ::UnmapViewOfFile(slot);
  ::CloseHandle(mapping);
  ::CloseHandle(mutex);
  return static_cast<int>(exit_code);
}
