#include "dwarf/line/standard_program.h"

#include "common/line_work_format.h"
#include "dwarf/line/standard_machine.h"
#include "dwarf/line/standard_opcode.h"

namespace quenmar::dwarf {
namespace {

class StandardProgramRun {
 public:
  StandardProgramRun(const ByteReader& reader, const StandardLineHeader& header,
                     LineUnitTables& unit, LineProgramOutput out, SequenceCursor& ends)
      : reader_(reader),
        header_(header),
        unit_(unit),
        out_(out),
        ends_(ends),
        tracing_(out.run.tracing()) {}

  std::size_t Run(std::size_t pos, std::size_t end);

  // What the opcodes do to the rows (StandardLineMachine).
  void Row(const StandardRegisters& regs) {
    out_.rows.RecordLineRow(static_cast<std::uint32_t>(regs.line), regs.address);
  }
  void EndSequence(const StandardRegisters& regs);
  void FileChange(const StandardRegisters&) { FlushUnderFileInEffect(); }
  void DefineFile(const LineOp& op);

 private:
  void Apply(const LineOp& op) { machine_.Apply(op); }
  void FlushUnderFileInEffect();
  void Trace(const LineOp& op);

  const ByteReader& reader_;
  const StandardLineHeader& header_;
  LineUnitTables& unit_;
  LineProgramOutput out_;
  SequenceCursor& ends_;
  const bool tracing_;  // the line pass never switches the trace on
  StandardLineMachine<StandardProgramRun> machine_{header_, *this};
  std::uint32_t file_written_ = 1;  // whose directory and file lines were written last
};

std::size_t StandardProgramRun::Run(std::size_t pos, std::size_t end) {
  out_.file.Write(kSequenceStartLine);
  out_.files.EmitFileInEffect(file_written_);
  while (pos < end) {
    const std::uint8_t opcode = reader_.U8(pos);
    if (IsSpecialOpcode(opcode, header_) && !tracing_) {
      machine_.ApplySpecialOpcode(opcode);  // nothing to trace
      ++pos;
      continue;
    }
    const LineOp op = DecodeStandardLineOp(reader_, pos, header_);
    Apply(op);
    Trace(op);
    pos = op.next;
  }
  out_.file.Write(kSequenceEndLine);
  return pos;
}

// No end row where another sequence has a row: that address is the first
// of another function, whose own rows say its line and file.
void StandardProgramRun::EndSequence(const StandardRegisters& regs) {
  if (!ends_.NextMeetsAnotherRow()) out_.rows.AddEndRow(regs.address);
  FlushUnderFileInEffect();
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
  const std::uint32_t file = machine_.registers().file;
  if (file != file_written_) {
    out_.files.EmitFileInEffect(file);
    file_written_ = file;
  }
  out_.rows.FlushLineRows(out_.run, out_.file);
}

void StandardProgramRun::Trace(const LineOp& op) {
  if (!tracing_) return;
  std::string text = StandardLineOpLabel(op.opcode, header_.opcode_base);
  const StandardRegisters& regs = machine_.registers();
  text += FormatText("file(%u) line(%d) adr(0x%X) ", regs.file, regs.line, regs.address);
  out_.run.TraceFormat(&out_.file, "/ %s\n", text.c_str());
}

}  // namespace

std::size_t RunStandardLineProgram(const ByteReader& reader, const StandardLineHeader& header,
                                   LineUnitTables& unit, LineProgramOutput out,
                                   SequenceCursor& ends, std::size_t start, std::size_t end) {
  return StandardProgramRun(reader, header, unit, out, ends).Run(start, end);
}

}  // namespace quenmar::dwarf
