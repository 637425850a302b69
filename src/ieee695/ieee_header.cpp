/*
 * Reads the fixed sequence that opens an IEEE-695 image into an IeeeHeader and dumps it when
 * tracing is on. ReadHeaderPart resets the header, checks the MB and AD codes around the names,
 * takes the offsets in index order and tests for the image's end before it traces. ConvertImage
 * then starts the debug walk at one of these offsets.
 */
#include "ieee695/ieee_header.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "ieee695/record_codes.h"

namespace quenmar::ieee695 {
namespace {

// Same order as PartIndex, since TraceHeader uses one index for label and offset.
constexpr std::string_view kPartLabels[kPartCount] = {
    "/AdrOff", "/EnvOff", "/SctOff", "/ExtOff", "/DbgOff", "/DatOff", "/TraOff", "/ModOff"};

// A dump line of 4-byte fields holding the values as read: the label, blanks
// up to column 20, then "0x%08X " per value.
template <std::size_t N>
void TraceValueLine(RunContext& run, OutputFile& file, std::string_view label,
                    const std::array<std::uint32_t, N>& values) {
  constexpr std::size_t kValueColumn = 20;
  std::string line(label.substr(0, kValueColumn));
  line.resize(kValueColumn, ' ');
  for (const std::uint32_t value : values) line += FormatText("0x%08X ", value);
  line += '\n';
  run.TraceText(&file, line);
}

// ASW i: the code, then the index byte, which is consumed only when it is i.
void ReadPartOffset(Cursor& cursor, int index, std::uint32_t& offset) {
  if (ReadRecordCode(cursor) != kCodeASW) return;
  // At the image's end PeekByte gives -1, which matches no index, so the offset keeps its 0.
  if (cursor.PeekByte() != index) return;
  cursor.Skip(1);
  offset = ReadNumber(cursor);
}

void TraceHeader(RunContext& run, OutputFile& file, const IeeeHeader& header) {
  if (!run.tracing()) return;
  run.TraceText(&file, "/<<<<<<<<<< IEEE-695 Header >>>>>>>>>>\n");
  run.TraceFormat(&file, "/Machin[%s] Module[%s]\n", header.processor.c_str(),
                  header.module.c_str());
  TraceValueLine(run, file, "/AD", header.address_descriptor);
  for (int i = 0; i < kPartCount; ++i) {
    TraceValueLine(run, file, kPartLabels[i], std::array<std::uint32_t, 1>{header.part_offsets[i]});
  }
}

}  // namespace

bool ReadHeaderPart(RunContext& run, OutputFile& trace_file, Cursor& cursor, IeeeHeader& header) {
  header = IeeeHeader{};
  if (ReadRecordCode(cursor) != kCodeMB) return false;
  ReadName(cursor, header.processor);
  ReadName(cursor, header.module);
  if (ReadRecordCode(cursor) != kCodeAD) return false;
  // Raw bytes, not encoded numbers: 0x81 stays 0x81 instead of announcing a value byte.
  for (std::uint32_t& value : header.address_descriptor) value = cursor.Byte();
  for (int i = 0; i < kPartCount; ++i) ReadPartOffset(cursor, i, header.part_offsets[i]);
  // One test covers the reads above, since the cursor stays ended once a read fails.
  if (cursor.ended()) return false;
  TraceHeader(run, trace_file, header);
  return true;
}

}  // namespace quenmar::ieee695
