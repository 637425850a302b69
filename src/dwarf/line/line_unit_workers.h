#pragma once
// The units of .debug_line decoded on reader threads: each thread reads the
// next run of units of the plan into a slot of its own, and the pass takes
// the units in order and writes them into its work file. A run spans some
// tens of kilobytes of the section, so that the threads hand over a few
// hundred slots, not every unit.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "common/options.h"
#include "dwarf/line/decoded_line_unit.h"
#include "dwarf/line/sequence_ends.h"

namespace quenmar::dwarf {

struct LineInput;

/// A unit the pass expects where the unit_length chain of the headers puts
/// it, with the cursor in the sequence ends it expects there.
struct PlannedLineUnit {
  std::size_t start = 0;
  std::size_t first_sequence = 0;
};

class LineUnitWorkers {
 public:
  /// Runs of units decoded ahead of the one the pass takes, per reader thread.
  static constexpr std::size_t kSlotsPerThread = 2;
  /// A run holds the units that start less than this far past the start of
  /// its first unit in the section.
  static constexpr std::size_t kRunBytes = std::size_t{64} << 10;

  /// Starts `threads` reader threads on the plan (fewer when the system gives
  /// fewer). `ends` stays as it is until Stop returns.
  LineUnitWorkers(const ConvertOptions& options, const LineInput& input, const SequenceEnds& ends,
                  const std::vector<PlannedLineUnit>& plan, unsigned threads);
  ~LineUnitWorkers() { Stop(); }
  LineUnitWorkers(const LineUnitWorkers&) = delete;
  LineUnitWorkers& operator=(const LineUnitWorkers&) = delete;

  /// Unit `k` of the plan (taken in order), once decoded; null when no
  /// reader thread could be started.
  const DecodedLineUnit* Take(std::size_t k);
  /// The pass wrote unit `k`: once the last unit of a run is written, its
  /// slot takes a later run.
  void Release(std::size_t k);
  /// The pass's file drops entry rows from now on: the units decoded later
  /// need not keep theirs.
  void PassDropsEntryRows() { drops_.store(true, std::memory_order_relaxed); }
  /// The readers take no further unit; returns once every thread ended.
  void Stop();

 private:
  /// The units of one run, decoded.
  using Slot = std::vector<DecodedLineUnit>;

  void RunReader();
  bool NextRun(std::size_t& run);
  Slot& SlotOf(std::size_t run) { return slots_[run % slots_.size()]; }
  std::size_t RunSize(std::size_t run) const { return run_starts_[run + 1] - run_starts_[run]; }

  const ConvertOptions& options_;
  const LineInput& input_;
  const SequenceEnds& ends_;
  const std::vector<PlannedLineUnit>& plan_;
  std::atomic<bool> drops_{false};
  std::vector<std::size_t> run_starts_;  // the first unit of each run, then the plan's size
  std::vector<Slot> slots_;
  std::size_t taking_run_ = 0;           // the run of the unit the pass takes

  std::mutex mutex_;
  std::condition_variable reader_turn_;  // a slot was freed
  std::condition_variable pass_turn_;    // a run was decoded
  std::vector<std::size_t> done_;        // by slot: 1 + the run it holds decoded, 0 none
  std::size_t next_ = 0;                 // the next run to claim
  std::size_t released_ = 0;             // runs the pass wrote
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

/// Calls `body` with every index below `count`, on the calling thread and up
/// to `threads` - 1 more (those the system gives), each index once; returns
/// when all are done.
void ForEachOnThreads(std::size_t count, unsigned threads,
                      const std::function<void(std::size_t)>& body);

}  // namespace quenmar::dwarf
