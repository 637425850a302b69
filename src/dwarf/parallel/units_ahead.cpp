#include "dwarf/parallel/units_ahead.h"

#include <algorithm>
#include <new>
#include <string>
#include <system_error>
#include <utility>

#include "dwarf/format/unit_header.h"
#include "dwarf/parallel/held_unit_writer.h"
#include "dwarf/parallel/unit_holder.h"
#include "dwarf/walk/debug_info_walk.h"
#include "platform/front_end_slot.h"

namespace quenmar::dwarf {

/// A helper's own walk. It reads the run's switches, which stay as they
/// are; the member limit is the writing walk's, and once it is reached the
/// helpers stop. Its messages are held; with the trace off nothing is
/// written to its file.
struct HelperWalk {
  /// Kept expansions of the helpers count their tokens from here, helper
  /// `number` from its own base, apart from the writing walk's and from
  /// each other's (all link lists into the one member store).
  static constexpr std::uint64_t kFirstToken = std::uint64_t{1} << 62;
  static constexpr std::uint64_t kTokensPerHelper = std::uint64_t{1} << 56;

  HelperWalk(DebugInfoWalk& writer, std::size_t number, std::function<std::uint32_t()> clock)
      : run(writer.run().options(), channel),
        dwarf{run, writer.dwarf.inputs, MemberStore(nullptr, 0)},
        walk(std::make_unique<DebugInfoWalk>(dwarf, unused_file)),
        holder(*walk, held) {
    walk->clock = std::move(clock);
    walk->reuse_expansions = writer.reuse_expansions;
    walk->expansions.CountTokensFrom(kFirstToken + number * kTokensPerHelper);
    StartDebugInfo(*walk);
  }

  std::vector<std::string> held;
  MessageChannel channel{&held};
  RunContext run;
  DwarfRun dwarf;
  OutputFile unused_file;
  std::unique_ptr<DebugInfoWalk> walk;
  UnitHolder holder;
};

UnitsAhead::UnitsAhead(DebugInfoWalk& writer, const std::vector<ChainUnit>& units,
                       std::size_t helpers, const std::function<std::uint32_t()>& clock)
    : units_(units),
      held_(helpers * kHeldSlotsPerHelper),
      claims_(units.size(), Claim::kFree),
      slots_(units.size(), kNoSlot) {
  for (std::uint32_t slot = static_cast<std::uint32_t>(held_.size()); slot-- > 0;) {
    free_slots_.push_back(slot);
  }
  if (helpers == 0) return;
  for (std::size_t number = 0; number <= helpers; ++number) {
    helpers_.push_back(std::make_unique<HelperWalk>(writer, number, clock));
  }
  // The last helper walk is the writing walk's own (ConvertWhileWaiting).
  // A helper that gets no thread is left out; the others take its share.
  for (std::size_t number = 0; number < helpers; ++number) {
    try {
      threads_.emplace_back([this, walk = helpers_[number].get()] { RunHelper(*walk); });
    } catch (const std::system_error&) {
      break;
    }
  }
}

UnitsAhead::~UnitsAhead() {
  Stop();
  for (std::thread& thread : threads_) thread.join();
}

void UnitsAhead::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  helper_turn_.notify_all();
  writer_turn_.notify_all();
}

void UnitsAhead::FreeSlotOf(std::size_t u) {
  if (slots_[u] == kNoSlot) return;
  free_slots_.push_back(slots_[u]);
  slots_[u] = kNoSlot;
}

HeldUnit* UnitsAhead::TakeTurn(std::size_t u) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (u > 0) FreeSlotOf(u - 1);  // the unit written last is done with
  writer_at_ = u;
  WakeHelpersIfWorthIt();
  while (claims_[u] == Claim::kHelper) {
    if (!stopping_ && ConvertWhileWaiting(lock)) continue;
    writer_waiting_ = true;
    writer_turn_.wait(lock);
    writer_waiting_ = false;
  }
  // Once stopped, what a helper converted is converted again here.
  if (claims_[u] == Claim::kHeld && !stopping_) return &Slot(u);
  claims_[u] = Claim::kWriter;
  return nullptr;
}

