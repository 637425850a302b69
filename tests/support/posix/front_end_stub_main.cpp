// A stand-in for the debugger's front-end: creates the message mapping and
// the mutex, starts the converter with the given arguments, takes each text
// out of the slot as the protocol says and frees the slot. The texts are
// written to the file named by --messages, each followed by a zero byte.
//
//   front_end_stub --messages FILE [--hold-mutex] [--slow] -- PROGRAM ARGS...
//
// --hold-mutex keeps the mutex for the whole run (the converter must give up
// its first delivery); --slow leaves each text in the slot for 5 ms.
#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMappingBytes = 4096;

struct StubOptions {
  std::string messages_path;
  bool hold_mutex = false;
  bool slow = false;
  std::vector<char*> command;
};

bool ParseOptions(int argc, char** argv, StubOptions& options) {
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "--messages") == 0 && i + 1 < argc) options.messages_path = argv[++i];
    else if (std::strcmp(argv[i], "--hold-mutex") == 0) options.hold_mutex = true;
    else if (std::strcmp(argv[i], "--slow") == 0) options.slow = true;
  }
  for (++i; i < argc; ++i) options.command.push_back(argv[i]);
  options.command.push_back(nullptr);
  return !options.messages_path.empty() && options.command.size() > 1;
}

// Takes the text out of a full slot; returns false when the slot was free.
bool TakeMessage(unsigned char* slot, std::FILE* out, bool slow) {
  if (slot[0] == 0) return false;
  if (slow) usleep(5000);
  const std::size_t length = strnlen(reinterpret_cast<const char*>(slot), 256);
  std::fwrite(slot, 1, length, out);
  std::fputc(0, out);
  slot[0] = 0;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  StubOptions options;
  if (!ParseOptions(argc, argv, options)) return 100;
  shm_unlink("/BreltMapMessage");
  sem_unlink("/BreltMapMutex");
  const int mapping = shm_open("/BreltMapMessage", O_CREAT | O_RDWR, 0600);
  if (mapping < 0 || ftruncate(mapping, kMappingBytes) != 0) return 101;
  auto* slot = static_cast<unsigned char*>(
      mmap(nullptr, kMappingBytes, PROT_READ | PROT_WRITE, MAP_SHARED, mapping, 0));
  sem_t* mutex = sem_open("/BreltMapMutex", O_CREAT, 0600, 1);
  if (slot == MAP_FAILED || mutex == SEM_FAILED) return 102;
  std::FILE* out = std::fopen(options.messages_path.c_str(), "wb");
  if (!out) return 103;
  if (options.hold_mutex) sem_wait(mutex);

  const pid_t child = fork();
  if (child == 0) {
    execv(options.command[0], options.command.data());
    _exit(121);
  }
  int status = 0;
  for (;;) {
    const bool finished = waitpid(child, &status, WNOHANG) == child;
    if (!options.hold_mutex) {
      sem_wait(mutex);
      TakeMessage(slot, out, options.slow);
      sem_post(mutex);
    }
    if (finished) break;
    usleep(200);
  }
  std::fclose(out);
  if (options.hold_mutex) sem_post(mutex);
  munmap(slot, kMappingBytes);
  shm_unlink("/BreltMapMessage");
  sem_close(mutex);
  sem_unlink("/BreltMapMutex");
  return WIFEXITED(status) ? WEXITSTATUS(status) : 125;
}
