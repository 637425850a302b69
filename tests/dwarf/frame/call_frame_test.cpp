// The call-frame reader: the FDEs of .debug_frame and .eh_frame, and the
// CFA rules their instructions set over a function.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/byte_reader.h"
#include "dwarf/frame/call_frame_index.h"
#include "dwarf/frame/cfa_rules.h"
#include "elf/elf_file.h"
#include "elf/section_table.h"
#include "support/dwarf_frame_builder.h"
#include "support/elf_builder.h"
#include "elf/elf_pass_harness.h"

namespace quenmar::dwarf {
namespace {

using quenmar::testing::CallFrameBuilder;
using quenmar::testing::CfaProgram;

struct Rule {
  std::uint32_t begin, end, reg;
  std::int32_t offset;
  bool known = true;
};

void ExpectRules(const CfaRules& got, const std::vector<Rule>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("rule " + std::to_string(i));
    EXPECT_EQ(got[i].begin, want[i].begin);
    EXPECT_EQ(got[i].end, want[i].end);
    EXPECT_EQ(got[i].known, want[i].known);
    if (!want[i].known) continue;
    EXPECT_EQ(got[i].reg, want[i].reg);
    EXPECT_EQ(got[i].offset, want[i].offset);
  }
}

CallFrameSection SectionOf(const std::vector<std::uint8_t>& bytes, bool big_endian,
                           bool eh_frame = false, std::uint32_t address = 0) {
  CallFrameSection section;
  section.bytes = ByteReader(bytes, big_endian ? kBigEndianFlag : kLittleEndianFlag);
  section.eh_frame = eh_frame;
  section.address = address;
  return section;
}

// GCC's SH prologue at -O0: push R14 (CFA = R15 + 4), push PR, make room
// for the locals (CFA = R15 + 20), R14 becomes the frame pointer; the
// epilogue undoes it. Code alignment 2, data alignment -4.
CfaProgram ShPrologue(bool big_endian) {
  return CfaProgram(big_endian)
      .AdvanceLoc(1).DefCfaOffset(4).Offset(14, 1)
      .AdvanceLoc(1).DefCfaOffset(20)
      .AdvanceLoc(1).DefCfaRegister(14)
      .AdvanceLoc(45).DefCfaOffset(4)
      .AdvanceLoc(1).DefCfaRegister(15)
      .AdvanceLoc(1).Restore(14).DefCfaOffset(0);
}

TEST(CallFrame, RulesOfAFrameThatGrowsAndMovesToTheFramePointer) {
  for (const bool eh_frame : {false, true}) {
    for (const bool big_endian : {true, false}) {
      SCOPED_TRACE(std::string(eh_frame ? ".eh_frame" : ".debug_frame") +
                   (big_endian ? " BE" : " LE"));
      CallFrameBuilder frame(big_endian, eh_frame, 0x3000);
      const std::size_t cie = frame.Cie(2, -4, 17, CfaProgram(big_endian).DefCfa(15, 0));
      frame.Fde(cie, 0x1000, 0x68, ShPrologue(big_endian));
      frame.Fde(cie, 0x1068, 0x10, CfaProgram(big_endian));
      const std::vector<std::uint8_t> bytes = frame.bytes();
      const CallFrameIndex index = IndexCallFrames(SectionOf(bytes, big_endian, eh_frame, 0x3000));
      ASSERT_EQ(index.descriptions.size(), 2u);
      const FrameDescription* fde = index.Covering(0x1010);
      ASSERT_NE(fde, nullptr);
      EXPECT_EQ(fde->begin, 0x1000u);
      EXPECT_EQ(fde->end, 0x1068u);
      EXPECT_EQ(index.Covering(0x1068), &index.descriptions[1]);
      EXPECT_EQ(index.Covering(0x1078), nullptr);
      ExpectRules(CfaRulesOf(index.section, *fde, 0x1000, 0x1068),
                  {{0x1000, 0x1002, 15, 0},
                   {0x1002, 0x1004, 15, 4},
                   {0x1004, 0x1006, 15, 20},
                   {0x1006, 0x1060, 14, 20},
                   {0x1060, 0x1062, 14, 4},
                   {0x1062, 0x1064, 15, 4},
                   {0x1064, 0x1068, 15, 0}});
      // A frameless function: the CIE's rule over its whole range.
      ExpectRules(CfaRulesOf(index.section, index.descriptions[1], 0x1068, 0x1078),
                  {{0x1068, 0x1078, 15, 0}});
    }
  }
}

// Each instruction that moves the CFA or the location, one case each; the
// rules are cut to [low, high) and equal rules in a row are joined.
TEST(CallFrame, EveryCfaInstructionAndTheFunctionRange) {
  struct Case {
    const char* label;
    CfaProgram program;
    std::uint32_t low, high;
    std::vector<Rule> rules;
  };
  const std::vector<Case> cases = {
      {"advance_loc1, 2 and 4", CfaProgram().AdvanceLoc(0x50).DefCfaOffset(8).AdvanceLoc(0x100)
           .DefCfaOffset(12).AdvanceLoc4(0x10).DefCfaOffset(16),
       0x1000, 0x2000,
       {{0x1000, 0x10A0, 15, 0}, {0x10A0, 0x12A0, 15, 8}, {0x12A0, 0x12C0, 15, 12},
        {0x12C0, 0x1400, 15, 16}}},
      {"def_cfa and the signed, factored forms",
       CfaProgram().AdvanceLoc(1).DefCfa(14, 32).AdvanceLoc(1).DefCfaSf(13, -2)
           .AdvanceLoc(1).DefCfaOffsetSf(-3),
       0x1000, 0x2000,
       {{0x1000, 0x1002, 15, 0}, {0x1002, 0x1004, 14, 32}, {0x1004, 0x1006, 13, 8},
        {0x1006, 0x1400, 13, 12}}},
      {"a factored offset that overflows wraps",
       CfaProgram().AdvanceLoc(1).DefCfaSf(13, -805552590), 0x1000, 0x2000,
       {{0x1000, 0x1002, 15, 0}, {0x1002, 0x1400, 13, -1072756936}}},
      {"remember and restore state",
       CfaProgram().AdvanceLoc(1).DefCfaOffset(8).RememberState().AdvanceLoc(1).DefCfaOffset(0)
           .AdvanceLoc(1).RestoreState(),
       0x1000, 0x2000,
       {{0x1000, 0x1002, 15, 0}, {0x1002, 0x1004, 15, 8}, {0x1004, 0x1006, 15, 0},
        {0x1006, 0x1400, 15, 8}}},
      {"a restore without a remembered state keeps the rule",
       CfaProgram().AdvanceLoc(1).DefCfaOffset(8).RestoreState(), 0x1000, 0x2000,
       {{0x1000, 0x1002, 15, 0}, {0x1002, 0x1400, 15, 8}}},
      {"register rules alone join the ranges", CfaProgram().AdvanceLoc(1).Offset(14, 1)
           .AdvanceLoc(1).OffsetExtendedSf(17, 2).AdvanceLoc(1).Restore(14).Nop(),
       0x1000, 0x2000, {{0x1000, 0x1400, 15, 0}}},
      {"set_loc", CfaProgram().SetLoc(0x1100).DefCfaOffset(4), 0x1000, 0x2000,
       {{0x1000, 0x1100, 15, 0}, {0x1100, 0x1400, 15, 4}}},
      {"an expression is no register and offset",
       CfaProgram().AdvanceLoc(1).DefCfaExpression({0x7F, 0x08, 0x06}).AdvanceLoc(1)
           .DefCfa(14, 0),
       0x1000, 0x2000,
       {{0x1000, 0x1002, 15, 0}, {0x1002, 0x1004, 0, 0, false}, {0x1004, 0x1400, 14, 0}}},
      {"an unknown instruction ends the reading", CfaProgram().AdvanceLoc(1).DefCfaOffset(8)
           .Raw({0x3F}).AdvanceLoc(1).DefCfaOffset(12),
       0x1000, 0x2000, {{0x1000, 0x1002, 15, 0}, {0x1002, 0x1400, 15, 8}}},
      {"cut to the function", ShPrologue(true), 0x1003, 0x1061,
       {{0x1003, 0x1004, 15, 4}, {0x1004, 0x1006, 15, 20}, {0x1006, 0x1060, 14, 20},
        {0x1060, 0x1061, 14, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CallFrameBuilder frame(true);
    const std::size_t cie = frame.Cie(2, -4, 17, CfaProgram().DefCfa(15, 0));
    frame.Fde(cie, 0x1000, 0x400, c.program);
    const std::vector<std::uint8_t> bytes = frame.bytes();
    const CallFrameIndex index = IndexCallFrames(SectionOf(bytes, true));
    ASSERT_EQ(index.descriptions.size(), 1u);
    ExpectRules(CfaRulesOf(index.section, index.descriptions[0], c.low, c.high), c.rules);
  }
}

// FDEs in any section order are found by the address they cover; between
// and after them none is.
TEST(CallFrame, FdesAreFoundByAddressWhateverTheirOrder) {
  CallFrameBuilder frame(true);
  const std::size_t cie = frame.Cie(2, -4, 17, CfaProgram().DefCfa(15, 0));
  frame.Fde(cie, 0x3000, 0x20, CfaProgram().DefCfaOffset(12));
  frame.Fde(cie, 0x1000, 0x10, CfaProgram().DefCfaOffset(4));
  frame.Fde(cie, 0x2000, 0x40, CfaProgram().DefCfaOffset(8));
  const std::vector<std::uint8_t> bytes = frame.bytes();
  const CallFrameIndex index = IndexCallFrames(SectionOf(bytes, true));
  const struct {
    std::uint32_t address;
    std::uint32_t begin;  // 0: none covers it
  } cases[] = {{0x0FFF, 0}, {0x1000, 0x1000}, {0x100F, 0x1000}, {0x1010, 0},  {0x2000, 0x2000},
               {0x203F, 0x2000}, {0x2FFF, 0}, {0x3010, 0x3000}, {0x3020, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const FrameDescription* fde = index.Covering(c.address);
    EXPECT_EQ(fde != nullptr ? fde->begin : 0u, c.begin);
  }
}

// Every cut of a good section reads without leaving it and finds no FDE
// that the cut bytes do not hold whole.
TEST(CallFrame, EveryTruncatedPrefixEndsCleanly) {
  for (const bool eh_frame : {false, true}) {
    CallFrameBuilder frame(true, eh_frame);
    const std::size_t cie = frame.Cie(2, -4, 17, CfaProgram().DefCfa(15, 0));
    frame.Fde(cie, 0x1000, 0x68, ShPrologue(true));
    const std::vector<std::uint8_t> whole = frame.bytes();
    const std::size_t fde_end = frame.size();
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
      SCOPED_TRACE(std::to_string(cut) + (eh_frame ? " eh" : " debug"));
      const std::vector<std::uint8_t> bytes(whole.begin(), whole.begin() + cut);
      const CallFrameIndex index = IndexCallFrames(SectionOf(bytes, true, eh_frame));
      EXPECT_EQ(index.descriptions.size(), cut >= fde_end ? 1u : 0u);
      for (const FrameDescription& fde : index.descriptions) {
        EXPECT_LE(fde.instructions_end, bytes.size());
        EXPECT_FALSE(CfaRulesOf(index.section, fde, 0x1000, 0x1068).empty());
      }
    }
  }
}

// Entries that cannot be read are passed over: an FDE whose CIE pointer
// names no CIE, a CIE with an augmentation whose data cannot be stepped
// over, a 64-bit length (which also ends the section's reading).
TEST(CallFrame, UnreadableEntriesArePassedOver) {
  quenmar::testing::ByteWriter w(true);
  CallFrameBuilder frame(true);
  const std::size_t cie = frame.Cie(2, -4, 17, CfaProgram().DefCfa(15, 0));
  frame.Fde(0x400, 0x2000, 0x10, CfaProgram());  // its CIE pointer leaves the section
  w.U32(12).U32(0xFFFFFFFFu).U8(1).CString("eh").U8(2).U8(0x7C).U8(17).U8(0);
  const std::size_t odd_cie = frame.size();
  frame.Raw(w.bytes());
  frame.Fde(odd_cie, 0x3000, 0x10, CfaProgram());
  frame.Fde(cie, 0x4000, 0x10, CfaProgram());
  frame.Raw({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x20});
  frame.Fde(cie, 0x5000, 0x10, CfaProgram());
  const std::vector<std::uint8_t> bytes = frame.bytes();
  const CallFrameIndex index = IndexCallFrames(SectionOf(bytes, true));
  ASSERT_EQ(index.descriptions.size(), 1u);
  EXPECT_EQ(index.descriptions[0].begin, 0x4000u);
}

// .eh_frame addresses in the CIE's pointer encoding: pc-relative from the
// field's own address, or absolute.
TEST(CallFrame, EhFramePointerEncodings) {
  for (const std::uint8_t encoding : {std::uint8_t{0x1B}, std::uint8_t{0x03}, std::uint8_t{0x00}}) {
    SCOPED_TRACE(static_cast<int>(encoding));
    CallFrameBuilder frame(false, true, 0x8000, encoding);
    const std::size_t cie = frame.Cie(1, -4, 8, CfaProgram(false).DefCfa(4, 4));
    frame.Fde(cie, 0x1200, 0x30, CfaProgram(false).AdvanceLoc(1).DefCfaOffset(8));
    const std::vector<std::uint8_t> bytes = frame.bytes();
    CallFrameSection section = SectionOf(bytes, false, true, 0x8000);
    const CallFrameIndex index = IndexCallFrames(section);
    ASSERT_EQ(index.descriptions.size(), 1u);
    EXPECT_EQ(index.descriptions[0].begin, 0x1200u);
    EXPECT_EQ(index.descriptions[0].end, 0x1230u);
    ExpectRules(CfaRulesOf(index.section, index.descriptions[0], 0x1200, 0x1230),
                {{0x1200, 0x1201, 4, 4}, {0x1201, 0x1230, 4, 8}});
  }
}

// GetSection finds both sections by their exact names; the reader takes
// .debug_frame and falls back on .eh_frame, at its section address.
TEST(CallFrame, DebugFrameFirstThenEhFrame) {
  for (const bool with_debug_frame : {true, false}) {
    SCOPED_TRACE(with_debug_frame ? "both" : ".eh_frame alone");
    quenmar::testing::ElfBuilder builder(true, elf::kMachineSh);
    CallFrameBuilder debug_frame(true);
    debug_frame.Fde(debug_frame.Cie(2, -4, 17, CfaProgram().DefCfa(15, 0)), 0x1000, 0x10,
                    CfaProgram());
    CallFrameBuilder eh_frame(true, true, 0x6000);
    eh_frame.Fde(eh_frame.Cie(2, -4, 17, CfaProgram().DefCfa(15, 0)), 0x2000, 0x10,
                 CfaProgram());
    builder.AddSection(".eh_frame_hdr", {1, 2, 3, 4}, quenmar::testing::kShtProgbits,
                       quenmar::testing::kShfAlloc, 0x5000);
    builder.AddSection(".eh_frame", eh_frame.bytes(), quenmar::testing::kShtProgbits,
                       quenmar::testing::kShfAlloc, 0x6000);
    if (with_debug_frame) builder.AddSection(".debug_frame", debug_frame.bytes());
    elf::ElfPassHarness h(builder.Build());
    ASSERT_TRUE(h.RunGetSection());
    EXPECT_NE(h.elf.dwarf.eh_frame, 0);
    EXPECT_EQ(h.elf.dwarf.debug_frame != 0, with_debug_frame);
    const CallFrameIndex index = ReadCallFrameIndex(h.reader, h.elf);
    ASSERT_EQ(index.descriptions.size(), 1u);
    EXPECT_EQ(index.descriptions[0].begin, with_debug_frame ? 0x1000u : 0x2000u);
  }
}

}  // namespace
}  // namespace quenmar::dwarf