// While its turn is under way on a helper's thread, the writing walk
// converts the next free unit ahead with a helper walk of its own instead
// of waiting: it takes as large a share as the helpers leave it, none when
// they keep ahead of it. False when there is no such unit.
bool UnitsAhead::ConvertWhileWaiting(std::unique_lock<std::mutex>& lock) {
  std::size_t ahead = 0;
  if (helpers_.empty() || !NextForHelper(ahead)) return false;
  ClaimForHelper(ahead);
  lock.unlock();
  const bool converted = ConvertAhead(*helpers_.back(), ahead);
  lock.lock();
  FinishHelperClaim(ahead, converted);
  return true;
}

// A wake-up costs a system call on each side: waiting helpers are woken
// once half a helper's slots are free again, not for every slot.
void UnitsAhead::WakeHelpersIfWorthIt() {
  std::size_t u = 0;
  if (helpers_waiting_ > 0 && free_slots_.size() >= kHeldSlotsPerHelper / 2 && NextForHelper(u)) {
    helper_turn_.notify_all();
  }
}

// The window grows with the slots, so that many helpers find units free.
std::size_t UnitsAhead::Window() const { return std::max(kWindow, 2 * held_.size()); }

// The first free unit past the one being written: the writing walk reaches
// it first, and a unit under way there is the least it could wait for.
bool UnitsAhead::NextForHelper(std::size_t& u) const {
  if (free_slots_.empty()) return false;
  const std::size_t end = std::min(units_.size(), writer_at_ + Window());
  for (std::size_t i = writer_at_ + 1; i < end; ++i) {
    if (claims_[i] == Claim::kFree) {
      u = i;
      return true;
    }
  }
  return false;
}

void UnitsAhead::ClaimForHelper(std::size_t u) {
  claims_[u] = Claim::kHelper;
  slots_[u] = free_slots_.back();
  free_slots_.pop_back();
}

// A converted unit is held; one that ran out of memory is the writing
// walk's again, with every later unit (the helpers stop).
void UnitsAhead::FinishHelperClaim(std::size_t u, bool converted) {
  claims_[u] = converted ? Claim::kHeld : Claim::kFree;
  if (!converted) {
    FreeSlotOf(u);
    stopping_ = true;
  }
}

// Out of memory on a helper's side ends the helpers, not the run: the
// writing walk converts that unit and every later one itself.
bool UnitsAhead::ConvertAhead(HelperWalk& helper, std::size_t u) {
  try {
    helper.holder.Convert(units_[u], Slot(u));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void UnitsAhead::RunHelper(HelperWalk& helper) {
  for (;;) {
    std::size_t u = 0;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      while (!stopping_ && !NextForHelper(u)) {
        ++helpers_waiting_;
        helper_turn_.wait(lock);
        --helpers_waiting_;
      }
      if (stopping_) return;
      ClaimForHelper(u);
    }
    const bool converted = ConvertAhead(helper, u);
    bool wake_writer = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      FinishHelperClaim(u, converted);
      wake_writer = writer_waiting_ && (writer_at_ == u || !converted);
    }
    if (wake_writer) writer_turn_.notify_one();
    if (!converted) {
      helper_turn_.notify_all();
      return;
    }
  }
}

void WalkDebugInfoWithHelpers(DebugInfoWalk& walk, std::size_t helpers,
                              const std::function<std::uint32_t()>& helper_clock) {
  if (!StartDebugInfo(walk)) return;
  const std::vector<ChainUnit>& units = walk.dwarf.inputs.units.units;
  UnitsAhead ahead(walk, units, helpers, helper_clock);
  bool helper_stopped = false;
  for (std::size_t u = 0; u < units.size(); ++u) {
    const int unit_number = static_cast<int>(u);
    HeldUnit* held = ahead.TakeTurn(u);
    const bool goes_on = held != nullptr
                             ? WriteHeldUnit(walk, *held, units[u].header.offset, unit_number)
                             : WalkUnitAt(walk, units[u], unit_number);
    if (!goes_on) return;
    // The member limit turns -x and -z on for the rules: units held so far
    // were converted with members, so the rest is converted here.
    if (walk.state.member_limit_reached && !helper_stopped) {
      ahead.Stop();
      helper_stopped = true;
    }
  }
}

void WalkDebugInfoWithHelpers(DebugInfoWalk& walk, std::size_t helpers) {
  WalkDebugInfoWithHelpers(walk, helpers, platform::TickCountMilliseconds);
}

}  // namespace quenmar::dwarf
