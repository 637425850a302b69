// Whole-output comparisons of small builder-made modules: the symbol file and
// the line work file byte for byte (CR LF included). The expected texts were
// written by hand from the record rules and checked line by line.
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

// main.c: int *; int main(void) at 0x1000-0x1040 holding an auto, a register
// pointer, a static, a global and a label; one line block.
std::string FunctionModule() {
  // The same image feeds the plain and the traced test, so a changed record here shifts both sets
  // of expected texts, and the counters too.
  Ieee695Builder b;
  b.Header("M16C", "prog").StartDebugPart();
  // Defines the two indexes the module uses later: 0x100 for the pointer r and 0x101 for main
  // itself. The small indexes need no definition here: 16 comes out as int, 5 as Ushort and 18 as
  // Uint.
  b.BeginTypes("main.c").Pointer(0x100, 0x20, 16).Function(0x101, 0x21, 16, {}).End();
  b.BeginModule("main");
  b.BeginFunction("main", 0x101, 0x1000);
  // The offset is a 32-bit two's complement value. 0xFFFFFFFC stands for -4, which the symbol
  // record shows as regop1[-4], while the trace prints the raw bits.
  b.Auto(0x31, "i", 16, 0xFFFFFFFC);
  b.Register(0x32, "r", 0x100, 0x15);
  b.Static(0x33, "s_count", 5, 0x500);
  // This record has index 0x35 and stands before label 0x34, so the expected texts also pin that
  // output follows record order, not index order.
  b.Global(0x35, "counter", 18, 0x400);
  // Of the two numbers before the address only the 15 shows up in the expected texts, as Lflg[0xF]
  // in the trace.
  b.Label(0x34, "loop", 15, 1, 0x1010);
  // The end address follows the variables in the image, yet their records already carry
  // fend[0x1040]. The traced BB3 and BB4 lines also print it ahead of the variables, so the
  // converter must know the end before it writes them.
  b.EndFunction(0x1040);
  b.End();
  // The line block stands outside the module and carries a full path. Its trace keeps that path,
  // while the written file line shows main.c alone.
  b.BeginLines("D:\\src\\main.c").LineName(0x40).Line(0x40, 10, 0x1000).Line(0x40, 11, 0x1010);
  b.End();
  return b.str();
}

// The int comes from the return type of 0x101. The function's own record leaves fstart and fend at
// 0, although the block has a range; that range goes to the locals.
constexpr char kFunctionSymbols[] =
    ": index[0]\n+ nest[0]\n+ name[main]\n+ location[0x1000]\n+ typen[int]\n"
    "+ ident[PROGRAM]\n+ kind[SIMPLE ]\n+ fstart[0x0]\n+ fend[0x0]\n+ one_byte[2]\n"
    "+ total_byte[2]\n=\n";
// A local on the stack has no fixed address, so location is 0 and the place is given by regn and
// the regcode and regop fields. The floc line repeats the range and the regcode.
constexpr char kAutoSymbol[] =
    ": index[0]\n+ nest[0]\n+ name[i]\n+ location[0x0]\n+ typen[int]\n+ ident[LOCAL_F]\n"
    "+ kind[SIMPLE ]\n+ fstart[0x1000]\n+ fend[0x1040]\n+ one_byte[2]\n+ total_byte[2]\n"
    "+ regn[@(.-4+FB)]\n+ regcode[0x100B]\n+ regop1[-4]\n+ regop2[0]\n"
    "+ floc[0 0x1000 0x1040 0x100B 0 ]\n=\n";
// The register number is visible in the low part of regcode: 0x15 gives 0x1015. Type 0x100
// contributes both the kind POINTER and the name of its target, int, and its 16 bits make the size
// 2.
constexpr char kRegisterSymbol[] =
    ": index[0]\n+ nest[0]\n+ name[r]\n+ location[0x0]\n+ typen[int]\n+ ident[LOCAL_R]\n"
    "+ kind[POINTER ]\n+ fstart[0x1000]\n+ fend[0x1040]\n+ one_byte[2]\n+ total_byte[2]\n"
    "+ regn[R2R0]\n+ regcode[0x1015]\n+ regop1[0]\n+ regop2[0]\n"
    "+ floc[0 0x1000 0x1040 0x1015 0 ]\n=\n";
