/*
 * Works out how a unit's entries are to be read, from its header and its first entry. The entry's
 * code leads to its abbreviation declaration, whose attribute list is run over twice to collect
 * the section bases, the line program offset and the producer. Version and producer together then
 * decide whether the unit counts as foreign.
 */
#include "dwarf/format/unit_dialect.h"

#include <string_view>
#include <vector>

#include "dwarf/format/abbrev_specs.h"
#include "dwarf/format/dwarf_codes.h"
#include "dwarf/format/foreign_forms.h"

namespace quenmar::dwarf {
namespace {

// Null for an attribute that is no base; the first pass still reads its value, to reach the next
// one.
std::uint32_t* BaseFor(UnitDialect& dialect, std::uint32_t attribute) {
  switch (attribute) {
    case kAtStrOffsetsBase: return &dialect.str_offsets_base;
    case kAtAddrBase: return &dialect.addr_base;
    case kAtLoclistsBase: return &dialect.loclists_base;
    case kAtRnglistsBase: return &dialect.rnglists_base;
    default: return nullptr;
  }
}

// The compile-unit entry's attributes, read twice: the bases first, since
// a DW_FORM_strx producer may come before DW_AT_str_offsets_base. Returns
// whether the producer names a free toolchain.
bool ReadCompileUnitEntry(const ByteReader& reader, const ForeignForms& forms,
                          UnitDialect& dialect, const std::vector<AttributeSpec>& pairs,
                          std::size_t first) {
  AttributeValue value;
  std::size_t pos = first;
  for (const AttributeSpec& pair : pairs) {
    value.Clear();
    pos = ReadForeignAttribute(reader, forms, pair, value, pos);
    if (std::uint32_t* base = BaseFor(dialect, pair.attribute)) *base = value.Number();
  }
  bool foreign_producer = false;
  pos = first;
  for (const AttributeSpec& pair : pairs) {
    value.Clear();
    pos = ReadForeignAttribute(reader, forms, pair, value, pos);
    // The indexed and offset string forms arrive here already turned into DW_FORM_string, so this
    // one test covers them too.
    if (pair.attribute == kAtProducer && value.form == kFormString) {
      foreign_producer = IsForeignProducer(value.text_view());
    } else if (pair.attribute == kAtStmtList) {
      dialect.line_program = value.Number();
    }
  }
  return foreign_producer;
}

}  // namespace

bool IsForeignProducer(std::string_view producer) {
  // "GNU " counts only at the start, its space included, while "clang" may stand anywhere in the
  // text.
  return producer.starts_with("GNU ") || producer.find("clang") != std::string_view::npos;
}

UnitDialect ReadUnitDialect(const ByteReader& reader, const UnitHeader& header,
                            std::size_t info_start, const AbbrevSection& abbrev,
                            const LaterSections& later, std::uint32_t address_size) {
  UnitDialect dialect;
  dialect.version = header.version;
  // From image position to section offset, which unit-relative references are added to: a unit at
  // 0x40 with reference 0x2D means entry 0x6D.
  dialect.unit_offset = static_cast<std::uint32_t>(header.offset - info_start);
  std::uint32_t code = 0;
  const std::size_t first = reader.ReadULEB128(code, header.first_entry());
  std::vector<AttributeSpec> pairs;
  const std::size_t table = abbrev.start + header.abbrev_offset;
  bool foreign_producer = false;
  // Code 0 is a null entry without attributes, and the comparison rejects a table position that
  // wrapped round. Without a declaration the version alone is left to decide.
  if (code != 0 && table >= abbrev.start &&
      FindDeclarationSpecs(reader, table, abbrev.end, code, pairs)) {
    // Holds dialect by reference, so version and unit_offset must be set by now, and bases stored
    // in the first pass are seen by the second.
    const ForeignForms forms{dialect, later, address_size};
    foreign_producer = ReadCompileUnitEntry(reader, forms, dialect, pairs, first);
  }
  dialect.foreign = IsForeignUnit(header.version, foreign_producer);
  return dialect;
}

}  // namespace quenmar::dwarf
