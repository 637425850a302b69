#pragma once
#include <regex>
#include <string>

namespace quenmar::testing {

/// The console text with the milliseconds of each unit's progress line
/// ("time[   4ms]") blanked: a clock reading, the one thing two runs of the
/// same conversion may differ in.
inline std::string WithoutUnitTimes(const std::string& console) {
  static const std::regex unit_time(R"(time\[ *[0-9]+ms\])");
  return std::regex_replace(console, unit_time, "time[ms]");
}

}  // namespace quenmar::testing