// A static takes the function's range like the other locals but has a real address, so it carries
// a location and no regn, regcode or floc lines.
constexpr char kStaticSymbol[] =
    ": index[0]\n+ nest[0]\n+ name[s_count]\n+ location[0x500]\n+ typen[Ushort]\n"
    "+ ident[LOCAL_S]\n+ kind[SIMPLE ]\n+ fstart[0x1000]\n+ fend[0x1040]\n+ one_byte[2]\n"
    "+ total_byte[2]\n=\n";
// Although the record stands inside the function block, a global gets an empty range and the ident
// VARIABLE.
constexpr char kGlobalSymbol[] =
    ": index[0]\n+ nest[0]\n+ name[counter]\n+ location[0x400]\n+ typen[Uint]\n"
    "+ ident[VARIABLE]\n+ kind[SIMPLE ]\n+ fstart[0x0]\n+ fend[0x0]\n+ one_byte[2]\n"
    "+ total_byte[2]\n=\n";
// A label has no type in its record: it is written as void with both sizes 0, and its address goes
// into location.
constexpr char kLabelSymbol[] =
    ": index[0]\n+ nest[0]\n+ name[loop]\n+ location[0x1010]\n+ typen[void]\n"
    "+ ident[LABEL]\n+ kind[SIMPLE ]\n+ fstart[0x0]\n+ fend[0x0]\n+ one_byte[0]\n"
    "+ total_byte[0]\n=\n";
// Addresses take eight hex digits and line numbers are right-aligned in six columns, so the spaces
// in these strings are significant.
constexpr char kFunctionLines[] = "+****  main.c\n+0x00001000    10\n+0x00001010    11\n";

TEST(IeeeGolden, FunctionBlockWithEveryVariableKind) {
  const auto out = ConvertIeee695InMemory(FunctionModule());
  EXPECT_EQ(out.symbols, Crlf(std::string(kTitleLines) + kFunctionSymbols + kAutoSymbol +
                              kRegisterSymbol + kStaticSymbol + kGlobalSymbol + kLabelSymbol));
  EXPECT_EQ(out.line_work, Crlf(std::string(kTitleLines) + kFunctionLines));
  // One record each for main, i, r, s_count, counter and loop.
  EXPECT_EQ(out.counters.symbols, 6u);
  EXPECT_EQ(out.counters.lines, 2u);
  // Without tracing nothing at all is posted to the console.
  EXPECT_EQ(out.console, "");
}

