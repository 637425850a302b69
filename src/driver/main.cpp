/*
 * Readies the standard streams and the message channel, then hands the arguments to RunConverter,
 * whose result becomes the exit status.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "common/message_channel.h"
#include "driver/run_driver.h"
#include "platform/console.h"

int main(int argc, char** argv) {
  quenmar::platform::KeepStandardStreamsOpen();
  quenmar::platform::IgnoreBrokenPipe();
  std::vector<std::string> args(argv, argv + argc);
  quenmar::MessageChannel channel;
  if (quenmar::platform::IsUtf8Terminal(stdout)) channel.ConvertConsoleToUtf8();
  return quenmar::RunConverter(args, channel);
}
