// Type rules: what a symbol's type chain writes into the typed record (the
// record at the current index), and the closing rules of structures and
// subprograms.
#include <algorithm>
#include <string>

#include "common/integer_type_names.h"
#include "dwarf/format/dwarf_codes.h"
#include "dwarf/location/location_codes.h"
#include "dwarf/walk/entry_rules.h"
#include "dwarf/symbols/symbol_writer.h"

namespace quenmar::dwarf {
namespace {

constexpr std::size_t kTypeNameChars = 31;

void Follow(DebugInfoWalk& walk, const EntryPlace& place, const AttributeRead& read) {
  FollowType(walk, read.value.Number(), walk.state.table[place.index].nest, place.index);
}

bool SizeAttribute(const DebugInfoWalk& walk, SymbolRecord& record, const AttributeRead& read) {
  std::uint32_t value = 0;
  if (FormOf(read) == kFormData1) {
    value = read.value.area[0];
  } else if (!ForeignConstant(walk, read, value)) {
    return false;
  }
  switch (read.attribute_spec.attribute) {
    case kAtBitOffset:
      record.kind |= kKindBit;
      record.bit_off = value;
      return true;
    case kAtBitSize:
      record.kind |= kKindBit;
      record.bit_size = value;
      return true;
    case kAtByteSize:
      record.one_byte = static_cast<std::int32_t>(value);
      return true;
    default:
      return false;
  }
}

void BaseOrEnumRule(DebugInfoWalk& walk, const EntryPlace& place, const AttributeRead& read) {
  SymbolRecord& record = TypedRecord(walk, place.index);
  if (SizeAttribute(walk, record, read)) return;
  if (read.attribute_spec.attribute != kAtName || FormOf(read) != kFormString) return;
  std::string_view name = read.value.text_view();
  if (walk.unit_read.respells_integer_names()) name = VendorIntegerSpelling(name);
  name = name.substr(0, kTypeNameChars);
  if (place.decl.tag == kTagBaseType) {
    record.typen = name;
  } else {
    record.typen = "enum";
    record.struct_name = std::string(name) + "(enum)";
  }
}

bool NearNest(int nest) { return nest == 0 || nest == 1; }

void TypedefRule(DebugInfoWalk& walk, const EntryPlace& place, const AttributeRead& read) {
  const std::uint32_t form = FormOf(read);
  if (read.attribute_spec.attribute == kAtType && form == kFormRefAddr) {
    Follow(walk, place, read);
  } else if (read.attribute_spec.attribute == kAtName && (form == kFormString || form == kFormStrp) &&
             NearNest(place.nest)) {
    walk.state.struct_name_candidate = read.value.text_view();
  }
}

void ArrayRule(DebugInfoWalk& walk, const EntryPlace& place, const AttributeRead& read) {
  // GCC lists DW_AT_type first: the element type's members have moved the
  // index on by the later attributes, but the kind and the dimensions belong
  // to the array's record.
  const bool on_entry_record = walk.unit_read.keeps_places_on_the_entry_record();
  std::size_t array_index = on_entry_record ? place.index_at_start : place.index;
  TypedRecord(walk, array_index).kind |= kKindArray;
  if (read.last) {
    ScanChildren(walk, place.pos, kTagSubrangeType, walk.state.table[array_index].nest,
                 array_index, place.structure_offset);
    if (!on_entry_record) place.index = array_index;
  }
  if (read.attribute_spec.attribute != kAtType || FormOf(read) != kFormRefAddr) return;
  const std::size_t before = place.index;
  Follow(walk, place, read);
  // An array of structures keeps the index after the element's members: the
  // array's own record is STRUCT once its element structure was followed,
  // and the next member goes after them.
  if ((walk.state.table[before].kind & kKindStruct) == 0) place.index = before;
}

void AddDimension(DebugInfoWalk& walk, const EntryPlace& place, std::uint32_t count) {
  SymbolRecord& record = TypedRecord(walk, place.index);
  if (record.ele[0] >= kMaxArrayDimensions) return;
  record.ele[record.ele[0] + 1] = static_cast<std::int32_t>(count);
  ++record.ele[0];
}

// GCC gives a dimension by its upper bound (lower bound 0 in C).
void SubrangeRule(DebugInfoWalk& walk, const EntryPlace& place, const AttributeRead& read) {
  if (read.attribute_spec.attribute == kAtCount) {
    AddDimension(walk, place, read.value.Number());
  } else if (std::uint32_t upper = 0; read.attribute_spec.attribute == kAtUpperBound &&
                                      ForeignConstant(walk, read, upper)) {
    AddDimension(walk, place, upper + 1);
  }
}

void StructureRule(DebugInfoWalk& walk, const EntryPlace& place, const AttributeRead& read) {
  SymbolState& state = walk.state;
  SymbolRecord& record = TypedRecord(walk, place.index);
  if (record.ident == kIdentProgram || record.ident == kIdentStaticProgram) return;
  if (read.attribute_spec.attribute == kAtByteSize) {
    record.entry2 = place.structure_offset;
    record.kind |= kKindStruct;
    record.struct_len = read.value.Number();
    if (state.first_member_struct.empty()) state.first_member_struct = state.struct_name_candidate.view();
    if (state.expansion_list.size() < kMaxExpansionPairs) {
      state.expansion_list.push_back({place.structure_offset, place.nest});
    }
  } else if (read.attribute_spec.attribute == kAtName && state.struct_name_candidate.empty() && NearNest(place.nest)) {
    state.struct_name_candidate = read.value.text_view();
  }
}

void PlaceMember(const EntryPlace& place, SymbolRecord& record, std::uint32_t offset) {
  record.entry = place.structure_offset;
  record.ident = kIdentMember;
  record.location = offset;
  record.located = 1;
}

// DW_AT_data_bit_offset counts bits from the structure's start; the viewer
// takes a bit field as DWARF 2 gave it: the storage unit's byte offset (the
// unit being the size of the member's type) and the bit offset from the
// unit's most significant bit.
void PlaceBitField(const DebugInfoWalk& walk, const EntryPlace& place, SymbolRecord& record,
                   std::uint32_t bits) {
  const std::uint32_t unit_bytes = record.one_byte > 0 ? static_cast<std::uint32_t>(record.one_byte) : 4;
  const std::uint32_t unit_bits = unit_bytes * 8;
  const std::uint32_t offset = bits / unit_bits * unit_bytes;
  const std::uint32_t within = bits - offset * 8;
  const std::uint32_t size = record.bit_size;
  record.kind |= kKindBit;
  record.bit_off = walk.reader().big_endian() || within + size > unit_bits
                       ? within
                       : unit_bits - within - size;
  PlaceMember(place, record, offset);
}

}  // namespace

bool DataMemberOffset(const DebugInfoWalk& walk, const AttributeRead& read, std::uint32_t& offset) {
  if (FormOf(read) == kFormBlock1 && read.value.area[0] == kOpPlusUconst) {
    // The operand of DW_OP_plus_uconst, read from the block itself.
    offset = 0;
    read.value.AreaReader(walk.reader().byte_order_flag()).ReadULEB128(offset, 1);
    return true;
  }
  return ForeignConstant(walk, read, offset);
}

namespace {

void MemberRule(DebugInfoWalk& walk, const EntryPlace& place, const AttributeRead& read) {
  // GCC lists DW_AT_type before the member's place and size: they belong
  // to the member's own record, wherever its type's members took the index.
  SymbolRecord& record = TypedRecord(
      walk, walk.unit_read.keeps_places_on_the_entry_record() ? place.entry_index : place.index);
  if (SizeAttribute(walk, record, read)) return;
  const std::uint32_t form = FormOf(read);
  switch (read.attribute_spec.attribute) {
    case kAtDataMemberLocation:
      if (std::uint32_t offset = 0; DataMemberOffset(walk, read, offset)) PlaceMember(place, record, offset);
      return;
    case kAtName:
      if (form == kFormString) record.name = read.value.text_view();
      return;
    case kAtType:
      if (form == kFormRefAddr) Follow(walk, place, read);
      return;
    case kAtDataBitOffset:
      if (std::uint32_t bits = 0; ForeignConstant(walk, read, bits)) {
        PlaceBitField(walk, place, record, bits);
      }
      return;
    default:
      return;
  }
}

// A base class is a member named after the class, set before its type is
// followed so that the class's members nest under it.
void InheritanceRule(DebugInfoWalk& walk, const EntryPlace& place, const AttributeRead& read) {
  if (read.attribute_spec.attribute == kAtType && FormOf(read) == kFormRefAddr) {
    SymbolRecord& record = TypedRecord(walk, place.entry_index);
    if (record.name.empty()) record.name = EntryName(walk, read.value.Number());
  }
  MemberRule(walk, place, read);
}

void ReferenceRule(DebugInfoWalk& walk, const EntryPlace& place, const AttributeRead& read) {
  if (read.attribute_spec.attribute != kAtType || FormOf(read) != kFormRefAddr) return;
  if (walk.unit_read.references_are_pointers()) TypedRecord(walk, place.index).kind |= kKindPointer;
  Follow(walk, place, read);
}

// A pointer without DW_AT_type points to void; an enumeration without a
// name is still an enumeration.
void CloseVoidPointerOrUnnamedEnum(DebugInfoWalk& walk, const EntryPlace& place) {
  if (!walk.unit_read.keeps_void_pointers_and_unnamed_enums()) return;
  if (place.decl.tag == kTagPointerType && !HasAttribute(place.decl, kAtType)) {
    TypedRecord(walk, place.index_at_start).kind |= kKindPointer;
  } else if (place.decl.tag == kTagEnumerationType && walk.state.table[place.index].typen.empty()) {
    TypedRecord(walk, place.index).typen = "enum";
  }
}

bool IsStructureTag(const DebugInfoWalk& walk, std::uint32_t tag) {
  return tag == kTagStructureType || tag == kTagUnionType ||
         (tag == kTagClassType && walk.unit_read.reads_classes());
}

bool IsMemberTag(const DebugInfoWalk& walk, std::uint32_t tag) {
  return tag == kTagMember || (tag == kTagInheritance && walk.unit_read.reads_classes());
}

// A function or variable of its own (not a member, parameter or a type's
// entry reached from a symbol).
bool IsTopLevelSymbol(const EntryPlace& place) {
  return place.index_at_start == 0 && place.nest == 0 && place.structure_offset == 0;
}

// An expansion being kept notes the question: a replay of it elsewhere is
// exact only where the list answers it alike.
bool BeingExpanded(DebugInfoWalk& walk, std::uint32_t structure_offset, int nest) {
  const std::vector<ExpansionPair>& list = walk.state.expansion_list;
  if (walk.keeping_depth > 0) walk.nesting_queries.push_back({structure_offset, nest, list.size()});
  return ExpandedBelow(list, 0, list.size(), structure_offset, nest);
}

void CloseStructure(DebugInfoWalk& walk, const EntryPlace& place) {
  const ConvertOptions& options = walk.run().options();
  if (LocalStructsOff(options, walk.state)) {
    walk.state.Drop();
    return;
  }
  if (MembersOff(options, walk.state)) return;
  if (BeingExpanded(walk, place.structure_offset, place.nest)) {
    TypedRecord(walk, place.index).kind |= kKindStruct2P;
    return;
  }
  const int member_nest =
      walk.state.table[place.index].nest + (walk.state.table[place.index_at_start].name.empty() ? 0 : 1);
  ExpandMembers(walk, place.pos, member_nest, place.index, place.structure_offset);
}

}  // namespace

void ApplyTypeRule(DebugInfoWalk& walk, const EntryPlace& place, const AttributeRead& read) {
  const std::uint32_t form = FormOf(read);
  switch (place.decl.tag) {
    case kTagBaseType:
    case kTagEnumerationType: return BaseOrEnumRule(walk, place, read);
    case kTagPointerType:
      if (read.attribute_spec.attribute != kAtType || form != kFormRefAddr) return;
      TypedRecord(walk, place.index).kind |= kKindPointer;
      return Follow(walk, place, read);
    case kTagRestrictType:
    case kTagAtomicType:
      if (!walk.unit_read.follows_later_qualifiers()) return;
      [[fallthrough]];
    case kTagConstType:
      if (read.attribute_spec.attribute == kAtType && form == kFormRefAddr) Follow(walk, place, read);
      return;
    case kTagReferenceType: return ReferenceRule(walk, place, read);
    case kTagRvalueReferenceType:
      if (walk.unit_read.references_are_pointers()) ReferenceRule(walk, place, read);
      return;
    case kTagVolatileType:
      if (read.attribute_spec.attribute == kAtType && form == kFormRefAddr) {
        const std::size_t before = place.index;
        Follow(walk, place, read);
        // A volatile structure keeps the index after its members, as an
        // array of structures does: the next member goes after them, not
        // over the first of them.
        if ((walk.state.table[before].kind & kKindStruct) == 0) place.index = before;
      }
      return;
    case kTagTypedef: return TypedefRule(walk, place, read);
    case kTagArrayType: return ArrayRule(walk, place, read);
    case kTagSubrangeType: return SubrangeRule(walk, place, read);
    case kTagClassType:
      if (walk.unit_read.reads_classes()) StructureRule(walk, place, read);
      return;
    case kTagStructureType:
    case kTagUnionType: return StructureRule(walk, place, read);
    case kTagMember: return MemberRule(walk, place, read);
    case kTagInheritance:
      if (walk.unit_read.reads_classes()) InheritanceRule(walk, place, read);
      return;
    default: return;
  }
}

void ApplyClosingRule(DebugInfoWalk& walk, const EntryPlace& place) {
  const std::uint32_t tag = place.decl.tag;
  if (IsStructureTag(walk, tag)) {
    // A foreign structure declared without children has no members to
    // scan: the entries after it belong to others.
    if (!walk.unit_read.reads_standard_members() || place.decl.has_children) {
      CloseStructure(walk, place);
    }
    return;
  }
  if (IsMemberTag(walk, tag) && walk.unit_read.reads_standard_members()) {
    // A member without DW_AT_data_member_location lies at the start of its
    // structure: GCC leaves it out for the members of a union.
    SymbolRecord& record = walk.state.table[place.entry_index];
    if (record.located == 0 && !record.name.empty()) PlaceMember(place, record, 0);
    return;
  }
  if (tag == kTagPointerType || tag == kTagEnumerationType) {
    CloseVoidPointerOrUnnamedEnum(walk, place);
    return;
  }
  if (tag == kTagCompileUnit && walk.unit_read.reads_standard_program_attributes()) {
    CloseForeignUnitEntry(walk);
  }
  const bool qualified = walk.unit_read.qualifies_names() && IsTopLevelSymbol(place);
  if (tag == kTagVariable && qualified) QualifyName(walk, place.decl);
  if (tag != kTagSubprogram) return;
  if (qualified) {
    QualifyName(walk, place.decl);
    walk.unit.function_name = walk.state.table[0].name.view();
  }
  if (walk.unit_read.reads_standard_program_attributes()) CloseForeignSubprogram(walk);
  if (!walk.state.alive() || !SymbolWanted(walk.dwarf, walk.state)) {
    walk.state.Drop();
    walk.unit.function_name.clear();
  }
}

}  // namespace quenmar::dwarf
