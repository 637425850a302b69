#pragma once
// Child processes under resource limits (POSIX only).
#include <sys/resource.h>

#include <string>
#include <vector>

#include "support/process.h"

namespace quenmar::testing {

/// RunProcess with the files the program writes limited to `file_size_limit`
/// bytes (RLIM_INFINITY: no limit). A write past the limit fails instead of
/// ending the program.
ProcessResult RunProcessWithFileLimit(const std::string& program,
                                      const std::vector<std::string>& args,
                                      const std::string& directory, rlim_t file_size_limit);

}  // namespace quenmar::testing