TEST(IeeeGolden, FunctionBlockTraced) {
  const auto out = ConvertIeee695InMemory(FunctionModule(), Traced());
  // DbgOff is the only offset that is not 0. The dbgoff_zero case further down leaves out
  // StartDebugPart and shows that a module is then not reached.
  const std::string header =
      "/<<<<<<<<<< IEEE-695 Header >>>>>>>>>>\n"
      "/Machin[M16C] Module[prog]\n"
      "/AD                 0x00000008 0x00000003 0x000000CC \n"
      "/AdrOff             0x00000000 \n"
      "/EnvOff             0x00000000 \n"
      "/SctOff             0x00000000 \n"
      "/ExtOff             0x00000000 \n"
      "/DbgOff             0x0000004F \n"
      "/DatOff             0x00000000 \n"
      "/TraOff             0x00000000 \n"
      "/ModOff             0x00000000 \n";
  // Neither dump of these two types leaves text here; they can be seen only in the symbol counter
  // below.
  const std::string types =
      "/<<<<<<<<<< IEEE-695 BB1 Information >>>>>>>>>>\n"
      "/BlockSize[0] Unit[main.c]\n"
      "/TY[0x100] pointer(16) NN[0x20] Type[0x10]\n"
      "/TY[0x101] function NN[0x21] argc[0],Type[0x10]\n";
  // Each variable's trace line stands directly before the record made from it. The first literal
  // is wrapped in std::string because two character arrays cannot be joined with +.
  const std::string module = std::string(
      "/<<<<<<<<<< IEEE-695 BB3 Information >>>>>>>>>>\n"
      "/BlockSize[0] Unit[main] Start[0x1000] End[0x1040]\n"
      "/<<<<<<<<<< IEEE-695 BB4 Information >>>>>>>>>>\n"
      "/BlockSize[0] Func[main] Start[0x1000] End[0x1040] TY[0x101]\n") +
      kFunctionSymbols +
      "/NN[0x31] auto[i] TY[0x10] stack[0xFFFFFFFC]\n" + kAutoSymbol +
      "/NN[0x32] reg[r] TY[0x100] reg[0x15]\n" + kRegisterSymbol +
      "/NN[0x33] static[s_count] TY[0x5] loc[0x500]\n" + kStaticSymbol +
      "/NN[0x35] global[counter] TY[0x12] loc[0x400]\n" + kGlobalSymbol +
      "/NN[0x34] label[loop] Lflg[0xF] loc[0x1010]\n" + kLabelSymbol +
      "/BB4 BlockEnd[0x1040]\n";
  EXPECT_EQ(out.symbols, Crlf(kTitleLines + header + types + module));
  // Kept apart from the other texts because it goes to the line work file, not the symbol file,
  // but to the same console, where it comes last.
  const std::string line_trace =
      "/<<<<<<<<<< IEEE-695 Line Information >>>>>>>>>>\n"
      "/BlockSize[0] Unit[D:\\src\\main.c] year[2014] mon[8] day[2] h[19] m[38] s[9]\n"
      "/NN[0x40] line[10] adr[0x1000]\n"
      "/NN[0x40] line[11] adr[0x1010]\n";
  // The table follows the complete trace of its block, since the lines are written only once the
  // block is finished.
  EXPECT_EQ(out.line_work, Crlf(kTitleLines + line_trace + kFunctionLines));
  // Each type dump counts its unnamed record: 6 symbols and 2 dumps.
  EXPECT_EQ(out.counters.symbols, 8u);
  // Trace lines are posted as they are written; symbol records are not.
  EXPECT_EQ(out.console, header + types +
                             "/<<<<<<<<<< IEEE-695 BB3 Information >>>>>>>>>>\n"
                             "/BlockSize[0] Unit[main] Start[0x1000] End[0x1040]\n"
                             "/<<<<<<<<<< IEEE-695 BB4 Information >>>>>>>>>>\n"
                             "/BlockSize[0] Func[main] Start[0x1000] End[0x1040] TY[0x101]\n"
                             "/NN[0x31] auto[i] TY[0x10] stack[0xFFFFFFFC]\n"
                             "/NN[0x32] reg[r] TY[0x100] reg[0x15]\n"
                             "/NN[0x33] static[s_count] TY[0x5] loc[0x500]\n"
                             "/NN[0x35] global[counter] TY[0x12] loc[0x400]\n"
                             "/NN[0x34] label[loop] Lflg[0xF] loc[0x1010]\n"
                             "/BB4 BlockEnd[0x1040]\n" +
                             line_trace);
}

