/*
 * Flattens a type description into symbol records. ApplyChain walks from entry to entry through
 * the referenced index, and ApplyLetter adds what each contributes to the same record, until a
 * built-in code supplies the type name and size. A structure on the way calls back into ApplyChain
 * for its members, which are appended in depth-first order. BeginSymbolBatch and DumpTypeBatch
 * both empty the one batch in IeeeRun, so a batch must be written out before the next one starts.
 */
#include "ieee695/type_resolution.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace quenmar::ieee695 {
namespace {

constexpr int kMaxChainEntries = 64;
constexpr std::size_t kMaxStructureNesting = 32;
constexpr std::uint32_t kFirstTableIndex = 256;

struct BaseType {
  std::uint32_t code;
  std::string_view name;
  std::int32_t size;  // 0: sets no size
};

// The compilers' built-in type codes.
constexpr BaseType kBaseTypes[] = {
    {3, "unsigned char", 1}, {5, "unsigned short", 2}, {7, "unsigned long", 4},
    {10, "float", 4},        {11, "double", 8},        {15, "void", 0},
    {16, "signed int", 2},   {18, "unsigned int", 2},  {19, "signed char", 1},
    {20, "signed long", 4},  {23, "signed short", 2},  {26, "double", 8},
};

// One resolution into one batch: the structures being expanded right now.
struct Resolution {
  const IeeeTypeTable& types;
  SymbolBatch& batch;
  // A stack, outermost structure first. An entry leaves it when its members are done, so two
  // sibling members of the same structure type are both expanded.
  std::vector<const TypeEntry*> expanding;
};

void ApplyChain(Resolution& res, std::size_t index, const TypeEntry* entry);

// A chain with more than six array levels folds the further dimensions into
// the sixth, so that total_byte still covers the whole object.
void AddDimension(IeeeSymbol& record, std::uint32_t high_bound) {
  // Element 0 holds the number of dimensions in use and the counts follow it: high bounds 9 and 4
  // give ele = {2, 10, 5}.
  const std::int32_t count = static_cast<std::int32_t>(high_bound + 1);
  if (record.ele[0] < kMaxArrayDimensions) {
    record.ele[0] += 1;
    record.ele[record.ele[0]] = count;
  } else {
    record.ele[kMaxArrayDimensions] = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(record.ele[kMaxArrayDimensions]) * static_cast<std::uint32_t>(count));
  }
}

// A bit field's offset counts bits from the structure's start; the record
// shows the storage unit's byte position and the bit within it. A base type
// without a size (void or unknown) is taken as a one-byte unit.
void PlaceBitField(IeeeSymbol& member) {
  const std::uint32_t unit_bits =
      member.one_byte > 0 ? static_cast<std::uint32_t>(member.one_byte) * 8 : 8;
  // With a two-byte unit, bit offset 29 gives bit 13 of the unit and byte 3 - 1 = 2, where that
  // unit starts.
  member.bit_off = member.location % unit_bits;
  member.location = member.location / 8 - member.bit_off / 8;
}

void AddMembers(Resolution& res, std::size_t index, const TypeEntry& entry) {
  for (const TypeMember& member : entry.members) {
    const std::int32_t nest = res.batch[index].nest + 1;
    IeeeSymbol* added = res.batch.Append();
    if (!added) return;
    const std::size_t m = res.batch.size() - 1;
    // Level and name must be in place before ApplyChain runs: a nested structure derives its
    // members' level from this record, and would put its own name into an empty one.
    added->nest = nest;
    added->ident = kIdentMember;
    added->location = member.value;
    added->name = member.name.view();
    if (const TypeEntry* type = res.types.FindTypeEntry(member.type_index)) {
      ApplyChain(res, m, type);
      // Done after the chain, because the unit size comes from the base type at its end.
      if (res.batch[m].kind & kKindBit) PlaceBitField(res.batch[m]);
    } else {
      ApplyBaseType(res.batch[m], member.type_index);
    }
  }
}

