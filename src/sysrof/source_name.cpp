/*
 * A single search from the end of the name settles both parts.
 */
#include "sysrof/source_name.h"

namespace quenmar::sysrof {

SourceName SplitSourceName(std::string_view name, bool whole_name, bool directory_wanted) {
  SourceName split;
  if (whole_name) {
    split.file = name;
    return split;
  }
  const std::size_t separator = name.find_last_of(":\\");
  if (separator == std::string_view::npos) {
    split.directory = name;
    split.file = name;
  } else {
    // For "C:\src\a.c" this gives "C:\src" and "a.c"; the separator goes to neither.
    split.directory = name.substr(0, separator);
    split.file = name.substr(separator + 1);
  }
  if (!directory_wanted) split.directory.clear();
  return split;
}

}  // namespace quenmar::sysrof
