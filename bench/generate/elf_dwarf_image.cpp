/*
 * Generates an ELF image with DWARF 2 or 3 information for many C units, as test input of a chosen
 * size. BuildElfDwarf lets one UnitWriter per unit append to four shared section buffers and a
 * shared symbol list, then has the ELF container put around them. Within a unit the abbreviations
 * and line program come first, as the unit's header and first entry hold their offsets, and types
 * come before the variables and functions that refer to them. Units also share one random
 * generator, so an extra draw anywhere changes what is generated after it.
 */
#include "generate/elf_dwarf_image.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "generate/dwarf_codes.h"
#include "generate/elf_assembly.h"
#include "generate/gen_bytes.h"

namespace quenmar::generate {
namespace {

// Abbreviation codes; one table per unit, in this order.
enum Code : std::uint8_t {
  // Codes start at 1 because a 0 ends a list of children. All are below 128 and so take one byte
  // as ULEB128, which the patch of the Node pointer relies on.
  kCu = 1, kBase, kPointer, kTypedef, kStruct, kMember, kUnion, kEnum, kEnumerator, kArray,
  kSubrange, kGlobal, kStatic, kFuncBlockFb, kFuncListFb, kParam, kLocalList, kLocalBlock,
  kLexical, kBitMember, kDeclaration, kConst, kVolatile, kLabel,
};

// The order of attribute_specs is the order in which the writers below must put out the values.
// Nothing in the entry marks where one value ends, so a change here needs the same change there.
struct AbbrevDecl {
  std::uint8_t code;
  std::uint16_t tag;
  bool children;
  std::vector<std::pair<std::uint16_t, std::uint8_t>> attribute_specs;
};

// The declarations the vendor compilers write for C units.
std::vector<AbbrevDecl> AbbrevTable() {
  // Types are referred to by kRefAddr, an offset from the start of the whole .debug_info section
  // and not of the unit.
  const std::pair<std::uint16_t, std::uint8_t> file{kAtDeclFile, kUdata}, line{kAtDeclLine, kUdata},
      name{kAtName, kString}, type{kAtType, kRefAddr}, low{kAtLowPc, kAddr}, high{kAtHighPc, kAddr};
  return {
      {kCu, kTagCu, true, {name, {kAtCompDir, kString}, {kAtProducer, kString},
                           {kAtLanguage, kData2}, {kAtStmtList, kData4}, low, high}},
      {kBase, kTagBase, false, {name, {kAtEncoding, kData1}, {kAtByteSize, kData1}}},
      {kPointer, kTagPointer, false, {type}},
      {kTypedef, kTagTypedef, false, {name, file, line, type}},
      {kStruct, kTagStruct, true, {name, file, line, {kAtByteSize, kUdata}}},
      {kMember, kTagMember, false, {name, file, line, {kAtMemberLocation, kBlock1}, type}},
      {kUnion, kTagUnion, true, {name, file, line, {kAtByteSize, kUdata}}},
      {kEnum, kTagEnum, true, {name, file, line, {kAtByteSize, kData1}}},
      {kEnumerator, kTagEnumerator, false, {name, {kAtConstValue, kSdata}}},
      {kArray, kTagArray, true, {type}},
      {kSubrange, kTagSubrange, false, {{kAtCount, kUdata}}},
      {kGlobal, kTagVariable, false,
       {{kAtExternal, kFlag}, name, file, line, type, {kAtLocation, kBlock1}}},
      {kStatic, kTagVariable, false, {name, file, line, type, {kAtLocation, kBlock1}}},
      {kFuncBlockFb, kTagSubprogram, true,
       {{kAtExternal, kFlag}, name, file, line, type, low, high, {kAtFrameBase, kBlock1},
        {kAtReturnAddr, kBlock1}}},
      {kFuncListFb, kTagSubprogram, true,
       {{kAtExternal, kFlag}, name, file, line, type, low, high, {kAtFrameBase, kData4},
        {kAtReturnAddr, kBlock1}}},
      {kParam, kTagParam, false, {name, file, line, type, {kAtLocation, kBlock1}}},
      {kLocalList, kTagVariable, false, {name, file, line, type, {kAtLocation, kData4}}},
      {kLocalBlock, kTagVariable, false, {name, file, line, type, {kAtLocation, kBlock1}}},
      {kLexical, kTagLexical, true, {low, high}},
      {kBitMember, kTagMember, false,
       {name, file, line, {kAtMemberLocation, kBlock1}, {kAtBitOffset, kData1},
        {kAtBitSize, kData1}, type}},
      {kDeclaration, kTagVariable, false,
       {{kAtDeclaration, kFlag}, {kAtExternal, kFlag}, name, file, line, type}},
      {kConst, kTagConst, false, {type}},
      {kVolatile, kTagVolatile, false, {type}},
      {kLabel, kTagLabel, false, {name, low}},
  };
}

void WriteAbbrevTable(ByteSink& out, const std::vector<AbbrevDecl>& table) {
  for (const AbbrevDecl& d : table) {
    out.ULEB(d.code).ULEB(d.tag).U8(d.children ? 1 : 0);
    for (const auto& [attr, form] : d.attribute_specs) out.ULEB(attr).ULEB(form);
    // A pair of zeros ends one declaration, and the single zero after the loop ends the table.
    out.U8(0).U8(0);
  }
  out.U8(0);
}

// Writes one compilation unit: its abbreviation table, its entries, its
// location lists and its line program.
class UnitWriter {
 public:
  // The shape, the generator and the buffers are held by reference and must outlive the writer.
  UnitWriter(const ElfShape& shape, std::uint32_t index, Rng& rng, ByteSink& info,
             ByteSink& abbrev, ByteSink& loc, ByteSink& line, std::vector<ElfSymbol>& symbols)
      : shape_(shape), index_(index), rng_(rng), info_(info), abbrev_(abbrev), loc_(loc),
        line_(line), symbols_(symbols) {
    // A version of 0 asks for a mix: even units get version 3 and odd ones version 2.
    version_ = shape.dwarf_version != 0 ? shape.dwarf_version : (index % 2 == 0 ? 3 : 2);
    // Room for 8 bytes a row or 64 a function, whichever is more, rounded up to 0x1000. With 1000
    // rows and 20 functions, 8000 becomes 0x2000. Units follow each other at this distance, so
    // their code ranges do not overlap.
    span_ = ((std::max(shape.rows * 8, shape.functions * 64) + 0xFFF) / 0x1000) * 0x1000;
    low_ = kCodeBase + index * span_;
    data_ = kDataBase + index * kDataPerUnit;
  }

