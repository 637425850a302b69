/*
 * Checks, over all four on/off pairs of dump and trace_trigger, that TraceStaysOff holds just when
 * both flags are off; either one alone is enough to make it false.
 */
#include "common/options.h"

#include <gtest/gtest.h>

namespace quenmar {
namespace {

TEST(TraceStaysOff, NeitherTheTraceNorItsTrigger) {
  const struct {
    Flag dump;
    Flag trace_trigger;
    bool stays_off;
  } cases[] = {
      {kOff, kOff, true},
      {kOn, kOff, false},
      {kOff, kOn, false},
      {kOn, kOn, false},
  };
  for (const auto& c : cases) {
    ConvertOptions options;
    options.dump = c.dump;
    options.trace_trigger = c.trace_trigger;
    EXPECT_EQ(TraceStaysOff(options), c.stays_off) << c.dump << " " << c.trace_trigger;
  }
}

}  // namespace
}  // namespace quenmar
