// Front-end channel over the Win32 named objects the debugger's front-end
// creates: the mutex "BreltMapMutex" and the file mapping "BreltMapMessage".
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// <windows.h> maps CreateMutex to CreateMutexA; the member keeps its own name.
#undef CreateMutex

#include "platform/front_end_slot.h"

namespace quenmar::platform {

struct FrontEndSlot::Handles {
  HANDLE mutex = nullptr;
  HANDLE mapping = nullptr;
  void* view = nullptr;
};

FrontEndSlot::FrontEndSlot() : handles_(std::make_unique<Handles>()) {}
FrontEndSlot::~FrontEndSlot() { Close(); }

bool FrontEndSlot::CreateMutex() {
  // Default security, not initially owned; opens the front-end's mutex when it exists.
  handles_->mutex = ::CreateMutexA(nullptr, FALSE, "BreltMapMutex");
  return handles_->mutex != nullptr;
}

bool FrontEndSlot::OpenMapping() {
  handles_->mapping = ::OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, "BreltMapMessage");
  return handles_->mapping != nullptr;
}

bool FrontEndSlot::MapView() {
  if (!handles_->mapping) return false;
  void* view = ::MapViewOfFile(handles_->mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  // A view spans whole pages, so the 256 bytes of the slot are always inside it.
  if (!view) return false;
  handles_->view = view;
  return true;
}

std::uint8_t* FrontEndSlot::view() { return static_cast<std::uint8_t*>(handles_->view); }

bool FrontEndSlot::WaitMutex(unsigned milliseconds) {
  // An abandoned mutex is held by this thread all the same.
  const DWORD result = ::WaitForSingleObject(handles_->mutex, milliseconds);
  return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

void FrontEndSlot::ReleaseMutex() { ::ReleaseMutex(handles_->mutex); }

void FrontEndSlot::Close() {
  if (!handles_) return;
  if (handles_->mutex) ::CloseHandle(handles_->mutex);
  handles_->mutex = nullptr;
  if (handles_->view) ::UnmapViewOfFile(handles_->view);
  handles_->view = nullptr;
  if (handles_->mapping) ::CloseHandle(handles_->mapping);
  handles_->mapping = nullptr;
}

void SleepMilliseconds(unsigned milliseconds) { ::SleepEx(milliseconds, FALSE); }

std::uint32_t TickCountMilliseconds() { return ::GetTickCount(); }

}  // namespace quenmar::platform
