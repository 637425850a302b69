/*
 * Copies the arguments into strings and returns RunConverter's status as the exit code.
 */
#include <string>
#include <vector>

#include "common/message_channel.h"
#include "driver/run_driver.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  quenmar::MessageChannel channel;
  return quenmar::RunConverter(args, channel);
}
