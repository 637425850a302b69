// Front-end channel over POSIX named objects: the mutex "BreltMapMutex" is a
// named semaphore with initial value 1, the mapping "BreltMapMessage" shared
// memory mapped shared. What the converter creates is for its own user only.
#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/front_end_slot.h"

namespace quenmar::platform {

struct FrontEndSlot::Handles {
  sem_t* mutex = SEM_FAILED;
  int mapping = -1;
  void* view = nullptr;
  std::size_t view_size = 0;
};

FrontEndSlot::FrontEndSlot() : handles_(std::make_unique<Handles>()) {}
FrontEndSlot::~FrontEndSlot() { Close(); }

bool FrontEndSlot::CreateMutex() {
  handles_->mutex = sem_open("/BreltMapMutex", O_CREAT, 0600, 1);
  return handles_->mutex != SEM_FAILED;
}

bool FrontEndSlot::OpenMapping() {
  handles_->mapping = shm_open("/BreltMapMessage", O_RDWR, 0);
  return handles_->mapping >= 0;
}

bool FrontEndSlot::MapView() {
  struct stat info {};
  if (handles_->mapping < 0 || fstat(handles_->mapping, &info) != 0) return false;
  // The slot protocol touches the first 256 bytes; a smaller mapping is unusable.
  if (info.st_size < 256) return false;
  void* view = mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ | PROT_WRITE,
                    MAP_SHARED, handles_->mapping, 0);
  if (view == MAP_FAILED) return false;
  handles_->view = view;
  handles_->view_size = static_cast<std::size_t>(info.st_size);
  return true;
}

std::uint8_t* FrontEndSlot::view() { return static_cast<std::uint8_t*>(handles_->view); }

bool FrontEndSlot::WaitMutex(unsigned milliseconds) {
  timespec deadline {};
  clock_gettime(CLOCK_REALTIME, &deadline);
  deadline.tv_nsec += static_cast<long>(milliseconds) * 1000000L;
  deadline.tv_sec += deadline.tv_nsec / 1000000000L;
  deadline.tv_nsec %= 1000000000L;
  while (sem_timedwait(handles_->mutex, &deadline) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void FrontEndSlot::ReleaseMutex() { sem_post(handles_->mutex); }

void FrontEndSlot::Close() {
  if (!handles_) return;
  if (handles_->mutex != SEM_FAILED) sem_close(handles_->mutex);
  handles_->mutex = SEM_FAILED;
  if (handles_->view) munmap(handles_->view, handles_->view_size);
  handles_->view = nullptr;
  if (handles_->mapping >= 0) close(handles_->mapping);
  handles_->mapping = -1;
}

void SleepMilliseconds(unsigned milliseconds) {
  timespec pause {static_cast<time_t>(milliseconds / 1000),
                  static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

// The coarse clock, like GetTickCount, ticks every few milliseconds and
// costs no clock read; the walk asks for the time after every entry.
std::uint32_t TickCountMilliseconds() {
  timespec now {};
#ifdef CLOCK_MONOTONIC_COARSE
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
#else
  clock_gettime(CLOCK_MONOTONIC, &now);
#endif
  return static_cast<std::uint32_t>(now.tv_sec * 1000ull + now.tv_nsec / 1000000);
}

}  // namespace quenmar::platform
