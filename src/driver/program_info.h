#pragma once
#include <span>
#include <string>

namespace quenmar {

/// What a first argument of exactly "--help" or "--version" asks for; any
/// other spelling ("-h", "--HELP") stays a path, as the command line has it.
enum class InformationRequest { kNone, kHelp, kVersion };
InformationRequest RequestedInformation(std::span<const std::string> args);

/// The usage text in English, every switch with its effect, the naming of
/// the files and the exit statuses.
std::string HelpText();

/// "quenmar <version>", with the Git revision of the build when it was
/// known ("quenmar 1.0.0 (git 3fcdd72ab1c4)"), and the licence.
std::string VersionText();

}  // namespace quenmar
