// Rules that only the units of GCC and LLVM need: values in any constant
// form, entries completed by the declaration they specify or the abstract
// instance they come from, ranges instead of low_pc/high_pc, the program
// kind decided once the whole entry is read, and GCC's clones named after
// their ELF symbols.
#include <string>

#include "dwarf/format/dwarf_codes.h"
#include "dwarf/format/range_lists.h"
#include "dwarf/walk/entry_rules.h"
#include "elf/function_clones.h"

namespace quenmar::dwarf {
namespace {

// A DW_AT_specification may itself name an abstract instance; real chains are
// one or two entries long.
constexpr int kMaxOriginChain = 8;

bool IsConstantForm(std::uint32_t form) {
  switch (form) {
    case kFormData1:
    case kFormData2:
    case kFormData4:
    case kFormData8:
    case kFormSdata:
    case kFormUdata: return true;
    default: return false;
  }
}

void ApplyOriginAt(DebugInfoWalk& walk, const EntryPlace& place, std::uint32_t reference,
                   int chain) {
  if (chain >= kMaxOriginChain || FindEntry(walk, reference) == 0) return;
  std::uint32_t code = 0;
  const Declaration* decl = nullptr;
  std::size_t pos = ReadEntryCode(walk, walk.section_start + reference, code, decl);
  if (decl == nullptr) return;
  AttributeRead read;
  for (const AttributeSpec& pair : decl->attribute_specs) {
    read.attribute_spec = pair;
    read.value.Clear();
    pos = ReadUnitAttribute(walk, pair, read.value, pos);
    switch (pair.attribute) {
      case kAtName:
      case kAtExternal:
      case kAtType: ApplyEntryRule(walk, place, read); break;
      case kAtSpecification:
      case kAtAbstractOrigin:
        if (read.value.form == kFormRefAddr) {
          ApplyOriginAt(walk, place, read.value.Number(), chain + 1);
        }
        break;
      default: break;
    }
  }
}

}  // namespace

bool ForeignConstant(const DebugInfoWalk& walk, const AttributeRead& read, std::uint32_t& value) {
  if (!walk.unit_read.takes_any_constant_form() || !IsConstantForm(FormOf(read))) return false;
  value = read.value.Number();
  return true;
}

void ApplyOrigin(DebugInfoWalk& walk, const EntryPlace& place, const AttributeRead& read) {
  if (walk.unit_read.reads_standard_program_attributes() && FormOf(read) == kFormRefAddr) {
    ApplyOriginAt(walk, place, read.value.Number(), 0);
  }
}

void NameAfterClone(DebugInfoWalk& walk, SymbolRecord& record) {
  const std::optional<elf::FunctionClone> clone =
      elf::CloneAt(walk.dwarf.inputs.elf_symbols, record.location, record.name.view());
  if (!clone) return;
  const std::string name = std::string(record.name.view()) + clone->suffix;
  record.name = std::string_view(name).substr(0, kMaxProgramNameChars);
  record.external = clone->local ? 0 : 1;
}

RangeSpan RangesOf(const DebugInfoWalk& walk, std::uint32_t offset, std::uint32_t base) {
  return ReadRangeSpan(walk.unit_read.forms(), offset, base);
}

}  // namespace quenmar::dwarf
