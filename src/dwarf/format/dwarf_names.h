#pragma once
#include <cstdint>
#include <string>

#include "common/run_context.h"

namespace quenmar::dwarf {

// Trace names of DWARF codes: the standard's name, "{3}" for names DWARF 3
// added, "(0x%02X)" with the code, padded with blanks to the table's width.
// With -d off they leave `text` untouched: only trace lines use them.
void AttributeName(const RunContext& run, std::string& text, std::uint32_t code);
void FormName(const RunContext& run, std::string& text, std::uint32_t code);
void TagName(const RunContext& run, std::string& text, std::uint32_t code);
void EncodingName(const RunContext& run, std::string& text, std::uint32_t code);

}  // namespace quenmar::dwarf
