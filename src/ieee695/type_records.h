#pragma once
#include "common/output_file.h"
#include "common/run_context.h"
#include "ieee695/encoding.h"
#include "ieee695/ieee_run.h"
#include "ieee695/type_table.h"

namespace quenmar::ieee695 {

/// NN record of a BB1 block, after its code: the NN index and the name go
/// into the entry being built.
void ReadTypeName(IeeeRun& ieee, Cursor& cursor);

/// TY record of a BB1 block, after its code: reads it into the entry being
/// built, traces and dumps it (-d) and completes the entry. A record that
/// the end of the image cuts is dropped.
void ReadTypeRecord(IeeeRun& ieee, Cursor& cursor);

/// The -d trace lines of a completed entry, into `file`.
void TraceTypeEntry(RunContext& run, OutputFile& file, const TypeEntry& entry);

}  // namespace quenmar::ieee695
