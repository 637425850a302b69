#include "dwarf/line/standard_program.h"

#include "common/line_work_format.h"
#include "dwarf/line/standard_opcode.h"

namespace quenmar::dwarf {
namespace {

// DWARF's row registers that reach the line file. The file register starts
// at 1 in every version; DWARF 5 numbers the primary source file 0 as well.
struct StandardRegisters {
  std::uint32_t address = 0;
  std::int32_t line = 1;
  std::uint32_t file = 1;
};

class StandardProgramRun {
 public:
  StandardProgramRun(const ByteReader& reader, const StandardLineHeader& header,
                     LineUnitTables& unit, LineProgramOutput out)
      : reader_(reader), header_(header), unit_(unit), out_(out) {}

  std::size_t Run(std::size_t pos, std::size_t end);

 private:
  void Apply(const LineOp& op);
  void ApplyExtended(const LineOp& op);
  void ApplySpecial(std::uint8_t opcode);
  void ApplyConstAddPc();
  void DefineFile(const LineOp& op);
  // No op_index is kept: with maximum_operations_per_instruction above 1
  // (VLIW) an advance still counts whole instructions.
  void AdvanceAddress(std::uint32_t operations) {
    regs_.address += header_.minimum_instruction_length * operations;
  }
  void AdvanceLine(std::int32_t delta) {
    regs_.line = static_cast<std::int32_t>(static_cast<std::uint32_t>(regs_.line) +
                                           static_cast<std::uint32_t>(delta));
  }
  void Record() { out_.rows.RecordLineRow(static_cast<std::uint32_t>(regs_.line), regs_.address); }
  void FlushUnderFileInEffect();
  void Trace(const LineOp& op);

  const ByteReader& reader_;
  const StandardLineHeader& header_;
  LineUnitTables& unit_;
  LineProgramOutput out_;
  StandardRegisters regs_;
  std::uint32_t file_written_ = 1;  // whose directory and file lines were written last
};

std::size_t StandardProgramRun::Run(std::size_t pos, std::size_t end) {
  out_.file.Write(kSequenceStartLine);
  out_.files.EmitFileInEffect(file_written_);
  while (pos < end) {
    const LineOp op = DecodeStandardLineOp(reader_, pos, header_);
    Apply(op);
    Trace(op);
    pos = op.next;
  }
  out_.file.Write(kSequenceEndLine);
  return pos;
}

void StandardProgramRun::Apply(const LineOp& op) {
  switch (op.kind) {
    case LineOpKind::kExtended:
      ApplyExtended(op);
      break;
    case LineOpKind::kCopy:
      Record();
      break;
    case LineOpKind::kAdvancePc:
      AdvanceAddress(op.operand);
      break;
    case LineOpKind::kAdvanceLine:
      AdvanceLine(op.signed_operand);
      break;
    case LineOpKind::kSetFile:
      FlushUnderFileInEffect();
      regs_.file = op.operand;
      break;
    case LineOpKind::kFixedAdvancePc:
      regs_.address += op.operand;
      break;
    case LineOpKind::kConstAddPc:
      ApplyConstAddPc();
      break;
    case LineOpKind::kSpecial:
      ApplySpecial(op.opcode);
      Record();
      break;
    case LineOpKind::kSetColumn:
    case LineOpKind::kSetIsa:
    case LineOpKind::kNothing:
      break;
  }
}

void StandardProgramRun::ApplyExtended(const LineOp& op) {
  switch (op.sub_opcode) {
    case kEndSequence:
      out_.rows.AddEndRow(regs_.address);
      FlushUnderFileInEffect();
      regs_ = StandardRegisters{};
      break;
    case kSetAddress:
      regs_.address = op.address_value;
      break;
    case kDefineFile:
      DefineFile(op);
      break;
    case kSetDiscriminator:
    default:
      break;
  }
}

// A line_range of 0 cannot divide: such a unit's special opcodes then
// advance only the line, by line_base.
void StandardProgramRun::ApplySpecial(std::uint8_t opcode) {
  const std::uint32_t adjusted = opcode - header_.opcode_base;
  const std::uint32_t range = header_.line_range;
  AdvanceAddress(range == 0 ? 0 : adjusted / range);
  AdvanceLine(header_.line_base + static_cast<std::int32_t>(range == 0 ? 0 : adjusted % range));
}

// The address advance of special opcode 255, without its line advance.
void StandardProgramRun::ApplyConstAddPc() {
  const std::uint32_t range = header_.line_range;
  AdvanceAddress(range == 0 ? 0 : (255 - header_.opcode_base) / range);
}

void StandardProgramRun::DefineFile(const LineOp& op) {
  if (unit_.files.size() >= kMaxUnitFiles) return;
  std::size_t pos = op.sub_start + 1;
  FileEntry entry;
  const std::string_view name = reader_.CString(pos);
  entry.file_name = name;
  std::uint32_t directory = 0;
  reader_.ReadULEB128(directory, pos + name.size() + 1);
  entry.directory_index = static_cast<std::uint8_t>(directory);
  entry.directory_name = unit_.DirectoryNameOf(static_cast<std::int8_t>(entry.directory_index));
  unit_.files.push_back(entry);
}

// The rows of the file in effect follow its directory and file lines; those
// are written again only when the file differs from the last one written.
void StandardProgramRun::FlushUnderFileInEffect() {
  if (!out_.rows.AnyPending()) return;
  if (regs_.file != file_written_) {
    out_.files.EmitFileInEffect(regs_.file);
    file_written_ = regs_.file;
  }
  out_.rows.FlushLineRows(out_.run, out_.file);
}

void StandardProgramRun::Trace(const LineOp& op) {
  if (!out_.run.tracing()) return;
  std::string text = StandardLineOpLabel(op.opcode, header_.opcode_base);
  text += FormatText("file(%u) line(%d) adr(0x%X) ", regs_.file, regs_.line, regs_.address);
  out_.run.TraceFormat(&out_.file, "/ %s\n", text.c_str());
}

}  // namespace

std::size_t RunStandardLineProgram(const ByteReader& reader, const StandardLineHeader& header,
                                   LineUnitTables& unit, LineProgramOutput out, std::size_t start,
                                   std::size_t end) {
  return StandardProgramRun(reader, header, unit, out).Run(start, end);
}

}  // namespace quenmar::dwarf
