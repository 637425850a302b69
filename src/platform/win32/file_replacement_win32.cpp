// On Windows the old output file is truncated in place: a file another
// program has open cannot be deleted there anyway.
#include "platform/file_replacement.h"

namespace quenmar::platform {

FileReplacement::FileReplacement(const std::string&) {}

void FileReplacement::Restore(std::FILE*) const {}

}  // namespace quenmar::platform
