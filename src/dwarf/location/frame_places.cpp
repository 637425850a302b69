// Locals at DW_OP_fbreg under GCC's DW_OP_call_frame_cfa frame base: the CFA
// is a register plus an offset that the prologue changes, so each rule of
// the function's FDE gives the local its own register-relative place.
#include "dwarf/location/frame_places.h"

#include <algorithm>

#include "dwarf/location/location_codes.h"

namespace quenmar::dwarf {

CfaRules FunctionCfaRules(const CallFrameIndex& frames, std::uint32_t entry, std::uint32_t low,
                          std::uint32_t high) {
  const FrameDescription* fde = frames.Covering(entry);
  if (fde == nullptr || low >= high) return {};
  CfaRules rules;
  for (const CfaRule& rule : CfaRulesOf(frames.section, *fde, low, high)) {
    if (rule.known) rules.push_back(rule);
  }
  return rules;
}

CfaRules RulesWithin(const CfaRules& rules, std::uint32_t low, std::uint32_t high) {
  CfaRules within;
  for (CfaRule rule : rules) {
    rule.begin = std::max(rule.begin, low);
    rule.end = std::min(rule.end, high);
    if (rule.begin < rule.end) within.push_back(rule);
  }
  return within;
}

LocationOp FrameRelativeOp(const CfaRule& rule, std::int32_t offset) {
  LocationOp op;
  // 32-bit wrapping, as the record's fields hold it.
  const std::int32_t place = static_cast<std::int32_t>(static_cast<std::uint32_t>(rule.offset) +
                                                       static_cast<std::uint32_t>(offset));
  if (rule.reg <= kOpBreg31 - kOpBreg0) {
    op.op = static_cast<std::uint16_t>(kOpBreg0 + rule.reg);
    op.operand1 = place;
  } else {
    op.op = static_cast<std::uint16_t>(kOpBregx);
    op.operand1 = static_cast<std::int32_t>(rule.reg);
    op.operand2 = place;
  }
  return op;
}

const CfaRule* PrincipalRule(const CfaRules& rules) {
  const CfaRule* principal = nullptr;
  for (const CfaRule& rule : rules) {
    if (principal == nullptr || rule.end - rule.begin > principal->end - principal->begin) {
      principal = &rule;
    }
  }
  return principal;
}

}  // namespace quenmar::dwarf
