/*
 * Splits the stored member records into runs of equal entry in one pass, so that a record index or
 * an entry value leads to its run by lookup.
 */
#include "dwarf/symbols/member_links.h"

namespace quenmar::dwarf {

EntrySpans::EntrySpans(const SymbolRecord* records, std::size_t count) {
  span_of_record_.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (i == 0 || records[i].entry != records[i - 1].entry) {
      // try_emplace keeps the first run of an entry: entries 5, 5, 9, 5 give runs 0-1, 2-2 and
      // 3-3, and 5 stays mapped to 0-1.
      first_span_by_entry_.try_emplace(records[i].entry, static_cast<std::uint32_t>(spans_.size()));
      spans_.push_back(MemberSpan{static_cast<std::int32_t>(i), static_cast<std::int32_t>(i)});
    }
    spans_.back().end = static_cast<std::int32_t>(i);
    span_of_record_[i] = static_cast<std::uint32_t>(spans_.size() - 1);
  }
}

MemberSpan EntrySpans::Around(std::size_t i) const { return spans_[span_of_record_[i]]; }

std::optional<MemberSpan> EntrySpans::FirstWithEntry(std::uint32_t entry) const {
  const auto found = first_span_by_entry_.find(entry);
  if (found == first_span_by_entry_.end()) return std::nullopt;
  return spans_[found->second];
}

MemberSpan Struct2PSpan(const EntrySpans& spans, const SymbolRecord& member, std::size_t i) {
  if (member.entry == member.entry2) return spans.Around(i);
  return spans.FirstWithEntry(member.entry2).value_or(MemberSpan{-1, -1});
}

}  // namespace quenmar::dwarf
