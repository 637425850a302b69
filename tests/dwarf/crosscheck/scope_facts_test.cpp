// The cross-checks on a GCC unit read from a decoder text: the ranges of a
// lexical block of DW_AT_ranges are facts, a single expression there holds
// over their span, a variable at DW_OP_addr, DW_OP_stack_value (a
// reference's value) is a computed value without a place, not a variable
// at that address, and the CFA rules past a local's 48 location rows are
// rows the record cannot hold.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "elf/elf_file.h"
#include "support/converted_outputs.h"
#include "support/cross_check.h"
#include "support/dwarf_facts.h"
#include "support/record_parser.h"

namespace quenmar::testing {
namespace {

constexpr const char* kDump = R"(.debug_info contents:
0x00000000: Compile Unit: length = 0x00000080, format = DWARF32, version = 0x0004, abbr_offset = 0x0000, addr_size = 0x04 (next unit at 0x00000084)

0x0000000b: DW_TAG_compile_unit [1] *
              DW_AT_producer [DW_FORM_string]	("GNU C17 12.2.0")
              DW_AT_name [DW_FORM_string]	("s.c")
              DW_AT_low_pc [DW_FORM_addr]	(0x00001000)
              DW_AT_high_pc [DW_FORM_data4]	(0x00000100)

0x00000020:   DW_TAG_base_type [2]
                DW_AT_name [DW_FORM_string]	("int")
                DW_AT_byte_size [DW_FORM_data1]	(0x04)
                DW_AT_encoding [DW_FORM_data1]	(DW_ATE_signed)

0x00000030:   DW_TAG_variable [3]
                DW_AT_name [DW_FORM_string]	("ref")
                DW_AT_type [DW_FORM_ref4]	(cu + 0x0020 => {0x00000020} "int")
                DW_AT_location [DW_FORM_exprloc]	(DW_OP_addr 0x2000, DW_OP_stack_value)

0x00000040:   DW_TAG_subprogram [4] *
                DW_AT_external [DW_FORM_flag_present]	(true)
                DW_AT_name [DW_FORM_string]	("f")
                DW_AT_low_pc [DW_FORM_addr]	(0x00001000)
                DW_AT_high_pc [DW_FORM_data4]	(0x00000100)
                DW_AT_frame_base [DW_FORM_exprloc]	(DW_OP_reg14 R14)

0x00000050:     DW_TAG_lexical_block [5] *
                  DW_AT_ranges [DW_FORM_sec_offset]	(0x00000000
                     [0x00001070, 0x00001080)
                     [0x00001060, 0x00001060)
                     [0x00001050, 0x00001058))
                  DW_AT_sibling [DW_FORM_ref4]	(cu + 0x0061 => {0x00000061})

0x00000058:       DW_TAG_variable [6]
                    DW_AT_name [DW_FORM_string]	("e")
                    DW_AT_type [DW_FORM_ref4]	(cu + 0x0020 => {0x00000020} "int")
                    DW_AT_location [DW_FORM_exprloc]	(DW_OP_reg4 R4)

0x00000060:       NULL

0x00000061:     NULL

0x00000062:   NULL
)";

// The converter's records for the unit: the reference without a place
// (NON), the function, its local over the block's span.
std::string Symbols(const std::string& local_start) {
  const std::vector<std::string> lines = {
      ": index[0]", "+ nest[0]", "+ name[ref]", "+ location[0x0]", "+ typen[int]",
      "+ ident[NON]", "+ kind[SIMPLE ]", "+ fstart[0x0]", "+ fend[0x0]", "+ one_byte[4]",
      "+ total_byte[4]", "=",
      ": index[0]", "+ nest[0]", "+ name[f]", "+ location[0x1000]", "+ typen[void]",
      "+ ident[PROGRAM]", "+ kind[SIMPLE ]", "+ fstart[0x0]", "+ fend[0x0]", "+ one_byte[0]",
      "+ total_byte[0]", "=",
      ": index[0]", "+ nest[0]", "+ name[e]", "+ location[0x0]", "+ typen[int]",
      "+ ident[LOCAL_R]", "+ kind[SIMPLE ]", "+ fstart[" + local_start + "]",
      "+ fend[0x1080]", "+ one_byte[4]", "+ total_byte[4]", "+ regn[R4]", "+ regcode[0x54]",
      "+ regop1[0]", "+ regop2[0]", "="};
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::size_t Count(const Differences& differences, const std::string& category) {
  const auto it = differences.counts.find(category);
  return it == differences.counts.end() ? 0 : it->second;
}

TEST(ScopeFacts, TheRangesOfAScopeAreReadWithTheEntry) {
  const DwarfFacts facts = ParseDwarfDump(kDump);
  const DieFact* block = facts.Find(0x50);
  ASSERT_NE(block, nullptr);
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges = {
      {0x1070, 0x1080}, {0x1060, 0x1060}, {0x1050, 0x1058}};
  EXPECT_EQ(block->ranges, ranges);
  EXPECT_TRUE(block->Has("DW_AT_sibling"));  // the attribute after the ranges
  const DieFact* local = facts.Find(0x58);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->parent, 0x50u);
  EXPECT_TRUE(facts.Find(0x40)->ranges.empty());
}

// The local written over the span agrees; written from its last range on,
// its place is the right one over another range. The reference is counted
// as a computed value, and its NON record is supported.
TEST(ScopeFacts, SingleExpressionsHoldOverTheSpanOfTheirBlock) {
  const DwarfFacts facts = ParseDwarfDump(kDump);
  for (const auto& [start, range_differs] : {std::pair{"0x1050", 0}, std::pair{"0x1070", 1}}) {
    SCOPED_TRACE(start);
    ConvertedOutputs outputs;
    outputs.symbols = ParseRecordFile(Symbols(start));
    ASSERT_TRUE(outputs.symbols.errors.empty()) << outputs.symbols.errors.front();
    const Differences differences = CrossCheck({facts, outputs, elf::kMachineSh});
    EXPECT_EQ(Count(differences, "places.range_differs"), static_cast<std::size_t>(range_differs));
    EXPECT_EQ(Count(differences, "places.missing"), 0u);
    EXPECT_EQ(Count(differences, "places.unsupported"), 0u);
    EXPECT_EQ(Count(differences, "variables.missing"), 0u);
    EXPECT_EQ(Count(differences, "locals.missing"), 0u);
    EXPECT_EQ(Count(differences, "locals.unsupported"), 0u);
    EXPECT_EQ(Count(differences, "functions.missing"), 0u);
    EXPECT_EQ(Count(differences, "cannot_hold.computed_values"), 1u);
  }
}

// A function whose frame grows by 4 bytes at every other instruction: 50
// CFA rules over [0x1000, 0x1100), the local at DW_OP_fbreg -4 under the CFA.
constexpr int kRules = 50;

std::string DeepFrameDump() {
  std::string text = R"(.debug_info contents:
0x00000000: Compile Unit: length = 0x00000040, format = DWARF32, version = 0x0004, abbr_offset = 0x0000, addr_size = 0x04 (next unit at 0x00000044)

0x0000000b: DW_TAG_compile_unit [1] *
              DW_AT_producer [DW_FORM_string]	("GNU C17 12.2.0")
              DW_AT_name [DW_FORM_string]	("d.c")

0x00000020:   DW_TAG_base_type [2]
                DW_AT_name [DW_FORM_string]	("int")
                DW_AT_byte_size [DW_FORM_data1]	(0x04)
                DW_AT_encoding [DW_FORM_data1]	(DW_ATE_signed)

0x00000028:   DW_TAG_subprogram [3] *
                DW_AT_external [DW_FORM_flag_present]	(true)
                DW_AT_name [DW_FORM_string]	("g")
                DW_AT_low_pc [DW_FORM_addr]	(0x00001000)
                DW_AT_high_pc [DW_FORM_data4]	(0x00000100)
                DW_AT_frame_base [DW_FORM_exprloc]	(DW_OP_call_frame_cfa)

0x00000038:     DW_TAG_variable [4]
                  DW_AT_name [DW_FORM_string]	("deep")
                  DW_AT_type [DW_FORM_ref4]	(cu + 0x0020 => {0x00000020} "int")
                  DW_AT_location [DW_FORM_exprloc]	(DW_OP_fbreg -4)

0x00000040:     NULL

0x00000041:   NULL

.debug_frame contents:

00000010 00000020 00000000 FDE cie=00000000 pc=00001000...00001100
)";
  for (int i = 0; i < kRules; ++i) {
    text += "  0x" + HexText(0x1000 + 2 * i).substr(2) + ": CFA=reg15+" + std::to_string(4 * i) + "\n";
  }
  return text;
}

