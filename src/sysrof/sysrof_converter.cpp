#include "sysrof/sysrof_converter.h"

#include "common/line_work_format.h"
#include "common/text_append.h"
#include "sysrof/record_fields.h"
#include "sysrof/source_name.h"
#include "sysrof/sysrof_record.h"

namespace quenmar::sysrof {
namespace {

constexpr std::size_t kSectionCount = 65536;
constexpr unsigned kOldestVersion = 2;

// The widths a header may give: every address field of the later records
// is read with it, and the fixed entry layouts (10-byte section entries,
// 11-byte array entries) leave room for at most 4 bytes. Other widths (0, 3,
// 5 and more) make the file unreadable, so the header is refused.
bool UsableAddressWidth(unsigned width) { return width == 1 || width == 2 || width == 4; }

}  // namespace

SysrofConverter::SysrofConverter(RunContext& run, const ByteReader& image)
    : run_(run), image_(image), section_bases_(kSectionCount, 0) {
  record_.reserve(kRecordBufferBytes);
  look_ahead_.reserve(kRecordBufferBytes);
}

bool SysrofConverter::Convert(OutputFile& line_work, OutputFile& symbols) {
  line_work_ = &line_work;
  symbols_ = &symbols;
  std::size_t pos = 0;
  while (pos < image_.size()) {
    const RecordRead read = ReadSysrofRecord(image_, pos, record_);
    if (read.status == RecordStatus::kCutOff) break;
    if (read.status != RecordStatus::kComplete) return false;
    pos = read.next;
    if (ActOnRecord(read.type, pos) == Step::kFail) return false;
  }
  return true;
}

ByteReader SysrofConverter::RecordCursor(const std::vector<std::uint8_t>& data) const {
  return ByteReader(std::span<const std::uint8_t>(data), image_.byte_order_flag());
}

SysrofConverter::Step SysrofConverter::ActOnRecord(std::uint8_t type, std::size_t& pos) {
  switch (type) {
    case kHeaderRecord:
      return ActOnHeader();
    case kSectionRecord:
      ActOnSections();
      break;
    case kSourceFileRecord:
      ActOnSourceFile();
      break;
    case kLineRecord:
      ActOnLines();
      break;
    case kDebugSymbolRecord:
      ActOnDebugSymbol();
      break;
    case kSymbolTypeRecord:
      return ActOnSymbolType(pos);
    default:
      break;  // other record types carry nothing for the viewer
  }
  return Step::kGoOn;
}

// A header too short to hold its version and address width is refused like
// an old version: nothing after it could be read with certainty.
SysrofConverter::Step SysrofConverter::ActOnHeader() {
  const HeaderFields header = DecodeHeader(RecordCursor(record_));
  if (!header.complete || header.version < kOldestVersion) return Step::kFail;
  if (!UsableAddressWidth(header.address_width)) return Step::kFail;
  address_width_ = header.address_width;
  return Step::kGoOn;
}

void SysrofConverter::ActOnSections() {
  for (const SectionBase& entry : DecodeSections(RecordCursor(record_), address_width_)) {
    section_bases_[entry.section] = entry.base;
  }
}

// A record too short for its flag and length bytes leaves the current file
// as it was; a name longer than the record is cut where the data ends.
void SysrofConverter::ActOnSourceFile() {
  const SourceFileFields source = DecodeSourceFile(RecordCursor(record_));
  if (!source.complete) return;
  const SourceName split =
      SplitSourceName(source.name, source.whole_name, run_.DirectoryInfoWanted());
  file_name_ = split.file;
  scope_name_.clear();
  if (!split.directory.empty()) {
    run_.WriteFormat(line_work_, "%s%s\n", kDirectoryLineLead, split.directory.c_str());
    run_.WriteFormat(line_work_, "%s%s\n", kFileLineLead, split.file.c_str());
  } else {
    run_.WriteFormat(line_work_, "%s%s\n", kPlainFileLineLead, split.file.c_str());
  }
}

// Entries keep their record order; a non-zero flag word marks an entry the
// viewer does not step to.
void SysrofConverter::ActOnLines() {
  for (const LineEntry& entry : DecodeLines(RecordCursor(record_), address_width_)) {
    if (entry.flags != 0) continue;
    run_.CountLine();
    const std::uint32_t address = section_bases_[entry.section] + entry.offset;
    if (line_work_) line_work_->WriteCrLfText(LineEntryRow("", address, entry.line).view());
  }
}

}  // namespace quenmar::sysrof
