/*
 * Counts the set bits of the process affinity mask, else the hardware threads.
 */
#include "platform/processors.h"

#include <windows.h>

#include <bitset>
#include <thread>

namespace quenmar::platform {

unsigned UsableProcessors() {
  DWORD_PTR process_mask = 0;
  DWORD_PTR system_mask = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask) != 0) {
    const auto count = std::bitset<sizeof(DWORD_PTR) * 8>(process_mask).count();
    // A successful call can still give 0 when the process spans several processor groups.
    if (count > 0) return static_cast<unsigned>(count);
  }
  const unsigned all = std::thread::hardware_concurrency();
  return all > 0 ? all : 1;
}

}  // namespace quenmar::platform
