/*
 * Steps through the debug part by letting each record code pick a block reader, which moves the
 * same cursor on so that the next turn reads the code after that block.
 */
#include "ieee695/debug_walk.h"

#include "ieee695/record_codes.h"
#include "ieee695/walk_blocks.h"

namespace quenmar::ieee695 {

BlockDate ReadBlockDate(Cursor& cursor) {
  BlockDate date;
  date.year = ReadNumber(cursor);
  date.month = ReadNumber(cursor);
  date.day = ReadNumber(cursor);
  date.hour = ReadNumber(cursor);
  date.minute = ReadNumber(cursor);
  date.second = ReadNumber(cursor);
  return date;
}

void WalkDebugPart(IeeeRun& ieee, Cursor cursor) {
  while (!cursor.ended()) {
    switch (ReadRecordCode(cursor)) {
      case kCodeBB1: ReadTypeBlock(ieee, cursor); break;
      case kCodeBB3: ReadModuleBlock(ieee, cursor); break;
      // Depth 1 marks the block as outermost, so ReadLineBlock records its addresses; nested calls
      // pass depth + 1.
      case kCodeBB5: ReadLineBlock(ieee, cursor, 1); break;
      case kCodeBB10: ReadCompilerBlock(ieee, cursor); break;
      case kCodeBB78: ReadBb78Block(ieee, cursor, 1); break;
      case kCodeBB79: ReadBb79Block(ieee, cursor); break;
      default: return;  // BB2, BB20, the next part, or the end of the image
    }
  }
}

}  // namespace quenmar::ieee695