void ApplyStructure(Resolution& res, std::size_t index, const TypeEntry& entry) {
  IeeeSymbol& record = res.batch[index];
  record.kind |= kKindStruct;
  record.struct_len = entry.size;
  if (record.name.empty()) record.name = entry.name.view();
  const bool already = std::find(res.expanding.begin(), res.expanding.end(), &entry) !=
                       res.expanding.end();
  if (already || res.expanding.size() >= kMaxStructureNesting) return;
  res.expanding.push_back(&entry);
  AddMembers(res, index, entry);
  res.expanding.pop_back();
}

void ApplyLetter(Resolution& res, std::size_t index, const TypeEntry& entry) {
  IeeeSymbol& record = res.batch[index];
  switch (entry.letter) {
    case 'O':
      record.kind |= kKindPointer;
      record.one_byte = 2;
      break;
    case 'P':
      record.kind |= kKindPointer;
      record.one_byte = 4;
      break;
    case 'S':
    case 'U':
      ApplyStructure(res, index, entry);
      break;
    case 'Z':
      record.kind |= kKindArray;
      AddDimension(record, entry.size);
      break;
    case 'g':
      record.kind |= kKindBit;
      record.bit_size = entry.size;
      break;
    default:  // 'T', 'N', 'x', 'v': only lead on
      break;
  }
}

void ApplyChain(Resolution& res, std::size_t index, const TypeEntry* entry) {
  res.batch[index].kind = 0;
  for (int step = 1;; ++step) {
    // The flags of the entries add up in one record. An array of ten 'O' pointers to code 3 ends
    // as array and pointer, with one dimension of 10, one_byte 2 and the type name "unsigned
    // char".
    ApplyLetter(res, index, *entry);
    const TypeEntry* next = entry->referenced >= kFirstTableIndex
                                ? res.types.FindTypeEntry(entry->referenced)
                                : nullptr;
    if (!next) {
      // Reached for codes below 256 and for indices the table lacks. A structure refers to 0 and
      // so ends here with "void".
      ApplyBaseType(res.batch[index], entry->referenced);
      return;
    }
    if (step == kMaxChainEntries) {  // a chain that goes round: it leads to nothing
      ApplyBaseType(res.batch[index], 0);
      return;
    }
    entry = next;
  }
}

}  // namespace

void ApplyBaseType(IeeeSymbol& record, std::uint32_t code) {
  const BaseType* found = std::find_if(std::begin(kBaseTypes), std::end(kBaseTypes),
                                       [code](const BaseType& b) { return b.code == code; });
  if (found == std::end(kBaseTypes)) {
    record.typen = "void";
    return;
  }
  record.typen = found->name;
  // The pointer flag was set earlier in the chain, so a pointer to a one-byte type keeps its own 2
  // or 4 bytes.
  if (found->size != 0 && !(record.kind & kKindPointer)) record.one_byte = found->size;
}

void ApplyTypeEntry(const IeeeTypeTable& types, SymbolBatch& batch, std::size_t index,
                    const TypeEntry& entry) {
  Resolution res{types, batch, {}};
  ApplyChain(res, index, &entry);
}

void BeginSymbolBatch(IeeeRun& ieee, const IeeeName* name, std::uint32_t type_index) {
  ieee.batch.Begin();
  // Set before the type is resolved; without a name, a structure type fills in its own.
  if (name) ieee.batch[0].name = name->view();
  if (const TypeEntry* entry = ieee.types.FindTypeEntry(type_index)) {
    ApplyTypeEntry(ieee.types, ieee.batch, 0, *entry);
  } else {
    ApplyBaseType(ieee.batch[0], type_index);
  }
}

void DumpTypeBatch(IeeeRun& ieee, const TypeEntry& entry) {
  if (!ieee.run.tracing()) return;
  static constexpr std::string_view kDumpedLetters = "OPTSUZgx";
  if (kDumpedLetters.find(static_cast<char>(entry.letter)) == std::string_view::npos) return;
  // The entry is not in the table yet, so its members can resolve only to types completed earlier
  // in the unit. An entry that leads on to a table type is not dumped, except an array; structures
  // pass because they refer to 0.
  if (entry.referenced >= kFirstTableIndex && entry.letter != 'Z') return;
  ieee.batch.Begin();
  ApplyTypeEntry(ieee.types, ieee.batch, 0, entry);
  WriteSymbolBatch(ieee.run, ieee.symbol_file, ieee.batch, true);
}

}  // namespace quenmar::ieee695
