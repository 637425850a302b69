#pragma once
#include <string>

#include "common/options.h"
#include "driver/line_file_builder.h"

namespace quenmar {

/// Builds the line file of an ELF run from its line work file: groups the
/// entries by source file, marks repeated files of a sequence with -i, and
/// writes the line-file header and "/Dwarf-Version[%d]" first. False when a
/// write to the line file failed and cut it short; a line file that cannot
/// be created, or a work file that cannot be read, is no such failure.
bool FinishLineFile(const ConvertOptions& options, const std::string& line_path,
                    const std::string& line_work_path, int dwarf_version);
/// The same with `builder`, reset first: a caller that finishes many line
/// files keeps one builder and its 200,000-slot pools.
bool FinishLineFile(const ConvertOptions& options, const std::string& line_path,
                    const std::string& line_work_path, int dwarf_version,
                    LineFileBuilder& builder);

}  // namespace quenmar
