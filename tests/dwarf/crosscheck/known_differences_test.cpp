// The known-differences table: its grammar, and how a count that grows, falls,
// appears or vanishes is reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/known_differences.h"
#include "support/temp_dir.h"

namespace quenmar::testing {
namespace {

// Calls Add once per counted difference instead of setting the number, so the result also carries
// example texts of the form "places.missing example". A category given as 0 never reaches Add.
Differences Counts(const std::map<std::string, std::size_t>& counts) {
  Differences differences;
  for (const auto& [category, count] : counts) {
    for (std::size_t i = 0; i < count; ++i) differences.Add(category, category + " example");
  }
  return differences;
}

const char kTable[] =
    "# comment\n"
    "places.missing tests/a.elf 3 lists dropped whole (issue: optimised code)\n"
    "kinds.differ tests/a.elf 1 void * without POINTER (issue: types)\n"
    "places.missing tests/b.elf 2 another input\n";

TEST(KnownDifferences, ReadsRowsWithTheirFaults) {
  const KnownDifferenceTable table = ParseKnownDifferences(kTable);
  // The streamed front() is evaluated only when the assertion fails, that is, when there is at
  // least one error.
  ASSERT_TRUE(table.errors.empty()) << table.errors.front();
  ASSERT_EQ(table.rows.size(), 3u);
  EXPECT_EQ(table.rows[0].category, "places.missing");
  EXPECT_EQ(table.rows[0].input, "tests/a.elf");
  EXPECT_EQ(table.rows[0].count, 3u);
  // The fault is all the text after the count, with its spaces and parentheses.
  EXPECT_EQ(table.rows[0].fault, "lists dropped whole (issue: optimised code)");
  EXPECT_EQ(table.rows[0].line, 2u);
}

TEST(KnownDifferences, RejectsRowsWithoutCountOrFaultAndDoubledRows) {
  // Each text must give exactly one error. A missing count is reported like a zero or non-numeric
  // one, and the doubled rows differ in count and fault, so category and input alone make a row a
  // duplicate.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"places.missing tests/a.elf 0 a fault\n", "count above 0"},
      {"places.missing tests/a.elf x a fault\n", "count above 0"},
      {"places.missing tests/a.elf\n", "count above 0"},
      {"places.missing tests/a.elf 2\n", "names no fault"},
      {"kinds.differ tests/a.elf 1 one\nkinds.differ tests/a.elf 2 two\n", "a second row"},
  };
  for (const auto& c : cases) {
    const KnownDifferenceTable table = ParseKnownDifferences(c.text);
    ASSERT_EQ(table.errors.size(), 1u) << c.text;
    EXPECT_NE(table.errors[0].find(c.error), std::string::npos) << table.errors[0];
  }
}

TEST(KnownDifferences, AgreeingCountsGiveNoMessage) {
  const KnownDifferenceTable table = ParseKnownDifferences(kTable);
  EXPECT_TRUE(CompareWithKnownDifferences(
                  "tests/a.elf", Counts({{"places.missing", 3}, {"kinds.differ", 1}}), table)
                  .empty());
}

TEST(KnownDifferences, EveryChangeOfACountIsReported) {
  const KnownDifferenceTable table = ParseKnownDifferences(kTable);
  const struct {
    std::map<std::string, std::size_t> counts;
    const char* message;
  } cases[] = {
      {{{"places.missing", 4}, {"kinds.differ", 1}}, "more differences than the table's 3"},
      {{{"places.missing", 2}, {"kinds.differ", 1}},
       "lower the row to places.missing tests/a.elf 2"},
      {{{"places.missing", 3}, {"kinds.differ", 1}, {"lines.missing", 1}},
       "a difference no row of the table knows: lines.missing tests/a.elf 1"},
      {{{"places.missing", 3}}, "no difference left: remove the row of line 3"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> messages =
        CompareWithKnownDifferences("tests/a.elf", Counts(c.counts), table);
    // Stops the test before messages[0] could be read from an empty vector.
    ASSERT_EQ(messages.size(), 1u) << c.message;
    EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
  }
}

TEST(KnownDifferences, AGrowingCountNamesItsFaultAndShowsExamples) {
  const KnownDifferenceTable table = ParseKnownDifferences(kTable);
  // kinds.differ stays at its table count of 1, so the only message comes from 5 against 3.
  const std::vector<std::string> messages = CompareWithKnownDifferences(
      "tests/a.elf", Counts({{"places.missing", 5}, {"kinds.differ", 1}}), table);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("lists dropped whole"), std::string::npos);
  EXPECT_NE(messages[0].find("e.g. places.missing example"), std::string::npos);
}

// The table in the tree is well formed.
TEST(KnownDifferences, TheTableOfTheTreeIsWellFormed) {
  const KnownDifferenceTable table = ParseKnownDifferences(ReadFileBytes(KnownDifferencesPath()));
  EXPECT_TRUE(table.errors.empty()) << table.errors.front();
  // A table without rows could parse without errors too, so the rows are checked separately.
  EXPECT_FALSE(table.rows.empty());
}

}  // namespace
}  // namespace quenmar::testing
