// BB10 compiler blocks with their BB11 section blocks, and the BB78 and BB79
// blocks, which are traced and read over.
#include "ieee695/record_codes.h"
#include "ieee695/variable_records.h"
#include "ieee695/walk_blocks.h"

namespace quenmar::ieee695 {
namespace {

// The format must take its arguments in this order: the size as %x, the unit name as %s, then six
// %d for year down to second.
void TraceDated(IeeeRun& ieee, const char* format, std::uint32_t size, const IeeeName& unit,
                const BlockDate& d) {
  ieee.run.TraceFormat(&ieee.symbol_file, format, size, unit.c_str(), static_cast<int>(d.year),
                       static_cast<int>(d.month), static_cast<int>(d.day),
                       static_cast<int>(d.hour), static_cast<int>(d.minute),
                       static_cast<int>(d.second));
}

// Runs once the caller has taken the BB11 code. The fields are read in file order; the name has no
// place in the trace and is read just to move past it.
void ReadSectionBlock(IeeeRun& ieee, Cursor& cursor) {
  const std::uint32_t size = ReadNumber(cursor);
  ReadName(cursor);
  const std::uint32_t type = ReadNumber(cursor);
  const std::uint32_t index = ReadNumber(cursor);
  const std::uint32_t address = ReadNumber(cursor);
  cursor.Skip(1);
  const std::uint32_t last = ReadNumber(cursor);
  if (cursor.ended()) return;
  ieee.run.TraceText(&ieee.symbol_file, "/<<<<<<<<<< IEEE-695 BB11 Information >>>>>>>>>>\n");
  ieee.run.TraceFormat(&ieee.symbol_file, "/BlockSize[%x] Type[0x%X] st[0x%X] adr[0x%X] hp[0x%X]\n",
                       size, type, index, address, last);
  // The block holds nothing more: its BE and one number, whatever the code is.
  ReadRecordCode(cursor);
  // The BE has to be consumed here together with its number: left in the data, it would make the
  // loop in ReadCompilerBlock return before the next section.
  ReadNumber(cursor);
}

}  // namespace

void ReadCompilerBlock(IeeeRun& ieee, Cursor& cursor) {
  const std::uint32_t size = ReadNumber(cursor);
  const IeeeName unit = ReadName(cursor);
  cursor.Skip(1);
  ReadNumber(cursor);
  const IeeeName tool = ReadName(cursor);
  const BlockDate d = ReadBlockDate(cursor);
  if (cursor.ended()) return;
  ieee.run.TraceText(&ieee.symbol_file, "/<<<<<<<<<< IEEE-695 BB10 Information >>>>>>>>>>\n");
  ieee.run.TraceFormat(
      &ieee.symbol_file,
      "/BlockSize[%x] Unit[%s] Tool[%s] year[%d] mon[%d] day[%d] h[%d] m[%d] s[%d]\n", size,
      unit.c_str(), tool.c_str(), static_cast<int>(d.year), static_cast<int>(d.month),
      static_cast<int>(d.day), static_cast<int>(d.hour), static_cast<int>(d.minute),
      static_cast<int>(d.second));
  // Sections and names may come in any order. A BE, or any other code, ends the block and is
  // already consumed on return. Autos, registers and statics are written only if the module range
  // is not empty.
  while (!cursor.ended()) {
    const std::uint32_t code = ReadRecordCode(cursor);
    if (code == kCodeBB11) {
      ReadSectionBlock(ieee, cursor);
    } else if (code == kCodeNN) {
      // The names of a compiler block hold for the latest module's range.
      ReadVariableRecord(ieee, cursor, true, ieee.walk.module_start, ieee.walk.module_end);
    } else {
      return;
    }
  }
}

void ReadBb78Block(IeeeRun& ieee, Cursor& cursor, int depth) {
  // A plain return would leave the nested header unread, and the calling level would take its
  // bytes for record codes.
  if (depth > kMaxBlockDepth) return cursor.Stop();
  const std::uint32_t size = ReadNumber(cursor);
  const IeeeName unit = ReadName(cursor);
  const BlockDate date = ReadBlockDate(cursor);
  if (cursor.ended()) return;
  ieee.run.TraceText(&ieee.symbol_file, "/<<<<<<<<<< IEEE-695 BB78 Information >>>>>>>>>>\n");
  TraceDated(ieee, "/BlockSize[%x] Unit[%s] year[%d] mon[%d] day[%d] h[%d] m[%d] s[%d]\n", size,
             unit, date);
  while (!cursor.ended()) {
    // Nothing in these records is kept, but each must be read to its full length so that the next
    // ReadRecordCode lands on a code: ATN has five numbers here, ASN two.
    switch (ReadRecordCode(cursor)) {
      case kCodeNN:
        ReadNumber(cursor);
        ReadName(cursor);
        break;
      case kCodeATN:
        for (int i = 0; i < 5; ++i) ReadNumber(cursor);
        break;
      case kCodeASN:
        ReadNumber(cursor);
        ReadNumber(cursor);
        break;
      // The nested call consumes its own closing code, so this loop goes on with the outer block's
      // next record.
      case kCodeBB78: ReadBb78Block(ieee, cursor, depth + 1); break;
      default: return;
    }
  }
}

// Unlike BB78, this block does not nest, and an ATN in it ends the loop just as a BE does.
void ReadBb79Block(IeeeRun& ieee, Cursor& cursor) {
  ReadNumber(cursor);
  ReadName(cursor);
  if (cursor.ended()) return;
  ieee.run.TraceText(&ieee.symbol_file, "/<<<<<<<<<< IEEE-695 BB79 Information >>>>>>>>>>\n");
  while (!cursor.ended()) {
    switch (ReadRecordCode(cursor)) {
      case kCodeNN:
        ReadNumber(cursor);
        ReadName(cursor);
        break;
      case kCodeASN:
        ReadNumber(cursor);
        ReadNumber(cursor);
        break;
      default: return;
    }
  }
}

}  // namespace quenmar::ieee695
