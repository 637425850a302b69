#pragma once
#include <unordered_map>
#include <cstdint>

#include "common/byte_reader.h"
#include "common/output_file.h"
#include "common/run_context.h"
#include "ieee695/encoding.h"
#include "ieee695/ieee_header.h"
#include "ieee695/line_table.h"
#include "ieee695/symbol_batch.h"
#include "ieee695/type_table.h"

namespace quenmar::ieee695 {

/// What the walk over the debug part carries from block to block.
/// What the silent reading of one function or local block found: the end
/// address after its BE. Kept for the module being read, so that the output
/// pass does not read a nested block's body again at every enclosing level.
struct BlockEnd {
  std::uint32_t end_address = 0;
};

struct WalkState {
  IeeeName unit_name;              // latest BB1 block or outermost BB5 block
  std::uint32_t module_start = 0;  // range of the latest BB3 block
  std::uint32_t module_end = 0;
  std::uint32_t lowest_start = 0;  // running over the function blocks of a BB3 block
  std::uint32_t highest_end = 0;
  // Blocks of the current BB3 block that read to their end, by the position
  // of their body.
  std::unordered_map<std::size_t, BlockEnd> block_ends;
};

/// The state of one IEEE-695 conversion: the two output files and every
/// table. Nothing of it outlives the conversion.
struct IeeeRun {
  explicit IeeeRun(RunContext& context) : run(context) {}

  RunContext& run;
  OutputFile line_file;    // the line work file
  OutputFile symbol_file;
  IeeeHeader header;
  WalkState walk;
  IeeeLineTable lines;
  IeeeTypeTable types;
  SymbolBatch batch;
};

/// Reads the header part and, when it is accepted, walks the debug part,
/// writing into the run's two files (already open, with their title lines).
void ConvertImage(IeeeRun& ieee, const ByteReader& reader);

}  // namespace quenmar::ieee695
