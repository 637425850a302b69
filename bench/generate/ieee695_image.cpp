/*
 * Builds an IEEE-695 image in memory, front to back, in one growing byte buffer. BuildIeee695
 * writes the header and a table of eight offsets, fills in the one for the debug part, and then
 * lets a ModuleWriter append each module in turn. A module emits its types first, and its later
 * blocks refer to them by fixed type numbers. All modules share one writer and one random source,
 * so their order affects the bytes; the random numbers are drawn only for line entries. The
 * counter for name numbers starts afresh in each module.
 */
#include "generate/ieee695_image.h"

#include <array>
#include <string>

#include "generate/gen_bytes.h"

namespace quenmar::generate {
namespace {

constexpr std::uint8_t kMb = 0xE0, kAd = 0xEC, kNn = 0xF0, kTy = 0xF2, kBe = 0xF9, kMe = 0xE1;
constexpr std::uint32_t kAsw = 0xE2D7, kAsn = 0xE2CE, kAtn = 0xF1CE;
constexpr std::uint32_t kBb1 = 0xF801, kBb3 = 0xF803, kBb4 = 0xF804, kBb5 = 0xF805,
                        kBb6 = 0xF806, kBb10 = 0xF80A, kBb11 = 0xF80B;
constexpr std::uint32_t kModuleSpan = 0x10000;
constexpr std::uint32_t kCodeBase = 0x0F0000;

// The IEEE-695 encodings (all numbers big-endian).
class IeeeWriter {
 public:
  IeeeWriter& Byte(std::uint32_t b) { out_.U8(b); return *this; }
  // A code above 0xFF takes two bytes, high byte first: 0xE2CE gives E2 CE, while 0xF0 gives just
  // F0.
  IeeeWriter& Code(std::uint32_t code) {
    if (code > 0xFF) out_.U8(code >> 8);
    out_.U8(code);
    return *this;
  }
  // Values up to 0x7F are their own byte; larger ones get a prefix of 0x80 plus the byte count,
  // then the bytes. So 0x80 becomes 81 80 and 0x10000 becomes 83 01 00 00. The limit of 4 on the
  // width also prevents a shift by 32 bits, which is undefined.
  IeeeWriter& Number(std::uint32_t v) {
    if (v <= 0x7F) return Byte(v);
    int width = 1;
    while (width < 4 && (v >> (8 * width)) != 0) ++width;
    Byte(0x80 + width);
    for (int i = width - 1; i >= 0; --i) Byte((v >> (8 * i)) & 0xFF);
    return *this;
  }
  // Takes five bytes whatever the value, so a zero can be written first and overwritten later
  // without moving anything.
  IeeeWriter& Number4(std::uint32_t v) { Byte(0x84); out_.BE32(v); return *this; }
  // The length is a single byte even after the 0xDE prefix, so a name may have at most 255
  // characters.
  IeeeWriter& Name(const std::string& text) {
    if (text.size() <= 0x7F) {
      Byte(static_cast<std::uint32_t>(text.size()));
    } else {
      Byte(0xDE).Byte(static_cast<std::uint32_t>(text.size()));
    }
    out_.Raw(text);
    return *this;
  }
  IeeeWriter& Block(std::uint32_t code, const std::string& name) {
    return Code(code).Number(0).Name(name);
  }
  // A constant time stamp, because reading the clock would make the output differ between runs.
  IeeeWriter& Date() { return Number(2024).Number(5).Number(17).Number(9).Number(30).Number(0); }
  ByteSink& sink() { return out_; }

 private:
  ByteSink out_{true};
};

class ModuleWriter {
 public:
  ModuleWriter(const IeeeShape& shape, std::uint32_t index, Rng& rng, IeeeWriter& out)
      : shape_(shape), index_(index), rng_(rng), out_(out),
        base_(kCodeBase + index * kModuleSpan) {}

  void Write() {
    const std::string unit = "C:\\work\\src\\mod" + std::to_string(index_) + ".c";
    WriteTypes(unit);
    WriteModule(unit);
    WriteCompiler(unit);
    WriteLines(unit);
  }

