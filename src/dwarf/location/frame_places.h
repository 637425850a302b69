#pragma once
#include <cstdint>
#include <vector>

#include "dwarf/frame/call_frame_index.h"
#include "dwarf/frame/cfa_rules.h"
#include "dwarf/location/location.h"

namespace quenmar::dwarf {

/// The CFA rules of the FDE that covers `entry`, the function's first
/// instruction, over [low, high); only those the viewer can show (a
/// register and an offset). Empty when no FDE covers the entry.
CfaRules FunctionCfaRules(const CallFrameIndex& frames, std::uint32_t entry, std::uint32_t low,
                          std::uint32_t high);

/// The part of `rules` inside [low, high).
CfaRules RulesWithin(const CfaRules& rules, std::uint32_t low, std::uint32_t high);

/// DW_OP_fbreg `offset` under a CFA rule: the rule's register with the
/// rule's offset added (DW_OP_bregN, or DW_OP_bregx above register 31).
LocationOp FrameRelativeOp(const CfaRule& rule, std::int32_t offset);

/// The rule a record's own register fields show: the one in force over the
/// most addresses, the earliest of equals. Null for no rules.
const CfaRule* PrincipalRule(const CfaRules& rules);

}  // namespace quenmar::dwarf