  void Write() {
    // This offset and stmt_list are the buffer sizes before this unit's parts are appended, so
    // they must be taken first.
    const std::uint32_t abbrev_offset = static_cast<std::uint32_t>(abbrev_.size());
    WriteAbbrevTable(abbrev_, AbbrevTable());
    const std::uint32_t stmt_list = static_cast<std::uint32_t>(line_.size());
    WriteLineProgram();

    const std::size_t start = info_.size();
    // The length is 0 until the unit is complete. Then come the version, the abbreviation offset
    // and the address size.
    info_.U32(0).U16(static_cast<std::uint32_t>(version_)).U32(abbrev_offset).U8(4);
    Entry(kCu);
    info_.CString("D:\\proj\\src\\mod" + Num(index_) + ".c").CString("D:\\proj")
        .CString("C Compiler V1.00.00 (generated)").U16(1).U32(stmt_list).U32(low_)
        .U32(low_ + span_);
    WriteTypes();
    WriteVariables();
    for (std::uint32_t f = 0; f < shape_.functions; ++f) WriteFunction(f);
    Entry(kLabel);
    info_.CString("L_mod" + Num(index_)).U32(low_ + span_ - 4);
    info_.U8(0);  // end of the unit's children
    // The length leaves out its own four bytes, hence the - 4.
    info_.Patch32(start, static_cast<std::uint32_t>(info_.size() - start - 4));
  }

