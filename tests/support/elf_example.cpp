#include "support/elf_example.h"

#include "dwarf/format/attribute_reader.h"
#include "dwarf/format/dwarf_codes.h"
#include "dwarf/location/location_codes.h"
#include "elf/elf_file.h"
#include "support/dwarf_builder.h"
#include "support/dwarf_line_builder.h"
#include "support/dwarf_loc_builder.h"
#include "support/elf_builder.h"

namespace quenmar::testing {
namespace {

using namespace quenmar::dwarf;

constexpr std::uint32_t kAtStmtList = 0x10;
constexpr std::uint32_t kAtConstValue = 0x1c;
constexpr std::uint32_t kEncodingFloat = 0x04;
constexpr std::uint32_t kEncodingSigned = 0x05;
constexpr std::uint32_t kEncodingUnsigned = 0x08;

// The abbreviations of the example, in the attribute orders a C compiler
// for these targets writes.
enum ExampleAbbrev : std::uint32_t {
  kUnit = 1,         // compile_unit (children): name, low_pc, high_pc, stmt_list
  kBaseType,         // base_type: name, byte_size, encoding
  kGlobal,           // variable: external, name, type, location block1
  kStatic,           // variable: name, type, location block1 (no DW_AT_external)
  kLocal,            // variable: name, type, location block1
  kListLocal,        // variable: name, type, location data4 (a .debug_loc list)
  kParameter,        // formal_parameter: name, type, location block1
  kStruct,           // structure_type (children): name, byte_size
  kUnnamedStruct,    // structure_type (children): byte_size
  kUnion,            // union_type (children): name, byte_size
  kMember,           // member: name, data_member_location, type
  kBitMember,        // member: name, data_member_location, bit_offset, bit_size, type
  kPointer,          // pointer_type: byte_size, type
  kTypedef,          // typedef: name, type
  kArray,            // array_type (children): type
  kSubrange,         // subrange_type: count
  kEnum,             // enumeration_type (children): name, byte_size
  kEnumerator,       // enumerator: name, const_value
  kStaticFunction,   // subprogram (children): name, low_pc, high_pc, frame_base (no DW_AT_external)
  kTypedFunction,    // subprogram (children): external, name, type, low_pc, high_pc, frame_base
};

void AddExampleAbbrevs(AbbrevTable& t) {
  t.Add(kUnit, kTagCompileUnit, true,
        {{kAtName, kFormString}, {kAtLowPc, kFormAddr}, {kAtHighPc, kFormAddr},
         {kAtStmtList, kFormData4}});
  t.Add(kBaseType, kTagBaseType, false,
        {{kAtName, kFormString}, {kAtByteSize, kFormData1}, {kAtEncoding, kFormData1}});
  t.Add(kGlobal, kTagVariable, false,
        {{kAtExternal, kFormFlag}, {kAtName, kFormString}, {kAtType, kFormRefAddr},
         {kAtLocation, kFormBlock1}});
  t.Add(kStatic, kTagVariable, false,
        {{kAtName, kFormString}, {kAtType, kFormRefAddr}, {kAtLocation, kFormBlock1}});
  t.Add(kLocal, kTagVariable, false,
        {{kAtName, kFormString}, {kAtType, kFormRefAddr}, {kAtLocation, kFormBlock1}});
  t.Add(kListLocal, kTagVariable, false,
        {{kAtName, kFormString}, {kAtType, kFormRefAddr}, {kAtLocation, kFormData4}});
  t.Add(kParameter, kTagFormalParameter, false,
        {{kAtName, kFormString}, {kAtType, kFormRefAddr}, {kAtLocation, kFormBlock1}});
  t.Add(kStruct, kTagStructureType, true, {{kAtName, kFormString}, {kAtByteSize, kFormData1}});
  t.Add(kUnnamedStruct, kTagStructureType, true, {{kAtByteSize, kFormData1}});
  t.Add(kUnion, kTagUnionType, true, {{kAtName, kFormString}, {kAtByteSize, kFormData1}});
  // The member's offset comes before its type, so that it is recorded on the
  // member before the type's own members take the following records.
  t.Add(kMember, kTagMember, false,
        {{kAtName, kFormString}, {kAtDataMemberLocation, kFormBlock1}, {kAtType, kFormRefAddr}});
  t.Add(kBitMember, kTagMember, false,
        {{kAtName, kFormString}, {kAtDataMemberLocation, kFormBlock1}, {kAtBitOffset, kFormData1},
         {kAtBitSize, kFormData1}, {kAtType, kFormRefAddr}});
  t.Add(kPointer, kTagPointerType, false, {{kAtByteSize, kFormData1}, {kAtType, kFormRefAddr}});
  t.Add(kTypedef, kTagTypedef, false, {{kAtName, kFormString}, {kAtType, kFormRefAddr}});
  t.Add(kArray, kTagArrayType, true, {{kAtType, kFormRefAddr}});
  t.Add(kSubrange, kTagSubrangeType, false, {{kAtCount, kFormData1}});
  t.Add(kEnum, kTagEnumerationType, true, {{kAtName, kFormString}, {kAtByteSize, kFormData1}});
  t.Add(kEnumerator, kTagEnumerator, false, {{kAtName, kFormString}, {kAtConstValue, kFormData1}});
  t.Add(kStaticFunction, kTagSubprogram, true,
        {{kAtName, kFormString}, {kAtLowPc, kFormAddr}, {kAtHighPc, kFormAddr},
         {kAtFrameBase, kFormBlock1}});
  t.Add(kTypedFunction, kTagSubprogram, true,
        {{kAtExternal, kFormFlag}, {kAtName, kFormString}, {kAtType, kFormRefAddr},
         {kAtLowPc, kFormAddr}, {kAtHighPc, kFormAddr}, {kAtFrameBase, kFormBlock1}});
}

// Addresses of the program.
constexpr std::uint32_t kTextStart = 0x1000;
constexpr std::uint32_t kMainEnd = 0x1040;
constexpr std::uint32_t kUpdateEnd = 0x1080;
constexpr std::uint32_t kTextEnd = 0x10C0;
constexpr std::uint32_t kDataStart = 0x2000;
constexpr std::uint32_t kDataSize = 0x60;
constexpr std::uint32_t kListHead = 0x2000;
constexpr std::uint32_t kSamples = 0x2008;        // struct sample[3], 60 bytes
constexpr std::uint32_t kPacketHeader = 0x2044;
constexpr std::uint32_t kMode = 0x2046;
constexpr std::uint32_t kCursor = 0x2048;
constexpr std::uint32_t kTickCount = 0x204C;
constexpr std::uint32_t kCalls = 0x2050;
constexpr std::uint32_t kSensorValue = 0x2054;
constexpr std::uint32_t kSpareNode = 0x2058;

struct Target {
  bool big_endian;
  std::uint8_t frame_register;  // the register the frame base names
  unsigned loc_length_size;     // expression length bytes of a DWARF 2 list
};

Target TargetOf(std::uint16_t machine) {
  // RX reads two-byte expression lengths in every list; SH DWARF 2 lists one.
  if (machine == elf::kMachineRx) return {false, 0, 2};
  return {true, 14, 1};
}

DwarfValue Expr(const LocationExpr& expr) { return Block(expr.bytes()); }

DwarfValue MemberAt(std::uint8_t offset) { return Block({kOpPlusUconst, offset}); }

// main.c: the data structures of the program and two functions.
void AddMainUnit(DwarfBuilder& dw, const AbbrevTable& t, const Target& target) {
  const bool be = target.big_endian;
  const DwarfValue frame_base = Expr(LocationExpr(be).Reg(target.frame_register));
  DwarfUnit& u = dw.AddUnit(t);
  u.Entry(kUnit, {Str("src\\main.c"), Num(kTextStart), Num(kUpdateEnd), Num(0)});
  u.Entry(kBaseType, {Str("int"), Num(4), Num(kEncodingSigned)}, "int");
  u.Entry(kBaseType, {Str("unsigned int"), Num(4), Num(kEncodingUnsigned)}, "uint");
  u.Entry(kBaseType, {Str("unsigned char"), Num(1), Num(kEncodingUnsigned)}, "uchar");
  u.Entry(kBaseType, {Str("float"), Num(4), Num(kEncodingFloat)}, "float");
  // enum Mode { MODE_IDLE, MODE_RUN, MODE_STOP };
  u.Entry(kEnum, {Str("Mode"), Num(1)}, "Mode");
  u.Entry(kEnumerator, {Str("MODE_IDLE"), Num(0)});
  u.Entry(kEnumerator, {Str("MODE_RUN"), Num(1)});
  u.Entry(kEnumerator, {Str("MODE_STOP"), Num(2)});
  u.Null();
  // struct node { int value; struct node *next; };
  u.Entry(kStruct, {Str("node"), Num(8)}, "node");
  u.Entry(kMember, {Str("value"), MemberAt(0), Ref("int")});
  u.Entry(kMember, {Str("next"), MemberAt(4), Ref("node_ptr")});
  u.Null();
  u.Entry(kPointer, {Num(4), Ref("node")}, "node_ptr");
  // struct point { int x, y; };
  u.Entry(kStruct, {Str("point"), Num(8)}, "point");
  u.Entry(kMember, {Str("x"), MemberAt(0), Ref("int")});
  u.Entry(kMember, {Str("y"), MemberAt(4), Ref("int")});
  u.Null();
  // union value { int i; float f; unsigned char bytes[4]; };
  u.Entry(kUnion, {Str("value"), Num(4)}, "value");
  u.Entry(kMember, {Str("i"), MemberAt(0), Ref("int")});
  u.Entry(kMember, {Str("f"), MemberAt(0), Ref("float")});
  u.Entry(kMember, {Str("bytes"), MemberAt(0), Ref("uchar4")});
  u.Null();
  u.Entry(kArray, {Ref("uchar")}, "uchar4");
  u.Entry(kSubrange, {Num(4)});
  u.Null();
  // struct sample { struct point pos; union value u; unsigned ready:1, level:3;
  //                 enum Mode mode; };
  u.Entry(kStruct, {Str("sample"), Num(20)}, "sample");
  u.Entry(kMember, {Str("pos"), MemberAt(0), Ref("point")});
  u.Entry(kMember, {Str("u"), MemberAt(8), Ref("value")});
  u.Entry(kBitMember, {Str("ready"), MemberAt(12), Num(31), Num(1), Ref("uint")});
  u.Entry(kBitMember, {Str("level"), MemberAt(12), Num(28), Num(3), Ref("uint")});
  u.Entry(kMember, {Str("mode"), MemberAt(16), Ref("Mode")});
  u.Null();
  u.Entry(kArray, {Ref("sample")}, "sample3");
  u.Entry(kSubrange, {Num(3)});
  u.Null();
  // typedef struct { unsigned char id, len; } header_t;
  u.Entry(kUnnamedStruct, {Num(2)}, "header_struct");
  u.Entry(kMember, {Str("id"), MemberAt(0), Ref("uchar")});
  u.Entry(kMember, {Str("len"), MemberAt(1), Ref("uchar")});
  u.Null();
  u.Entry(kTypedef, {Str("header_t"), Ref("header_struct")}, "header_t");
  u.Entry(kPointer, {Num(4), Ref("int")}, "int_ptr");

  u.Entry(kGlobal, {Num(1), Str("list_head"), Ref("node"),
                    Expr(LocationExpr(be).Addr(kListHead))});
  u.Entry(kGlobal, {Num(1), Str("samples"), Ref("sample3"),
                    Expr(LocationExpr(be).Addr(kSamples))});
  u.Entry(kGlobal, {Num(1), Str("packet_header"), Ref("header_t"),
                    Expr(LocationExpr(be).Addr(kPacketHeader))});
  u.Entry(kGlobal, {Num(1), Str("mode"), Ref("Mode"), Expr(LocationExpr(be).Addr(kMode))});
  u.Entry(kGlobal, {Num(1), Str("cursor"), Ref("int_ptr"),
                    Expr(LocationExpr(be).Addr(kCursor))});
  u.Entry(kStatic, {Str("tick_count"), Ref("uint"), Expr(LocationExpr(be).Addr(kTickCount))});

  // int main(void) { int i; struct point p; static unsigned int calls; ... }
  u.Entry(kTypedFunction, {Num(1), Str("main"), Ref("int"), Num(kTextStart), Num(kMainEnd),
                           frame_base});
  u.Entry(kLocal, {Str("i"), Ref("int"), Expr(LocationExpr(be).Fbreg(-4))});
  u.Entry(kLocal, {Str("p"), Ref("point"), Expr(LocationExpr(be).Fbreg(-12))});
  u.Entry(kStatic, {Str("calls"), Ref("uint"), Expr(LocationExpr(be).Addr(kCalls))});
  u.Null();
  // static void update(struct node *n) { int sum; ... }
  u.Entry(kStaticFunction, {Str("update"), Num(kMainEnd), Num(kUpdateEnd), frame_base});
  u.Entry(kParameter, {Str("n"), Ref("node_ptr"), Expr(LocationExpr(be).Reg(1))});
  u.Entry(kLocal, {Str("sum"), Ref("int"), Expr(LocationExpr(be).Fbreg(-4))});
  u.Null();
  u.Null();
}

// sensor.c: a function whose locals move between registers and the frame.
void AddSensorUnit(DwarfBuilder& dw, const AbbrevTable& t, const Target& target,
                   std::uint32_t raw_list, std::uint32_t reading_list, std::uint32_t line_offset) {
  const bool be = target.big_endian;
  DwarfUnit& u = dw.AddUnit(t);
  u.Entry(kUnit, {Str("src\\sensor.c"), Num(kUpdateEnd), Num(kTextEnd), Num(line_offset)});
  u.Entry(kBaseType, {Str("int"), Num(4), Num(kEncodingSigned)}, "s_int");
  u.Entry(kBaseType, {Str("unsigned short"), Num(2), Num(kEncodingUnsigned)}, "s_ushort");
  u.Entry(kBaseType, {Str("unsigned char"), Num(1), Num(kEncodingUnsigned)}, "s_uchar");
  u.Entry(kStruct, {Str("node"), Num(8)}, "s_node");
  u.Entry(kMember, {Str("value"), MemberAt(0), Ref("s_int")});
  u.Entry(kMember, {Str("next"), MemberAt(4), Ref("s_node_ptr")});
  u.Null();
  u.Entry(kPointer, {Num(4), Ref("s_node")}, "s_node_ptr");
  // struct reading { unsigned short raw; unsigned char channel, valid; };
  u.Entry(kStruct, {Str("reading"), Num(4)}, "reading");
  u.Entry(kMember, {Str("raw"), MemberAt(0), Ref("s_ushort")});
  u.Entry(kMember, {Str("channel"), MemberAt(2), Ref("s_uchar")});
  u.Entry(kMember, {Str("valid"), MemberAt(3), Ref("s_uchar")});
  u.Null();
  u.Entry(kGlobal, {Num(1), Str("sensor_value"), Ref("s_ushort"),
                    Expr(LocationExpr(be).Addr(kSensorValue))});
  u.Entry(kGlobal, {Num(1), Str("spare_node"), Ref("s_node"),
                    Expr(LocationExpr(be).Addr(kSpareNode))});
  // int read_sensor(int channel) { int raw; struct reading r; ... }
  u.Entry(kTypedFunction, {Num(1), Str("read_sensor"), Ref("s_int"), Num(kUpdateEnd),
                           Num(kTextEnd), Expr(LocationExpr(be).Reg(target.frame_register))});
  u.Entry(kParameter, {Str("channel"), Ref("s_int"), Expr(LocationExpr(be).Reg(1))});
  u.Entry(kListLocal, {Str("raw"), Ref("s_int"), Num(raw_list)});
  u.Entry(kListLocal, {Str("r"), Ref("reading"), Num(reading_list)});
  u.Null();
  u.Null();
}

// The lists of sensor.c; addresses are relative to the unit's low_pc.
std::vector<std::uint8_t> SensorLocations(const Target& target, std::uint32_t& raw_list,
                                          std::uint32_t& reading_list) {
  const bool be = target.big_endian;
  LocListBuilder loc(be, 4, target.loc_length_size);
  raw_list = static_cast<std::uint32_t>(loc.size());
  loc.Entry(0x04, 0x10, LocationExpr(be).Reg(2).bytes());
  loc.Entry(0x10, 0x38, LocationExpr(be).Fbreg(-8).bytes());
  loc.End();
  reading_list = static_cast<std::uint32_t>(loc.size());
  loc.Entry(0x08, 0x14, LocationExpr(be).Fbreg(-16).bytes());
  loc.Entry(0x14, 0x30, LocationExpr(be).Reg(4).bytes());
  loc.End();
  return loc.bytes();
}

LineUnitBuilder MainLines(bool be) {
  LineUnitBuilder lines(be, 2);
  lines.VendorHeader().Directory("src").AddFile("main.c", 1).AddFile("list.h", 1);
  lines.SetAddress(kTextStart).AdvanceLine(11).Copy();   // main.c 12 at 0x1000
  lines.SpecialFor(2, 4);                                // 14 at 0x1004
  lines.AdvancePc(6).AdvanceLine(1).Copy();              // 15 at 0x100A
  lines.SetFile(2).AdvancePc(4).AdvanceLine(-10).Copy(); // list.h 5 at 0x100E
  lines.SetFile(1).AdvancePc(6).AdvanceLine(11).Copy();  // main.c 16 at 0x1014
  lines.AdvancePc(0x2C).AdvanceLine(4).Copy();           // 20 at 0x1040 (update)
  lines.SpecialFor(1, 8);                                // 21 at 0x1048
  lines.AdvancePc(0x10).AdvanceLine(2).Copy();           // 23 at 0x1058
  lines.AdvancePc(0x20).AdvanceLine(1).Copy();           // 24 at 0x1078
  lines.AdvancePc(8).EndSequence();                      // end at 0x1080
  return lines;
}

LineUnitBuilder SensorLines(bool be) {
  LineUnitBuilder lines(be, 2);
  lines.VendorHeader().Directory("src").AddFile("sensor.c", 1).AddFile("sensor.h", 1);
  lines.SetAddress(kUpdateEnd).AdvanceLine(7).Copy();    // sensor.c 8 at 0x1080
  lines.SpecialFor(1, 4);                                // 9 at 0x1084
  lines.AdvancePc(0x0C).AdvanceLine(2).Copy();           // 11 at 0x1090
  lines.SetFile(2).AdvancePc(8).AdvanceLine(-8).Copy();  // sensor.h 3 at 0x1098
  lines.SetFile(1).AdvancePc(8).AdvanceLine(9).Copy();   // sensor.c 12 at 0x10A0
  lines.AdvancePc(0x10).AdvanceLine(2).Copy();           // 14 at 0x10B0
  lines.AdvancePc(0x10).EndSequence();                   // end at 0x10C0
  return lines;
}

std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + 7 * i);
  return bytes;
}

