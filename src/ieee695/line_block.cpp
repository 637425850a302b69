// BB5: the line numbers of one source file. Only an outermost block records
// its addresses; nested blocks are traced alone.
#include "ieee695/record_codes.h"
#include "ieee695/walk_blocks.h"

namespace quenmar::ieee695 {
namespace {

void TraceLineBlock(IeeeRun& ieee, std::uint32_t size, const BlockDate& d) {
  ieee.run.TraceText(&ieee.line_file, "/<<<<<<<<<< IEEE-695 Line Information >>>>>>>>>>\n");
  ieee.run.TraceFormat(&ieee.line_file,
                       "/BlockSize[%x] Unit[%s] year[%d] mon[%d] day[%d] h[%d] m[%d] s[%d]\n",
                       size, ieee.walk.unit_name.c_str(), static_cast<int>(d.year),
                       static_cast<int>(d.month), static_cast<int>(d.day), static_cast<int>(d.hour),
                       static_cast<int>(d.minute), static_cast<int>(d.second));
}

// ATN: the name index, two bytes, the line number, one byte.
void ReadLineNumber(Cursor& cursor, std::uint32_t& line) {
  ReadNumber(cursor);
  cursor.Skip(2);
  const std::uint32_t number = ReadNumber(cursor);
  cursor.Skip(1);
  if (!cursor.ended()) line = number;
}

// ASN: the name index and the address of the current line.
void ReadLineAddress(IeeeRun& ieee, Cursor& cursor, bool outermost, std::uint32_t line) {
  const std::uint32_t nn_index = ReadNumber(cursor);
  const std::uint32_t address = ReadNumber(cursor);
  if (cursor.ended()) return;
  if (outermost) ieee.lines.Record(line, address);
  ieee.run.TraceFormat(&ieee.line_file, "/NN[0x%X] line[%d] adr[0x%X]\n", nn_index,
                       static_cast<int>(line), address);
}

}  // namespace

void ReadLineBlock(IeeeRun& ieee, Cursor& cursor, int depth) {
  if (depth > kMaxBlockDepth) return cursor.Stop();
  const bool outermost = depth == 1;
  const std::uint32_t size = ReadNumber(cursor);
  const IeeeName source = ReadName(cursor);
  const BlockDate date = ReadBlockDate(cursor);
  if (cursor.ended()) return;
  if (outermost) ieee.walk.unit_name = source;
  TraceLineBlock(ieee, size, date);
  // An ASN before any ATN takes line 0, which is never written.
  std::uint32_t line = 0;
  bool in_block = true;
  while (in_block && !cursor.ended()) {
    switch (ReadRecordCode(cursor)) {
      case kCodeNN:
        ReadNumber(cursor);
        cursor.Skip(1);  // the empty name
        break;
      case kCodeATN: ReadLineNumber(cursor, line); break;
      case kCodeASN: ReadLineAddress(ieee, cursor, outermost, line); break;
      case kCodeBB5: ReadLineBlock(ieee, cursor, depth + 1); break;
      default: in_block = false; break;
    }
  }
  // The entries recorded from whole records are written even when the image
  // ends inside the block.
  if (outermost) ieee.lines.WriteOut(ieee.run, ieee.line_file, ieee.walk.unit_name);
}

}  // namespace quenmar::ieee695