 private:
  // Pads to five digits, so 42 becomes 00042. Longer numbers stay whole, and the test keeps the
  // unsigned subtraction from wrapping.
  static std::string Num(std::uint32_t n) {
    std::string s = std::to_string(n);
    return std::string(s.size() < 5 ? 5 - s.size() : 0, '0') + s;
  }

  // Starts an entry and returns its offset in .debug_info, which is what other entries use to
  // refer to it. The caller must then write all values of the declared attributes.
  std::uint32_t Entry(std::uint8_t code) {
    const auto offset = static_cast<std::uint32_t>(info_.size());
    info_.ULEB(code);
    return offset;
  }
  // Draws a file number from 1 to 3 and a line from 1 to line_span, in that order.
  void DeclPlace() { info_.ULEB(1 + rng_.Below(3)).ULEB(1 + rng_.Below(shape_.line_span)); }
  std::uint32_t Base(const char* name, std::uint8_t encoding, std::uint8_t size) {
    const std::uint32_t at = Entry(kBase);
    info_.CString(name).U8(encoding).U8(size);
    return at;
  }
  std::uint32_t Refer(std::uint8_t code, std::uint32_t target) {
    const std::uint32_t at = Entry(code);
    info_.U32(target);
    return at;
  }
  std::uint32_t Typedef(const char* name, std::uint32_t target) {
    const std::uint32_t at = Entry(kTypedef);
    info_.CString(name);
    DeclPlace();
    info_.U32(target);
    return at;
  }
  // Each count becomes a subrange child, one per dimension, and the zero ends the children. The
  // counts {8, 4} describe an 8 by 4 array.
  std::uint32_t Array(std::uint32_t element, std::initializer_list<std::uint32_t> counts) {
    const std::uint32_t at = Refer(kArray, element);
    for (std::uint32_t c : counts) {
      Entry(kSubrange);
      info_.ULEB(c);
    }
    info_.U8(0);
    return at;
  }
  void Member(const std::string& name, std::uint32_t offset, std::uint32_t type) {
    Entry(kMember);
    info_.CString(name);
    DeclPlace();
    MemberLocation(offset);
    info_.U32(type);
  }
  void MemberLocation(std::uint32_t offset) {
    // The block's length comes before it but depends on the size of the ULEB128 number, so the
    // block is built apart first. Offset 8 gives 02 23 08, and offset 200 gives 03 23 C8 01.
    ByteSink b(info_.big_endian());
    b.U8(kOpPlusUconst).ULEB(offset);
    info_.U8(static_cast<std::uint32_t>(b.size())).Append(b.bytes());
  }
  // Leaves the list of children open: the caller writes the members and then the zero that ends
  // them.
  std::uint32_t Aggregate(std::uint8_t code, const std::string& name, std::uint32_t size) {
    const std::uint32_t at = Entry(code);
    info_.CString(name);
    DeclPlace();
    info_.ULEB(size);
    return at;
  }
  // The length 5 is one operation byte and a four-byte address.
  void AddrBlock(std::uint32_t address) { info_.U8(5).U8(kOpAddr).U32(address); }
  // The operand is signed and varies in size: -72 with kOpFbreg gives 03 91 B8 7F.
  void SlebBlock(std::uint8_t op, std::int32_t value) {
    ByteSink b(info_.big_endian());
    b.U8(op).SLEB(value);
    info_.U8(static_cast<std::uint32_t>(b.size())).Append(b.bytes());
  }

