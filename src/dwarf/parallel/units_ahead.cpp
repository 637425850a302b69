#include "dwarf/parallel/units_ahead.h"

#include <new>
#include <string>
#include <system_error>
#include <utility>

#include "dwarf/format/unit_header.h"
#include "dwarf/walk/debug_info_walk.h"
#include "dwarf/parallel/held_unit_writer.h"
#include "dwarf/parallel/unit_holder.h"
#include "platform/front_end_slot.h"

namespace quenmar::dwarf {

/// The helper's own walk. It reads the run's switches, which stay as they
/// are; the member limit is the writing walk's, and once it is reached the
/// helper stops. Its messages are held; with the trace off nothing is
/// written to its file.
struct HelperWalk {
  /// Kept expansions of the helper count their tokens from here, apart from
  /// the writing walk's (both link lists into the one member store).
  static constexpr std::uint64_t kFirstToken = std::uint64_t{1} << 62;

  HelperWalk(DebugInfoWalk& writer, std::function<std::uint32_t()> clock)
      : run(writer.run().options(), channel),
        dwarf{run, writer.dwarf.inputs, MemberStore(nullptr, 0)},
        walk(std::make_unique<DebugInfoWalk>(dwarf, unused_file)),
        holder(*walk, held) {
    walk->clock = std::move(clock);
    walk->reuse_expansions = writer.reuse_expansions;
    walk->expansions.CountTokensFrom(kFirstToken);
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
                       std::function<std::uint32_t()> clock)
    : units_(units), claims_(units.size(), Claim::kFree), slots_(units.size(), kNoSlot) {
  for (std::uint32_t slot = kHeldSlots; slot-- > 0;) free_slots_.push_back(slot);
  helper_ = std::make_unique<HelperWalk>(writer, std::move(clock));
  try {
    thread_ = std::thread([this] { RunHelper(); });
  } catch (const std::system_error&) {
    // No second thread: the writing walk converts every unit itself.
  }
}

UnitsAhead::~UnitsAhead() {
  Stop();
  if (thread_.joinable()) thread_.join();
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
  WakeHelperIfWorthIt();
  while (claims_[u] == Claim::kHelper) {
    writer_waiting_ = true;
    writer_turn_.wait(lock);
    writer_waiting_ = false;
  }
  // Once stopped, what the helper converted is converted again here.
  if (claims_[u] == Claim::kHeld && !stopping_) return &Slot(u);
  claims_[u] = Claim::kWriter;
  return nullptr;
}

// A wake-up costs a system call on each side: a waiting helper is woken
// once half the slots are free again, not for every slot.
void UnitsAhead::WakeHelperIfWorthIt() {
  std::size_t u = 0;
  if (helper_waiting_ && free_slots_.size() >= kHeldSlots / 2 && NextForHelper(u)) {
    helper_turn_.notify_one();
  }
}

// Every other unit from two past the one being written, leaving the writing
// walk the units between; when there is none, the farthest free unit of the
// window (the helper is ahead, and the writing walk reaches that one last).
bool UnitsAhead::NextForHelper(std::size_t& u) const {
  if (free_slots_.empty()) return false;
  const std::size_t first = writer_at_ + 2;
  const std::size_t end = std::min(units_.size(), writer_at_ + kWindow);
  for (std::size_t i = first; i < end; ++i) {
    const Claim before = claims_[i - 1];
    if (claims_[i] == Claim::kFree && before != Claim::kHelper && before != Claim::kHeld) {
      u = i;
      return true;
    }
  }
  for (std::size_t i = end; i-- > first;) {
    if (claims_[i] == Claim::kFree) {
      u = i;
      return true;
    }
  }
  return false;
}

// Out of memory on the helper's side ends the helper, not the run: the
// writing walk converts that unit and every later one itself.
bool UnitsAhead::ConvertAhead(std::size_t u) {
  try {
    helper_->holder.Convert(units_[u], Slot(u));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void UnitsAhead::RunHelper() {
  for (;;) {
    std::size_t u = 0;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      while (!stopping_ && !NextForHelper(u)) {
        helper_waiting_ = true;
        helper_turn_.wait(lock);
        helper_waiting_ = false;
      }
      if (stopping_) return;
      claims_[u] = Claim::kHelper;
      slots_[u] = free_slots_.back();
      free_slots_.pop_back();
    }
    const bool converted = ConvertAhead(u);
    bool wake_writer = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      claims_[u] = converted ? Claim::kHeld : Claim::kFree;
      if (!converted) {
        FreeSlotOf(u);
        stopping_ = true;
      }
      wake_writer = writer_waiting_ && writer_at_ == u;
    }
    if (wake_writer) writer_turn_.notify_one();
    if (!converted) return;
  }
}

void WalkDebugInfoWithHelper(DebugInfoWalk& walk, std::function<std::uint32_t()> helper_clock) {
  if (!StartDebugInfo(walk)) return;
  const std::vector<ChainUnit>& units = walk.dwarf.inputs.units.units;
  UnitsAhead ahead(walk, units, std::move(helper_clock));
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

void WalkDebugInfoWithHelper(DebugInfoWalk& walk) {
  WalkDebugInfoWithHelper(walk, platform::TickCountMilliseconds);
}

}  // namespace quenmar::dwarf
