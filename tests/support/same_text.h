#pragma once
#include <gtest/gtest.h>

#include <string>

namespace quenmar::testing {

/// Equal texts, or the sizes and where the first difference lies: a file of
/// megabytes is not handed to the test framework's line diff.
::testing::AssertionResult SameText(const std::string& a, const std::string& b);

}  // namespace quenmar::testing