  // Fills the t_ offsets that the variables and functions refer to, so it must run before them.
  // Most types are written before they are used, so their offsets are known at once.
  void WriteTypes() {
    t_char_ = Base("char", 0x06, 1);
    t_uchar_ = Base("unsigned char", 0x08, 1);
    t_short_ = Base("short", 0x05, 2);
    t_ushort_ = Base("unsigned short", 0x07, 2);
    t_int_ = Base("int", 0x05, 4);
    t_uint_ = Base("unsigned int", 0x07, 4);
    t_long_ = Base("long", 0x05, 4);
    t_ulong_ = Base("unsigned long", 0x07, 4);
    t_float_ = Base("float", 0x04, 4);
    t_double_ = Base("double", 0x04, 8);
    t_llong_ = Base("long long", 0x05, 8);
    t_u8_ = Typedef("uint8_t", t_uchar_);
    t_u16_ = Typedef("uint16_t", t_ushort_);
    t_u32_ = Typedef("uint32_t", t_ulong_);
    Typedef("int32_t", t_long_);
    const std::uint32_t const_char = Refer(kConst, t_char_);
    t_cstr_ = Refer(kPointer, const_char);
    t_vint_ = Refer(kVolatile, t_int_);

    // The size passed here is 0 because that takes exactly one byte, the one removed on the next
    // line.
    t_state_ = Aggregate(kEnum, "State", 0);
    info_.bytes().pop_back();  // the enumeration's size is a data1, not a udata
    info_.U8(1);
    for (int e = 0; e < 6; ++e) {
      Entry(kEnumerator);
      // The values run from -2 to 13 in steps of 3, so a negative constant is covered too.
      info_.CString("STATE_" + std::to_string(e)).SLEB(e * 3 - 2);
    }
    info_.U8(0);

    const std::uint32_t bytes4 = Array(t_char_, {4});
    t_value_ = Aggregate(kUnion, "Value", 4);
    Member("i", 0, t_int_);
    Member("f", 0, t_float_);
    Member("bytes", 0, bytes4);
    info_.U8(0);

    t_bits_ = Aggregate(kStruct, "Bits", 4);
    // Pairs of bit offset and bit size. The offset counts from the most significant bit of the
    // 4-byte unit, so {29, 3} is the lowest three bits (32 - 29 - 3 = 0), {24, 5} starts at bit 3
    // and {16, 8} at bit 8.
    const std::array<std::pair<int, int>, 3> bits{{{29, 3}, {24, 5}, {16, 8}}};
    for (std::size_t b = 0; b < bits.size(); ++b) {
      Entry(kBitMember);
      info_.CString(std::string(1, static_cast<char>('a' + b)));
      DeclPlace();
      info_.U8(2).U8(kOpPlusUconst).U8(0).U8(bits[b].first).U8(bits[b].second).U32(t_uint_);
    }
    info_.U8(0);

    // A self-referencing list node: its pointer type is written before the
    // structure, so the reference to the structure is patched afterwards.
    const std::uint32_t node_ptr = Refer(kPointer, 0);
    const std::uint32_t name16 = Array(t_char_, {16});
    t_node_ = Aggregate(kStruct, "Node", 48);
    // The + 1 steps over the pointer entry's one-byte code to its reference.
    info_.Patch32(node_ptr + 1, t_node_);
    t_node_ptr_ = node_ptr;
    Member("key", 0, t_int_);
    Member("flags", 4, t_u32_);
    Member("next", 8, node_ptr);
    Member("prev", 12, node_ptr);
    Member("name", 16, name16);
    Member("weight", 32, t_double_);
    Member("value", 40, t_value_);
    Member("state", 44, t_state_);
    info_.U8(0);

    t_matrix_ = Array(t_int_, {8, 4});
    t_nodes_ = Array(t_node_, {4});

    // The large structure every unit includes from one header: identical
    // member lists across units, so the member store keeps one copy.
    const std::array<std::uint32_t, 10> cycle{t_int_, t_u16_, name16, t_node_, t_node_ptr_,
                                              t_u8_, t_bits_, t_double_, t_value_, t_state_};
    // Must match the types in cycle, position by position. Members are packed without alignment:
    // the first four start at 0, 4, 6 and 22, and a full round of ten takes 92 bytes.
    const std::array<std::uint32_t, 10> sizes{4, 2, 16, 48, 4, 1, 4, 8, 4, 1};
    std::uint32_t offset = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> members;
    // The members are collected first because the structure's entry holds the total size and comes
    // before them.
    for (std::uint32_t m = 0; m < shape_.device_members; ++m) {
      members.push_back({offset, cycle[m % cycle.size()]});
      offset += sizes[m % sizes.size()];
    }
    t_device_ = Aggregate(kStruct, "Device", offset);
    for (std::uint32_t m = 0; m < members.size(); ++m)
      Member("field" + std::to_string(m), members[m].first, members[m].second);
    info_.U8(0);

    // A structure from a pool of 64 shapes shared between units; every 50th
    // unit has one of its own.
    const std::uint32_t shape_id = index_ % 50 == 49 ? 1000 + index_ : rng_.Below(64);
    const std::uint32_t count = 4 + shape_id % 20;
    t_rec_ = Aggregate(kStruct, "Rec" + std::to_string(shape_id), count * 4);
    // The three member types are all four bytes long, which is why m * 4 and count * 4 hold.
    for (std::uint32_t m = 0; m < count; ++m)
      Member("r" + std::to_string(m), m * 4, m % 3 == 0 ? t_long_ : (m % 3 == 1 ? t_u32_ : t_cstr_));
    info_.U8(0);
  }