 private:
  void TypeName(std::uint32_t nn, const std::string& name) {
    out_.Code(kNn).Number(nn).Name(name);
  }
  void Type(std::uint32_t ty, std::uint32_t nn, char letter) {
    out_.Code(kTy).Number(ty).Byte(0xCE).Number(nn).Byte(static_cast<std::uint8_t>(letter));
  }
  void Member(const std::string& name, std::uint32_t type, std::uint32_t value) {
    out_.Name(name).Number(type).Number(value);
  }

  // Types of the module: a list node that points to itself, a union, an
  // enumeration, bit fields, arrays, a function type and a large structure.
  void WriteTypes(const std::string& unit) {
    out_.Block(kBb1, unit);
    // Name and type entries are paired by this number: TypeName uses it, then Type uses it again
    // and advances it. The eleven types take 0x20 to 0x2A, below the 0x400 where the numbers of
    // variables and lines start.
    std::uint32_t nn = 0x20;
    TypeName(nn, "Point");
    Type(kPoint, nn++, 'S');
    out_.Number(4);
    Member("x", 16, 0);
    Member("y", 16, 2);
    TypeName(nn, "");
    Type(kNodePtr, nn++, 'O');
    // Refers to the node type before it is written, which works because type numbers are constants
    // and not handed out in order.
    out_.Number(kNode);
    TypeName(nn, "");
    Type(kBytes, nn++, 'Z');
    out_.Number(3).Number(15);
    TypeName(nn, "Node");
    Type(kNode, nn++, 'S');
    // The last member starts at 8 and is 16 bytes long, which gives 24; keep this in step with the
    // offsets below.
    out_.Number(24);
    Member("key", 16, 0);
    Member("next", kNodePtr, 2);
    Member("pos", kPoint, 4);
    Member("data", kBytes, 8);
    TypeName(nn, "Value");
    Type(kValue, nn++, 'U');
    out_.Number(16);
    Member("i", 16, 0);
    Member("b", kBytes, 0);
    TypeName(nn, "State");
    Type(kState, nn++, 'N');
    for (std::uint32_t e = 0; e < 5; ++e) out_.Name("ST_" + std::to_string(e)).Number(e);
    TypeName(nn, "");
    Type(kBits, nn++, 'g');
    out_.Byte(0).Number(3).Number(18);
    // The two tables run in parallel: each size belongs to the type at the same place, so change
    // them together. One round of eight members is 47 bytes.
    const std::array<std::uint32_t, 8> cycle{16, 18, kPoint, kBytes, 3, kBits, 20, kValue};
    const std::array<std::uint32_t, 8> sizes{2, 2, 4, 16, 1, 2, 4, 16};
    TypeName(nn, "Big");
    Type(kBig, nn++, 'S');
    std::uint32_t size = 0;
    // The total comes before the members in the output, so it is summed in a pass of its own. The
    // default 24 members are three rounds, or 141 bytes.
    for (std::uint32_t m = 0; m < shape_.struct_members; ++m) size += sizes[m % sizes.size()];
    out_.Number(size);
    std::uint32_t offset = 0;
    for (std::uint32_t m = 0; m < shape_.struct_members; ++m) {
      const std::uint32_t type = cycle[m % cycle.size()];
      // A bit field's position is counted in bits, the others' in bytes. The first one, f5, is at
      // byte 25 and gets 25 * 8 + 5 = 205.
      Member("f" + std::to_string(m), type, type == kBits ? offset * 8 + 5 : offset);
      offset += sizes[m % sizes.size()];
    }
    TypeName(nn, "BigT");
    Type(kBigT, nn++, 'T');
    out_.Number(kBig);
    TypeName(nn, "");
    Type(kFunc, nn++, 'x');
    out_.Byte(0).Byte(0).Byte(0).Number(16).Number(2).Number(16).Number(kNodePtr).Byte(0);
    TypeName(nn, "");
    Type(kBigArray, nn++, 'Z');
    out_.Number(kBig).Number(3);
    out_.Code(kBe);
  }

  std::uint32_t NextNn() { return nn_++; }

