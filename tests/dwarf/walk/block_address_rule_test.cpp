// Rules that read the first operation of a block attribute: a label's
// address and a subprogram's frame base. The walk decodes operations for the
// -d trace as well, so every case runs with the trace off and on: the rule
// must give the same record either way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dwarf/format/dwarf_codes.h"
#include "dwarf/location/location_codes.h"
#include "support/dwarf_loc_builder.h"
#include "support/record_parser.h"
#include "support/walk_harness.h"

namespace quenmar::dwarf {
namespace {

using namespace quenmar::testing;

// Abbreviation codes start at 1 because DWARF reserves code 0 for the null entry that ends a list
// of children.
enum : std::uint32_t { kUnitCode = 1, kLabelCode, kProgramCode, kLocalCode };

// One unit "t.c" with one label whose `attribute` is a DW_FORM_block1 of
// `block`, converted through the symbol writer.
RecordFile ConvertLabel(bool big_endian, std::uint8_t address_size, std::uint32_t attribute,
                        const std::vector<std::uint8_t>& block, bool dump) {
  DwarfBuilder dw(big_endian, address_size);
  AbbrevTable& t = dw.AddAbbrevTable();
  t.Add(kUnitCode, kTagCompileUnit, true,
        {{kAtName, kFormString}, {kAtLowPc, kFormAddr}, {kAtHighPc, kFormAddr}});
  // The attribute code is a parameter, so the same block can be read as DW_AT_low_pc or as
  // DW_AT_location.
  t.Add(kLabelCode, kTagLabel, false, {{kAtName, kFormString}, {attribute, kFormBlock1}});
  DwarfUnit& unit = dw.AddUnit(t);
  unit.Entry(kUnitCode, {Str("t.c"), Num(0x1000), Num(0x2000)});
  unit.Entry(kLabelCode, {Str("top"), Block(block)});
  // Closes the children of the compile unit, which was declared with the children flag set.
  unit.Null();
  WalkHarness h(dw);
  if (dump) h.options.dump = kOn;
  // Must come before Run: the records are parsed back from the symbol file text, which the writer
  // produces during the walk.
  h.UseSymbolWriter();
  h.Run();
  return ParseRecordFile(h.Files().symbols);
}

// Returns the first record whose name field equals `name`, skipping records without that field, or
// null when there is none. The pointer refers into `file`, so the caller must keep the RecordFile
// alive while using it.
const ParsedRecord* Named(const RecordFile& file, const std::string& name) {
  for (const ParsedRecord& r : file.records) {
    auto it = r.fields.find("name");
    if (it != r.fields.end() && it->second == name) return &r;
  }
  return nullptr;
}

TEST(LabelBlockAddress, FirstOperationGivesTheLocation) {
  struct Case {
    const char* what;
    std::uint8_t address_size;
    // A function rather than fixed bytes, because the operand bytes depend on the byte order
    // chosen in the loop. The lambdas capture nothing, so they convert to this plain pointer.
    std::vector<std::uint8_t> (*block)(bool big_endian);
    bool written;
    // Wider than 32 bits so that addresses compare as unsigned values: const4s of -16 must be
    // written as 0xFFFFFFF0, that is 4294967280, not as -16.
    long long location;
  };
  // The operand size follows the operation, not the unit's address size: const4u 0x00123456 keeps
  // all its digits in a unit with 2-byte addresses. A register, a const2u or an empty block gives
  // no location, so no label is expected.
  const Case cases[] = {
      {"DW_OP_addr, 4-byte address", 4,
       [](bool be) { return LocationExpr(be).Addr(0x12345678).bytes(); }, true, 0x12345678},
      {"DW_OP_addr, 2-byte address", 2,
       [](bool be) { return LocationExpr(be).Addr(0xF234, 2).bytes(); }, true, 0xF234},
      {"DW_OP_const4u", 4, [](bool be) { return LocationExpr(be).Const4u(0x00FF8000).bytes(); },
       true, 0x00FF8000},
      {"DW_OP_const4u, 2-byte address", 2,
       [](bool be) { return LocationExpr(be).Const4u(0x00123456).bytes(); }, true, 0x00123456},
      {"DW_OP_const4s", 4, [](bool be) { return LocationExpr(be).Const4s(-16).bytes(); }, true,
       0xFFFFFFF0},
      {"DW_OP_reg5", 4, [](bool be) { return LocationExpr(be).Reg(5).bytes(); }, false, 0},
      {"DW_OP_const2u", 4, [](bool) { return std::vector<std::uint8_t>{0x0A, 0x12, 0x34}; }, false,
       0},
      {"empty block", 4, [](bool) { return std::vector<std::uint8_t>{}; }, false, 0},
  };
  for (const Case& c : cases) {
    for (const bool big_endian : {true, false}) {
      for (const std::uint32_t attribute : {std::uint32_t{kAtLowPc}, std::uint32_t{kAtLocation}}) {
        for (const bool dump : {false, true}) {
          SCOPED_TRACE(::testing::Message() << c.what << (big_endian ? " big" : " little")
                                            << " attribute 0x" << std::hex << attribute
                                            << (dump ? " -d" : ""));
          // Held in a local because `label` points into its records.
          const RecordFile file =
              ConvertLabel(big_endian, c.address_size, attribute, c.block(big_endian), dump);
          EXPECT_TRUE(file.errors.empty());
          const ParsedRecord* label = Named(file, "top");
          if (!c.written) {
            // An unlocated label has no place in the symbol file.
            EXPECT_EQ(label, nullptr);
            continue;
          }
          ASSERT_NE(label, nullptr);
          EXPECT_EQ(label->fields.at("ident"), "LABEL");
          EXPECT_EQ(label->Number("location"), c.location);
        }
      }
    }
  }
}

// A function with a DW_FORM_block1 frame base and a local at DW_OP_fbreg 8:
// the local's register code is the frame base made relative.
TEST(FrameBaseFromBlock, LocalsAreRelativeToTheFrameBaseRegister) {
  // `regcode` is the code expected on the local, not on the function. A register frame base
  // becomes the matching breg code, so both reg14 and breg14 forms would land on kOpBreg0 + 14; a
  // base that names no register leaves kOpFbreg.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> frame_base;
    std::uint32_t regcode;
  };
  const Case cases[] = {
      {"DW_OP_reg14", LocationExpr().Reg(14).bytes(), kOpBreg0 + 14},
      {"DW_OP_breg15 4", LocationExpr().Breg(15, 4).bytes(), kOpBreg0 + 15},
      {"DW_OP_addr", LocationExpr().Addr(0x100).bytes(), kOpFbreg},
      {"empty block", {}, kOpFbreg},
  };
  for (const Case& c : cases) {
    for (const bool dump : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.what << (dump ? " -d" : ""));
      DwarfBuilder dw(true);
      AbbrevTable& t = dw.AddAbbrevTable();
      t.Add(kUnitCode, kTagCompileUnit, true,
            {{kAtName, kFormString}, {kAtLowPc, kFormAddr}, {kAtHighPc, kFormAddr}});
      // The function is declared with children so that the local can be nested in it and take its
      // frame base.
      t.Add(kProgramCode, kTagSubprogram, true,
            {{kAtExternal, kFormFlag}, {kAtName, kFormString}, {kAtLowPc, kFormAddr},
             {kAtHighPc, kFormAddr}, {kAtFrameBase, kFormBlock1}});
      t.Add(kLocalCode, kTagVariable, false, {{kAtName, kFormString}, {kAtLocation, kFormBlock1}});
      DwarfUnit& unit = dw.AddUnit(t);
      unit.Entry(kUnitCode, {Str("t.c"), Num(0x1000), Num(0x2000)});
      unit.Entry(kProgramCode, {Num(1), Str("f"), Num(0x1100), Num(0x1200), Block(c.frame_base)});
      unit.Entry(kLocalCode, {Str("x"), Block(LocationExpr().Fbreg(8).bytes())});
      // Two null entries are needed: the first closes the children of the function, the second
      // those of the compile unit.
      unit.Null();
      unit.Null();
      WalkHarness h(dw);
      if (dump) h.options.dump = kOn;
      h.Run();
      const SymbolRecord* local = nullptr;
      // The first record of an emitted symbol carries its name. The pointer stays valid because
      // nothing is added to h.emitted after Run.
      for (const EmittedSymbol& s : h.emitted) {
        if (s.records[0].name.view() == "x") local = &s.records[0];
      }
      ASSERT_NE(local, nullptr);
      EXPECT_EQ(local->ident, kIdentLocalFrame);
      EXPECT_EQ(local->regcode, c.regcode);
      // The offset stays that of DW_OP_fbreg. In the breg15 row the frame base's own offset 4 is
      // not added, so 8 is expected there too and not 12.
      EXPECT_EQ(local->regop1, 8);
    }
  }
}

}  // namespace
}  // namespace quenmar::dwarf
