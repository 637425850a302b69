/*
 * Runs one whole conversion per fuzz input inside the fuzzing process. ConvertInProcess stores the
 * input as a file in ScratchDir and passes its path to RunConverter as a command line would. The
 * file names are fixed, so runs within one process must not overlap.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/message_channel.h"
#include "driver/run_driver.h"

namespace quenmar::fuzz {

const std::string& ScratchDir() {
  static const std::string dir = [] {
    // The process id keeps fuzzers running side by side out of each other's files.
    const auto path = std::filesystem::temp_directory_path() /
                      ("quenmar-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path.string();
  }();
  return dir;
}

int ConvertInProcess(const std::uint8_t* data, std::size_t size,
                     const std::vector<std::string>& switches) {
  const std::string base = ScratchDir() + "/input";
  for (const char* ext : {".abs", ".LXX", ".LIN", ".SYM", ".MEB", ".mot"}) {
    std::remove((base + ext).c_str());
  }
  {
    // The block closes the stream, so the input is flushed to disk before RunConverter opens it.
    std::ofstream out(base + ".abs", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::vector<std::string> args = {"quenmar"};
  args.insert(args.end(), switches.begin(), switches.end());
  args.push_back(base + ".abs");
  std::string messages;
  MessageChannel channel(&messages);
  return RunConverter(args, channel);
}

}  // namespace quenmar::fuzz
