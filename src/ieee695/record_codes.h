#pragma once
#include <cstdint>

namespace quenmar::ieee695 {

/// IEEE-695 record codes as ReadRecordCode returns them: a one-byte code as
/// it stands, a two-byte code (first byte 0xE2, 0xF1 or 0xF8) as
/// first * 256 + second.
enum RecordCode : std::uint32_t {
  kCodeNone = 0,        // what a read at the end of the data gives
  kCodeMB = 0xE0,       // module begin
  kCodeAD = 0xEC,       // address descriptor
  kCodeNN = 0xF0,       // name
  kCodeTY = 0xF2,       // type
  kCodeBE = 0xF9,       // block end
  kCodeASW = 0xE2D7,    // part offset
  kCodeASN = 0xE2CE,    // value of a name index
  kCodeATN = 0xF1CE,    // attribute of a name index
  kCodeBB1 = 0xF801,    // types of a unit
  kCodeBB2 = 0xF802,
  kCodeBB3 = 0xF803,    // module
  kCodeBB4 = 0xF804,    // global function
  kCodeBB5 = 0xF805,    // source lines
  kCodeBB6 = 0xF806,    // local function or block
  kCodeBB10 = 0xF80A,   // compiler
  kCodeBB11 = 0xF80B,   // section
  kCodeBB78 = 0xF84E,
  kCodeBB79 = 0xF84F,
};

/// True for the first bytes that begin a two-byte record code.
constexpr bool IsTwoByteCodeLead(std::uint8_t byte) {
  return byte == 0xE2 || byte == 0xF1 || byte == 0xF8;
}

}  // namespace quenmar::ieee695
