// The walk over the header and debug parts: where it starts, what ends it,
// the blocks it reads over, and the variable rules of module, function,
// local and compiler blocks.
#include <gtest/gtest.h>

#include <string>

#include "support/convert_in_memory.h"
#include "support/ieee695_builder.h"
#include "support/temp_dir.h"

namespace quenmar::ieee695 {
namespace {

using quenmar::testing::Crlf;
using quenmar::testing::Ieee695Builder;
using quenmar::testing::ConvertIeee695InMemory;
using quenmar::testing::Traced;
using quenmar::testing::kTitleLines;

// A global "g" of type unsigned char at `address`, in a module block.
void AddModuleWithGlobal(Ieee695Builder& b, std::uint32_t address) {
  b.BeginModule("m").Global(1, "g", 3, address).End();
}

// The names written into a symbol file, in order, joined by blanks.
std::string WrittenNames(const std::string& symbols) {
  std::string names;
  const std::string tag = "+ name[";
  for (std::size_t at = symbols.find(tag); at != std::string::npos; at = symbols.find(tag, at)) {
    at += tag.size();
    if (!names.empty()) names += ' ';
    names += symbols.substr(at, symbols.find(']', at) - at);
  }
  return names;
}

TEST(IeeeWalk, HeaderWithoutAdIsRejected) {
  Ieee695Builder b;
  b.AppendCode(0xE0).AppendName("M16C").AppendName("prog").AppendCode(0xF0);  // NN, not AD
  b.Raw(std::string(64, '\0'));
  AddModuleWithGlobal(b, 0x400);
  const auto out = ConvertIeee695InMemory(b.str(), Traced());
  EXPECT_EQ(out.symbols, Crlf(kTitleLines));
  EXPECT_EQ(out.line_work, Crlf(kTitleLines));
  EXPECT_EQ(out.console, "");
}

TEST(IeeeWalk, HeaderPartOffsets) {
  Ieee695Builder b;
  b.Header("M32C/80", "sem1").SetPartOffset(0, 0x5A).SetPartOffset(7, 0x6171E);
  const auto out = ConvertIeee695InMemory(b.str(), Traced());
  EXPECT_NE(out.symbols.find(Crlf("/Machin[M32C/80] Module[sem1]\n/AD                 "
                                  "0x00000008 0x00000003 0x000000CC \n/AdrOff             "
                                  "0x0000005A \n")),
            std::string::npos);
  EXPECT_NE(out.symbols.find(Crlf("/ModOff             0x0006171E \n")), std::string::npos);
}

// An ASW whose index byte is not the expected one leaves that offset 0; the
// index byte is then read as the next record's first byte.
TEST(IeeeWalk, PartOffsetWithAnotherIndex) {
  Ieee695Builder b;
  b.AppendCode(0xE0).AppendName("M16C").AppendName("p").AppendCode(0xEC).Byte(8).Byte(3).Byte(0xCC);
  b.AppendCode(0xE2D7).Byte(1).AppendNumber(0x11);  // ASW1 where ASW0 is due
  const auto out = ConvertIeee695InMemory(b.str() + std::string(40, '\0'), Traced());
  // ASW0: code consumed, index 1 left; ASW1 reads 0x01 0x11 as a code: not ASW.
  EXPECT_NE(out.symbols.find(Crlf("/AdrOff             0x00000000 \n/EnvOff             0x00000000 \n")),
            std::string::npos);
}

TEST(IeeeWalk, DbgOffZeroReadsNothing) {
  Ieee695Builder b;
  b.Header();
  AddModuleWithGlobal(b, 0x400);
  const auto out = ConvertIeee695InMemory(b.str());
  EXPECT_EQ(out.symbols, Crlf(kTitleLines));
  EXPECT_EQ(out.counters.symbols, 0u);
}

TEST(IeeeWalk, DbgOffOutsideTheFileReadsNothing) {
  for (const std::uint32_t offset : {0x1000u, 0xFFFFFFFFu}) {
    Ieee695Builder b;
    b.Header().SetPartOffset(4, offset);
    AddModuleWithGlobal(b, 0x400);
    const auto out = ConvertIeee695InMemory(b.str(), Traced());
    EXPECT_EQ(out.counters.symbols, 0u);
    EXPECT_EQ(out.line_work, Crlf(kTitleLines));
    EXPECT_NE(out.symbols.find("/DbgOff"), std::string::npos);  // the header was read
  }
}

TEST(IeeeWalk, Bb2EndsTheWalk) {
  Ieee695Builder b;
  b.Header().StartDebugPart();
  AddModuleWithGlobal(b, 0x400);
  b.BeginBb2("next").End();
  AddModuleWithGlobal(b, 0x500);
  const auto out = ConvertIeee695InMemory(b.str());
  EXPECT_EQ(WrittenNames(out.symbols), "g");
  EXPECT_EQ(out.counters.symbols, 1u);
}

TEST(IeeeWalk, Bb78AndBb79AreTracedAndReadOver) {
  Ieee695Builder b;
  b.Header().StartDebugPart();
  b.BeginBb78("u.c", {2020, 1, 2, 3, 4, 5});
  b.AppendCode(0xF0).AppendNumber(0x50).AppendName("x");
  b.AppendCode(0xF1CE).AppendNumber(1).AppendNumber(2).AppendNumber(3).AppendNumber(4).AppendNumber(0x1234);
  b.AppendCode(0xE2CE).AppendNumber(0x50).AppendNumber(0x8000);
  b.BeginBb78("inner.h", {}).End();
  b.End();
  b.BeginBb79("w").AppendCode(0xF0).AppendNumber(0x51).AppendName("y");
  b.AppendCode(0xE2CE).AppendNumber(0x51).AppendNumber(0x8002).End();
  AddModuleWithGlobal(b, 0x400);
  const auto out = ConvertIeee695InMemory(b.str(), Traced());
  const std::size_t start = out.symbols.find(Crlf("/<<<<<<<<<< IEEE-695 BB78"));
  ASSERT_NE(start, std::string::npos);
  EXPECT_EQ(out.symbols.substr(start, out.symbols.find(Crlf("/<<<<<<<<<< IEEE-695 BB3")) - start),
            Crlf("/<<<<<<<<<< IEEE-695 BB78 Information >>>>>>>>>>\n"
                 "/BlockSize[0] Unit[u.c] year[2020] mon[1] day[2] h[3] m[4] s[5]\n"
                 "/<<<<<<<<<< IEEE-695 BB78 Information >>>>>>>>>>\n"
                 "/BlockSize[0] Unit[inner.h] year[2014] mon[8] day[2] h[19] m[38] s[9]\n"
                 "/<<<<<<<<<< IEEE-695 BB79 Information >>>>>>>>>>\n"));
  EXPECT_EQ(WrittenNames(out.symbols), "g");
}

// A compiler block: its tool records, its sections, and its NN records, which
// take the range of the module block read before it.
TEST(IeeeWalk, CompilerBlockTrace) {
  Ieee695Builder b;
  b.Header().StartDebugPart();
  b.BeginModule("m").BeginFunction("f", 16, 0x4010).EndFunction(0x406E).End();
  b.BeginCompiler("adc", "5.12.04.000");
  b.Section(1, 0xF, 0x4010, 1);
  b.ToolVersion(0xED, "5.31.05.000");
  b.ToolRecord(0xEE, 7);
  b.Static(0xEF, "s", 3, 0x500);
  b.End();
  const auto out = ConvertIeee695InMemory(b.str(), Traced());
  const std::size_t start = out.symbols.find(Crlf("/<<<<<<<<<< IEEE-695 BB10"));
  ASSERT_NE(start, std::string::npos);
  EXPECT_EQ(out.symbols.substr(start),
            Crlf("/<<<<<<<<<< IEEE-695 BB10 Information >>>>>>>>>>\n"
                 "/BlockSize[0] Unit[adc] Tool[5.12.04.000] year[2014] mon[8] day[2] h[19] m[38] s[9]\n"
                 "/<<<<<<<<<< IEEE-695 BB11 Information >>>>>>>>>>\n"
                 "/BlockSize[0] Type[0x1] st[0xF] adr[0x4010] hp[0x1]\n"
                 "/NN[0xED] ToolVersion[5.31.05.000]\n"
                 "/NN[0xEF] static[s] TY[0x3] loc[0x500]\n"
                 ": index[0]\n+ nest[0]\n+ name[s]\n+ location[0x500]\n+ typen[Uchar]\n"
                 "+ ident[LOCAL_S]\n+ kind[SIMPLE ]\n+ fstart[0x4010]\n+ fend[0x406E]\n"
                 "+ one_byte[1]\n+ total_byte[1]\n=\n"));
}

struct ScopeCase {
  const char* what;
  void (*build)(Ieee695Builder&);
  const char* names;  // the symbols written, in order
};

// Which records become symbols.
TEST(IeeeWalk, VariableRules) {
  const ScopeCase cases[] = {
      {"auto with stack offset 0 is only traced",
       [](Ieee695Builder& b) {
         b.BeginModule("m").BeginFunction("f", 16, 0x100).Auto(1, "a0", 16, 0).Auto(2, "a2", 16, 2);
         b.EndFunction(0x120).End();
       },
       "f a2"},
      {"module without function blocks: only the global",
       [](Ieee695Builder& b) {
         b.BeginModule("m").Auto(1, "a", 16, 2).Register(2, "r", 16, 5).Static(3, "s", 16, 0x10);
         b.Global(4, "g", 16, 0x20).End();
       },
       "g"},
      {"module range of its function blocks",
       [](Ieee695Builder& b) {
         b.BeginModule("m").Static(3, "s", 16, 0x10).BeginFunction("f", 16, 0x100).EndFunction(0x120);
         b.End();
       },
       "s f"},
      {"empty function range: nothing local",
       [](Ieee695Builder& b) {
         b.BeginModule("m").BeginFunction("f", 16, 0x100).Auto(1, "a", 16, 2).Static(2, "s", 16, 9);
         b.EndFunction(0x100).End();
       },
       "f"},
      {"labels need type 15 and flag 1",
       [](Ieee695Builder& b) {
         b.BeginModule("m").Label(1, "l1", 15, 1, 0x10).Label(2, "l2", 16, 1, 0x12);
         b.Label(3, "l3", 15, 0, 0x14).End();
       },
       "l1"},
      {"externals are only traced",
       [](Ieee695Builder& b) {
         b.BeginModule("m").ExternFunction(1, "ef", 0x100).ExternVariable(2, "ev", 16);
         b.Global(3, "g", 16, 0x20).End();
       },
       "g"},
      {"unknown attribute ends the record",
       [](Ieee695Builder& b) { b.BeginModule("m").Variable(1, "v", 16, 9).Global(3, "g", 16, 0x20).End(); },
       "g"},
      {"a name without ATN: the block goes on after the unexpected code",
       [](Ieee695Builder& b) {
         b.BeginModule("m").AppendCode(0xF0).AppendNumber(1).AppendName("lost").AppendCode(0xE2CE);
         b.Global(3, "g", 16, 0x20).End();
       },
       "g"},
      {"a static whose address record is missing",
       [](Ieee695Builder& b) {
         b.BeginModule("m").BeginFunction("f", 16, 0x100).Variable(1, "s", 16, 3).AppendCode(0xF1CE);
         b.Auto(2, "a", 16, 4).EndFunction(0x120).End();
       },
       "f a"},
      {"unnamed local block: no symbol, its range for its variables",
       [](Ieee695Builder& b) {
         b.BeginModule("m").BeginFunction("f", 16, 0x100).BeginLocalBlock("", 0, 0x104);
         b.Auto(1, "inner", 16, 6).EndFunction(0x110).EndFunction(0x120).End();
       },
       "f inner"},
      {"named local block",
       [](Ieee695Builder& b) {
         b.BeginModule("m").BeginLocalBlock("helper", 16, 0x200).EndFunction(0x210).End();
       },
       "helper"},
      {"a BB4 inside a function ends the function body",
       [](Ieee695Builder& b) {
         b.BeginModule("m").BeginFunction("f", 16, 0x100).Raw(Ieee695Builder::Code(0xF804));
         b.AppendNumber(0x120).Global(2, "g", 16, 0x20).End();
       },
       "f g"},
      {"tool records are read to their end",
       [](Ieee695Builder& b) {
         b.BeginModule("m").ToolVersion(1, "1.0").ToolRecord(2, 3).Global(3, "g", 16, 0x20).End();
       },
       "g"},
  };
  for (const ScopeCase& c : cases) {
    Ieee695Builder b;
    b.Header().StartDebugPart();
    c.build(b);
    const auto silent = ConvertIeee695InMemory(b.str());
    EXPECT_EQ(WrittenNames(silent.symbols), c.names) << c.what;
    // With -d the same symbols are written.
    EXPECT_EQ(WrittenNames(ConvertIeee695InMemory(b.str(), Traced()).symbols), c.names) << c.what;
  }
}

TEST(IeeeWalk, RegisterNames) {
  struct Case {
    std::uint32_t reg;
    const char* lines;  // "" when no register lines are written
  };
  const Case cases[] = {
      {0x0B, "+ regn[FB]\n+ regcode[0x100B]\n+ regop1[0]\n+ regop2[0]\n+ floc[0 0x100 0x120 0x100B 0 ]\n"},
      {0x15, "+ regn[R2R0]\n+ regcode[0x1015]\n+ regop1[0]\n+ regop2[0]\n+ floc[0 0x100 0x120 0x1015 0 ]\n"},
      {0x01, "+ regn[R0L]\n+ regcode[0x1001]\n+ regop1[0]\n+ regop2[0]\n+ floc[0 0x100 0x120 0x1001 0 ]\n"},
      {0x17, "+ regn[A1A0]\n+ regcode[0x1017]\n+ regop1[0]\n+ regop2[0]\n+ floc[0 0x100 0x120 0x1017 0 ]\n"},
      {0x00, ""},
      {0x18, ""},
  };
  for (const Case& c : cases) {
    Ieee695Builder b;
    b.Header().StartDebugPart();
    b.BeginModule("m").BeginFunction("f", 16, 0x100).Register(1, "r", 16, c.reg).EndFunction(0x120).End();
    const auto out = ConvertIeee695InMemory(b.str());
    const std::string record =
        std::string(": index[0]\n+ nest[0]\n+ name[r]\n+ location[0x0]\n+ typen[int]\n"
                    "+ ident[LOCAL_R]\n+ kind[SIMPLE ]\n+ fstart[0x100]\n+ fend[0x120]\n"
                    "+ one_byte[2]\n+ total_byte[2]\n") + c.lines + "=\n";
    EXPECT_NE(out.symbols.find(Crlf(record)), std::string::npos) << c.reg;
  }
}

// The module range covers nested local blocks too, and every symbol and trace
// line is written once although the blocks are read more than once.
TEST(IeeeWalk, NestedBlocksAreWrittenOnce) {
  Ieee695Builder b;
  b.Header().StartDebugPart();
  b.BeginModule("m");
  b.BeginFunction("f", 16, 0x300).BeginLocalBlock("", 0, 0x304);
  b.BeginLocalBlock("deeper", 16, 0x306).Auto(1, "x", 16, 2).EndFunction(0x500);
  b.EndFunction(0x308).EndFunction(0x320);
  b.BeginFunction("e", 16, 0x200).EndFunction(0x210);
  b.End();
  const auto out = ConvertIeee695InMemory(b.str(), Traced());
  EXPECT_EQ(WrittenNames(out.symbols), "f deeper x e");
  EXPECT_NE(out.symbols.find(Crlf("/BlockSize[0] Unit[m] Start[0x200] End[0x500]\n")),
            std::string::npos);
  EXPECT_NE(out.symbols.find(Crlf("/BB6 BlockEnd[0x500]\n/BB6 BlockEnd[0x308]\n/BB4 BlockEnd[0x320]\n")),
            std::string::npos);
  EXPECT_EQ(out.counters.symbols, 4u);
}

// A function type whose argument count is beyond belief ends after the count:
// the argument bytes are read as the next records.
TEST(IeeeWalk, HugeArgumentCountEndsTheTypeRecord) {
  Ieee695Builder b;
  b.Header().StartDebugPart();
  b.BeginTypes("t.c").Function(0x100, 0x20, 16, {}, 9000);  // the 0x00 after the count follows
  b.Typedef(0x101, 0x21, "after", 3).End();
  b.BeginModule("m").Global(1, "g", 0x101, 0x20).End();
  const auto out = ConvertIeee695InMemory(b.str(), Traced());
  EXPECT_NE(out.symbols.find(Crlf("/TY[0x100] function NN[0x20] argc[9000],Type[0x10]\n")),
            std::string::npos);
  // The 0x00 byte is no record code: it ends the type block, and the walk
  // takes the NN record of the typedef as the end of the debug part.
  EXPECT_EQ(out.symbols.find("typedef[after]"), std::string::npos);
  EXPECT_EQ(out.counters.symbols, 1u);  // the function type's dump
}

}  // namespace
}  // namespace quenmar::ieee695
