// Placeholder bodies until the location expressions land.
#include "dwarf/location.h"

namespace quenmar::dwarf {

TargetFamily TargetFor(std::uint32_t) { return TargetFamily::kExtended; }
// Steps over one byte whatever the code's operands are, so a loop over `pos` still moves forward;
// the LocationOp is left as the caller passed it.
std::size_t DecodeLocationOp(const ByteReader&, std::size_t pos, std::uint32_t, TargetFamily,
                             LocationOp&, std::string& text) {
  text.clear();
  return pos + 1;
}
// False comes back with the text field unwritten.
bool FormatRegisterName(TargetFamily, FixedText<32>&, std::uint32_t, std::int32_t, std::int32_t) {
  return false;
}
bool PairRegisterPieces(SymbolRecord&) { return false; }
bool IsRegisterRelative(TargetFamily, std::uint32_t) { return false; }
// The position comes back unmoved and no row is filled.
std::size_t ReadLocationList(DwarfRun&, OutputFile*, std::uint32_t, FlocTable&, std::size_t pos) {
  return pos;
}
BlockLocation ClassifyLocationBlock(const DwarfRun&, const ByteReader&, const FrameBaseState&) {
  return {};
}
void ApplyLocationList(DwarfRun&, OutputFile*, std::uint32_t, std::uint32_t, SymbolRecord&) {}

}  // namespace quenmar::dwarf
