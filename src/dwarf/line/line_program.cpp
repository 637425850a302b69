/*
 * Runs one unit's line-number program as a small state machine, sending rows to the row table and
 * file changes to the file writer. Run takes the opcodes in order: special ones go straight to
 * ApplySpecial when no trace is on, the others are decoded, applied and then traced. The registers
 * and the last step are shared by these methods, and previous_opcode must still hold the opcode
 * before the current one while that is applied. LineProgramStop walks the same bytes without
 * applying them, to find where a run would end.
 */
#include "dwarf/line/line_program.h"

#include "common/line_work_format.h"

namespace quenmar::dwarf {
namespace {

// A trace line is cut at 1023 characters, so a long extended opcode need
// not be spelled out further than that.
constexpr std::size_t kTraceTextLimit = 1024;

/// The registers of one program run; the converter keeps no others.
struct LineRegisters {
  std::uint32_t address = 0;
  std::int32_t line = 1;
  std::uint8_t previous_opcode = 0;  // the first opcode counts as following an extended one
};

// One object serves one run. It keeps references to the reader and the settings, so both must
// outlive it.
class LineProgramRun {
 public:
  LineProgramRun(const ByteReader& reader, const LineProgramSettings& settings,
                 LineProgramOutput out)
      : reader_(reader),
        settings_(settings),
        out_(out),
        kinds_(LineOpKindsUnder(settings.dwarf_version)),
        tracing_(out.run.tracing()) {}

  std::size_t Run(std::size_t pos, std::size_t end);

 private:
  void Apply(const LineOp& op);
  void ApplyExtended(const LineOp& op);
  void ApplySpecial(std::uint8_t opcode, LineOpKind kind);
  void AdvanceLine(std::int32_t delta) {
    // The sum is made in unsigned arithmetic because signed overflow is undefined, and a damaged
    // program can hold any advance.
    regs_.line = static_cast<std::int32_t>(static_cast<std::uint32_t>(regs_.line) +
                                           static_cast<std::uint32_t>(delta));
  }
  void Record() { out_.rows.RecordLineRow(static_cast<std::uint32_t>(regs_.line), regs_.address); }
  void Trace(const LineOp& op);
  void AppendExtendedTrace(const LineOp& op, std::string& text) const;

