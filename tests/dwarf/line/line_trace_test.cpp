// The -d trace of the line pass: header dump, tables and one line per
// opcode, in the line work file between the lines it explains, and posted.
#include <gtest/gtest.h>

#include <string>

#include "common/run_context.h"
#include "dwarf/line/line_opcode.h"
#include "support/dwarf_line_builder.h"
#include "support/line_pass_harness.h"
#include "support/temp_dir.h"

namespace quenmar {
namespace {

using testing::Crlf;
using testing::LinePassHarness;
using testing::LineUnitBuilder;

// A DumpFieldLine line: the label, blanks up to column 20, the values.
std::string Dump(const std::string& label, const std::string& values) {
  // A label may have at most 20 characters, because a longer one would wrap the unsigned
  // subtraction; "/min" gets 16 blanks.
  return label + std::string(20 - label.size(), ' ') + values + "\n";
}

TEST(LineTrace, EveryOpcodeOfADwarf2Unit) {
  LineUnitBuilder unit;
  unit.LineRange(4).Directory("d").AddFile({"m.c", 1, 0x1234, 300});
  unit.SetAddress(0x100).AdvanceLine(2).Copy().Special(0x15).ConstAddPc().FixedAdvancePc(0x10);
  unit.SetColumn(3).NegateStmt().SetBasicBlock().AdvancePc(2).SetFile(1);
  unit.Extended(0x80, {0xAB, 0xCD}).DefineFile({"x.h", 0, 0, 0}).EndSequence();
  const auto bytes = unit.Build();
  // With the 8 added below, the prologue length is 27: 5 single-byte fields, 9 opcode lengths, 2
  // for "d", 1 ending the directories, 9 for the file entry (its time and length take two ULEB128
  // bytes each) and 1 ending the files.
  const unsigned header_length = 2 + 3 + 9 + 1 + 4;  // min..o_base, lengths, "d", end, file
  LinePassHarness h;
  h.options.dump = kOn;
  // The unit length does not count its own four bytes, hence the size less 4.
  const std::string trace_head =
      "/<<<<<<<<<<<<<<<<<<<< .debug_line Section [  0] >>>>>>>>>>>>>>>>>>>>\n" +
      Dump("/length", FormatText("0x%08X ", static_cast<unsigned>(bytes.size() - 4))) +
      Dump("/version", "0x0002 ") +
      Dump("/prologue", FormatText("0x%08X ", header_length + 1 + 4 + 1 + 1 + 1)) +
      Dump("/min", "0x01 ") + Dump("/stmt", "0x01 ") + Dump("/l_base", "0xFF ") +
      Dump("/l_range", "0x04 ") + Dump("/o_base", "0x0A ") +
      Dump("/opcode", "0x00 0x01 0x01 0x01 0x01 0x00 0x00 0x00 0x01 ") +
      "/directories {d}\n"
      "/----- DirName[d] Index[1] -----\n"
      "/----- FileName[m.c] Index[1] Time[4660] Length[300] -----\n";
  // Special opcode 0x15 is 21, less the opcode base 10 gives 11: 11 / 4 advances the address by 2,
  // and 11 % 4 = 3 plus the line base -1 advances the line by 2. DW_const_add_pc takes only the
  // address part of opcode 255: 245 / 4 = 61, or 0x3D.
  const std::string opcodes_before_set_file =
      "/ DW_LNS_extended(0x00)     length(0x5) DW_set_address(0x02)  "
      "sub(0x0) sub(0x0) sub(0x1) sub(0x0) \n"
      "/ DW_advence_line(0x03)     op(2) line(3) \n"
      "/ DW_copy(0x01)             Lines(3) Address(0x100) \n"
      "/ DW_special(0x15)          dl(2) line(5) da(0x2) adr(0x102) \n"
      "/ DW_const_add_pc(0x08)     dl(0) line(5) da(0x3D) adr(0x13F) \n"
      "/ DW_fixed_advence_pc(0x09) fix(0x10) adr(0x14F) \n"
      "/ DW_set_column(0x05)       op(0x3) \n"
      "/ DW_negate_stmt(0x06)      \n"
      "/ DW_set_basic_block(0x07)  \n"
      "/ DW_advence_pc(0x02)       pc(0x2) adr(0x151) \n";
  // Kept apart from its neighbours because the work file has the pending rows and the repeated
  // file header just before this line, while the console runs straight on.
  const std::string set_file = "/ DW_set_file(0x04)         op(0x1) \n";
  // Each length counts the sub-opcode byte: 0x80 with two data bytes gives 3, and "x.h" with its
  // terminator and three zero operands gives 8.
  const std::string opcodes_after_set_file =
      "/ DW_LNS_extended(0x00)     length(0x3) sub(0xAB) sub(0xCD) \n"
      "/ DW_LNS_extended(0x00)     length(0x8) DW_define_file(0x03)  "
      "sub(0x78) sub(0x2E) sub(0x68) sub(0x0) sub(0x0) sub(0x0) sub(0x0) \n";
  const std::string end_sequence =
      "/ DW_LNS_extended(0x00)     length(0x1) DW_end_sequence(0x01) \n";

  // Rows do not follow their own opcodes: the first three come out together ahead of the set_file
  // trace, the last ahead of the end_sequence trace.
  EXPECT_EQ(h.Run(bytes),
            Crlf(trace_head + "#LNE_start_sequence#\n-****  d\n+****  m.c\n" +
                 opcodes_before_set_file +
                 "+0x00000100     3\n+0x00000100     5\n+0x00000102     5\n"
                 "-****  d\n+****  m.c\n" +
                 set_file + opcodes_after_set_file + "+0x00000151     1\n" + end_sequence +
                 "$LNE_end_sequence=\n"));
  // Only the trace lines are posted.
  EXPECT_EQ(h.console, trace_head + opcodes_before_set_file + set_file +
                           opcodes_after_set_file + end_sequence);
}

TEST(LineTrace, LongExtendedOpcodeIsCutWithTheTraceLine) {
  LineUnitBuilder unit;
  // 2000 data bytes at ten characters each run far past the cut; with the sub-opcode the length is
  // 2001, or 0x7D1.
  unit.AddFile("m.c").Extended(0x80, std::vector<std::uint8_t>(2000, 0x11));
  LinePassHarness h;
  h.options.dump = kOn;
  const std::string out = h.Run(unit.Build());
  const std::size_t at = out.find("/ DW_LNS_extended");
  // The checks below count from this position, so the test stops if the trace line is absent.
  ASSERT_NE(at, std::string::npos);
  // Cut at 1023 characters like every formatted trace text, line feed
  // included, so the end line of the sequence follows on the same line.
  EXPECT_EQ(out.substr(at + 1023), "$LNE_end_sequence=\r\n");
  EXPECT_EQ(out.substr(at, 52), "/ DW_LNS_extended(0x00)     length(0x7D1) sub(0x11) ");
}

TEST(LineTrace, OpcodeLabelsByDwarfVersion) {
  struct Case {
    std::uint8_t opcode;
    std::uint32_t version;
    std::string label;
  };
  // Labels are compared with their trailing blanks, which pad them to 26 characters; the epilogue
  // label has 27 and gets none. Opcodes 10 and 12 appear under two versions because the version
  // decides between a standard name and DW_special.
  const Case cases[] = {
      {0, 2, "DW_LNS_extended(0x00)     "}, {1, 3, "DW_copy(0x01)             "},
      {2, 2, "DW_advence_pc(0x02)       "}, {3, 2, "DW_advence_line(0x03)     "},
      {4, 2, "DW_set_file(0x04)         "}, {5, 2, "DW_set_column(0x05)       "},
      {6, 4, "DW_negate_stmt(0x06)      "}, {7, 2, "DW_set_basic_block(0x07)  "},
      {8, 2, "DW_const_add_pc(0x08)     "}, {9, 2, "DW_fixed_advence_pc(0x09) "},
      {10, 3, "DW_set_prologue_end(0x0A) "}, {11, 3, "DW_set_epilogue_begin(0x0B)"},
      {12, 3, "DW_set_isa(0x0C)          "}, {10, 2, "DW_special(0x0A)          "},
      {12, 4, "DW_special(0x0C)          "}, {13, 3, "DW_special(0x0D)          "},
      {0xFF, 2, "DW_special(0xFF)          "},
  };
  for (const Case& c : cases) {
    // The int conversion makes a failure print the opcode as a number, not as a character.
    EXPECT_EQ(dwarf::LineOpLabel(c.opcode, c.version), c.label) << int{c.opcode};
  }
  EXPECT_EQ(dwarf::LineSubOpLabel(1), "DW_end_sequence(0x01) ");
  EXPECT_EQ(dwarf::LineSubOpLabel(2), "DW_set_address(0x02)  ");
  EXPECT_EQ(dwarf::LineSubOpLabel(3), "DW_define_file(0x03)  ");
  // An unnamed sub-opcode gives an empty label, so the trace of 0x80 above goes straight from the
  // length to the data bytes.
  EXPECT_EQ(dwarf::LineSubOpLabel(4), "");
}

}  // namespace
}  // namespace quenmar