  // Cycles through ten kinds of type, so g = 12 gives the same type as g = 2. The offsets are
  // valid only after WriteTypes.
  std::uint32_t GlobalType(std::uint32_t g) const {
    const std::array<std::uint32_t, 10> types{t_int_, t_matrix_, t_device_, t_node_ptr_, t_nodes_,
                                              t_state_, t_cstr_, t_rec_, t_value_, t_u32_};
    return types[g % types.size()];
  }

  void WriteVariables() {
    std::uint32_t address = data_;
    for (std::uint32_t g = 0; g < shape_.globals; ++g) {
      const std::string name = "g_" + std::to_string(g) + "_" + Num(index_);
      Entry(kGlobal);
      info_.U8(1).CString(name);
      DeclPlace();
      info_.U32(GlobalType(g));
      AddrBlock(address);
      // The info byte 0x11 marks a global data object, and 2 is the number of the data section.
      symbols_.push_back({name, address, 4, 0x11, 2});
      address += 64;
    }
    // Statics go on from the address where the globals ended and get no ELF symbol.
    for (std::uint32_t s = 0; s < shape_.statics; ++s) {
      Entry(kStatic);
      info_.CString("s_" + std::to_string(s));
      DeclPlace();
      info_.U32(GlobalType(s + 3));
      AddrBlock(address);
      address += 64;
    }
    for (std::uint32_t d = 0; d < 3; ++d) {
      Entry(kDeclaration);
      // Names the first globals of the next unit, and the remainder makes the last unit refer to
      // unit 0.
      info_.U8(1).U8(1).CString("g_" + std::to_string(d) + "_" + Num((index_ + 1) % shape_.units));
      DeclPlace();
      info_.U32(GlobalType(d));
    }
  }

  // A location-list entry; addresses are relative to the unit's low_pc.
  void LocEntry(std::uint32_t begin, std::uint32_t end, const std::vector<std::uint8_t>& expr) {
    loc_.U32(begin).U32(end);
    // The expression's length takes one byte only in version 2 units of images that are not for
    // RX, and two bytes otherwise. A one-byte expression thus makes an entry of 10 or 11 bytes.
    if (shape_.rx || version_ == 3) {
      loc_.U16(static_cast<std::uint32_t>(expr.size()));
    } else {
      loc_.U8(static_cast<std::uint32_t>(expr.size()));
    }
    loc_.Append(expr);
  }
  std::vector<std::uint8_t> Expr(std::uint8_t op, std::int32_t operand) {
    ByteSink b(info_.big_endian());
    b.U8(op).SLEB(operand);
    return b.bytes();
  }

