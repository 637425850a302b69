#include "ieee695/convert_ieee695.h"

#include <memory>

#include "common/output_headers.h"
#include "ieee695/debug_walk.h"
#include "ieee695/ieee_run.h"

namespace quenmar::ieee695 {

void ConvertImage(IeeeRun& ieee, const ByteReader& reader) {
  ieee.lines.Clear();
  Cursor cursor(reader, 0);
  if (!ReadHeaderPart(ieee.run, ieee.symbol_file, cursor, ieee.header)) return;
  WalkDebugPart(ieee, Cursor(reader, ieee.header.part_offsets[kDbgOff]));
  ieee.types.Reset();  // the types are released with the conversion
}

bool ConvertIeee695(RunContext& run, const ByteReader& reader, const std::string& line_work_path,
                    const std::string& symbol_path) {
  // The line table has a slot for every line number: the run state is too
  // large for the stack.
  const auto ieee = std::make_unique<IeeeRun>(run);
  if (!ieee->line_file.Create(line_work_path)) return false;
  WriteTitleLines(ieee->line_file);
  if (!ieee->symbol_file.Create(symbol_path)) {
    run.CloseOutput(ieee->line_file);
    return false;
  }
  WriteTitleLines(ieee->symbol_file);
  ConvertImage(*ieee, reader);
  run.CloseOutput(ieee->line_file);
  run.CloseOutput(ieee->symbol_file);
  return true;
}

}  // namespace quenmar::ieee695
