#pragma once
// The walk over .debug_info with helper threads. The units are listed from
// their length chain; the writing walk takes the next unit in turn, and the
// helpers convert later units ahead into held units that the writing walk
// then only puts into the output. Each helper takes the first free unit
// past the one being written. The writing walk converts its turn itself
// when no helper took it, and while it waits for a turn under way it
// converts the first free unit ahead as a helper would: it takes the share
// of the conversions the helpers leave it.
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
  /// Units converted ahead at most this far past the one being written
  /// (more with many helpers: see Window()).
  static constexpr std::size_t kWindow = 64;
  /// Units held at once per helper. Helpers that get this far ahead wait:
  /// more held units would only touch more fresh memory.
  static constexpr std::uint32_t kHeldSlotsPerHelper = 8;

  /// Starts `helpers` helpers, each on a walk of its own made like `writer`
  /// (the writing walk, set up by StartDebugInfo), each with its own copy
  /// of `clock` as its tick count. Helpers whose thread cannot be started
  /// are left out; with none, the writing walk converts every unit, ahead
  /// only while it waits for a turn under way.
  UnitsAhead(DebugInfoWalk& writer, const std::vector<ChainUnit>& units, std::size_t helpers,
             const std::function<std::uint32_t()>& clock);
  ~UnitsAhead();
  UnitsAhead(const UnitsAhead&) = delete;
  UnitsAhead& operator=(const UnitsAhead&) = delete;

  /// Unit `u` is the writing walk's turn (called in order): its held unit
  /// when a helper converted it (waiting for it when under way), or null
  /// when the writing walk is to convert it.
  HeldUnit* TakeTurn(std::size_t u);
  /// The helpers convert no more units: the writing walk reached the member
  /// limit, after which its rules store no members.
  void Stop();

 private:
  enum class Claim : std::uint8_t { kFree, kWriter, kHelper, kHeld };

  static constexpr std::uint32_t kNoSlot = ~std::uint32_t{0};

  void RunHelper(HelperWalk& helper);
  bool ConvertWhileWaiting(std::unique_lock<std::mutex>& lock);
  bool ConvertAhead(HelperWalk& helper, std::size_t u);
  bool NextForHelper(std::size_t& u) const;
  void ClaimForHelper(std::size_t u);
  void FinishHelperClaim(std::size_t u, bool converted);
  std::size_t Window() const;
  void FreeSlotOf(std::size_t u);
  void WakeHelpersIfWorthIt();
  HeldUnit& Slot(std::size_t u) { return held_[slots_[u]]; }

  const std::vector<ChainUnit>& units_;
  /// One walk per helper thread, and last the writing walk's own, with
  /// which it converts ahead while it waits.
  std::vector<std::unique_ptr<HelperWalk>> helpers_;
  /// Held units keep their buffers (a unit's text and member records, about
  /// half a megabyte) for the next unit that takes the slot. Slots are taken
  /// from a stack of free ones: the slot taken is the one freed last, still
  /// in cache.
  std::vector<HeldUnit> held_;
  std::vector<std::uint32_t> free_slots_;

  std::mutex mutex_;
  std::condition_variable helper_turn_;  // a helper may find a unit to convert
  std::condition_variable writer_turn_;  // the unit the writer waits for is done
  std::size_t helpers_waiting_ = 0;
  bool writer_waiting_ = false;
  std::vector<Claim> claims_;          // by unit
  std::vector<std::uint32_t> slots_;   // by unit: its slot while claimed by a helper or held
  std::size_t writer_at_ = 0;          // the unit being written
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace quenmar::dwarf
