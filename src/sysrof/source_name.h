#pragma once
#include <string>
#include <string_view>

namespace quenmar::sysrof {

/// The directory part and the file name of a source file record's name.
struct SourceName {
  std::string directory;  // empty: the line file gets a plain file line
  std::string file;
};

/// Splits at the last ':' or '\' (a '/' is part of a name here). A name with
/// neither is both the directory part and the file name. `whole_name` (bit 7
/// of the record's flag byte) keeps the whole name as the file name;
/// `directory_wanted` off (-r) drops the directory part.
SourceName SplitSourceName(std::string_view name, bool whole_name, bool directory_wanted);

}  // namespace quenmar::sysrof
