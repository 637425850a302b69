#include "dwarf/line/line_unit_workers.h"

#include <system_error>

#include "common/message_channel.h"
#include "common/run_context.h"
#include "dwarf/line/line_unit_reader.h"

namespace quenmar::dwarf {
namespace {

// What one reader thread reads with: a run context that only records, and a
// work file whose blocks go into the slot of the unit being read.
struct ReaderState {
  ReaderState(const ConvertOptions& options, const LineInput& input)
      : channel(&messages), run(options, channel), reader(run, input, file, includes) {}

  void Read(const PlannedLineUnit& planned, const SequenceEnds& ends, DecodedLineUnit& unit) {
    unit.record.Clear();
    file.CreateReadBack(unit.record);
    SequenceCursor cursor(ends, planned.first_sequence);
    const std::uint32_t lines_before = run.counters().lines;
    unit.stop = reader.ReadLineUnit(planned.start, cursor);
    file.Close();
    unit.start = planned.start;
    unit.first_sequence = planned.first_sequence;
    unit.next_sequence = cursor.next();
    unit.lines = run.counters().lines - lines_before;
    unit.includes.Swap(includes);
    includes.Clear();
    unit.messages.swap(messages);
    messages.clear();
  }

  std::string messages;
  MessageChannel channel;
  RunContext run;
  OutputFile file;
  IncludeFileLog includes;
  LineUnitReader reader;
};

}  // namespace

// The next run starts with the first unit at least kRunBytes past the start
// of the run's first unit.
LineUnitWorkers::LineUnitWorkers(const ConvertOptions& options, const LineInput& input,
                                 const SequenceEnds& ends,
                                 const std::vector<PlannedLineUnit>& plan, unsigned threads)
    : options_(options), input_(input), ends_(ends), plan_(plan) {
  for (std::size_t k = 0; k < plan.size(); ++k) {
    if (run_starts_.empty() || plan[k].start - plan[run_starts_.back()].start >= kRunBytes) {
      run_starts_.push_back(k);
    }
  }
  run_starts_.push_back(plan.size());
  const std::size_t slots = std::size_t{threads} * kSlotsPerThread;
  slots_.resize(slots);
  done_.assign(slots, 0);
  for (unsigned i = 0; i < threads; ++i) {
    try {
      threads_.emplace_back([this] { RunReader(); });
    } catch (const std::system_error&) {
      break;  // the threads started so far read every run
    }
  }
}

void LineUnitWorkers::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  reader_turn_.notify_all();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

const DecodedLineUnit* LineUnitWorkers::Take(std::size_t k) {
  if (threads_.empty()) return nullptr;
  while (run_starts_[taking_run_ + 1] <= k) ++taking_run_;
  const std::size_t run = taking_run_;
  std::unique_lock<std::mutex> lock(mutex_);
  pass_turn_.wait(lock, [&] { return done_[run % slots_.size()] == run + 1; });
  return &SlotOf(run)[k - run_starts_[run]];
}

void LineUnitWorkers::Release(std::size_t k) {
  if (k + 1 != run_starts_[taking_run_ + 1]) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done_[taking_run_ % slots_.size()] = 0;
    released_ = taking_run_ + 1;
  }
  reader_turn_.notify_all();
}

// A run is claimed once its slot is free: at most a slot's worth of runs
// per thread ahead of the one the pass writes.
bool LineUnitWorkers::NextRun(std::size_t& run) {
  const std::size_t runs = run_starts_.size() - 1;
  std::unique_lock<std::mutex> lock(mutex_);
  reader_turn_.wait(lock, [&] {
    return stopping_ || next_ >= runs || next_ < released_ + slots_.size();
  });
  if (stopping_ || next_ >= runs) return false;
  run = next_++;
  return true;
}

void LineUnitWorkers::RunReader() {
  ReaderState state(options_, input_);
  std::size_t run = 0;
  while (NextRun(run)) {
    Slot& slot = SlotOf(run);
    const std::size_t size = RunSize(run);
    while (slot.size() < size) slot.emplace_back(&drops_);
    for (std::size_t i = 0; i < size; ++i) state.Read(plan_[run_starts_[run] + i], ends_, slot[i]);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_[run % slots_.size()] = run + 1;
    }
    pass_turn_.notify_all();
  }
}

void ForEachOnThreads(std::size_t count, unsigned threads,
                      const std::function<void(std::size_t)>& body) {
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < count; i = next++) body(i);
  };
  std::vector<std::thread> helpers;
  for (unsigned i = 1; i < threads && i < count; ++i) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // the calling thread takes what is left
    }
  }
  work();
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace quenmar::dwarf
