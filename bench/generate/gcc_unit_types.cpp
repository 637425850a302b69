// The types of a generated GCC unit: base types under GCC's names, typedefs,
// an enumeration, a union, bit fields, a self-referencing list node, arrays
// with DW_AT_upper_bound subranges, the large shared structure, an
// incomplete structure and a function-pointer typedef.
#include <array>

#include "generate/dwarf_codes.h"
#include "generate/gcc_unit_writer.h"

namespace quenmar::generate {
namespace {

enum Encoding : std::uint8_t {
  kAteFloat = 4, kAteSigned = 5, kAteSignedChar = 6, kAteUnsigned = 7, kAteUnsignedChar = 8,
};
// Declaring files: 1 the unit's source, 2 common.h, 3 device.h, 4 node.h.
constexpr std::uint32_t kCommonH = 2, kDeviceH = 3, kNodeH = 4;

}  // namespace

std::uint32_t GccUnitWriter::Base(const char* name, std::uint8_t encoding, std::uint8_t size) {
  Entry base = New(kTagBase);
  base.Data1(kAtByteSize, size).Data1(kAtEncoding, encoding);
  Name(base, name);
  return Emit(base);
}

std::uint32_t GccUnitWriter::Typedef(const char* name, std::uint32_t target) {
  Entry entry = New(kTagTypedef);
  Name(entry, name);
  Decl(entry, kCommonH);
  return Emit(entry.Ref4(kAtType, target));
}

std::uint32_t GccUnitWriter::Modified(std::uint16_t tag, std::uint32_t target) {
  return Emit(New(tag).Ref4(kAtType, target));
}

// DWARF 5 units share one abbreviation for all 4-byte pointers.
std::uint32_t GccUnitWriter::Pointer(std::uint32_t target) {
  Entry pointer = New(kTagPointer);
  if (version_ >= 5) {
    pointer.Implicit(kAtByteSize, 4);
  } else {
    pointer.Data1(kAtByteSize, 4);
  }
  return Emit(pointer.Ref4(kAtType, target));
}

std::uint32_t GccUnitWriter::Array(std::uint32_t element,
                                   std::initializer_list<std::uint32_t> counts) {
  const std::uint32_t at = Open(New(kTagArray, true).Ref4(kAtType, element));
  for (std::uint32_t count : counts) {
    Emit(New(kTagSubrange).Ref4(kAtType, t_uint_).Constant(kAtUpperBound, count - 1));
  }
  Close();
  return at;
}

std::uint32_t GccUnitWriter::Aggregate(std::uint16_t tag, const std::string& name,
                                       std::uint32_t size) {
  Entry aggregate = New(tag, true);
  Name(aggregate, name);
  aggregate.Constant(kAtByteSize, size);
  Decl(aggregate, kDeviceH);
  return Open(aggregate);
}

// Returns where the member's type reference lies, for a forward reference.
std::size_t GccUnitWriter::Member(const std::string& name, std::uint32_t offset,
                                  std::uint32_t type, bool located) {
  Entry member = New(kTagMember);
  Name(member, name);
  Decl(member, kDeviceH);
  member.Ref4(kAtType, type);
  if (located) member.Constant(kAtMemberLocation, offset);
  Emit(member);
  return RefAt(member);
}

void GccUnitWriter::WriteBaseTypes() {
  t_char_ = Base("char", shape_.rx ? kAteUnsignedChar : kAteSignedChar, 1);
  t_uchar_ = Base("unsigned char", kAteUnsignedChar, 1);
  t_short_ = Base("short int", kAteSigned, 2);
  t_ushort_ = Base("short unsigned int", kAteUnsigned, 2);
  t_int_ = Base("int", kAteSigned, 4);
  t_uint_ = Base("unsigned int", kAteUnsigned, 4);
  t_long_ = Base("long int", kAteSigned, 4);
  t_ulong_ = Base("long unsigned int", kAteUnsigned, 4);
  t_float_ = Base("float", kAteFloat, 4);
  t_double_ = Base("double", kAteFloat, 8);
  t_llong_ = Base("long long int", kAteSigned, 8);
}

void GccUnitWriter::WriteDerivedTypes() {
  t_u8_ = Typedef("uint8_t", t_uchar_);
  t_u16_ = Typedef("uint16_t", t_ushort_);
  t_u32_ = Typedef("uint32_t", t_ulong_);
  Typedef("int32_t", t_long_);
  t_cstr_ = Pointer(Modified(kTagConst, t_char_));
  t_vint_ = Modified(kTagVolatile, t_int_);
}

// GCC writes an enumerator's value as data1 when it is small and positive,
// as sdata when negative.
void GccUnitWriter::WriteEnum() {
  Entry state = New(kTagEnum, true);
  Name(state, "State");
  state.Data1(kAtEncoding, kAteSigned).Data1(kAtByteSize, 4).Ref4(kAtType, t_int_);
  Decl(state, kCommonH);
  t_state_ = Open(state);
  for (int e = 0; e < 6; ++e) {
    Entry enumerator = New(kTagEnumerator);
    Name(enumerator, "STATE_" + std::to_string(e));
    const int value = e * 3 - 2;
    if (value < 0) {
      enumerator.Sdata(kAtConstValue, value);
    } else {
      enumerator.Data1(kAtConstValue, static_cast<std::uint32_t>(value));
    }
    Emit(enumerator);
  }
  Close();
}

// Union members carry no DW_AT_data_member_location in GCC's output.
void GccUnitWriter::WriteUnion() {
  const std::uint32_t bytes4 = Array(t_char_, {4});
  t_value_ = Aggregate(kTagUnion, "Value", 4);
  Member("i", 0, t_int_, false);
  Member("f", 0, t_float_, false);
  Member("bytes", 0, bytes4, false);
  Close();
}

// DWARF 4 bit fields: DW_AT_bit_offset from the storage unit's most
// significant bit; DWARF 5: DW_AT_data_bit_offset from the structure's start.
void GccUnitWriter::WriteBits() {
  t_bits_ = Aggregate(kTagStruct, "Bits", 4);
  const std::array<std::pair<std::uint32_t, std::uint32_t>, 3> bits{{{29, 3}, {24, 5}, {16, 8}}};
  for (std::size_t b = 0; b < bits.size(); ++b) {
    const auto [bit_offset, bit_size] = bits[b];
    Entry member = New(kTagMember);
    Name(member, std::string(1, static_cast<char>('a' + b)));
    Decl(member, kDeviceH);
    member.Ref4(kAtType, t_uint_);
    if (version_ >= 5) {
      member.Data1(kAtBitSize, bit_size).Data1(kAtDataBitOffset, 32 - bit_offset - bit_size);
    } else {
      member.Data1(kAtByteSize, 4).Data1(kAtBitSize, bit_size).Data1(kAtBitOffset, bit_offset)
          .Data1(kAtMemberLocation, 0);
    }
    Emit(member);
  }
  Close();
}

// The node's pointer type follows the structure, as GCC writes it, so the
// members that point back are patched once it is there.
void GccUnitWriter::WriteNode() {
  t_name16_ = Array(t_char_, {16});
  t_node_ = Aggregate(kTagStruct, "Node", 48);
  Member("key", 0, t_int_);
  Member("flags", 4, t_u32_);
  const std::size_t next = Member("next", 8, 0), prev = Member("prev", 12, 0);
  Member("name", 16, t_name16_);
  Member("weight", 32, t_double_);
  Member("value", 40, t_value_);
  Member("state", 44, t_state_);
  Close();
  t_node_ptr_ = Pointer(t_node_);
  PatchRef(next, t_node_ptr_);
  PatchRef(prev, t_node_ptr_);
  t_matrix_ = Array(t_int_, {8, 4});
  t_nodes_ = Array(t_node_, {4});
}

// The large structure every unit includes from one header.
void GccUnitWriter::WriteDevice() {
  const std::array<std::uint32_t, 10> cycle{t_int_, t_u16_, t_name16_, t_node_, t_node_ptr_,
                                            t_u8_, t_bits_, t_double_, t_value_, t_state_};
  const std::array<std::uint32_t, 10> sizes{4, 2, 16, 48, 4, 1, 4, 8, 4, 4};
  std::vector<std::uint32_t> offsets;
  std::uint32_t size = 0;
  for (std::uint32_t m = 0; m < shape_.device_members; ++m) {
    offsets.push_back(size);
    size += sizes[m % sizes.size()];
  }
  t_device_ = Aggregate(kTagStruct, "Device", size);
  for (std::uint32_t m = 0; m < offsets.size(); ++m)
    Member("field" + std::to_string(m), offsets[m], cycle[m % cycle.size()]);
  Close();
}

// A structure from a pool of 64 shapes shared between units; every 50th
// unit has one of its own.
void GccUnitWriter::WriteRecord() {
  const std::uint32_t shape_id = index_ % 50 == 49 ? 1000 + index_ : rng_.Below(64);
  const std::uint32_t count = 4 + shape_id % 20;
  t_rec_ = Aggregate(kTagStruct, "Rec" + std::to_string(shape_id), count * 4);
  for (std::uint32_t m = 0; m < count; ++m) {
    Member("r" + std::to_string(m), m * 4,
           m % 3 == 0 ? t_long_ : (m % 3 == 1 ? t_u32_ : t_cstr_));
  }
  Close();
}

// struct Opaque; typedef void (*Handler)(int, struct Node *);
void GccUnitWriter::WriteHandler() {
  Entry opaque = New(kTagStruct);
  Name(opaque, "Opaque");
  Emit(opaque.Flag(kAtDeclaration));
  const std::uint32_t function = Open(New(kTagSubroutine, true).Flag(kAtPrototyped));
  for (std::uint32_t type : {t_int_, t_node_ptr_}) Emit(New(kTagParam).Ref4(kAtType, type));
  Close();
  t_handler_ = Typedef("Handler", Pointer(function));
}

}  // namespace quenmar::generate
