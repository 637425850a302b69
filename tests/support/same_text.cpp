/*
 * Compares two texts and, when they differ, reports the place instead of printing both whole.
 */
#include "support/same_text.h"

#include <algorithm>
#include <cstddef>

namespace quenmar::testing {

::testing::AssertionResult SameText(const std::string& a, const std::string& b) {
  if (a == b) return ::testing::AssertionSuccess();
  // Stops at the shorter end: "ab" and "abc" differ at byte 2, shown as "" and "c".
  const auto diff = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  const std::size_t at = static_cast<std::size_t>(diff.first - a.begin());
  return ::testing::AssertionFailure()
         << "sizes " << a.size() << " and " << b.size() << ", first difference at byte " << at
         << ": \"" << a.substr(at, 60) << "\" vs \"" << b.substr(at, 60) << "\"";
}

}  // namespace quenmar::testing
