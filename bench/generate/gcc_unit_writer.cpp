/*
 * Writes one compile unit: its line program, its tree of debugging entries, its abbreviation table
 * and, when indexed, its string-offset and address tables. Write fixes the order. Types come
 * before variables and functions, which refer to them by the offsets that Emit returned, counted
 * from the unit's start. Open and Close bracket an entry's children and must pair up. The output
 * sections and the generator are shared with the other units, while abbreviations, indexes and
 * type offsets belong to this one.
 */
#include "generate/gcc_unit_writer.h"

#include <algorithm>
#include <array>

#include "generate/dwarf_codes.h"
#include "generate/gcc_line_program.h"

namespace quenmar::generate {
namespace {

constexpr std::uint8_t kLangC99 = 0x0c, kLangC11 = 0x1d;
constexpr std::uint8_t kUtCompile = 1;

std::string Num(std::uint32_t n) {
  std::string s = std::to_string(n);
  return std::string(s.size() < 5 ? 5 - s.size() : 0, '0') + s;
}

}  // namespace

GccUnitWriter::GccUnitWriter(const ElfShape& shape, std::uint32_t index, Rng& rng,
                             GccDebugSections& out)
    : shape_(shape), index_(index), rng_(rng), out_(out), big_(!shape.rx),
      version_(shape.dialect == Dialect::kGcc5 ? 5 : 4) {
  // At least 8 bytes per row and 64 per function, rounded up to 4096: 2000 rows and 12 functions
  // need 16000 and get 16384. Each function's share is then 1365, cut to 1364 to stay a multiple
  // of 4. The shape alone decides the span, so units stand side by side without overlapping.
  span_ = ((std::max(shape.rows * 8, shape.functions * 64) + 0xFFF) / 0x1000) * 0x1000;
  function_span_ = (span_ / shape.functions) & ~3u;
  low_ = kCodeBase + index * span_;
  data_ = kDataBase + index * kDataPerUnit;
}

void GccUnitWriter::Write() {
  const auto abbrev_offset = static_cast<std::uint32_t>(out_.abbrev.size());
  const std::string source = "mod" + Num(index_) + ".c";
  // Older GNU as writes a version 3 line header under DWARF 4 units.
  const int line_version = version_ >= 5 ? 5 : (index_ % 4 == 3 ? 3 : 4);
  const GccLineUnit line{line_version, source, "/home/build/proj", low_, function_span_,
                         shape_.functions, shape_.rows, shape_.line_span,
                         static_cast<std::uint8_t>(shape_.rx ? 1 : 2)};
  // Goes first because the unit entry needs the program's offset for DW_AT_stmt_list.
  const std::uint32_t stmt_list = WriteGccLineProgram(line, rng_, out_.line, out_.line_str);

  unit_start_ = out_.info.size();
  out_.info.U32(0).U16(static_cast<std::uint32_t>(version_));
  // DWARF 5 adds a unit type and puts the address size before the abbreviation offset.
  if (version_ >= 5) {
    out_.info.U8(kUtCompile).U8(4).U32(abbrev_offset);
  } else {
    out_.info.U32(abbrev_offset).U8(4);
  }
  WriteUnitEntry(stmt_list);
  WriteBaseTypes();
  WriteDerivedTypes();
  WriteEnum();
  WriteUnion();
  WriteBits();
  WriteNode();
  WriteDevice();
  WriteRecord();
  WriteHandler();
  WriteVariables();
  for (std::uint32_t f = 0; f < shape_.functions; ++f) WriteFunction(f);
  Entry label = New(kTagLabel);
  Name(label, "L_mod" + Num(index_));
  Decl(label, 1);
  LowPc(label, low_ + span_ - 4);
  Emit(label);
  Close();
  out_.info.Patch32(unit_start_, static_cast<std::uint32_t>(out_.info.size() - unit_start_ - 4));
  // Codes are looked up as entries are emitted, so the table can be written only now. It lands at
  // the abbrev_offset taken at the start, as nothing else has gone into .debug_abbrev since.
  abbrevs_.WriteTo(out_.abbrev);
  if (shape_.indexed) WriteIndexTables();
}

void GccUnitWriter::WriteUnitEntry(std::uint32_t stmt_list) {
  const std::string options = shape_.rx ? "-mcpu=rx600 -mlittle-endian-data" : "-m2a -mb";
  const std::string dwarf = version_ >= 5 ? " -gdwarf-5" : " -gdwarf-4";
  const std::string name = "src/mod" + Num(index_) + ".c", dir = "/home/build/proj";
  Entry unit = New(kTagCu, true);
  Str(unit, kAtProducer, "GNU C17 12.2.0 " + options + dwarf + " -O0");
  unit.Data1(kAtLanguage, version_ >= 5 ? kLangC11 : kLangC99);
  if (shape_.indexed) {
    // The unit's tables follow its entries; nothing else is appended before.
    Str(unit, kAtName, name);
    Str(unit, kAtCompDir, dir);
    // Both bases point past the 8-byte headers that WriteIndexTables will append at the sections'
    // present ends, so the first unit has 8 for each.
    unit.SecOffset(kAtStrOffsetsBase, static_cast<std::uint32_t>(out_.str_offsets.size() + 8))
        .SecOffset(kAtAddrBase, static_cast<std::uint32_t>(out_.addr.size() + 8));
  } else if (version_ >= 5) {
    unit.LineStrp(kAtName, out_.line_str.OffsetOf(name))
        .LineStrp(kAtCompDir, out_.line_str.OffsetOf(dir));
  } else {
    unit.Strp(kAtName, out_.str.OffsetOf(name)).String(kAtCompDir, dir);
  }
  LowPc(unit, low_);
  unit.Data4(kAtHighPc, span_).SecOffset(kAtStmtList, stmt_list);
  Open(unit, false);
}

// Returns the entry's offset from the unit's start, the value that DW_FORM_ref4 references hold.
// Each call overwrites values_at_, so a position wanted for later patching has to be taken before
// the next Emit.
std::uint32_t GccUnitWriter::Emit(const Entry& entry) {
  const auto offset = static_cast<std::uint32_t>(out_.info.size() - unit_start_);
  out_.info.ULEB(abbrevs_.CodeOf(entry.shape()));
  values_at_ = out_.info.size();
  out_.info.Append(entry.values().bytes());
  return offset;
}

// GCC gives an entry with children a DW_AT_sibling, patched here once its
// children are closed.
std::uint32_t GccUnitWriter::Open(Entry entry, bool sibling) {
  if (sibling) entry.Ref4(kAtSibling, 0);
  const std::uint32_t offset = Emit(entry);
  open_siblings_.push_back(sibling ? RefAt(entry) : 0);
  return offset;
}

// The zero byte ends the list of children, and the sibling reference points just past it, so it
// must be written first. The stack lets entries nest, as a block does in a function. A 0 on it
// marks an entry without a sibling; no real position is 0, since the unit header comes before the
// entries.
void GccUnitWriter::Close() {
  out_.info.U8(0);
  const std::size_t at = open_siblings_.back();
  open_siblings_.pop_back();
  if (at != 0) PatchRef(at, static_cast<std::uint32_t>(out_.info.size() - unit_start_));
}

// GCC keeps a name inline when a .debug_str offset would not be shorter.
void GccUnitWriter::Name(Entry& entry, const std::string& text) {
  // Three characters and the terminator take the same 4 bytes as an offset, so "key" stays inline
  // while "node" goes through Str.
  if (text.size() <= 3) {
    entry.String(kAtName, text);
  } else {
    Str(entry, kAtName, text);
  }
}

void GccUnitWriter::Str(Entry& entry, std::uint16_t attr, const std::string& text) {
  if (shape_.indexed) {
    entry.Strx(attr, StringIndex(text));
  } else {
    entry.Strp(attr, out_.str.OffsetOf(text));
  }
}

void GccUnitWriter::LowPc(Entry& entry, std::uint32_t address) {
  if (shape_.indexed) {
    entry.Addrx(kAtLowPc, AddressIndex(address));
  } else {
    entry.Addr(kAtLowPc, address);
  }
}

// The index is the string's place in string_offsets_. Growing the list only for a new offset keeps
// map and list in step: the first string gets 0, the next 1, and the first again 0.
std::uint32_t GccUnitWriter::StringIndex(const std::string& text) {
  const std::uint32_t offset = out_.str.OffsetOf(text);
  const auto [it, added] =
      string_index_.try_emplace(offset, static_cast<std::uint32_t>(string_offsets_.size()));
  if (added) string_offsets_.push_back(offset);
  return it->second;
}

std::uint32_t GccUnitWriter::AddressIndex(std::uint32_t address) {
  const auto [it, added] =
      address_index_.try_emplace(address, static_cast<std::uint32_t>(addresses_.size()));
  if (added) addresses_.push_back(address);
  return it->second;
}

// The unit's contributions: a header (length, version 5, padding or the
// address and segment selector sizes) and then the entries.
void GccUnitWriter::WriteIndexTables() {
  out_.str_offsets.U32(4 + 4 * static_cast<std::uint32_t>(string_offsets_.size())).U16(5).U16(0);
  for (std::uint32_t offset : string_offsets_) out_.str_offsets.U32(offset);
  out_.addr.U32(4 + 4 * static_cast<std::uint32_t>(addresses_.size())).U16(5).U8(4).U8(0);
  for (std::uint32_t address : addresses_) out_.addr.U32(address);
}

void GccUnitWriter::Decl(Entry& entry, std::uint32_t file) {
  if (version_ >= 5) {
    // An implicit constant lives in the abbreviation, not the entry, so entries that differ only
    // in file need separate abbreviations.
    entry.Implicit(kAtDeclFile, static_cast<std::int32_t>(file));
  } else {
    entry.Data1(kAtDeclFile, file);
  }
  // Two draws per call, so an added or moved Decl call shifts the random values that follow it.
  entry.Constant(kAtDeclLine, 1 + rng_.Below(shape_.line_span));
  entry.Constant(kAtDeclColumn, 1 + rng_.Below(shape_.column_span));
}

std::vector<std::uint8_t> GccUnitWriter::AddrExpr(std::uint32_t address) {
  ByteSink b(big_);
  if (shape_.indexed) {
    b.U8(kOpAddrx).ULEB(AddressIndex(address));
  } else {
    b.U8(kOpAddr).U32(address);
  }
  return b.bytes();
}

std::vector<std::uint8_t> GccUnitWriter::FbregExpr(std::int32_t offset) const {
  ByteSink b(big_);
  b.U8(kOpFbreg).SLEB(offset);
  return b.bytes();
}

std::uint32_t GccUnitWriter::GlobalType(std::uint32_t g) const {
  const std::array<std::uint32_t, 10> types{t_int_, t_matrix_, t_device_, t_node_ptr_, t_nodes_,
                                            t_state_, t_cstr_, t_rec_, t_value_, t_u32_};
  return types[g % types.size()];
}

// Every fourth global is declared in a header and defined here: a
// declaration and a definition pointing at it with DW_AT_specification.
void GccUnitWriter::WriteVariables() {
  std::uint32_t address = data_;
  for (std::uint32_t g = 0; g < shape_.globals; ++g, address += 64) {
    const std::string name = "g_" + std::to_string(g) + "_" + Num(index_);
    Entry var = New(kTagVariable);
    // Globals 1, 5, 9 and so on. The declaration is emitted first, as its offset is what the
    // definition stores; name and type stand only in the declaration.
    if (g % 4 == 1) {
      Entry declaration = New(kTagVariable);
      Name(declaration, name);
      Decl(declaration, 2);
      declaration.Ref4(kAtType, GlobalType(g)).Flag(kAtExternal).Flag(kAtDeclaration);
      var.Ref4(kAtSpecification, Emit(declaration));
      Decl(var, 1);
    } else {
      Name(var, name);
      Decl(var, 1);
      var.Ref4(kAtType, GlobalType(g)).Flag(kAtExternal);
    }
    Emit(var.Exprloc(kAtLocation, AddrExpr(address)));
    out_.symbols.push_back({name, address, 4, 0x11, 2});
  }
  for (std::uint32_t s = 0; s < shape_.statics; ++s, address += 64) {
    Entry var = New(kTagVariable);
    Name(var, "s_" + std::to_string(s));
    Decl(var, 1);
    Emit(var.Ref4(kAtType, GlobalType(s + 3)).Exprloc(kAtLocation, AddrExpr(address)));
  }
  Entry handler = New(kTagVariable);
  Name(handler, "on_event");
  Decl(handler, 1);
  Emit(handler.Ref4(kAtType, t_handler_).Exprloc(kAtLocation, AddrExpr(address)));
  // Declares g_0 to g_2 of the next unit, with the last unit wrapping round to unit 0.
  // GlobalType(d) picks the same kind of type that the definitions there use.
  for (std::uint32_t d = 0; d < 3; ++d) {
    Entry declaration = New(kTagVariable);
    Name(declaration, "g_" + std::to_string(d) + "_" + Num((index_ + 1) % shape_.units));
    Decl(declaration, 2);
    Emit(declaration.Ref4(kAtType, GlobalType(d)).Flag(kAtExternal).Flag(kAtDeclaration));
  }
}

void GccUnitWriter::WriteLocal(const std::string& name, std::uint32_t type,
                               std::int32_t frame_offset) {
  Entry local = New(kTagVariable);
  Name(local, name);
  Decl(local, 1);
  Emit(local.Ref4(kAtType, type).Exprloc(kAtLocation, FbregExpr(frame_offset)));
}

void GccUnitWriter::WriteFunction(std::uint32_t f) {
  const std::uint32_t min_inst = shape_.rx ? 1 : 2;
  // One instruction step short of the function's span, matching where its line sequence ends; the
  // ELF symbol below covers the whole span.
  const std::uint32_t low = low_ + f * function_span_, length = function_span_ - min_inst;
  const std::string name = "func_" + Num(index_) + "_" + std::to_string(f);
  // The kinds of C function a large unit holds: static ones (some inline in
  // a header), void ones, old-style definitions, noreturn and variadic ones;
  // each mix of them is an abbreviation of its own.
  const bool external = f % 3 != 0, variadic = f % 13 == 12;
  Entry function = New(kTagSubprogram, true);
  if (external) function.Flag(kAtExternal);
  Name(function, name);
  Decl(function, !external && f % 4 == 2 ? 2 + f % 3 : 1);
  if (f % 7 != 6) function.Flag(kAtPrototyped);
  if (f % 5 != 4) function.Ref4(kAtType, f % 4 == 0 ? t_long_ : t_int_);  // else void
  if (f % 11 == 10) function.Flag(kAtNoreturn);
  LowPc(function, low);
  function.Data4(kAtHighPc, length)
      .Exprloc(kAtFrameBase, {kOpCallFrameCfa})
      .Flag(version_ >= 5 ? kAtCallAllCalls : kAtGnuAllCallSites);
  Open(function);
  out_.symbols.push_back({name, low, function_span_, 0x12, 1});

  const std::array<std::uint32_t, 2> param_types{t_int_, t_node_ptr_};
  for (std::uint32_t p = 0; p < param_types.size(); ++p) {
    Entry param = New(kTagParam);
    Name(param, "p" + std::to_string(p));
    Decl(param, 1);
    Emit(param.Ref4(kAtType, param_types[p])
             .Exprloc(kAtLocation, FbregExpr(-20 - 4 * static_cast<std::int32_t>(p))));
  }
  if (variadic) Emit(New(kTagUnspecifiedParams));
  WriteLocal("count", t_vint_, -12);
  WriteLocal("total", t_llong_, -32);
  WriteLocal("node", t_node_, -80);
  WriteLocal("buf", t_matrix_, -208);
  WriteLocal("dev", f % 4 == 0 ? t_device_ : t_rec_, -1024);
  // Has a fixed address near the end of the unit's data rather than a frame offset: 8 bytes before
  // the end for f = 0, 36 for f = 7, and f = 8 shares the place of f = 0.
  Entry calls = New(kTagVariable);
  Name(calls, "calls");
  Decl(calls, 1);
  Emit(calls.Ref4(kAtType, t_uint_)
           .Exprloc(kAtLocation, AddrExpr(data_ + kDataPerUnit - 8 - 4 * (f % 8))));

  // Starts 4 bytes into the function and stops 4 bytes before its end, hence length - 8.
  Entry block = New(kTagLexical, true);
  LowPc(block, low + 4);
  Open(block.Data4(kAtHighPc, length - 8), false);
  WriteLocal("i", t_short_, -2);
  Close();
  if (f % 2 == 0) {
    Entry label = New(kTagLabel);
    Name(label, "retry");
    Decl(label, 1);
    LowPc(label, low + 2 * min_inst);
    Emit(label);
  }
  Close();
}

}  // namespace quenmar::generate