TEST(IeeeGolden, LineBlocks) {
  Ieee695Builder b;
  b.Header().StartDebugPart();
  b.BeginLines("D:\\src\\main.c").LineName(0x40);
  b.Line(0x40, 12, 0x1008).Line(0x40, 10, 0x1000);
  b.Line(0x40, 12, 0x100C);                      // the same line again: the later address
  b.Line(0x40, 0, 0x1001);                       // line 0 is never written
  b.BeginLines("inc.h").Line(0x41, 5, 0x2000).End();  // nested: traced, not recorded
  b.LineAddress(0x40, 0x1010);                   // the outer block keeps its own line 0
  b.Line(0x40, 14, 0x1014).Line(0x40, 100000, 0x1018);  // beyond the table: dropped
  b.End();
  b.BeginLines("src/util.c").LineAddress(0x42, 0x2FFF).Line(0x42, 3, 0x3000).End();
  const auto out = ConvertIeee695InMemory(b.str(), Traced());
  EXPECT_EQ(out.line_work,
            Crlf(std::string(kTitleLines) +
                 "/<<<<<<<<<< IEEE-695 Line Information >>>>>>>>>>\n"
                 "/BlockSize[0] Unit[D:\\src\\main.c] year[2014] mon[8] day[2] h[19] m[38] s[9]\n"
                 "/NN[0x40] line[12] adr[0x1008]\n"
                 "/NN[0x40] line[10] adr[0x1000]\n"
                 "/NN[0x40] line[12] adr[0x100C]\n"
                 "/NN[0x40] line[0] adr[0x1001]\n"
                 "/<<<<<<<<<< IEEE-695 Line Information >>>>>>>>>>\n"
                 "/BlockSize[0] Unit[D:\\src\\main.c] year[2014] mon[8] day[2] h[19] m[38] s[9]\n"
                 "/NN[0x41] line[5] adr[0x2000]\n"
                 "/NN[0x40] line[0] adr[0x1010]\n"
                 "/NN[0x40] line[14] adr[0x1014]\n"
                 "/NN[0x40] line[100000] adr[0x1018]\n"
                 "+****  main.c\n"
                 "+0x00001000    10\n"
                 "+0x0000100C    12\n"
                 "+0x00001014    14\n"
                 "/<<<<<<<<<< IEEE-695 Line Information >>>>>>>>>>\n"
                 "/BlockSize[0] Unit[src/util.c] year[2014] mon[8] day[2] h[19] m[38] s[9]\n"
                 "/NN[0x42] line[0] adr[0x2FFF]\n"
                 "/NN[0x42] line[3] adr[0x3000]\n"
                 "+****  util.c\n"
                 "+0x00003000     3\n"));
  EXPECT_EQ(out.counters.lines, 4u);
  EXPECT_EQ(out.counters.symbols, 0u);
}

TEST(IeeeGolden, FileLineIsTheBaseNameOfTheUnit) {
  // Covers a backslash, a slash, a leading separator, no separator and a bare drive prefix; a
  // colon ends the directory part as well.
  for (const char* unit : {"D:\\src\\main.c", "src/main.c", "\\main.c", "main.c", "C:main.c"}) {
    Ieee695Builder b;
    b.Header().StartDebugPart().BeginLines(unit).Line(1, 7, 0x70).End();
    EXPECT_EQ(ConvertIeee695InMemory(b.str()).line_work,
              Crlf(std::string(kTitleLines) + "+****  main.c\n+0x00000070     7\n"))
        << unit;
  }
}

