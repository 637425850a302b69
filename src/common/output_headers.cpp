#include "common/output_headers.h"

#include <string>

namespace quenmar {
namespace {

// The echo line goes in as it stands: a "%" in a path is not a directive.
void WriteEchoLine(OutputFile& file, const ConvertOptions& options) {
  file.Write(options.echo_line);
  file.Write("\n");
}

}  // namespace

void WriteTitleLines(OutputFile& file) {
  file.Write(kHeaderTitleLine);
  file.Write(kHeaderVersionLine);
}

void WriteLineFileHeader(OutputFile& file, const ConvertOptions& options) {
  WriteTitleLines(file);
  WriteEchoLine(file, options);
  if (options.inline_delete == kOff) file.Write("/InlineDel=OFF\n");
  if (options.view_merge != kOff) file.Write("/ViewMerg=ON\n");
}

void WriteSymbolFileHeader(OutputFile& file, const ConvertOptions& options) {
  WriteTitleLines(file);
  WriteEchoLine(file, options);
  file.Write("/MemberAdd\n");
}

void WriteDwarfVersionLine(OutputFile& file, int version) {
  file.Write("/Dwarf-Version[" + std::to_string(version) + "]\n");
}

}  // namespace quenmar
