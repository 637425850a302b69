#pragma once
#include <array>
#include <cstddef>
#include <cstring>
#include <cstdint>

#include "common/fixed_text.h"
#include "common/symbol_codes.h"

namespace quenmar::dwarf {

/// One location row: where in the expression the operation stood, the
/// address range it covers, and the decoded operation.
struct FlocRow {
  std::uint32_t position = 0;
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  std::uint32_t regcode = 0;
  std::int32_t regop1 = 0;
  std::int32_t regop2 = 0;
};

inline constexpr std::size_t kFlocRows = 48;
using FlocTable = std::array<FlocRow, kFlocRows>;

/// One converted symbol or structure member with its fixed-width fields. Text
/// fields hold at most their width minus one characters; longer texts are cut
/// when stored. A value-initialised record is all zero.
struct SymbolRecord {
  std::uint32_t entry = 0;
  std::uint32_t entry2 = 0;
  std::int32_t nest = 0;
  FixedText<34> struct_name;  // "struct" field
  FixedText<257> name;
  FixedText<33> typen;
  std::uint32_t ident = 0;
  std::uint32_t kind = 0;
  ArrayDimensions ele{};
  std::uint32_t location = 0;
  std::int32_t one_byte = 0;
  std::int32_t total_byte = 0;
  std::uint32_t struct_len = 0;
  std::uint32_t bit_off = 0;
  std::uint32_t bit_size = 0;
  std::uint32_t external = 0;
  std::uint8_t located = 0;
  std::uint32_t fstart = 0;
  std::uint32_t fend = 0;
  std::int32_t mebtop = 0;
  std::int32_t mebend = 0;
  FixedText<32> regn;
  std::uint32_t regcode = 0;
  std::int32_t regop1 = 0;
  std::int32_t regop2 = 0;
  FlocTable floc{};
};

/// Only a symbol's own record (working record 0) and its static copies get
/// location rows; member records never do, and their rows stay zero. Those
/// records are emptied and copied without the rows, and their texts by their
/// characters only (the bytes past a text are zero): a member record is
/// mostly its rows and the unused widths of its texts.
// The two helpers below name every field before the rows: these fail to
// compile when a field is added, so that they are brought up to date.
static_assert(offsetof(SymbolRecord, struct_name) == 3 * sizeof(std::uint32_t));
static_assert(offsetof(SymbolRecord, name) ==
              offsetof(SymbolRecord, struct_name) + sizeof(SymbolRecord::struct_name));
static_assert(offsetof(SymbolRecord, typen) ==
              offsetof(SymbolRecord, name) + sizeof(SymbolRecord::name));
static_assert(offsetof(SymbolRecord, ident) ==
              offsetof(SymbolRecord, typen) + sizeof(SymbolRecord::typen));
static_assert(offsetof(SymbolRecord, regn) ==
              offsetof(SymbolRecord, mebend) + sizeof(SymbolRecord::mebend));
static_assert(offsetof(SymbolRecord, regcode) - offsetof(SymbolRecord, regn) -
                  sizeof(SymbolRecord::regn) < alignof(std::uint32_t));
static_assert(offsetof(SymbolRecord, floc) ==
              offsetof(SymbolRecord, regop2) + sizeof(SymbolRecord::regop2));

inline void ClearRecordWithoutRows(SymbolRecord& record) {
  record.entry = 0;
  record.entry2 = 0;
  record.nest = 0;
  record.struct_name.clear();
  record.name.clear();
  record.typen.clear();
  std::memset(static_cast<void*>(&record.ident), 0,
              offsetof(SymbolRecord, regn) - offsetof(SymbolRecord, ident));
  record.regn.clear();
  record.regcode = 0;
  record.regop1 = 0;
  record.regop2 = 0;
}
inline void CopyRecordWithoutRows(SymbolRecord& to, const SymbolRecord& from) {
  to.entry = from.entry;
  to.entry2 = from.entry2;
  to.nest = from.nest;
  to.struct_name.assign(from.struct_name.view());
  to.name.assign(from.name.view());
  to.typen.assign(from.typen.view());
  std::memcpy(static_cast<void*>(&to.ident), &from.ident,
              offsetof(SymbolRecord, regn) - offsetof(SymbolRecord, ident));
  to.regn.assign(from.regn.view());
  to.regcode = from.regcode;
  to.regop1 = from.regop1;
  to.regop2 = from.regop2;
}

}  // namespace quenmar::dwarf