  void WriteFunction(std::uint32_t f) {
    const std::uint32_t fspan = span_ / shape_.functions;
    // Functions share the unit's range evenly, and each ends two bytes before its share does.
    const std::uint32_t low = low_ + f * fspan, high = low + fspan - 2;
    const std::uint32_t rel = low - low_;
    const std::string name = "func_" + Num(index_) + "_" + std::to_string(f);
    // Odd functions describe their frame base by a location list and even ones by a single
    // register, so both declarations are used.
    const bool list_frame = f % 2 == 1;
    Entry(list_frame ? kFuncListFb : kFuncBlockFb);
    info_.U8(f % 3 != 0 ? 1 : 0).CString(name);
    DeclPlace();
    info_.U32(f % 4 == 0 ? t_long_ : t_int_).U32(low).U32(high);
    const std::uint8_t frame_reg = shape_.rx ? 0 : 14;
    if (list_frame) {
      // The list's offset is the size of .debug_loc before its entries are added.
      info_.U32(static_cast<std::uint32_t>(loc_.size()));
      LocEntry(rel, rel + 4, Expr(kOpBreg0 + frame_reg, 0));
      // After the first four bytes the frame base is 16 above the register, as once a prologue has
      // moved it.
      LocEntry(rel + 4, rel + fspan - 2, Expr(kOpBreg0 + frame_reg, 16));
      // A pair of zeros ends the list.
      loc_.U32(0).U32(0);
    } else {
      info_.U8(1).U8(kOpReg0 + frame_reg);
    }
    info_.U8(2).U8(kOpFbreg).U8(0);  // return address
    symbols_.push_back({name, low, fspan, 0x12, 1});

    const std::array<std::uint32_t, 2> param_types{t_int_, t_node_ptr_};
    for (std::uint32_t p = 0; p < param_types.size(); ++p) {
      Entry(kParam);
      info_.CString("p" + std::to_string(p));
      DeclPlace();
      info_.U32(param_types[p]);
      // The first parameter lies in register 1, the second in memory at 8 from the frame base.
      if (p == 0) {
        info_.U8(1).U8(kOpReg0 + 1);
      } else {
        SlebBlock(kOpFbreg, 8);
      }
    }
    Entry(kLocalList);
    info_.CString("count");
    DeclPlace();
    info_.U32(t_vint_).U32(static_cast<std::uint32_t>(loc_.size()));
    // The variable is in register 4 for the first 8 bytes of the function and then in memory at -4
    // from the frame base.
    LocEntry(rel, rel + 8, {static_cast<std::uint8_t>(kOpReg0 + 4)});
    LocEntry(rel + 8, rel + fspan - 2, Expr(kOpFbreg, -4));
    loc_.U32(0).U32(0);

    Entry(kLocalList);
    info_.CString("total");
    DeclPlace();
    info_.U32(t_llong_).U32(static_cast<std::uint32_t>(loc_.size()));
    // An 8-byte value split over two registers: 4 bytes in register 2, then 4 in register 3.
    LocEntry(rel, rel + fspan - 2, {kOpReg0 + 2, kOpPiece, 4, kOpReg0 + 3, kOpPiece, 4});
    loc_.U32(0).U32(0);

    const std::array<std::pair<const char*, std::uint32_t>, 3> locals{
        {{"node", t_node_}, {"buf", t_matrix_}, {"dev", f % 4 == 0 ? t_device_ : t_rec_}}};
    std::int32_t frame = -8;
    for (const auto& [local, type] : locals) {
      Entry(kLocalBlock);
      info_.CString(local);
      DeclPlace();
      info_.U32(type);
      // Lowered before use, so the three locals lie at -72, -136 and -200.
      frame -= 64;
      SlebBlock(kOpFbreg, frame);
    }
    Entry(kStatic);
    info_.CString("calls");
    DeclPlace();
    info_.U32(t_uint_);
    // These statics sit at the top of the unit's data range, from 0xFF8 down to 0xFDC. The slot
    // repeats after eight functions, so functions 0 and 8 share an address.
    AddrBlock(data_ + kDataPerUnit - 8 - 4 * (f % 8));

    Entry(kLexical);
    info_.U32(low + 4).U32(high - 4);
    Entry(kLocalBlock);
    info_.CString("i");
    DeclPlace();
    info_.U32(t_short_);
    SlebBlock(kOpBreg0 + frame_reg, -2);
    info_.U8(0);  // end of the lexical block
    info_.U8(0);  // end of the subprogram
  }

