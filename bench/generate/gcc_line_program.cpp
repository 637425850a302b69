/*
 * Encodes a unit's line table as DWARF line-number opcodes. WriteGccLineProgram reserves the
 * length field, writes the header with its directory and file tables, adds one sequence per
 * function, and patches the length last. FunctionRows picks row kinds at random while tracking the
 * current line, file and remaining instruction steps, so that each delta it encodes starts from
 * the state a reader has reached.
 */
#include "generate/gcc_line_program.h"

#include <array>

namespace quenmar::generate {
namespace {

constexpr std::int32_t kLineBase = -5;
constexpr std::uint32_t kLineRange = 14;
constexpr std::uint8_t kOpcodeBase = 13;
constexpr std::array<const char*, 3> kHeaders{"common.h", "device.h", "node.h"};

enum LineOp : std::uint8_t {
  kCopy = 1, kAdvancePc = 2, kAdvanceLine = 3, kSetFile = 4, kSetColumn = 5, kNegateStmt = 6,
  kConstAddPc = 8,
};
enum LineExtendedOp : std::uint8_t { kEndSequence = 1, kSetAddress = 2, kSetDiscriminator = 4 };
enum LineContent : std::uint8_t { kLnctPath = 1, kLnctDirectoryIndex = 2 };

// One operand count for each standard opcode from 1 to 12, so there must be kOpcodeBase - 1
// entries.
void WriteOpcodeLengths(ByteSink& line) {
  for (std::uint8_t length : {0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1}) line.U8(length);
}

// Directories 1 and 2 are "src" and "include"; the file table lists the
// source in 1 and the headers in 2.
void WriteTablesV3V4(const GccLineUnit& unit, ByteSink& line) {
  line.CString("src").CString("include").U8(0);
  line.CString(unit.source).ULEB(1).ULEB(0).ULEB(0);
  for (const char* header : kHeaders) line.CString(header).ULEB(2).ULEB(0).ULEB(0);
  line.U8(0);
}

// Each table starts by describing its columns. Directory 0 is the compilation directory, so "src"
// and "include" keep indexes 1 and 2 as in the older tables; the source is written twice so that
// file 1 names it as well as file 0.
void WriteTablesV5(const GccLineUnit& unit, ByteSink& line, StringPool& line_str) {
  line.U8(1).ULEB(kLnctPath).ULEB(kLineStrp);
  line.ULEB(3);
  for (const std::string& dir : {unit.comp_dir, std::string("src"), std::string("include")})
    line.U32(line_str.OffsetOf(dir));
  line.U8(2).ULEB(kLnctPath).ULEB(kLineStrp).ULEB(kLnctDirectoryIndex).ULEB(kUdata);
  line.ULEB(2 + static_cast<std::uint32_t>(kHeaders.size()));
  for (int copy = 0; copy < 2; ++copy) line.U32(line_str.OffsetOf(unit.source)).ULEB(1);
  for (const char* header : kHeaders) line.U32(line_str.OffsetOf(header)).ULEB(2);
}

void WriteHeader(const GccLineUnit& unit, ByteSink& line, StringPool& line_str) {
  line.U16(static_cast<std::uint32_t>(unit.version));
  if (unit.version >= 5) line.U8(4).U8(0);  // address size, segment selector size
  const std::size_t length_at = line.size();
  line.U32(0);
  line.U8(unit.min_inst);
  if (unit.version >= 4) line.U8(1);  // maximum operations per instruction
  line.U8(1).U8(static_cast<std::uint8_t>(kLineBase)).U8(kLineRange).U8(kOpcodeBase);
  WriteOpcodeLengths(line);
  if (unit.version >= 5) {
    WriteTablesV5(unit, line, line_str);
  } else {
    WriteTablesV3V4(unit, line);
  }
  // The header length counts the bytes after its own 4-byte field; a reader finds the first opcode
  // by it.
  line.Patch32(length_at, static_cast<std::uint32_t>(line.size() - length_at - 4));
}

// The rows of one function: its own sequence from its first byte, the
// address never leaving the function.
class FunctionRows {
 public:
  FunctionRows(const GccLineUnit& unit, Rng& rng, ByteSink& line)
      : unit_(unit), rng_(rng), line_(line) {}

