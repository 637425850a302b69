// Running a CIE's and an FDE's instructions for the CFA rule alone.
#include "dwarf/frame/cfa_rules.h"

#include <algorithm>

#include "dwarf/frame/cfa_instruction.h"

namespace quenmar::dwarf {
namespace {

// DW_CFA_remember_state may nest; deeper states than this are not kept.
constexpr std::size_t kMaxRememberedStates = 32;

class CfaRuleRun {
 public:
  CfaRuleRun(const CallFrameSection& section, const FrameDescription& fde, std::uint32_t low,
             std::uint32_t high)
      : section_(section), fde_(fde), low_(low), high_(high), location_(fde.begin) {}

  std::vector<CfaRule> Run() {
    if (Execute(fde_.cie.instructions, fde_.cie.end)) {
      Execute(fde_.instructions, fde_.instructions_end);
    }
    Emit(fde_.end);
    return rules_;
  }

 private:
  // False when an instruction of unknown shape ended the reading.
  bool Execute(std::size_t pos, std::size_t end) {
    while (pos < end) {
      CfaInstruction instruction;
      const std::size_t next = DecodeCfaInstruction(section_, fde_.cie, pos, end, instruction);
      if (instruction.kind == CfaInstruction::Kind::kUnknown) return false;
      Apply(instruction);
      if (next <= pos) return false;
      pos = next;
    }
    return true;
  }

  void Apply(const CfaInstruction& in) {
    using Kind = CfaInstruction::Kind;
    switch (in.kind) {
      case Kind::kAdvance: Emit(location_ + in.address); break;
      case Kind::kSetLocation: Emit(std::max(location_, in.address)); break;
      case Kind::kDefineCfa: rule_ = {0, 0, in.reg, in.offset, true}; break;
      case Kind::kCfaRegister: rule_.reg = in.reg; break;
      case Kind::kCfaOffset: rule_.offset = in.offset; break;
      case Kind::kCfaExpression: rule_.known = false; break;
      case Kind::kRemember:
        if (remembered_.size() < kMaxRememberedStates) remembered_.push_back(rule_);
        break;
      case Kind::kRestore:
        if (!remembered_.empty()) {
          rule_ = remembered_.back();
          remembered_.pop_back();
        }
        break;
      case Kind::kOther:
      case Kind::kUnknown: break;
    }
  }

  // The rule in force from the current location up to `to`, cut to the
  // FDE and to [low, high), joined to the rule before when it is the same.
  void Emit(std::uint32_t to) {
    to = std::min(to, fde_.end);
    const std::uint32_t begin = std::max(location_, low_);
    const std::uint32_t end = std::min(to, high_);
    if (to > location_) location_ = to;
    if (begin >= end) return;
    if (!rules_.empty() && rules_.back().end == begin && rules_.back().SameRule(rule_)) {
      rules_.back().end = end;
      return;
    }
    CfaRule rule = rule_;
    rule.begin = begin;
    rule.end = end;
    rules_.push_back(rule);
  }

  const CallFrameSection& section_;
  const FrameDescription& fde_;
  std::uint32_t low_, high_;
  std::uint32_t location_;
  CfaRule rule_{0, 0, 0, 0, false};
  std::vector<CfaRule> remembered_;
  std::vector<CfaRule> rules_;
};

}  // namespace

CfaRules CfaRulesOf(const CallFrameSection& section, const FrameDescription& fde,
                                std::uint32_t low, std::uint32_t high) {
  return CfaRuleRun(section, fde, low, high).Run();
}

}  // namespace quenmar::dwarf