  // A line program of `rows` rows over several files, one sequence per unit
  // with a DW_LNE_set_address at each function.
  void WriteLineProgram() {
    const bool v3 = version_ == 3;
    // Version 3 has three more standard opcodes than version 2, so its special opcodes start at 13
    // and not at 10.
    const std::uint8_t opcode_base = v3 ? 13 : 10;
    const std::uint8_t min_inst = shape_.rx ? 1 : 2;
    const std::size_t start = line_.size();
    line_.U32(0).U16(static_cast<std::uint32_t>(version_)).U32(0);
    const std::size_t header_start = line_.size();
    // The 0xFF is the signed line base -1. With a range of 8, a special opcode can change the line
    // by -1 to 6.
    line_.U8(min_inst).U8(1).U8(0xFF).U8(kLineRange).U8(opcode_base);
    const std::array<std::uint8_t, 12> lengths{0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1};
    // Only as many operand counts are written as there are standard opcodes: 9 for base 10, 12 for
    // base 13.
    for (int i = 0; i < opcode_base - 1; ++i) line_.U8(lengths[i]);
    line_.CString("D:\\proj\\src").CString("D:\\proj\\include").U8(0);
    line_.CString("mod" + Num(index_) + ".c").ULEB(1).ULEB(0).ULEB(0);
    for (const char* header : {"common.h", "device.h", "node.h"})
      line_.CString(header).ULEB(2).ULEB(0).ULEB(0);
    line_.U8(0);
    // The header length lies after the 4-byte unit length and the 2-byte version, and counts from
    // the byte behind itself.
    line_.Patch32(start + 6, static_cast<std::uint32_t>(line_.size() - header_start));

    // Follows the line register of whoever runs the program. Advances are written as differences,
    // so each branch that moves the line must update it here too.
    std::int32_t line = 1;
    // The shape must have at least one function, as both divisions use the count. Leftover rows
    // stay with the last function: 100 rows for 30 functions make 3 rows each, and rows 90 to 99
    // go on as ordinary rows.
    const std::uint32_t per_function = std::max<std::uint32_t>(1, shape_.rows / shape_.functions);
    const std::uint32_t fspan = span_ / shape_.functions;
    std::uint32_t file = 1;
    for (std::uint32_t row = 0; row < shape_.rows; ++row) {
      const std::uint32_t f = row / per_function;
      if (row % per_function == 0 && f < shape_.functions) {
        // An extended opcode: 0, the length 5, then opcode 2 with a four-byte address.
        line_.U8(0).ULEB(5).U8(2).U32(low_ + f * fspan);
        const auto target = static_cast<std::int32_t>(1 + rng_.Below(shape_.line_span));
        line_.U8(3).SLEB(target - line);
        line = target;
        line_.U8(1);
        continue;
      }
      const std::uint32_t pick = rng_.Below(100);
      std::int32_t delta = static_cast<std::int32_t>(rng_.Below(7));  // 0..6
      // Steps back one line when the advance would pass line_span.
      if (line + delta > static_cast<std::int32_t>(shape_.line_span)) delta = -1;
      // The draw sets the mix: 78 in 100 rows are one special opcode, and the rest use the longer
      // forms in parts of 8, 5, 4 and 5.
      if (pick < 78) {
        Special(opcode_base, delta, 1 + rng_.Below(4));
        line += delta;
      } else if (pick < 86) {
        const auto target = static_cast<std::int32_t>(1 + rng_.Below(shape_.line_span));
        line_.U8(3).SLEB(target - line).U8(2).ULEB(1 + rng_.Below(40)).U8(1);
        line = target;
      } else if (pick < 91) {
        // Opcode 8 advances the address as special opcode 255 would, here by 30 instructions under
        // either opcode base, and adds no row. The special opcode after it does.
        line_.U8(8);
        Special(opcode_base, delta, 1);
        line += delta;
      } else if (pick < 95) {
        line_.U8(9).U16(2 + 2 * rng_.Below(8)).U8(1);
      } else {
        // Switches between the unit's own file and one of the three headers, numbers 2 to 4.
        file = file == 1 ? 2 + rng_.Below(3) : 1;
        line_.U8(4).ULEB(file).U8(5).ULEB(rng_.Below(20));
        Special(opcode_base, delta, 1);
        line += delta;
      }
    }
    // Moves 4 instructions past the last row and ends the sequence with extended opcode 1.
    line_.U8(2).ULEB(4).U8(0).ULEB(1).U8(1);
    line_.Patch32(start, static_cast<std::uint32_t>(line_.size() - start - 4));
  }

