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
  const bool converted =
      symbols.Create(symbol_path) && SysrofConverter(run, reader).Convert(line_work, symbols);
  run.CloseOutput(line_work);
  run.CloseOutput(symbols);
  return converted;
}

}  // namespace quenmar::sysrof
