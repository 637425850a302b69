/*
 * Checks how FormatRegisterName turns an operation code and its operands into a register name for
 * each target family, and how TargetFor picks the family from an ELF machine number. Cases are
 * rows of NameCase; Regx builds them for DW_OP_regx, and ExpectNames runs them and compares both
 * the return value and the text. The rule they share is that a code without a name returns false
 * and leaves the text unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dwarf/location/location.h"

namespace quenmar::dwarf {
namespace {

constexpr auto kSh = TargetFamily::kSh;
constexpr auto kRx = TargetFamily::kRx;
constexpr auto kH8 = TargetFamily::kH8_300;
constexpr auto kExt = TargetFamily::kExtended;

struct NameCase {
  TargetFamily target;
  std::uint32_t code;
  std::int32_t operand1;
  std::int32_t operand2;
  const char* name;  // null: no name, the text stays as it was
};

std::string Describe(const NameCase& c) {
  return "target " + std::to_string(static_cast<int>(c.target)) + " code " +
         std::to_string(c.code) + " op1 " + std::to_string(c.operand1) + " op2 " +
         std::to_string(c.operand2);
}

void ExpectNames(const std::vector<NameCase>& cases) {
  for (const NameCase& c : cases) {
    SCOPED_TRACE(Describe(c));
    // The text starts as "keep" so that a call without a name can be seen to leave it alone, and a
    // call with one to replace it.
    FixedText<32> text("keep");
    const bool named = FormatRegisterName(c.target, text, c.code, c.operand1, c.operand2);
    EXPECT_EQ(named, c.name != nullptr);
    EXPECT_EQ(text.view(), c.name ? c.name : "keep");
  }
}

// Code 0x90 is DW_OP_regx, which carries the register number in operand1; operand2 plays no part
// and stays 0.
std::vector<NameCase> Regx(TargetFamily target,
                           const std::vector<std::pair<std::int32_t, const char*>>& names) {
  std::vector<NameCase> cases;
  for (const auto& [n, name] : names) cases.push_back({target, 0x90, n, 0, name});
  return cases;
}

TEST(FormatRegisterName, ShRegxTableEdges) {
  ExpectNames(Regx(kSh, {{0, "R32"},     {31, "R63"},    {32, "FR0"},   {95, "FR63"},
                         {96, "PR"},     {97, "SPC"},    {98, "DR0"},   {99, "DR2"},
                         {129, "DR62"},  {130, "FP0"},   {161, "FP62"}, {162, "FV0"},
                         {163, "FV4"},   {177, "FV60"},  {178, "XF0"},  {193, "XF15"},
                         {194, "XD0"},   {195, "XD2"},   {201, "XD14"}, {202, "MTR0"},
                         {203, "MTR16"}, {204, "MTR32"}, {205, "MTR48"}, {206, "A0"},
                         {207, "A1"},    {208, "M0"},    {209, "M1"},   {210, "X0"},
                         {211, "X1"},    {212, "Y0"},    {213, "Y1"},   {214, "TR0"},
                         {215, "TR1"},   {222, "TR8"},   {223, "R???"}, {1000, "R???"},
                         {-1, "R???"}}));
}

// Numbers 0 to 15 are the byte parts of R1 to R4, four to a register, and 16 to 23 their halves,
// two to a register. So 13 is R4LH and 21 is R3H.
TEST(FormatRegisterName, RxRegxTable) {
  const char* const names[] = {"R1LL", "R1LH", "R1HL", "R1HH", "R2LL", "R2LH", "R2HL", "R2HH",
                               "R3LL", "R3LH", "R3HL", "R3HH", "R4LL", "R4LH", "R4HL", "R4HH",
                               "R1L",  "R1H",  "R2L",  "R2H",  "R3L",  "R3H",  "R4L",  "R4H"};
  std::vector<std::pair<std::int32_t, const char*>> table;
  for (int n = 0; n < 24; ++n) table.emplace_back(n, names[n]);
  table.emplace_back(24, nullptr);
  table.emplace_back(-1, nullptr);  // read as unsigned: far past the table
  ExpectNames(Regx(kRx, table));
}

// Both families share 0 to 15, the low and then the high bytes of R0 to R7. Only the extended one
// goes on, with R0 to R7 at 16 and E0 to E7 at 24.
TEST(FormatRegisterName, H8RegxTables) {
  ExpectNames(Regx(kH8, {{0, "R0L"}, {7, "R7L"}, {8, "R0H"}, {15, "R7H"}, {16, nullptr},
                         {-1, nullptr}}));
  ExpectNames(Regx(kExt, {{0, "R0L"}, {7, "R7L"}, {8, "R0H"}, {15, "R7H"}, {16, "R0"},
                          {23, "R7"}, {24, "E0"}, {31, "E7"}, {32, nullptr}, {-1, nullptr}}));
}

TEST(FormatRegisterName, RegistersFramesAndPairs) {
  // A pair holds one register code in each byte, and 0x50 is taken from both: 0x5253 gives 2 and
  // 3. The low byte is not checked, so 0x5000 gives 0x00 - 0x50 = -80 and the name R<-80 appears
  // as R0<R-80.
  ExpectNames({
      {kSh, 0x50, 0, 0, "R0"},
      {kRx, 0x6F, 0, 0, "R31"},
      {kH8, 0x55, 0, 0, "R5"},
      {kExt, 0x6F, 0, 0, "ER31"},
      {kSh, 0x70, -4, 0, "@(.-4+R0)"},
      {kRx, 0x7E, 8, 0, "@(.8+R14)"},
      {kExt, 0x8F, -4, 0, "@(.-4+ER31)"},
      {kSh, 0x91, -4, 0, "@(.-4+FB)"},
      {kRx, 0x91, 12, 0, "@(.12+FB)"},
      {kH8, 0x91, 0, 0, "@(.0+FB)"},
      {kExt, 0x91, 6, 0, "@(.6+FB)"},
      // Every code from 0x5000 up is a register pair.
      {kSh, 0x5253, 0, 0, "R2<R3"},
      {kRx, 0x5253, 0, 0, "R2<R3"},
      {kH8, 0x5253, 0, 0, "R2<R3"},
      {kExt, 0x5253, 0, 0, "ER2<ER3"},
      {kSh, 0x5000, 0, 0, "R0<R-80"},
      {kSh, 0x4FFF, 0, 0, nullptr},
      // Codes without a name.
      {kSh, 0x00, 0, 0, nullptr},
      {kSh, 0x03, 0, 0, nullptr},
      {kSh, 0x4F, 0, 0, nullptr},
      {kSh, 0x93, 2, 0, nullptr},
      {kRx, 0x94, 4, 0, nullptr},
  });
}

// RX prints operand2 as a second register, while SH prints it as a signed offset. In both, only
// the low 8 bits of operand1 count, so 0x103 is register 3 and 0x1FF is 255.
TEST(FormatRegisterName, BregxPerTarget) {
  ExpectNames({
      {kRx, 0x92, 3, 4, "@(R4+R3)"},
      {kRx, 0x92, 0x103, 4, "@(R4+R3)"},  // the register is the low 8 bits
      {kSh, 0x92, 3, -8, "@(.-8+R3)"},
      {kSh, 0x92, 0x1FF, 4, "@(.4+R255)"},
      {kH8, 0x92, 3, 4, nullptr},
      {kExt, 0x92, 3, 4, nullptr},
  });
}

// Plain numbers are used here so that the test does not follow a change to the elf constants.
// Machine 0 shows that the extended family is also chosen for a number outside the listed
// machines.
TEST(TargetFor, MachinesChooseTheNamingTable) {
  EXPECT_EQ(TargetFor(173), TargetFamily::kRx);
  EXPECT_EQ(TargetFor(42), TargetFamily::kSh);
  EXPECT_EQ(TargetFor(46), TargetFamily::kH8_300);
  EXPECT_EQ(TargetFor(47), TargetFamily::kExtended);
  EXPECT_EQ(TargetFor(48), TargetFamily::kExtended);
  EXPECT_EQ(TargetFor(0), TargetFamily::kExtended);
}

}  // namespace
}  // namespace quenmar::dwarf