  // A special opcode for a line advance of -1..6 and an address advance of
  // `steps` instructions; never below 13, so that it is special under every
  // version's opcode numbering.
  void Special(std::uint8_t opcode_base, std::int32_t line_delta, std::uint32_t steps) {
    // A line change of 2 and 3 steps from base 13 give 13 + 3 + 24 = 40. Going back, 27 % 8 - 1 =
    // 2 and 27 / 8 = 3. The steps must be at least 1, which makes the lowest result 10 + 0 + 8 =
    // 18, and the calls here reach at most 52, so the byte does not overflow.
    const std::uint32_t opcode = opcode_base + static_cast<std::uint32_t>(line_delta + 1) +
                                 kLineRange * steps;
    line_.U8(opcode);
  }

  // Used for the header and the opcodes alike, since a reader decodes with the header's value.
  static constexpr std::uint8_t kLineRange = 8;

  const ElfShape& shape_;
  std::uint32_t index_;
  Rng& rng_;
  ByteSink &info_, &abbrev_, &loc_, &line_;
  std::vector<ElfSymbol>& symbols_;
  int version_ = 2;
  std::uint32_t span_ = 0, low_ = 0, data_ = 0;
  // Offsets in .debug_info of this unit's own type entries, 0 until WriteTypes sets them.
  std::uint32_t t_char_ = 0, t_uchar_ = 0, t_short_ = 0, t_ushort_ = 0, t_int_ = 0, t_uint_ = 0,
                t_long_ = 0, t_ulong_ = 0, t_float_ = 0, t_double_ = 0, t_llong_ = 0, t_u8_ = 0,
                t_u16_ = 0, t_u32_ = 0, t_cstr_ = 0, t_vint_ = 0, t_state_ = 0, t_value_ = 0,
                t_bits_ = 0, t_node_ = 0, t_node_ptr_ = 0, t_matrix_ = 0, t_nodes_ = 0,
                t_device_ = 0, t_rec_ = 0;
};

}  // namespace

std::vector<std::uint8_t> BuildElfDwarf(const ElfShape& shape) {
  const bool big = !shape.rx;
  ByteSink info(big), abbrev(big), loc(big), line(big);
  std::vector<ElfSymbol> symbols;
  Rng rng(shape.seed);
  for (std::uint32_t u = 0; u < shape.units; ++u) {
    UnitWriter(shape, u, rng, info, abbrev, loc, line, symbols).Write();
  }

  // Runs after all units, when the symbol list is complete. Its four sections must stay in front,
  // because the symbols and program headers count on their numbers.
  std::vector<Section> sections = ProgramSections(shape, symbols, "P", "D");
  sections.push_back({".debug_info", 1, 0, 0, std::move(info.bytes())});
  sections.push_back({".debug_abbrev", 1, 0, 0, std::move(abbrev.bytes())});
  sections.push_back({".debug_loc", 1, 0, 0, std::move(loc.bytes())});
  sections.push_back({".debug_line", 1, 0, 0, std::move(line.bytes())});
  return AssembleElf(shape, std::move(sections));
}

}  // namespace quenmar::generate
