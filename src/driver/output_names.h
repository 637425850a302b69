#pragma once
#include <string>
#include <string_view>

#include "common/options.h"

namespace quenmar {

/// The five output paths of a run, all derived from one base.
struct OutputFileSet {
  std::string line_work;  // .LXX
  std::string line;       // .LIN
  std::string symbol;     // .SYM
  std::string member;     // .MEB
  std::string srecord;    // .mot, empty without -a
};

/// Position of the extension's dot: the last "." after the last directory
/// separator ("\" or "/"), or npos when the last component has none.
std::size_t ExtensionDot(std::string_view path);

/// Appends ".abs" (with -a) or ".DBG" to an input path without extension,
/// then derives the output paths from the output base (or the input path as
/// typed when no base was given).
OutputFileSet DeriveOutputFileSet(ConvertOptions& options);

/// The file a run reads: `extended`, the input path with the added default
/// extension; or, when no file of that name exists, `typed`, the path
/// without extension as given, when it names a file (a GNU link writes
/// its program without extension). The added extension keeps precedence.
std::string InputPathToRead(const std::string& typed, const std::string& extended);

}  // namespace quenmar
