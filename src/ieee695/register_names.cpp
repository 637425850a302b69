#include "ieee695/register_names.h"

#include <array>

namespace quenmar::ieee695 {
namespace {

// Register numbers 1 to 23 of the M16C/R8C/M32C compilers' debug records.
constexpr std::array<std::string_view, 24> kRegisterNames = {
    "",     "R0L", "R0H", "R1L",   "R1H",   "R0", "R1",  "R2",  "R3",  "A0",   "A1",   "FB",
    "PC",   "INTB", "INTBH", "INTBL", "SP", "ISP", "USP", "SB", "FLG", "R2R0", "R3R1", "A1A0",
};

}  // namespace

std::string_view IeeeRegisterName(std::uint32_t code) {
  if (code <= kRegisterCodeBase || code >= kRegisterCodeBase + kRegisterNames.size()) return {};
  return kRegisterNames[code - kRegisterCodeBase];
}

}  // namespace quenmar::ieee695