  // Leaves the entry open: the caller must at once append what the attribute calls for, a number
  // for 1 and 2 or an ASN record for 3 and 8. That record needs the same name number, hence
  // last_nn_.
  void Variable(const std::string& name, std::uint32_t type, std::uint8_t attribute) {
    const std::uint32_t nn = NextNn();
    out_.Code(kNn).Number(nn).Name(name).Code(kAtn).Number(nn).Number(type).Byte(attribute);
    last_nn_ = nn;
  }
  std::uint32_t VariableType(std::uint32_t i) const {
    const std::array<std::uint32_t, 8> types{16, kNodePtr, kBig, 20, kBigT, kValue, kBytes, kState};
    return types[i % types.size()];
  }

  void Locals(std::uint32_t salt) {
    for (std::uint32_t v = 0; v < shape_.locals; ++v) {
      const std::string name = "v" + std::to_string(v);
      // The salt shifts the cycle of the three storage kinds, so neighbouring functions and
      // nesting levels start with different ones. With salt 4, v0 takes case 1.
      switch ((v + salt) % 3) {
        case 0:
          Variable(name, VariableType(v + salt), 1);
          // Negative offsets go out as 32-bit two's complement: v0 has -2, written as 84 FF FF FF
          // FE.
          out_.Number(static_cast<std::uint32_t>(-2 * static_cast<std::int32_t>(v + 1)));
          break;
        case 1:
          Variable(name, 16, 2);
          out_.Number(1 + (v + salt) % 23);
          break;
        default:
          Variable(name, VariableType(v), 3);
          // The address depends on module and variable number alone: v2 in module 3 is at 0x8308
          // at whatever level it appears.
          out_.Code(kAsn).Number(last_nn_).Number(0x8000 + index_ * 0x100 + v * 4);
          break;
      }
    }
  }

  void LocalBlock(std::uint32_t level, std::uint32_t start, std::uint32_t end) {
    out_.Block(kBb6, level % 2 == 0 ? "" : "blk" + std::to_string(level)).Number(0).Number(kFunc)
        .Number(start);
    Locals(level);
    // The inner block is written before this one's end code, which is what nests it. Its range
    // shrinks by 2 at both ends: 0x100 to 0x200 contains 0x102 to 0x1FE.
    if (level + 1 < shape_.depth) LocalBlock(level + 1, start + 2, end - 2);
    out_.Code(kBe).Number(end);
  }

  void WriteModule(const std::string& unit) {
    out_.Block(kBb3, unit);
    for (std::uint32_t g = 0; g < shape_.globals; ++g) {
      const bool global = g % 2 == 0;
      Variable((global ? "_g" : "_s") + std::to_string(g) + "_" + std::to_string(index_),
               VariableType(g), global ? 8 : 3);
      out_.Code(kAsn).Number(last_nn_).Number(0x4000 + index_ * 0x100 + g * 8);
    }
    // The extra share leaves room after the last function and avoids a division by zero when there
    // are none. Ten functions get 5957 bytes each, and the last ends at offset 59568 of 65536.
    const std::uint32_t fspan = kModuleSpan / (shape_.functions + 1);
    for (std::uint32_t f = 0; f < shape_.functions; ++f) {
      const std::uint32_t start = base_ + f * fspan, end = start + fspan - 2;
      out_.Block(kBb4, "_func" + std::to_string(index_) + "_" + std::to_string(f)).Number(8)
          .Number(kFunc).Number(start);
      Locals(f);
      if (shape_.depth > 0) LocalBlock(0, start + 4, end - 4);
      out_.Code(kBe).Number(end);
    }
    out_.Code(kBe);
  }