  const ByteReader& reader_;
  const LineProgramSettings& settings_;
  LineProgramOutput out_;
  const LineOpKinds& kinds_;
  const bool tracing_;  // the line pass never switches the trace on
  LineRegisters regs_;
  // Kept as a member so that Trace can print the step ApplySpecial has just taken.
  SpecialStep last_step_;
};

std::size_t LineProgramRun::Run(std::size_t pos, std::size_t end) {
  out_.file.Write(kSequenceStartLine);
  // DWARF starts the file register at 1, so rows before the first DW_LNS_set_file belong to file
  // 1.
  out_.files.EmitSourceFile(1);
  while (pos < end) {
    // Most opcodes are special ones, a single byte: applied here without
    // decoding them into a LineOp (there is nothing to trace).
    const std::uint8_t opcode = reader_.U8(pos);
    if (kinds_[opcode] == LineOpKind::kSpecial && !tracing_) {
      ApplySpecial(opcode, LineOpKind::kSpecial);
      regs_.previous_opcode = opcode;
      ++pos;
      continue;
    }
    const LineOp op = DecodeLineOp(reader_, pos, settings_.dwarf_version, settings_.address_size);
    Apply(op);
    // The trace follows Apply because it prints the registers as the opcode left them.
    Trace(op);
    regs_.previous_opcode = op.opcode;
    // The last opcode's operands may reach past `end`, so the returned position can lie beyond it.
    pos = op.next;
  }
  out_.file.Write(kSequenceEndLine);
  return pos;
}

void LineProgramRun::Apply(const LineOp& op) {
  switch (op.kind) {
    case LineOpKind::kExtended:
      ApplyExtended(op);
      break;
    case LineOpKind::kCopy:
      Record();
      break;
    case LineOpKind::kAdvancePc:
      regs_.address += settings_.minimum_instruction_length * op.operand;
      break;
    case LineOpKind::kAdvanceLine:
      AdvanceLine(op.signed_operand);
      if (!settings_.rx_target && regs_.previous_opcode == 0) Record();
      break;
    case LineOpKind::kSetFile:
      // Pending rows belong to the file in effect so far, so they are written before the new file
      // is announced.
      if (out_.rows.AnyPending()) out_.rows.FlushLineRows(out_.run, out_.file);
      out_.files.EmitSourceFile(op.operand);
      break;
    case LineOpKind::kFixedAdvancePc:
      // Unlike advance_pc, this operand is not scaled by minimum_instruction_length.
      regs_.address += op.operand;
      break;
    case LineOpKind::kConstAddPc:
    case LineOpKind::kSpecial:
      ApplySpecial(op.opcode, op.kind);
      break;
    case LineOpKind::kSetColumn:
    case LineOpKind::kSetIsa:
    case LineOpKind::kNothing:
      break;
  }
}

void LineProgramRun::ApplyExtended(const LineOp& op) {
  if (op.sub_opcode == kEndSequence) {
    // The end row is added before the flush, so that it is in the table when the sequence's rows
    // are written.
    out_.rows.AddEndRow(regs_.address);
    regs_.line = 1;  // the address carries on into the next sequence
    out_.rows.FlushLineRows(out_.run, out_.file);
  } else if (op.sub_opcode == kSetAddress) {
    // Bits outside the mask survive: with an address size of 2, a register of 0x12345678 and a
    // field of 0xABCD give 0x1234ABCD.
    regs_.address = (regs_.address & ~op.address_mask) | (op.address_value & op.address_mask);
  }
}

// Outside RX, a special opcode that does not follow an extended opcode also
// records its new line at the address before the advance.
void LineProgramRun::ApplySpecial(std::uint8_t opcode, LineOpKind kind) {
  last_step_ = (*settings_.special_steps)[opcode];
  AdvanceLine(last_step_.line_delta);
  if (!settings_.rx_target && opcode >= 10 && regs_.previous_opcode != 0) Record();
  regs_.address += static_cast<std::uint32_t>(last_step_.address_delta);
  if (kind == LineOpKind::kSpecial) Record();
}

void LineProgramRun::Trace(const LineOp& op) {
  if (!tracing_) return;
  std::string text = LineOpLabel(op.opcode, settings_.dwarf_version);
  switch (op.kind) {
    case LineOpKind::kExtended:
      AppendExtendedTrace(op, text);
      break;
    case LineOpKind::kCopy:
      text += FormatText("Lines(%d) Address(0x%X) ", regs_.line, regs_.address);
      break;
    case LineOpKind::kAdvancePc:
      text += FormatText("pc(0x%x) adr(0x%X) ", op.operand, regs_.address);
      break;
    case LineOpKind::kAdvanceLine:
      text += FormatText("op(%d) line(%d) ", op.signed_operand, regs_.line);
      break;
    case LineOpKind::kSetFile:
    case LineOpKind::kSetColumn:
    case LineOpKind::kSetIsa:
      text += FormatText("op(0x%X) ", op.operand);
      break;
    case LineOpKind::kFixedAdvancePc:
      text += FormatText("fix(0x%x) adr(0x%X) ", op.operand, regs_.address);
      break;
    case LineOpKind::kConstAddPc:
    case LineOpKind::kSpecial:
      text += FormatText("dl(%d) line(%d) da(0x%X) adr(0x%X) ", last_step_.line_delta, regs_.line,
                         static_cast<std::uint32_t>(last_step_.address_delta), regs_.address);
      break;
    case LineOpKind::kNothing:
      break;
  }
  out_.run.TraceFormat(&out_.file, "/ %s\n", text.c_str());
}

void LineProgramRun::AppendExtendedTrace(const LineOp& op, std::string& text) const {
  text += FormatText("length(0x%X) ", op.operand);
  text += LineSubOpLabel(op.sub_opcode);
  // Byte 0 is the sub-opcode, already given by its label, so a length of 3 prints two bytes.
  for (std::uint32_t i = 1; i < op.operand && text.size() < kTraceTextLimit; ++i) {
    text += FormatText("sub(0x%X) ", static_cast<unsigned>(reader_.U8(op.sub_start + i)));
  }
}

}  // namespace

std::size_t RunLineProgram(const ByteReader& reader, const LineProgramSettings& settings,
                           LineProgramOutput out, std::size_t start, std::size_t end) {
  // Each run starts with fresh registers, so no address or line carries over from one unit to the
  // next. `settings.special_steps` is dereferenced for special opcodes and must already be
  // prepared for this unit's header.
  return LineProgramRun(reader, settings, out).Run(start, end);
}

std::size_t LineProgramStop(const ByteReader& reader, const LineProgramSettings& settings,
                            std::size_t start, std::size_t end) {
  // Uses only the version and the address size of `settings`, so special_steps may stay null here.
  // The kinds must come from the same version as in the run, since they decide which opcodes have
  // operands to step over.
  std::size_t pos = start;
  while (pos < end) pos = DecodeLineOp(reader, pos, settings.dwarf_version, settings.address_size).next;
  return pos;
}

}  // namespace quenmar::dwarf