// A local block without a name writes no symbol of its own, but its
// variables take its range.
TEST(IeeeGolden, UnnamedLocalBlock) {
  Ieee695Builder b;
  b.Header().StartDebugPart();
  b.BeginModule("m").BeginFunction("f", 16, 0x100);
  // The first EndFunction closes the local block at 0x120 and the one on the next line closes f at
  // 0x140. The ranges nest, so inner must get 0x110 to 0x120 and not the range of f.
  b.BeginLocalBlock("", 0, 0x110).Auto(1, "inner", 16, 2).EndFunction(0x120);
  b.EndFunction(0x140).End();
  const auto out = ConvertIeee695InMemory(b.str(), Traced());
  // Skips the title and header trace, which the traced test above already compares. The assertion
  // has to stop the test, because substr with npos would throw.
  const std::size_t start = out.symbols.find(Crlf("/<<<<<<<<<< IEEE-695 BB3"));
  ASSERT_NE(start, std::string::npos);
  EXPECT_EQ(out.symbols.substr(start),
            Crlf("/<<<<<<<<<< IEEE-695 BB3 Information >>>>>>>>>>\n"
                 "/BlockSize[0] Unit[m] Start[0x100] End[0x140]\n"
                 "/<<<<<<<<<< IEEE-695 BB4 Information >>>>>>>>>>\n"
                 "/BlockSize[0] Func[f] Start[0x100] End[0x140] TY[0x10]\n"
                 ": index[0]\n+ nest[0]\n+ name[f]\n+ location[0x100]\n+ typen[int]\n"
                 "+ ident[PROGRAM]\n+ kind[SIMPLE ]\n+ fstart[0x0]\n+ fend[0x0]\n+ one_byte[2]\n"
                 "+ total_byte[2]\n=\n"
                 "/<<<<<<<<<< IEEE-695 BB6 Information >>>>>>>>>>\n"
                 "/BlockSize[0] Func[] Start[0x110] End[0x120] TY[0x0]\n"
                 "/NN[0x1] auto[inner] TY[0x10] stack[0x2]\n"
                 ": index[0]\n+ nest[0]\n+ name[inner]\n+ location[0x0]\n+ typen[int]\n"
                 "+ ident[LOCAL_F]\n+ kind[SIMPLE ]\n+ fstart[0x110]\n+ fend[0x120]\n"
                 "+ one_byte[2]\n+ total_byte[2]\n+ regn[@(.2+FB)]\n+ regcode[0x100B]\n"
                 "+ regop1[2]\n+ regop2[0]\n+ floc[0 0x110 0x120 0x100B 0 ]\n=\n"
                 "/BB6 BlockEnd[0x120]\n"
                 "/BB4 BlockEnd[0x140]\n"));
  // Only f and inner are counted; the unnamed block adds its BB6 trace lines but no record.
  EXPECT_EQ(out.counters.symbols, 2u);
}

// Whole outputs of runs that convert nothing.
TEST(IeeeGolden, RunsThatConvertNothing) {
  struct Case {
    const char* what;
    std::string image;
    std::string symbols;  // after the title lines
  };
  // Spelled out code by code instead of through Header(), with the same machine and module names
  // but no AD record.
  Ieee695Builder no_ad;
  no_ad.AppendCode(0xE0).AppendName("M16C").AppendName("prog").AppendCode(0xE2D7).Byte(0);
  // Without StartDebugPart the debug offset stays 0, so the global g is never converted although
  // its module is well formed.
  Ieee695Builder dbgoff_zero;
  dbgoff_zero.Header().BeginModule("m").Global(1, "g", 3, 0x10).End();
  // The module and line block after the BB2 block would give a symbol and a line if they stood
  // first; the empty result shows that the run ends at the BB2 block.
  Ieee695Builder bb2_first;
  bb2_first.Header().StartDebugPart().BeginBb2("b").End().BeginModule("m").Global(1, "g", 3, 0x10);
  bb2_first.End().BeginLines("m.c").Line(1, 1, 0x10).End();
  const Case cases[] = {
      {"header without AD", no_ad.str(), ""},
      {"DbgOff 0: the walk meets MB", dbgoff_zero.str(), ""},
      {"a BB2 block first", bb2_first.str(), ""},
  };
  // An empty conversion still writes the title lines to both files, so the expected outputs are
  // not empty.
  for (const Case& c : cases) {
    const auto out = ConvertIeee695InMemory(c.image);
    EXPECT_EQ(out.symbols, Crlf(kTitleLines + c.symbols)) << c.what;
    EXPECT_EQ(out.line_work, Crlf(kTitleLines)) << c.what;
    EXPECT_EQ(out.counters.symbols + out.counters.lines, 0u) << c.what;
  }
}

}  // namespace
}  // namespace quenmar::ieee695
