/*
 * Turns the typed input path and the optional output base into the paths a run writes and the one
 * it reads. The caller must copy the typed path before DeriveOutputFileSet extends it in place,
 * since InputPathToRead compares the two.
 */
#include "driver/output_names.h"

#include <filesystem>
#include <system_error>

namespace quenmar {
namespace {

std::string WithExtension(const std::string& base, std::string_view extension) {
  const std::size_t dot = ExtensionDot(base);
  // The dot is kept: with "LIN", "a.b.abs" gives "a.b.LIN" and "prog" gives "prog.LIN".
  const std::string stem = dot == std::string::npos ? base + "." : base.substr(0, dot + 1);
  return stem + std::string(extension);
}

}  // namespace

std::size_t ExtensionDot(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return dot;
  const std::size_t separator = path.find_last_of("\\/");
  // A dot before the last separator belongs to a folder: "out.d/prog" has no extension.
  if (separator != std::string_view::npos && separator > dot) return std::string_view::npos;
  return dot;
}

OutputFileSet DeriveOutputFileSet(ConvertOptions& options) {
  const bool abs_image = options.abs_image != kOff;
  const std::string base = options.output_base.empty() ? options.input_path : options.output_base;
  if (ExtensionDot(options.input_path) == std::string::npos) {
    options.input_path += abs_image ? ".abs" : ".DBG";
  }
  OutputFileSet names;
  names.line_work = WithExtension(base, "LXX");
  names.line = WithExtension(base, "LIN");
  names.symbol = WithExtension(base, "SYM");
  names.member = WithExtension(base, "MEB");
  if (abs_image) names.srecord = WithExtension(base, "mot");
  return names;
}

std::string InputPathToRead(const std::string& typed, const std::string& extended) {
  if (typed == extended) return extended;
  std::error_code error;
  // When the lookup itself fails, the extended path stands, as it does when the typed path is a
  // folder.
  if (std::filesystem::exists(extended, error) || error) return extended;
  return std::filesystem::is_regular_file(typed, error) ? typed : extended;
}

}  // namespace quenmar
