#pragma once
#include "common/options.h"
#include "common/output_file.h"

namespace quenmar {

inline constexpr char kHeaderTitleLine[] = "/Pelgrin(ELForIEEE695)-Symbol-Converter\n";
inline constexpr char kHeaderVersionLine[] = "/Ver7.00E\n";

/// The first two header lines, which every converter's files open with.
void WriteTitleLines(OutputFile& file);
/// Title lines, the echo line, and the -i / -m lines of the line file.
void WriteLineFileHeader(OutputFile& file, const ConvertOptions& options);
/// Title lines, the echo line and "/MemberAdd" (symbol and member files).
void WriteSymbolFileHeader(OutputFile& file, const ConvertOptions& options);
/// "/Dwarf-Version[%d]\n", whatever -d says.
void WriteDwarfVersionLine(OutputFile& file, int version);

}  // namespace quenmar
