#pragma once
#include <cstddef>
#include <cstdint>

#include "dwarf/frame/call_frame_index.h"

namespace quenmar::dwarf {

/// What one call-frame instruction does to the CFA rule and the location.
/// Instructions that only change the rules of other registers are kOther:
/// the CFA is all that locals under DW_OP_call_frame_cfa need.
struct CfaInstruction {
  enum class Kind {
    kAdvance,       // operand: the address delta, alignment applied
    kSetLocation,   // operand: the new address
    kDefineCfa,     // register, offset
    kCfaRegister,   // register
    kCfaOffset,     // offset
    kCfaExpression, // a CFA that no register and offset describe
    kRemember,
    kRestore,
    kOther,
    kUnknown,       // a code whose operands are not known: the rest is unread
  };
  Kind kind = Kind::kUnknown;
  std::uint32_t address = 0;  // kAdvance delta, kSetLocation address
  std::uint32_t reg = 0;
  std::int32_t offset = 0;
};

/// Decodes the instruction at `pos` (before `end`) of a CIE's or FDE's
/// instructions; returns the position after it, at most `end`.
std::size_t DecodeCfaInstruction(const CallFrameSection& section, const CommonInformation& cie,
                                 std::size_t pos, std::size_t end, CfaInstruction& instruction);

}  // namespace quenmar::dwarf
