#pragma once
// The walk over .debug_info with a helper thread. The units are listed from
// their length chain; the writing walk takes the next unit in turn, and the
// helper converts later units ahead into held units that the writing walk
// then only puts into the output. The helper takes every other unit within
// a window ahead, so the writing walk converts the units between itself and
// never waits for long; it takes the rest of the window when it gets ahead.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "dwarf/parallel/held_unit.h"

namespace quenmar::dwarf {

struct DebugInfoWalk;
struct HelperWalk;

class UnitsAhead {
 public:
  /// Units converted ahead at most this far past the one being written.
  static constexpr std::size_t kWindow = 64;
  /// Units held at once. A helper that gets this far ahead waits: more
  /// held units would only touch more fresh memory.
  static constexpr std::uint32_t kHeldSlots = 16;

  /// Starts the helper on a walk of its own made like `writer` (the writing
  /// walk, set up by StartDebugInfo), with `clock` as its tick count. When
  /// no thread can be started, every unit is left to the writing walk.
  UnitsAhead(DebugInfoWalk& writer, const std::vector<ChainUnit>& units,
             std::function<std::uint32_t()> clock);
  ~UnitsAhead();
  UnitsAhead(const UnitsAhead&) = delete;
  UnitsAhead& operator=(const UnitsAhead&) = delete;

  /// Unit `u` is the writing walk's turn (called in order): its held unit
  /// when the helper converted it (waiting for it when under way), or null
  /// when the writing walk is to convert it.
  HeldUnit* TakeTurn(std::size_t u);
  /// The helper converts no more units: the writing walk reached the member
  /// limit, after which its rules store no members.
  void Stop();

 private:
  enum class Claim : std::uint8_t { kFree, kWriter, kHelper, kHeld };

  static constexpr std::uint32_t kNoSlot = ~std::uint32_t{0};

  void RunHelper();
  bool ConvertAhead(std::size_t u);
  bool NextForHelper(std::size_t& u) const;
  void FreeSlotOf(std::size_t u);
  void WakeHelperIfWorthIt();
  HeldUnit& Slot(std::size_t u) { return held_[slots_[u]]; }

  const std::vector<ChainUnit>& units_;
  std::unique_ptr<HelperWalk> helper_;
  /// Held units keep their buffers (a unit's text and member records, about
  /// half a megabyte) for the next unit that takes the slot. Slots are taken
  /// from a stack of free ones: the slot taken is the one freed last, still
  /// in cache.
  std::vector<HeldUnit> held_ = std::vector<HeldUnit>(kHeldSlots);
  std::vector<std::uint32_t> free_slots_;

  std::mutex mutex_;
  std::condition_variable helper_turn_;  // the helper may find a unit to convert
  std::condition_variable writer_turn_;  // the unit the writer waits for is done
  bool helper_waiting_ = false;
  bool writer_waiting_ = false;
  std::vector<Claim> claims_;          // by unit
  std::vector<std::uint32_t> slots_;   // by unit: its slot while claimed by the helper or held
  std::size_t writer_at_ = 0;          // the unit being written
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace quenmar::dwarf
