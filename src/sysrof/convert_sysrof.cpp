#include "sysrof/convert_sysrof.h"

#include "common/output_file.h"
#include "sysrof/sysrof_converter.h"

namespace quenmar::sysrof {

bool ConvertSysrof(RunContext& run, const ByteReader& reader, const std::string& line_work_path,
                   const std::string& symbol_path) {
  // Neither file gets header lines: the viewer reads the listing as it is.
  OutputFile line_work;
  if (!line_work.Create(line_work_path)) return false;
  OutputFile symbols;
  if (!symbols.Create(symbol_path)) return false;
  SysrofConverter converter(run, reader);
  return converter.Convert(line_work, symbols);
}

}  // namespace quenmar::sysrof