  void Write(std::uint32_t low, std::uint32_t rows) {
    // Counted in instruction steps, one short of the span: 1364 bytes on SH give 1364 / 2 - 1 =
    // 681 steps. The final advance uses up what is left, so the sequence ends at byte 1362, the
    // same end the function's DW_AT_high_pc gives.
    const std::uint32_t steps_left = unit_.function_span / unit_.min_inst - 1;
    line_.U8(0).ULEB(5).U8(kSetAddress).U32(low);
    steps_left_ = steps_left;
    line_number_ = 1 + static_cast<std::int32_t>(rng_.Below(unit_.line_span));
    line_.U8(kAdvanceLine).SLEB(line_number_ - 1).U8(kSetColumn).ULEB(1 + rng_.Below(30)).U8(kCopy);
    for (std::uint32_t row = 1; row < rows; ++row) Row();
    line_.U8(kAdvancePc).ULEB(steps_left_).U8(0).ULEB(1).U8(kEndSequence);
  }

 private:
  // A request beyond the steps left yields 0, so the row stays at the current address instead of
  // running past the function.
  std::uint32_t Steps(std::uint32_t wanted) {
    const std::uint32_t steps = wanted <= steps_left_ ? wanted : 0;
    steps_left_ -= steps;
    return steps;
  }
  std::int32_t LineDelta() {
    std::int32_t delta = static_cast<std::int32_t>(rng_.Below(8)) - 1;  // -1..6
    const auto last = static_cast<std::int32_t>(unit_.line_span);
    if (line_number_ + delta < 1 || line_number_ + delta > last) delta = 0;
    line_number_ += delta;
    return delta;
  }
  // One opcode byte moves both line and address and adds a row: delta 2 with 3 steps gives 13 + 7
  // + 14 * 3 = 62. The largest pair used here, 6 and 4, gives 80, well within a byte.
  void Special(std::uint32_t steps) {
    const std::int32_t delta = LineDelta();
    line_.U8(kOpcodeBase + static_cast<std::uint32_t>(delta - kLineBase) + kLineRange * steps);
  }

  void Row() {
    const std::uint32_t pick = rng_.Below(100);
    if (pick < 60) {
      Special(Steps(1 + rng_.Below(4)));
    } else if (pick < 75) {
      line_.U8(kSetColumn).ULEB(1 + rng_.Below(60));
      Special(Steps(rng_.Below(3)));
    } else if (pick < 83) {
      const auto target = static_cast<std::int32_t>(1 + rng_.Below(unit_.line_span));
      line_.U8(kAdvanceLine).SLEB(target - line_number_);
      line_.U8(kAdvancePc).ULEB(Steps(1 + rng_.Below(40))).U8(kCopy);
      line_number_ = target;
    } else if (pick < 88) {
      // The opcode has a fixed advance of 17 steps, so it is left out when fewer remain.
      if (steps_left_ >= 17) {
        line_.U8(kConstAddPc);
        steps_left_ -= 17;  // (255 - opcode_base) / line_range
      }
      Special(Steps(1));
    } else if (pick < 92) {
      line_.U8(kNegateStmt);  // one row off the statement boundaries, then back
      Special(Steps(1));
      line_.U8(kNegateStmt);
    } else if (pick < 95) {
      line_.U8(0).ULEB(2).U8(kSetDiscriminator).ULEB(1 + rng_.Below(4));
      Special(Steps(1));
    } else {
      file_ = file_ == 1 ? 2 + rng_.Below(3) : 1;
      line_.U8(kSetFile).ULEB(file_);
      Special(Steps(1));
    }
  }

  const GccLineUnit& unit_;
  Rng& rng_;
  ByteSink& line_;
  std::uint32_t steps_left_ = 0, file_ = 1;
  std::int32_t line_number_ = 1;
};

}  // namespace

std::uint32_t WriteGccLineProgram(const GccLineUnit& unit, Rng& rng, ByteSink& line,
                                  StringPool& line_str) {
  const auto start = static_cast<std::uint32_t>(line.size());
  line.U32(0);
  WriteHeader(unit, line, line_str);
  // The added one makes up for rounding down: 2000 rows over 12 functions give 167 each, 2004 in
  // all. `functions` must not be zero.
  const std::uint32_t per_function = unit.rows / unit.functions + 1;
  for (std::uint32_t f = 0; f < unit.functions; ++f) {
    // A new object each time, because end_sequence puts the reader's line and file registers back
    // to 1.
    FunctionRows(unit, rng, line).Write(unit.low + f * unit.function_span, per_function);
  }
  line.Patch32(start, static_cast<std::uint32_t>(line.size() - start - 4));
  return start;
}

}  // namespace quenmar::generate
