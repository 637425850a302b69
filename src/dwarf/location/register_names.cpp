// The `regn` texts the viewer shows for registers and frame offsets, one
// naming table per processor family.
#include <initializer_list>
#include <string_view>

#include "common/text_append.h"

#include "dwarf/location/location.h"
#include "dwarf/location/location_codes.h"
#include "elf/elf_file.h"

namespace quenmar::dwarf {
namespace {

using RegisterText = FixedText<32>;

// RX DW_OP_regx numbers name the byte and word parts of R1..R4.
constexpr const char* kRxRegxNames[] = {
    "R1LL", "R1LH", "R1HL", "R1HH", "R2LL", "R2LH", "R2HL", "R2HH", "R3LL", "R3LH", "R3HL", "R3HH",
    "R4LL", "R4LH", "R4HL", "R4HH", "R1L",  "R1H",  "R2L",  "R2H",  "R3L",  "R3H",  "R4L",  "R4H",
};
constexpr std::uint32_t kRxRegxCount = sizeof kRxRegxNames / sizeof kRxRegxNames[0];

// The formats here hold no conversion but "%d"; every local symbol gets its
// text this way, so it is filled in without printf. Like the printf text, it
// is cut to the field's width.
bool PutValues(RegisterText& text, std::string_view format, std::initializer_list<int> values) {
  TextLine line;
  const int* value = values.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd' &&
        value != values.end()) {
      line.Signed(*value++);
      ++i;
    } else {
      line.Char(format[i]);
    }
  }
  text = line.view();
  return true;
}

bool Put(RegisterText& text, const char* format, int value) {
  return PutValues(text, format, {value});
}

bool Put(RegisterText& text, const char* format, int first, int second) {
  return PutValues(text, format, {first, second});
}

// One range of SH DW_OP_regx numbers: "format" with scale x (n - first) + bias.
struct ShRegxRange {
  std::uint32_t first;
  std::uint32_t last;
  const char* format;
  int scale;
  int bias;
};

constexpr ShRegxRange kShRegxRanges[] = {
    {0, 31, "R%d", 1, 32},     {32, 95, "FR%d", 1, 0},    {96, 96, "PR", 0, 0},
    {97, 97, "SPC", 0, 0},     {98, 129, "DR%d", 2, 0},   {130, 161, "FP%d", 2, 0},
    {162, 177, "FV%d", 4, 0},  {178, 193, "XF%d", 1, 0},  {194, 201, "XD%d", 2, 0},
    {202, 205, "MTR%d", 16, 0}, {206, 207, "A%d", 1, 0},  {208, 209, "M%d", 1, 0},
    {210, 211, "X%d", 1, 0},   {212, 213, "Y%d", 1, 0},   {214, 222, "TR%d", 1, 0},
};

bool ShRegxName(RegisterText& text, std::uint32_t n) {
  for (const ShRegxRange& range : kShRegxRanges) {
    if (n < range.first || n > range.last) continue;
    return Put(text, range.format, static_cast<int>(n - range.first) * range.scale + range.bias);
  }
  text = "R???";
  return true;
}

// H8/300 and the extended-register family share the byte registers 0..15;
// the extended family adds the word (16..23) and extended (24..31) halves.
bool H8RegxName(RegisterText& text, std::uint32_t n, bool extended) {
  const int r = static_cast<int>(n);
  if (n <= 7) return Put(text, "R%dL", r);
  if (n <= 15) return Put(text, "R%dH", r - 8);
  if (!extended) return false;
  if (n <= 23) return Put(text, "R%d", r - 16);
  if (n <= 31) return Put(text, "E%d", r - 24);
  return false;
}

bool RegxName(TargetFamily target, RegisterText& text, std::uint32_t n) {
  switch (target) {
    case TargetFamily::kRx:
      if (n >= kRxRegxCount) return false;
      text = kRxRegxNames[n];
      return true;
    case TargetFamily::kSh:
      return ShRegxName(text, n);
    case TargetFamily::kH8_300:
      return H8RegxName(text, n, false);
    case TargetFamily::kExtended:
      return H8RegxName(text, n, true);
  }
  return false;
}

// DW_OP_bregx: register r in the low 8 bits of the first operand, s the
// second operand. RX shows s as an index register ahead of r.
bool BregxName(TargetFamily target, RegisterText& text, std::int32_t operand1,
               std::int32_t operand2) {
  const int r = operand1 & 0xFF;
  if (target == TargetFamily::kRx) return Put(text, "@(R%d+R%d)", operand2, r);
  if (target == TargetFamily::kSh) return Put(text, "@(.%d+R%d)", operand2, r);
  return false;
}

}  // namespace

TargetFamily TargetFor(std::uint32_t e_machine) {
  switch (e_machine) {
    case elf::kMachineRx: return TargetFamily::kRx;
    case elf::kMachineSh: return TargetFamily::kSh;
    case elf::kMachineH8_300: return TargetFamily::kH8_300;
    default: return TargetFamily::kExtended;
  }
}

bool FormatRegisterName(TargetFamily target, FixedText<32>& text, std::uint32_t code,
                        std::int32_t operand1, std::int32_t operand2) {
  const bool extended = target == TargetFamily::kExtended;
  if (code >= kRegisterPairBase) {
    const int first = static_cast<int>(code >> 8) - static_cast<int>(kOpReg0);
    const int second = static_cast<int>(code & 0xFF) - static_cast<int>(kOpReg0);
    return Put(text, extended ? "ER%d<ER%d" : "R%d<R%d", first, second);
  }
  if (IsRegOp(code)) return Put(text, extended ? "ER%d" : "R%d", static_cast<int>(code - kOpReg0));
  if (IsBregOp(code)) {
    return Put(text, extended ? "@(.%d+ER%d)" : "@(.%d+R%d)", operand1,
               static_cast<int>(code - kOpBreg0));
  }
  switch (code) {
    case kOpFbreg: return Put(text, "@(.%d+FB)", operand1);
    case kOpRegx: return RegxName(target, text, static_cast<std::uint32_t>(operand1));
    case kOpBregx: return BregxName(target, text, operand1, operand2);
    default: return false;
  }
}

}  // namespace quenmar::dwarf
