#pragma once
#include <cstdint>
#include <vector>

#include "dwarf/frame/call_frame_index.h"

namespace quenmar::dwarf {

/// The CFA over an address range: the value of register `reg` plus
/// `offset`, or (not `known`) a value that an expression computes.
struct CfaRule {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  std::uint32_t reg = 0;
  std::int32_t offset = 0;
  bool known = true;

  bool SameRule(const CfaRule& other) const {
    return known == other.known && reg == other.reg && offset == other.offset;
  }
};

/// The CFA rules over a function whose frame base is DW_OP_call_frame_cfa
/// (foreign units), in address order: empty when no FDE covers the
/// function, or for any other frame base.
using CfaRules = std::vector<CfaRule>;

/// The CFA rules that `fde` sets over the part of its range inside
/// [low, high), in address order, one per range whose rule differs from the
/// one before. The CIE's initial instructions come first; an instruction of
/// unknown shape ends the reading, the rule then in force holding to the
/// FDE's end.
CfaRules CfaRulesOf(const CallFrameSection& section, const FrameDescription& fde,
                                std::uint32_t low, std::uint32_t high);

}  // namespace quenmar::dwarf
