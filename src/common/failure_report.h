#pragma once
#include <string>
#include <string_view>

namespace quenmar {

/// Writes one line on standard error: what could not be done to which file
/// and the system's cause, "quenmar: cannot <action> <path>: <cause>". The
/// messages on standard output (and in the front-end slot) stay as they are;
/// this line says why, in the words of the system.
void ReportFileFailure(std::string_view action, std::string_view path, std::string_view cause);

/// The cause of a failed creation of an output file: the folder that does
/// not exist is named as such, anything else in the system's words.
std::string CreationFailureCause(int error);

}  // namespace quenmar