constexpr std::uint8_t kGlobalObject = 0x11;  // STB_GLOBAL, STT_OBJECT
constexpr std::uint8_t kGlobalFunc = 0x12;    // STB_GLOBAL, STT_FUNC
constexpr std::uint8_t kLocalObject = 0x01;   // STB_LOCAL, STT_OBJECT
constexpr std::uint8_t kLocalFunc = 0x02;     // STB_LOCAL, STT_FUNC

}  // namespace

std::vector<std::uint8_t> ExampleElfImage(std::uint16_t machine) {
  const Target target = TargetOf(machine);
  const bool be = target.big_endian;
  DwarfBuilder dw(be);
  AbbrevTable& abbrevs = dw.AddAbbrevTable();
  AddExampleAbbrevs(abbrevs);
  std::uint32_t raw_list = 0;
  std::uint32_t reading_list = 0;
  dw.SetLoc(SensorLocations(target, raw_list, reading_list));
  const LineUnitBuilder main_lines = MainLines(be);
  const auto main_line_bytes = main_lines.Build();
  AddMainUnit(dw, abbrevs, target);
  AddSensorUnit(dw, abbrevs, target, raw_list, reading_list,
                static_cast<std::uint32_t>(main_line_bytes.size()));

  ElfBuilder elf(be, machine);
  elf.SetEntry(kTextStart);
  const std::uint16_t text = elf.AddSection(".text", Pattern(kTextEnd - kTextStart, 0x03),
                                            kShtProgbits, kShfAlloc | kShfExecInstr, kTextStart);
  const std::uint16_t data = elf.AddSection(".data", Pattern(kDataSize, 0x40), kShtProgbits,
                                            kShfWrite | kShfAlloc, kDataStart);
  dw.AddTo(elf);
  elf.AddSection(".debug_line", DebugLineSection({main_lines, SensorLines(be)}));
  const struct {
    const char* name;
    std::uint32_t value;
    std::uint32_t size;
    std::uint8_t info;
    std::uint16_t section;
  } symbols[] = {
      {"_main", kTextStart, kMainEnd - kTextStart, kGlobalFunc, text},
      {"_update", kMainEnd, kUpdateEnd - kMainEnd, kLocalFunc, text},
      {"_read_sensor", kUpdateEnd, kTextEnd - kUpdateEnd, kGlobalFunc, text},
      {"_list_head", kListHead, 8, kGlobalObject, data},
      {"_samples", kSamples, 60, kGlobalObject, data},
      {"_packet_header", kPacketHeader, 2, kGlobalObject, data},
      {"_mode", kMode, 1, kGlobalObject, data},
      {"_cursor", kCursor, 4, kGlobalObject, data},
      {"_tick_count", kTickCount, 4, kLocalObject, data},
      {"_calls", kCalls, 4, kLocalObject, data},
      {"_sensor_value", kSensorValue, 2, kGlobalObject, data},
      {"_spare_node", kSpareNode, 8, kGlobalObject, data},
  };
  for (const auto& s : symbols) elf.AddSymbol({s.name, s.value, s.size, s.info, s.section});
  return elf.Build();
}

std::string ExampleElfString(std::uint16_t machine) {
  const auto bytes = ExampleElfImage(machine);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace quenmar::testing
