/*
 * Maps a class and size pair to a fixed text; a pair that matches no test falls through to the
 * void text.
 */
#include "sysrof/symbol_type_text.h"

namespace quenmar::sysrof {
namespace {

constexpr std::uint8_t kCharClass = 2;
constexpr std::uint8_t kIntegerClass = 3;
constexpr std::uint8_t kFloatClass = 4;

}  // namespace

std::string_view SymbolTypeText(std::uint8_t type_class, std::uint32_t size) {
  // The size is not looked at for this class.
  if (type_class == kCharClass) return "(BYTE)";
  if (type_class == kIntegerClass) {
    if (size == 1) return "(BYTE)";
    if (size == 2) return "(WORD)";
    if (size == 4) return "(LONG)";
  }
  if (type_class == kFloatClass) {
    if (size == 4) return "(FLOT)";
    if (size == 8) return "(DBLE)";
    if (size == 10) return "(LGDL)";
  }
  return kVoidTypeText;
}

}  // namespace quenmar::sysrof