// "0x1A2B", as the symbol file writes addresses.
std::string UpperHex(std::uint32_t value) {
  std::string text = HexText(value);
  for (std::size_t i = 2; i < text.size(); ++i) {
    text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
  }
  return text;
}

// The converter's records: the function, and its local with one row per
// rule up to the 48 rows (R15 + 4i - 4 from 0x1000 + 2i).
std::string DeepFrameSymbols() {
  std::string text;
  for (const char* line : {": index[0]", "+ nest[0]", "+ name[g]", "+ location[0x1000]",
                           "+ typen[void]", "+ ident[PROGRAM]", "+ kind[SIMPLE ]", "+ fstart[0x0]",
                           "+ fend[0x0]", "+ one_byte[0]", "+ total_byte[0]", "=", ": index[0]",
                           "+ nest[0]", "+ name[deep]", "+ location[0x0]", "+ typen[int]",
                           "+ ident[LOCAL_F]", "+ kind[SIMPLE ]", "+ fstart[0x1000]",
                           "+ fend[0x1100]", "+ one_byte[4]", "+ total_byte[4]",
                           "+ regn[@(.192+R15)]", "+ regcode[0x7F]", "+ regop1[192]",
                           "+ regop2[0]"}) {
    text += std::string(line) + "\r\n";
  }
  for (int i = 0; i < 48; ++i) {
    const std::uint32_t end = i + 1 < kRules ? 0x1000 + 2 * (i + 1) : 0x1100;
    text += "+ floc[" + std::to_string(i) + " " + UpperHex(0x1000 + 2 * i) + " " + UpperHex(end) +
            " 0x7F " + std::to_string(4 * i - 4) + " 0]\r\n";
  }
  return text + "=\r\n";
}

TEST(ScopeFacts, CfaRulesPastTheRowsAreCountedAsRowsTheRecordCannotHold) {
  const DwarfFacts facts = ParseDwarfDump(DeepFrameDump());
  ASSERT_EQ(facts.cfa_rows.size(), static_cast<std::size_t>(kRules));
  ConvertedOutputs outputs;
  outputs.symbols = ParseRecordFile(DeepFrameSymbols());
  ASSERT_TRUE(outputs.symbols.errors.empty()) << outputs.symbols.errors.front();
  const Differences differences = CrossCheck({facts, outputs, elf::kMachineSh});
  EXPECT_EQ(Count(differences, "cannot_hold.location_rows"), 2u);
  EXPECT_EQ(Count(differences, "places.missing"), 0u);
  EXPECT_EQ(Count(differences, "places.unsupported"), 0u);
  EXPECT_EQ(Count(differences, "places.range_differs"), 0u);
}

}  // namespace
}  // namespace quenmar::testing
