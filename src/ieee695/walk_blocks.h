#pragma once
// The block readers of the debug-part walk. Each is called with the cursor
// after the block's BB code and leaves it after the block. Inside a block
// records are read until BE; any other unexpected code ends the block too
// (consumed), and the enclosing block goes on after it.
//
// Data that ends inside a block ends the walk as if the file ended there:
// records read whole before that point take effect, a record cut by the end
// takes none, and nothing after it is read. Blocks nested deeper than
// kMaxBlockDepth end the walk the same way, so that no file can exhaust the
// stack.
#include <cstdint>

#include "ieee695/encoding.h"
#include "ieee695/ieee_run.h"

namespace quenmar::ieee695 {

inline constexpr int kMaxBlockDepth = 64;

/// Silent passes read exactly what output passes read, but write nothing.
enum class Pass { kSilent, kOutput };

/// Block size, date and time fields shared by several block headers.
struct BlockDate {
  std::uint32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
BlockDate ReadBlockDate(Cursor& cursor);

void ReadTypeBlock(IeeeRun& ieee, Cursor& cursor);                  // BB1
void ReadModuleBlock(IeeeRun& ieee, Cursor& cursor);                // BB3
void ReadLineBlock(IeeeRun& ieee, Cursor& cursor, int depth);       // BB5 (depth 1: outermost)
void ReadCompilerBlock(IeeeRun& ieee, Cursor& cursor);              // BB10
void ReadBb78Block(IeeeRun& ieee, Cursor& cursor, int depth);       // BB78
void ReadBb79Block(IeeeRun& ieee, Cursor& cursor);                  // BB79

}  // namespace quenmar::ieee695
