// BB1: the types of one unit, handed record by record to the type table.
#include "ieee695/record_codes.h"
#include "ieee695/type_records.h"
#include "ieee695/walk_blocks.h"

namespace quenmar::ieee695 {

void ReadTypeBlock(IeeeRun& ieee, Cursor& cursor) {
  const std::uint32_t size = ReadNumber(cursor);
  const IeeeName name = ReadName(cursor);
  if (cursor.ended()) return;
  ieee.walk.unit_name = name;
  ieee.types.Reset();
  ieee.run.TraceText(&ieee.symbol_file, "/<<<<<<<<<< IEEE-695 BB1 Information >>>>>>>>>>\n");
  ieee.run.TraceFormat(&ieee.symbol_file, "/BlockSize[%x] Unit[%s]\n", size, name.c_str());
  while (!cursor.ended()) {
    switch (ReadRecordCode(cursor)) {
      case kCodeNN: ReadTypeName(ieee, cursor); break;
      case kCodeTY: ReadTypeRecord(ieee, cursor); break;
      default: return;  // BE or an unexpected code
    }
  }
}

}  // namespace quenmar::ieee695
