/*
 * Turns the text of a table of accepted differences into rows and checks one input's counted
 * differences against them. Parsing collects complaints beside the rows instead of stopping, so
 * one bad line does not hide the next. The comparison runs both ways, from counts to rows and from
 * rows to counts, and stays silent where the two agree.
 */
#include "support/known_differences.h"

#include <map>
#include <set>
#include <sstream>

namespace quenmar::testing {

KnownDifferenceTable ParseKnownDifferences(const std::string& text) {
  KnownDifferenceTable table;
  std::istringstream lines(text);
  std::set<std::pair<std::string, std::string>> keys;
  std::size_t number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    KnownDifference row;
    row.line = number;
    long long count = -1;
    fields >> row.category >> row.input >> count;
    std::getline(fields >> std::ws, row.fault);
    const std::string where = "line " + std::to_string(number) + ": ";
    // A missing or non-numeric count leaves zero or less here, so it is refused together with a
    // row too short to name an input.
    if (row.input.empty() || count <= 0) {
      table.errors.push_back(where + "not \"category input count fault\" with a count above 0");
      continue;
    }
    if (row.fault.empty()) table.errors.push_back(where + "the row names no fault");
    // A doubled row is reported but still stored; the comparison then uses the later one, since it
    // fills its map by category.
    if (!keys.insert({row.category, row.input}).second) {
      table.errors.push_back(where + "a second row for " + row.category + " " + row.input);
    }
    row.count = static_cast<std::size_t>(count);
    table.rows.push_back(row);
  }
  return table;
}

std::vector<std::string> CompareWithKnownDifferences(const std::string& input,
                                                     const Differences& differences,
                                                     const KnownDifferenceTable& table) {
  std::vector<std::string> messages;
  // Points into the caller's table, which outlives the call.
  std::map<std::string, const KnownDifference*> rows;
  for (const KnownDifference& row : table.rows) {
    if (row.input == input) rows[row.category] = &row;
  }
  auto examples = [&](const std::string& category) {
    std::string text;
    const auto it = differences.examples.find(category);
    if (it == differences.examples.end()) return text;
    for (const std::string& example : it->second) text += "\n    e.g. " + example;
    return text;
  };
  for (const auto& [category, count] : differences.counts) {
    // With a row count of 3, 5 found is reported as more, 2 as fewer, and 3 adds no message.
    const auto it = rows.find(category);
    const std::string now = category + " " + input + " " + std::to_string(count);
    if (it == rows.end()) {
      messages.push_back("a difference no row of the table knows: " + now + examples(category));
    } else if (count > it->second->count) {
      messages.push_back("more differences than the table's " + std::to_string(it->second->count) +
                         " (" + it->second->fault + "): " + now + examples(category));
    } else if (count < it->second->count) {
      messages.push_back("fewer differences than the table's " +
                         std::to_string(it->second->count) + ": lower the row to " + now);
    }
  }
  for (const auto& [category, row] : rows) {
    // The loop above sees only categories that were counted, so rows left without one are caught
    // here.
    if (differences.counts.count(category) == 0) {
      messages.push_back("no difference left: remove the row of line " +
                         std::to_string(row->line) + " (" + category + " " + input + ")");
    }
  }
  return messages;
}

std::string KnownDifferencesPath() {
  return std::string(QUENMAR_SOURCE_DIR) + "/tests/golden/known_differences.txt";
}

}  // namespace quenmar::testing
