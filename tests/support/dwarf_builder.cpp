/*
 * Encodes hand-described DWARF entries into section bytes, so that tests can hand a reader both
 * regular and deliberately odd debug data. Abbreviation tables say which form each value of an
 * entry takes; units hold entries and raw bytes in the order they were added. Lay turns the units
 * into .debug_info and, while writing the values, collects the strings and addresses that belong
 * in other sections. AddTo and BuildImage then place the results in an ELF builder or a
 * ready-parsed image. Layouts are not cached: asking for info bytes, later sections or a label's
 * offset encodes the units again.
 */
#include "support/dwarf_builder.h"

#include <stdexcept>

namespace quenmar::testing {
namespace {

// DW_FORM codes (the builder encodes values by them).
enum : std::uint32_t {
  kAddr = 0x01, kBlock2 = 0x03, kBlock4 = 0x04, kData2 = 0x05, kData4 = 0x06, kData8 = 0x07,
  kString = 0x08, kBlock = 0x09, kBlock1 = 0x0a, kData1 = 0x0b, kFlag = 0x0c, kSdata = 0x0d,
  kStrp = 0x0e, kUdata = 0x0f, kRefAddr = 0x10, kRef1 = 0x11, kRef2 = 0x12, kRef4 = 0x13,
  kRef8 = 0x14, kRefUdata = 0x15, kIndirect = 0x16, kSecOffset = 0x17, kExprloc = 0x18,
  kFlagPresent = 0x19, kStrx = 0x1a, kAddrx = 0x1b, kData16 = 0x1e, kLineStrp = 0x1f,
  kRefSig8 = 0x20, kImplicitConst = 0x21, kLoclistx = 0x22, kRnglistx = 0x23, kStrx1 = 0x25,
  kStrx2 = 0x26, kStrx3 = 0x27, kStrx4 = 0x28, kAddrx1 = 0x29, kAddrx2 = 0x2a, kAddrx3 = 0x2b,
  kAddrx4 = 0x2c, kRefSup4 = 0x1c, kStrpSup = 0x1d, kRefSup8 = 0x24, kGnuAddrIndex = 0x1f01,
  kGnuStrIndex = 0x1f02, kGnuRefAlt = 0x1f20, kGnuStrpAlt = 0x1f21,
};

constexpr std::uint8_t kUnitTypeType = 0x02;
// unit_length, version and the offset of the first entry after the header
// of a DWARF 5 type unit.
constexpr std::uint32_t kTypeUnitHeaderSize = 24;

// Relies on the codes of strx1 to strx4 being consecutive, 0x25 to 0x28. kGnuStrIndex is left out,
// so its number is written as given and adds no string to the tables.
bool IsStrx(std::uint32_t form) {
  return form == kStrx || (form >= kStrx1 && form <= kStrx4);
}
bool IsAddrx(std::uint32_t form) {
  return form == kAddrx || (form >= kAddrx1 && form <= kAddrx4);
}

// The table offset of `text` appended to a string section.
std::uint32_t AppendString(std::vector<std::uint8_t>& section, const std::string& text) {
  // Taken before the insertion, as the text starts at the old end. In an empty section "ab" gets
  // offset 0 and fills 3 bytes with its terminator, so the next text gets 3. Equal texts are not
  // shared.
  const auto offset = static_cast<std::uint32_t>(section.size());
  section.insert(section.end(), text.begin(), text.end());
  section.push_back(0);
  return offset;
}

// Writes the low `size` bytes of `v` in the writer's byte order.
void WriteFixed(ByteWriter& out, std::uint64_t v, unsigned size) {
  switch (size) {
    case 1: out.U8(static_cast<std::uint32_t>(v)); break;
    case 2: out.U16(static_cast<std::uint32_t>(v)); break;
    case 4: out.U32(static_cast<std::uint32_t>(v)); break;
    case 8: out.U64(v); break;
    case 3:
      for (unsigned i = 0; i < 3; ++i) {
        // Three-byte values have no writer call here, so the bytes are picked by shift: 0x010203
        // uses shifts 16, 8, 0 in big-endian order and gives 01 02 03; little-endian order gives
        // 03 02 01.
        const unsigned shift = out.big_endian() ? 8 * (2 - i) : 8 * i;
        out.U8(static_cast<std::uint32_t>(v >> shift) & 0xFF);
      }
      break;
    default:
      // Reached for an address size such as 5: the value is dropped, but the field keeps its
      // width, so the offsets after it still agree with the declared size.
      for (unsigned i = 0; i < size; ++i) out.U8(0);
  }
}

}  // namespace

// Both members are filled because the form, not the value, decides which is read: sdata takes
// signed_number, the other numeric forms take number.
DwarfValue Num(std::uint64_t number) {
  DwarfValue v;
  v.number = number;
  v.signed_number = static_cast<std::int64_t>(number);
  return v;
}
// A negative number is kept in two's complement for the unsigned forms: -1 under data8 becomes
// eight 0xFF bytes.
DwarfValue SNum(std::int64_t number) {
  DwarfValue v;
  v.number = static_cast<std::uint64_t>(number);
  v.signed_number = number;
  return v;
}
// Under kString the text is written inside the entry; under strp, line_strp and the strx forms it
// goes to a string table and the entry holds an offset or index.
DwarfValue Str(const std::string& text) {
  DwarfValue v;
  v.kind = DwarfValue::Kind::kText;
  v.text = text;
  return v;
}
// Holds the contents only; the length prefix comes from the form when the value is written.
DwarfValue Block(const std::vector<std::uint8_t>& bytes) {
  DwarfValue v;
  v.kind = DwarfValue::Kind::kBlock;
  v.block = bytes;
  return v;
}
// The label may belong to an entry added later, since it is looked up only during layout. A label
// that no entry carries makes the layout throw.
DwarfValue Ref(const std::string& label) {
  DwarfValue v;
  v.kind = DwarfValue::Kind::kLabel;
  v.label = label;
  return v;
}
// For an attribute declared with kIndirect: `form` is written into the entry ahead of the value,
// which is then encoded by it.
DwarfValue Indirect(std::uint32_t form, DwarfValue value) {
  value.indirect_form = form;
  return value;
}
// Gives the number to be written as it is, bypassing the string and address tables. A test can
// thus name an index that has no table slot.
DwarfValue Index(std::uint64_t index) {
  DwarfValue v = Num(index);
  v.kind = DwarfValue::Kind::kIndex;
  return v;
}

AbbrevTable& AbbrevTable::Add(std::uint32_t code, std::uint32_t tag, bool children,
                              const std::vector<AttributeForm>& attribute_specs) {
  declarations_.push_back({code, tag, children, attribute_specs});
  return *this;
}

// These bytes follow all declarations, whatever the order of the calls. Find does not see them, so
// an entry whose code is declared only here gets no values. The last call decides about the
// terminator; without it, the next table's bytes continue this one.
AbbrevTable& AbbrevTable::AppendRaw(const std::vector<std::uint8_t>& bytes, bool terminate) {
  raw_.insert(raw_.end(), bytes.begin(), bytes.end());
  terminate_ = terminate;
  return *this;
}

const AbbrevTable::Declaration* AbbrevTable::Find(std::uint32_t code) const {
  // Searched from the end, so of several declarations with one code the latest governs how entries
  // are encoded, though Write emits them all.
  for (auto it = declarations_.rbegin(); it != declarations_.rend(); ++it) {
    if (it->code == code) return &*it;
  }
  return nullptr;
}

void AbbrevTable::Write(ByteWriter& out) const {
  for (const Declaration& d : declarations_) {
    out.ULEB(d.code).ULEB(d.tag).U8(d.children ? 1 : 0);
    for (const AttributeForm& s : d.attribute_specs) {
      out.ULEB(s.attribute).ULEB(s.form);
      // The constant is stored in the declaration; WriteValue accordingly puts nothing in the
      // entry.
      if (s.form == kImplicitConst) out.SLEB(s.implicit_const);
    }
    // A pair of zeros, attribute and form, ends the attribute list.
    out.U8(0).U8(0);
  }
  out.Bytes(raw_);
  if (terminate_) out.U8(0);
}

// Values match the declared attributes by position. Forms without bytes in the entry, flag_present
// and implicit_const, still use up a value, so one must be passed for them when others follow.
DwarfUnit& DwarfUnit::Entry(std::uint32_t code, const std::vector<DwarfValue>& values,
                            const std::string& label) {
  Item item;
  item.code = code;
  item.values = values;
  item.label = label;
  items_.push_back(std::move(item));
  return *this;
}

// A zero abbreviation code, which ends a list of sibling entries. Callers must add it themselves,
// as nothing closes the children of an entry automatically.
DwarfUnit& DwarfUnit::Null() { return Raw({0}); }

DwarfUnit& DwarfUnit::Raw(const std::vector<std::uint8_t>& bytes) {
  Item item;
  item.is_raw = true;
  item.raw = bytes;
  items_.push_back(std::move(item));
  return *this;
}

// Changes only the length field in the header; the bytes of the unit and the start of the next one
// stay as they are.
DwarfUnit& DwarfUnit::SetLength(std::uint32_t length) {
  length_override_ = true;
  length_ = length;
  return *this;
}

// Changes only the header field. Entries are still encoded by the table the unit was created with,
// so header and contents can disagree on purpose.
DwarfUnit& DwarfUnit::SetAbbrevOffset(std::uint32_t offset) {
  abbrev_override_ = true;
  abbrev_offset_ = offset;
  return *this;
}

// The unit type is written for version 5 and later only, and the signature and type offset only
// when that type is a type unit.
DwarfUnit& DwarfUnit::SetUnitType(std::uint8_t unit_type, std::uint64_t signature,
                                  std::uint32_t type_offset) {
  unit_type_ = unit_type;
  signature_ = signature;
  type_offset_ = type_offset;
  return *this;
}

AbbrevTable& DwarfBuilder::AddAbbrevTable() { return tables_.emplace_back(); }

// `table` should be one returned by this builder's AddAbbrevTable: Lay finds its offset by
// comparing addresses, and a table it does not find gets offset 0.
DwarfUnit& DwarfBuilder::AddUnit(const AbbrevTable& table, std::uint16_t version) {
  return units_.emplace_back(table, version);
}

DwarfUnit& DwarfBuilder::AddTypeUnit(const AbbrevTable& table, std::uint64_t signature) {
  // The type offset points at the first entry: 4 bytes of length, 2 of version, 1 of unit type, 1
  // of address size, 4 of abbreviation offset, 8 of signature and 4 of type offset make 24.
  return AddUnit(table, 5).SetUnitType(kUnitTypeType, signature, kTypeUnitHeaderSize);
}

// Must write the tables in the same order as AbbrevBytes, or the unit headers would point at the
// wrong declarations.
std::vector<std::uint32_t> DwarfBuilder::AbbrevOffsets() const {
  std::vector<std::uint32_t> offsets;
  ByteWriter out(big_endian_);
  for (const AbbrevTable& table : tables_) {
    offsets.push_back(static_cast<std::uint32_t>(out.size()));
    table.Write(out);
  }
  return offsets;
}

std::vector<std::uint8_t> DwarfBuilder::AbbrevBytes() const {
  ByteWriter out(big_endian_);
  for (const AbbrevTable& table : tables_) table.Write(out);
  return out.bytes();
}

// The offset or index an indexed or section-offset form holds for `value`,
// after putting its text or address into the table behind it.
std::uint64_t DwarfBuilder::LaterValue(std::uint32_t form, const DwarfValue& value,
                                       Tables& tables) const {
  if (value.kind == DwarfValue::Kind::kIndex) return value.number;
  if (form == kStrp && value.kind == DwarfValue::Kind::kText) {
    return AppendString(tables.str, value.text);
  }
  if (form == kLineStrp && value.kind == DwarfValue::Kind::kText) {
    return AppendString(tables.line_str, value.text);
  }
  if (IsStrx(form)) {
    // Each use adds its own slot, even for a repeated text: the first string gets index 0, the
    // second index 1.
    tables.str_offsets.push_back(AppendString(tables.str, value.text));
    return tables.str_offsets.size() - 1;
  }
  if (IsAddrx(form)) {
    tables.addresses.push_back(value.number);
    return tables.addresses.size() - 1;
  }
  return value.number;
}

void DwarfBuilder::WriteValue(ByteWriter& out, std::uint32_t form, const DwarfValue& value,
                              std::uint32_t unit_offset, const Layout* resolved,
                              Tables& tables) const {
  if (form == kIndirect) {
    out.ULEB(value.indirect_form);
    DwarfValue inner = value;
    // Cleared so that an indirect form naming kIndirect itself ends after one more step instead of
    // recursing without end.
    inner.indirect_form = 0;
    return WriteValue(out, value.indirect_form, inner, unit_offset, resolved, tables);
  }
  std::uint64_t number = LaterValue(form, value, tables);
  if (value.kind == DwarfValue::Kind::kLabel) {
    // In the first pass no offsets are known and 0 stands in. A fixed-size reference already has
    // its final width then; a ref_udata may grow later.
    number = 0;
    if (resolved != nullptr) {
      const auto it = resolved->labels.find(value.label);
      if (it == resolved->labels.end()) throw std::runtime_error("unknown label " + value.label);
      // ref_addr counts from the start of the section, the other forms from their unit: with the
      // unit at 0x40 and the label at 0x55 they hold 0x15. The label of a unit-relative reference
      // must therefore lie in the same unit.
      number = form == kRefAddr ? it->second : it->second - unit_offset;
    }
  }
  switch (form) {
    case kAddr: return WriteFixed(out, number, address_size_);
    case kBlock2: out.U16(static_cast<std::uint32_t>(value.block.size())).Bytes(value.block); return;
    case kBlock4: out.U32(static_cast<std::uint32_t>(value.block.size())).Bytes(value.block); return;
    case kBlock: out.ULEB(static_cast<std::uint32_t>(value.block.size())).Bytes(value.block); return;
    case kBlock1: out.U8(static_cast<std::uint32_t>(value.block.size())).Bytes(value.block); return;
    case kData1: case kFlag: case kRef1: return WriteFixed(out, number, 1);
    case kData2: case kRef2: return WriteFixed(out, number, 2);
    case kData4: case kStrp: case kRefAddr: case kRef4: case kSecOffset: case kLineStrp:
    case kStrx4: case kAddrx4: case kRefSup4: case kStrpSup: case kGnuRefAlt: case kGnuStrpAlt:
      return WriteFixed(out, number, 4);
    case kData8: case kRef8: case kRefSig8: case kRefSup8: return WriteFixed(out, number, 8);
    case kStrx1: case kAddrx1: return WriteFixed(out, number, 1);
    case kStrx2: case kAddrx2: return WriteFixed(out, number, 2);
    case kStrx3: case kAddrx3: return WriteFixed(out, number, 3);
    case kString: out.CString(value.text); return;
    case kSdata: out.SLEB(static_cast<std::int32_t>(value.signed_number)); return;
    case kUdata: case kRefUdata: case kStrx: case kAddrx: case kLoclistx: case kRnglistx:
    case kGnuAddrIndex: case kGnuStrIndex:
      out.ULEB(static_cast<std::uint32_t>(number));
      return;
    case kExprloc:
      out.ULEB(static_cast<std::uint32_t>(value.block.size())).Bytes(value.block);
      return;
    case kData16: {
      std::vector<std::uint8_t> bytes = value.block;
      // Pads a short block with zeros or cuts a long one, as data16 has no length prefix.
      bytes.resize(16);
      out.Bytes(bytes);
      return;
    }
    case kFlagPresent: case kImplicitConst: return;  // the value is not in the entry
    default: return;  // an unknown form has no bytes
  }
}

// Encodes all units repeatedly, resolving each pass's labels with the offsets found by the pass
// before; this is what lets references point forward.
DwarfBuilder::Layout DwarfBuilder::Lay() const {
  const std::vector<std::uint32_t> abbrev_offsets = AbbrevOffsets();
  Layout previous;
  // Label offsets do not change value sizes except for ref_udata; a few
  // passes settle them.
  for (int pass = 0; pass < 4; ++pass) {
    // Starts empty in each pass, tables included; otherwise strings and addresses would be added
    // once per pass and their indexes would shift.
    Layout layout;
    ByteWriter out(big_endian_);
    for (const DwarfUnit& unit : units_) {
      const auto unit_offset = static_cast<std::uint32_t>(out.size());
      layout.unit_offsets.push_back(unit_offset);
      std::uint32_t table_offset = 0;
      for (std::size_t t = 0; t < tables_.size(); ++t) {
        if (&tables_[t] == unit.table_) table_offset = abbrev_offsets[t];
      }
      WriteUnitHeader(out, unit, unit.abbrev_override_ ? unit.abbrev_offset_ : table_offset);
      for (const DwarfUnit::Item& item : unit.items_) {
        if (item.is_raw) {
          out.Bytes(item.raw);
          continue;
        }
        if (!item.label.empty()) layout.labels[item.label] = static_cast<std::uint32_t>(out.size());
        out.ULEB(item.code);
        const AbbrevTable::Declaration* decl = unit.table_->Find(item.code);
        // An undeclared code is written alone, since without a declaration there are no forms to
        // encode its values by.
        if (decl == nullptr) continue;
        for (std::size_t i = 0; i < decl->attribute_specs.size() && i < item.values.size(); ++i) {
          WriteValue(out, decl->attribute_specs[i].form, item.values[i], unit_offset,
                     pass == 0 ? nullptr : &previous, layout.tables);
        }
      }
      // The length leaves out its own 4 bytes: an empty version 4 unit has an 11-byte header and
      // so a length of 7.
      const auto length = static_cast<std::uint32_t>(out.size() - unit_offset - 4);
      out.PatchU32(unit_offset, unit.length_override_ ? unit.length_ : length);
    }
    layout.info = out.bytes();
    // Equal labels mean the references just written, which used the previous offsets, fit this
    // layout too. The first pass cannot count, as its references are zeros.
    const bool settled = pass > 0 && layout.labels == previous.labels;
    previous = std::move(layout);
    if (settled) break;
  }
  return previous;
}

void DwarfBuilder::WriteUnitHeader(ByteWriter& out, const DwarfUnit& unit,
                                   std::uint32_t table_offset) const {
  // The length is a placeholder until Lay patches it, once the unit's end is known.
  out.U32(0).U16(unit.version_);
  if (unit.version_ < 5) {
    out.U32(table_offset).U8(address_size_);
    return;
  }
  // Version 5 puts the address size before the abbreviation offset; earlier versions have them the
  // other way round.
  out.U8(unit.unit_type_).U8(address_size_).U32(table_offset);
  if (unit.unit_type_ == kUnitTypeType) out.U64(unit.signature_).U32(unit.type_offset_);
}

std::vector<std::uint8_t> DwarfBuilder::InfoBytes() const { return Lay().info; }

std::map<std::string, std::vector<std::uint8_t>> DwarfBuilder::LaterSectionBytes() const {
  const Tables tables = Lay().tables;
  std::map<std::string, std::vector<std::uint8_t>> sections;
  if (!tables.str.empty()) sections[".debug_str"] = tables.str;
  if (!tables.line_str.empty()) sections[".debug_line_str"] = tables.line_str;
  if (!tables.str_offsets.empty()) {
    // unit_length, version 5, padding; then one 4-byte offset per string.
    ByteWriter out(big_endian_);
    // The 4 covers version and padding, which follow the length field: two strings give 12.
    out.U32(static_cast<std::uint32_t>(4 + 4 * tables.str_offsets.size())).U16(5).U16(0);
    for (const std::uint32_t offset : tables.str_offsets) out.U32(offset);
    sections[".debug_str_offsets"] = out.bytes();
  }
  if (!tables.addresses.empty()) {
    // unit_length, version 5, address size, segment selector size; the addresses.
    ByteWriter out(big_endian_);
    out.U32(static_cast<std::uint32_t>(4 + address_size_ * tables.addresses.size()))
        .U16(5).U8(address_size_).U8(0);
    for (const std::uint64_t address : tables.addresses) WriteFixed(out, address, address_size_);
    sections[".debug_addr"] = out.bytes();
  }
  // Done last, so contents set explicitly replace a generated section of the same name.
  for (const auto& [name, bytes] : set_sections_) sections[name] = bytes;
  return sections;
}

// Valid only for the units as they stand: entries added afterwards can move the label.
std::uint32_t DwarfBuilder::Offset(const std::string& label) const {
  const Layout layout = Lay();
  const auto it = layout.labels.find(label);
  if (it == layout.labels.end()) throw std::runtime_error("unknown label " + label);
  return it->second;
}

std::uint32_t DwarfBuilder::UnitOffset(std::size_t n) const { return Lay().unit_offsets.at(n); }

void DwarfBuilder::AddTo(ElfBuilder& elf) const {
  elf.AddSection(".debug_info", InfoBytes());
  elf.AddSection(".debug_abbrev", AbbrevBytes());
  if (!loc_.empty()) elf.AddSection(".debug_loc", loc_);
  const auto later = LaterSectionBytes();
  for (const char* name : kLaterSections) {
    if (const auto it = later.find(name); it != later.end()) elf.AddSection(name, it->second);
  }
}

namespace {

std::uint16_t* LaterIndex(elf::DwarfSectionIndexes& d, const std::string& name) {
  if (name == ".debug_str") return &d.debug_str;
  if (name == ".debug_line_str") return &d.debug_line_str;
  if (name == ".debug_str_offsets") return &d.debug_str_offsets;
  if (name == ".debug_addr") return &d.debug_addr;
  if (name == ".debug_ranges") return &d.debug_ranges;
  if (name == ".debug_rnglists") return &d.debug_rnglists;
  // Any other name ends up here, so a name added to kLaterSections needs its own comparison above.
  return &d.debug_loclists;
}

}  // namespace

DwarfImage DwarfBuilder::BuildImage(std::uint32_t e_machine, std::size_t lead) const {
  DwarfImage image;
  // Filler ahead of the sections keeps file offsets apart from section offsets: with a lead of 16
  // and 30 bytes of info, info starts at 16 and abbreviations at 46.
  image.bytes.assign(lead, 0xEE);
  image.elf.header.e_machine = e_machine;
  // Index 0 is the null section of ELF; 1 to 3 are info, abbreviations and locations. Index 3 is
  // kept even without locations, so later sections start at 4.
  image.elf.sections.resize(4);
  auto place = [&](std::size_t number, const std::vector<std::uint8_t>& contents) {
    elf::SectionHeader& header = image.elf.sections[number];
    header.sh_type = 1;
    header.sh_offset = static_cast<std::uint32_t>(image.bytes.size());
    header.sh_size = static_cast<std::uint32_t>(contents.size());
    image.bytes.insert(image.bytes.end(), contents.begin(), contents.end());
  };
  const std::vector<std::uint8_t> info = InfoBytes();
  place(1, info);
  place(2, AbbrevBytes());
  image.elf.dwarf.debug_info = 1;
  image.elf.dwarf.debug_abbrev = 2;
  image.elf.dwarf.debug_info_start = image.elf.sections[1].sh_offset;
  if (!loc_.empty()) {
    place(3, loc_);
    image.elf.dwarf.debug_loc = 3;
  }
  image.elf.header.e_shnum = 4;
  const auto later = LaterSectionBytes();
  for (const char* name : kLaterSections) {
    const auto it = later.find(name);
    if (it == later.end()) continue;
    const std::size_t number = image.elf.sections.size();
    // Resized before place is called, because place holds a reference into the vector.
    image.elf.sections.resize(number + 1);
    place(number, it->second);
    *LaterIndex(image.elf.dwarf, name) = static_cast<std::uint16_t>(number);
    image.elf.header.e_shnum = static_cast<std::uint16_t>(number + 1);
  }
  image.elf.dwarf.address_size = address_size_;
  image.elf.dwarf.first_unit_version = units_.empty() ? 0 : units_.front().version_;
  return image;
}

}  // namespace quenmar::testing
