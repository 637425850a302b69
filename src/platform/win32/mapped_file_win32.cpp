// On Windows a mapped file cannot be truncated while the mapping lives, so
// a run whose output is named like its input would fail to create that
// output: the input is always read.
#include "platform/mapped_file.h"

namespace quenmar::platform {

MappedFile::~MappedFile() = default;

bool MappedFile::Map(const std::string&, const std::vector<std::string>&) { return false; }

}  // namespace quenmar::platform