  void WriteCompiler(const std::string& unit) {
    out_.Block(kBb10, unit).Byte(0).Number(2).Name("NC30 COMPILER").Date();
    const std::uint32_t nn = NextNn();
    out_.Code(kNn).Number(nn).Name("");
    out_.Code(kAtn).Number(nn).Byte(0).Byte(0x40).Byte(0x32).Byte(4);
    out_.Code(kAsn).Number(nn).Number(1);
    out_.Code(kAsn).Number(nn).Byte(7);
    out_.Code(kAsn).Number(nn).Byte(3);
    out_.Code(kAtn).Number(nn).Byte(0).Byte(0x41).Name("V.5.43 Release 00");
    out_.Block(kBb11, "").Number(1).Number(1).Number(base_).Byte(0x90).Number(kModuleSpan);
    // This end code, with its number, closes the BB11 block; the plain one after it closes BB10.
    out_.Code(kBe).Number(0);
    out_.Code(kBe);
  }

  void Line(std::uint32_t line, std::uint32_t address) {
    // Only the written number is cut to 16 bits, the counter runs on. After 0xFFFF the numbers
    // start over at 0, so they can repeat in a module with very many lines.
    const std::uint32_t nn = NextNn() & 0xFFFF;
    out_.Code(kNn).Number(nn).Byte(0);
    out_.Code(kAtn).Number(nn).Byte(0).Byte(7).Number(line).Byte(0);
    out_.Code(kAsn).Number(nn).Number(address);
  }

  // Line entries in one outermost block, with a nested block for an
  // included file now and then.
  void WriteLines(const std::string& unit) {
    out_.Block(kBb5, unit).Date();
    std::uint32_t line = 1, address = base_;
    for (std::uint32_t row = 0; row < shape_.rows; ++row) {
      // About one row in 200 is preceded by the included block. It starts at the current address
      // but leaves `line` and `address` alone, so the outer sequence carries on undisturbed.
      if (rng_.Below(200) == 0) {
        out_.Block(kBb5, "C:\\work\\inc\\common.h").Date();
        for (std::uint32_t i = 0; i < 4; ++i) Line(10 + i, address + i * 2);
        out_.Code(kBe);
      }
      line += 1 + rng_.Below(3);
      if (line > 99990) line = 1 + rng_.Below(100);
      // The step is at least 1, so addresses in the outer block strictly increase even where the
      // line number starts over.
      address += 1 + rng_.Below(6);
      Line(line, address);
    }
    out_.Code(kBe);
  }

  // Numbers from 0x100 up are defined by WriteTypes; smaller ones such as 16 or 18 are used
  // without a definition.
  static constexpr std::uint32_t kPoint = 0x100, kNodePtr = 0x101, kBytes = 0x102, kNode = 0x103,
                                 kValue = 0x104, kState = 0x105, kBits = 0x106, kBig = 0x107,
                                 kBigT = 0x108, kFunc = 0x109, kBigArray = 0x10A;

  const IeeeShape& shape_;
  std::uint32_t index_;
  Rng& rng_;
  IeeeWriter& out_;
  std::uint32_t base_;
  std::uint32_t nn_ = 0x400;
  std::uint32_t last_nn_ = 0;
};

}  // namespace

std::vector<std::uint8_t> BuildIeee695(const IeeeShape& shape) {
  IeeeWriter out;
  out.Code(kMb).Name("M16C").Name("generated");
  out.Code(kAd).Byte(8).Byte(3).Byte(0xCC);
  const std::size_t asw_at = out.sink().size();
  // Each entry is 8 bytes, thanks to the fixed-width number, so entry i starts at asw_at + 8 * i.
  for (std::uint32_t i = 0; i < 8; ++i) out.Code(kAsw).Byte(i).Number4(0);
  // Must be taken right after the table and before the first module, as this is where the debug
  // part begins.
  const auto debug_part = static_cast<std::uint32_t>(out.sink().size());
  // ASW4 (DbgOff): code (2), index (1), 0x84, then the four bytes.
  auto& bytes = out.sink().bytes();
  for (int i = 0; i < 4; ++i)
    bytes[asw_at + 4 * 8 + 4 + i] = static_cast<std::uint8_t>(debug_part >> (24 - 8 * i));
  Rng rng(shape.seed);
  for (std::uint32_t m = 0; m < shape.modules; ++m) ModuleWriter(shape, m, rng, out).Write();
  out.Code(kMe);
  // bytes() returns a reference, so without the move the whole image would be copied.
  return std::move(out.sink().bytes());
}

}  // namespace quenmar::generate
