#pragma once
// What a viewer loads after one converter run: the symbol and member
// records and the line file's (file, address, line) entries.
#include <cstdint>
#include <string>
#include <vector>

#include "support/record_parser.h"

namespace quenmar::testing {

struct LineFileEntry {
  std::string file;  // the name of the "+****" file line it stands under
  std::uint32_t address = 0;
  std::uint32_t line = 0;
};

struct ConvertedOutputs {
  RecordFile symbols;
  RecordFile members;
  std::vector<LineFileEntry> lines;
  int status = 0;
};

/// Converts a copy of `path` with the built converter and reads its outputs.
ConvertedOutputs ConvertAndRead(const std::string& path);

/// The entries of a line file.
std::vector<LineFileEntry> ReadLineFileEntries(const std::string& text);

}  // namespace quenmar::testing
