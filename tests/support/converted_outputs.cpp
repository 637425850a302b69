/*
 * Runs the converter on a copy of the input under a fixed name, then parses the files that run
 * leaves beside it.
 */
#include "support/converted_outputs.h"

#include <cstdio>
#include <sstream>

#include "support/process.h"
#include "support/temp_dir.h"

namespace quenmar::testing {

std::vector<LineFileEntry> ReadLineFileEntries(const std::string& text) {
  std::vector<LineFileEntry> entries;
  std::istringstream lines(text);
  std::string file;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The name starts at column 7, so "+****  a.c" makes a.c current for the entries that follow;
    // lines opening with '-' or '/' leave it unchanged.
    if (line.size() > 7 && line.compare(1, 6, "****  ") == 0 && line[0] != '-' && line[0] != '/') {
      file = line.substr(7);
      continue;
    }
    const std::size_t at = line.find("0x");
    // An address counts only at column 0 or 1; the unsigned comparison also drops lines without
    // "0x", where find gives npos.
    if (at > 1 || line.find("****") != std::string::npos) continue;
    unsigned address = 0, number = 0;
    if (std::sscanf(line.c_str() + at, "0x%X %u", &address, &number) == 2) {
      entries.push_back({file, address, number});
    }
  }
  return entries;
}

ConvertedOutputs ConvertAndRead(const std::string& path) {
  TempDir dir;
  dir.Write("in.abs", ReadFileBytes(path));
  ConvertedOutputs outputs;
  outputs.status = RunQuenmar({"in.abs"}, dir.path()).status;
  outputs.symbols = ParseRecordFile(dir.Read("in.SYM"));
  outputs.members = ParseRecordFile(dir.Read("in.MEB"));
  outputs.lines = ReadLineFileEntries(dir.Read("in.LIN"));
  return outputs;
}

}  // namespace quenmar::testing
