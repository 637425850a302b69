#pragma once
// The table of known differences between the cross-checks' facts and the
// converter's outputs: one row per (category, input) with its count and the
// fault it stands for. A count that grows is a new fault; a count that falls
// must be lowered in the table, so that it cannot grow back unseen.
#include <cstddef>
#include <string>
#include <vector>

#include "support/cross_check.h"

namespace quenmar::testing {

struct KnownDifference {
  std::string category;
  std::string input;
  std::size_t count = 0;
  std::string fault;
  std::size_t line = 0;
};

struct KnownDifferenceTable {
  std::vector<KnownDifference> rows;
  std::vector<std::string> errors;  // malformed or doubled rows
};

/// Rows "category input count fault text"; "#" starts a comment line.
KnownDifferenceTable ParseKnownDifferences(const std::string& text);

/// What is wrong with the differences of `input` against the table: a
/// category without a row, a count above or below its row's, a row whose
/// category no longer differs. Empty when all agree.
std::vector<std::string> CompareWithKnownDifferences(const std::string& input,
                                                     const Differences& differences,
                                                     const KnownDifferenceTable& table);

/// The table's path in the source tree.
std::string KnownDifferencesPath();

}  // namespace quenmar::testing
