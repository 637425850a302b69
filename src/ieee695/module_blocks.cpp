// BB3 module blocks with their BB4 function and BB6 local blocks. A function
// block's end address follows its BE, and the module range covers all of
// them, so each is read twice: a silent pass finds the addresses, the output
// pass traces and writes. In a silent pass one reading is enough, since the
// two readings give the same addresses and end at the same position; the
// output pass takes each block's end address from what the silent pass
// found, so a nested block is read twice whatever its depth.
#include <algorithm>

#include "ieee695/record_codes.h"
#include "ieee695/variable_records.h"
#include "ieee695/walk_blocks.h"

namespace quenmar::ieee695 {
namespace {

struct Scope {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
};

void ReadFunctionBlock(IeeeRun& ieee, Cursor& cursor, std::uint32_t code, Pass pass, int depth);

// Records of a function or local block up to its BE.
void ReadFunctionBody(IeeeRun& ieee, Cursor& cursor, Pass pass, Scope scope, int depth) {
  while (!cursor.ended()) {
    const std::uint32_t code = ReadRecordCode(cursor);
    if (code == kCodeBB6) {
      ReadFunctionBlock(ieee, cursor, code, pass, depth + 1);
    } else if (code == kCodeNN) {
      ReadVariableRecord(ieee, cursor, pass == Pass::kOutput, scope.start, scope.end);
    } else {
      return;  // BE, or an unexpected code (a BB4 inside a function among them)
    }
  }
}

void TraceFunctionBlock(IeeeRun& ieee, std::uint32_t code, std::uint32_t size,
                        const IeeeName& name, Scope scope, std::uint32_t type_index) {
  ieee.run.TraceText(&ieee.symbol_file,
                     code == kCodeBB4 ? "/<<<<<<<<<< IEEE-695 BB4 Information >>>>>>>>>>\n"
                                      : "/<<<<<<<<<< IEEE-695 BB6 Information >>>>>>>>>>\n");
  ieee.run.TraceFormat(&ieee.symbol_file, "/BlockSize[%x] Func[%s] Start[0x%X] End[0x%X] TY[0x%X]\n",
                       size, name.c_str(), scope.start, scope.end, type_index);
}

void ReadFunctionBlock(IeeeRun& ieee, Cursor& cursor, std::uint32_t code, Pass pass, int depth) {
  if (depth > kMaxBlockDepth) return cursor.Stop();
  const std::uint32_t size = ReadNumber(cursor);
  const IeeeName name = ReadName(cursor);
  ReadNumber(cursor);  // stack size
  const std::uint32_t type_index = ReadNumber(cursor);
  Scope scope;
  scope.start = ReadNumber(cursor);
  if (cursor.ended()) return;
  WalkState& walk = ieee.walk;
  walk.lowest_start = std::min(walk.lowest_start, scope.start);

  const auto known = walk.block_ends.find(cursor.position());
  if (pass == Pass::kOutput && known != walk.block_ends.end()) {
    scope.end = known->second.end_address;
  } else {
    const std::size_t body = cursor.position();
    Cursor first_reading = cursor;
    ReadFunctionBody(ieee, first_reading, Pass::kSilent, scope, depth);
    scope.end = ReadNumber(first_reading);
    if (first_reading.ended() || pass == Pass::kSilent) {
      cursor = first_reading;
      if (cursor.ended()) return;
      walk.highest_end = std::max(walk.highest_end, scope.end);
      walk.block_ends[body] = BlockEnd{scope.end};
      return;
    }
  }
  walk.highest_end = std::max(walk.highest_end, scope.end);
  TraceFunctionBlock(ieee, code, size, name, scope, type_index);
  WriteFunctionSymbol(ieee, code, name, type_index, scope.start, scope.end);
  ReadFunctionBody(ieee, cursor, Pass::kOutput, scope, depth);
  const std::uint32_t end = ReadNumber(cursor);
  ieee.run.TraceFormat(&ieee.symbol_file,
                       code == kCodeBB4 ? "/BB4 BlockEnd[0x%X]\n" : "/BB6 BlockEnd[0x%X]\n", end);
}

// Records of a module block up to its BE.
void ReadModuleBody(IeeeRun& ieee, Cursor& cursor, Pass pass) {
  const WalkState& walk = ieee.walk;
  while (!cursor.ended()) {
    const std::uint32_t code = ReadRecordCode(cursor);
    if (code == kCodeBB4 || code == kCodeBB6) {
      ReadFunctionBlock(ieee, cursor, code, pass, 2);
    } else if (code == kCodeNN) {
      ReadVariableRecord(ieee, cursor, pass == Pass::kOutput, walk.module_start, walk.module_end);
    } else {
      return;
    }
  }
}

}  // namespace

void ReadModuleBlock(IeeeRun& ieee, Cursor& cursor) {
  const std::uint32_t size = ReadNumber(cursor);
  const IeeeName name = ReadName(cursor);
  if (cursor.ended()) return;
  WalkState& walk = ieee.walk;
  walk.lowest_start = 0xFFFFFFFF;
  walk.highest_end = 0;
  walk.block_ends.clear();
  Cursor silent = cursor;
  ReadModuleBody(ieee, silent, Pass::kSilent);
  walk.module_start = walk.lowest_start;
  walk.module_end = walk.highest_end;
  ieee.run.TraceText(&ieee.symbol_file, "/<<<<<<<<<< IEEE-695 BB3 Information >>>>>>>>>>\n");
  ieee.run.TraceFormat(&ieee.symbol_file, "/BlockSize[%x] Unit[%s] Start[0x%X] End[0x%X]\n", size,
                       name.c_str(), walk.module_start, walk.module_end);
  ReadModuleBody(ieee, cursor, Pass::kOutput);
}

}  // namespace quenmar::ieee695
