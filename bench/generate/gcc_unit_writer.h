#pragma once
// One C compilation unit in the DWARF 4 or 5 that GCC 12 writes: names in
// .debug_str (short ones inline), unit-relative references, exprloc
// locations, a frame base of DW_OP_call_frame_cfa, siblings on entries with
// children, and abbreviations made for the entries as they come.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "generate/dwarf_entry.h"
#include "generate/elf_assembly.h"
#include "generate/elf_dwarf_image.h"
#include "generate/gen_bytes.h"

namespace quenmar::generate {

/// The debugging sections the units of a file are appended to.
struct GccDebugSections {
  explicit GccDebugSections(bool big_endian)
      : info(big_endian), abbrev(big_endian), line(big_endian), str_offsets(big_endian),
        addr(big_endian) {}
  ByteSink info, abbrev, line, str_offsets, addr;
  StringPool str, line_str;
  std::vector<ElfSymbol> symbols;
};

class GccUnitWriter {
 public:
  GccUnitWriter(const ElfShape& shape, std::uint32_t index, Rng& rng, GccDebugSections& out);
  void Write();
  /// The number of abbreviations the unit's table got.
  std::uint32_t abbrev_count() const { return abbrevs_.size(); }

 private:
  // Entries.
  Entry New(std::uint16_t tag, bool children = false) const { return Entry(tag, children, big_); }
  std::uint32_t Emit(const Entry& entry);
  std::uint32_t Open(Entry entry, bool sibling = true);
  void Close();
  void PatchRef(std::size_t at, std::uint32_t target) { out_.info.Patch32(at, target); }
  std::size_t RefAt(const Entry& entry) const { return values_at_ + entry.last_ref_at(); }
  void Name(Entry& entry, const std::string& text);
  void Str(Entry& entry, std::uint16_t attr, const std::string& text);
  void LowPc(Entry& entry, std::uint32_t address);
  std::uint32_t StringIndex(const std::string& text);
  std::uint32_t AddressIndex(std::uint32_t address);
  void WriteIndexTables();
  void Decl(Entry& entry, std::uint32_t file);
  std::vector<std::uint8_t> AddrExpr(std::uint32_t address);
  std::vector<std::uint8_t> FbregExpr(std::int32_t offset) const;

  // Parts of the unit.
  void WriteUnitEntry(std::uint32_t stmt_list);
  void WriteBaseTypes();
  void WriteDerivedTypes();
  void WriteEnum();
  void WriteUnion();
  void WriteBits();
  void WriteNode();
  void WriteDevice();
  void WriteRecord();
  void WriteHandler();
  std::uint32_t Base(const char* name, std::uint8_t encoding, std::uint8_t size);
  std::uint32_t Typedef(const char* name, std::uint32_t target);
  std::uint32_t Modified(std::uint16_t tag, std::uint32_t target);
  std::uint32_t Pointer(std::uint32_t target);
  std::uint32_t Array(std::uint32_t element, std::initializer_list<std::uint32_t> counts);
  std::uint32_t Aggregate(std::uint16_t tag, const std::string& name, std::uint32_t size);
  std::size_t Member(const std::string& name, std::uint32_t offset, std::uint32_t type,
                     bool located = true);
  std::uint32_t GlobalType(std::uint32_t g) const;
  void WriteVariables();
  void WriteFunction(std::uint32_t f);
  void WriteLocal(const std::string& name, std::uint32_t type, std::int32_t frame_offset);

  const ElfShape& shape_;
  std::uint32_t index_;
  Rng& rng_;
  GccDebugSections& out_;
  bool big_;
  int version_;
  AbbrevTable abbrevs_;
  std::size_t unit_start_ = 0, values_at_ = 0;
  std::vector<std::size_t> open_siblings_;  // 0: an entry with children but no sibling
  // The unit's .debug_str_offsets and .debug_addr entries (indexed forms).
  std::unordered_map<std::uint32_t, std::uint32_t> string_index_, address_index_;
  std::vector<std::uint32_t> string_offsets_, addresses_;
  std::uint32_t span_ = 0, function_span_ = 0, low_ = 0, data_ = 0;
  std::uint32_t t_char_ = 0, t_uchar_ = 0, t_short_ = 0, t_ushort_ = 0, t_int_ = 0, t_uint_ = 0,
                t_long_ = 0, t_ulong_ = 0, t_float_ = 0, t_double_ = 0, t_llong_ = 0, t_u8_ = 0,
                t_u16_ = 0, t_u32_ = 0, t_cstr_ = 0, t_vint_ = 0, t_state_ = 0, t_value_ = 0,
                t_bits_ = 0, t_node_ = 0, t_node_ptr_ = 0, t_matrix_ = 0, t_nodes_ = 0,
                t_device_ = 0, t_rec_ = 0, t_name16_ = 0, t_handler_ = 0;
};

}  // namespace quenmar::generate
