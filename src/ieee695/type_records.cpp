/*
 * Turns the NN and TY records of a unit's type block into type table entries. An NN record fills
 * the index and name of the entry being built; the TY record after it adds a letter, which selects
 * the layout of the remaining fields, and completes the entry. Both work on the single entry that
 * ieee.types.building() hands out, so the calls must follow the order of the records. With tracing
 * on, the entry is also traced and dumped before it is completed.
 */
#include "ieee695/type_records.h"

#include "ieee695/type_resolution.h"

namespace quenmar::ieee695 {
namespace {

// More arguments than this and a function type's record ends after the count.
constexpr std::uint32_t kMaxArgumentCount = 8192;

// A member past the limit is dropped after it has been read, so the cursor still stands at the
// next one.
void AddMember(TypeEntry& entry, TypeMember member) {
  if (entry.members.size() < IeeeTypeTable::kMaxMembers) entry.members.push_back(std::move(member));
}

// Member lists end at the first byte that cannot begin a short name.
bool MemberFollows(Cursor& cursor) {
  // Peeking leaves the byte in place: the codes that can follow, such as NN 0xF0, TY 0xF2 or BE
  // 0xF9, lie above 0x7F and must still be there for ReadTypeBlock. A negative result also ends
  // the list.
  const int next = cursor.PeekByte();
  return next >= 0 && next <= 0x7F;
}

void ReadEnumerators(Cursor& cursor, TypeEntry& entry) {
  while (MemberFollows(cursor)) {
    TypeMember member;
    ReadName(cursor, member.name);
    member.value = ReadNumber(cursor);
    AddMember(entry, std::move(member));
  }
}

void ReadStructureMembers(Cursor& cursor, TypeEntry& entry) {
  entry.size = static_cast<std::uint16_t>(ReadNumber(cursor));
  while (MemberFollows(cursor)) {
    TypeMember member;
    ReadName(cursor, member.name);
    member.type_index = ReadNumber(cursor);
    member.value = ReadNumber(cursor);
    AddMember(entry, std::move(member));
  }
}

// 'x': the result type and the argument count; the argument types run to a
// 0x00 byte whatever the count says, unless the count is beyond belief.
void ReadFunctionType(Cursor& cursor, TypeEntry& entry) {
  cursor.Skip(3);
  entry.referenced = ReadNumber(cursor);
  const std::uint32_t count = ReadNumber(cursor);
  // This is the declared count, while members holds the types really found, so the two may differ.
  entry.size = static_cast<std::uint16_t>(count);
  if (count > kMaxArgumentCount) return;
  // A 0x00 or a negative peek ends the loop. The closing 0x00 is still unread then and is skipped
  // below, or ReadTypeBlock would take it for a record code.
  for (int next = cursor.PeekByte(); next > 0; next = cursor.PeekByte()) {
    TypeMember argument;
    argument.type_index = ReadNumber(cursor);
    AddMember(entry, std::move(argument));
  }
  cursor.Skip(1);
}

// The letter decides both which fields follow and their order: an array gives its element type
// before the high bound, a bit field its bit count before the base type. Reading the wrong layout
// would put the later records out of step.
void ReadKindFields(Cursor& cursor, TypeEntry& entry) {
  switch (entry.letter) {
    case 'O': case 'P': case 'T':
      entry.referenced = ReadNumber(cursor);
      break;
    case 'N':
      ReadEnumerators(cursor, entry);
      break;
    case 'S': case 'U':
      ReadStructureMembers(cursor, entry);
      break;
    case 'Z':
      entry.referenced = ReadNumber(cursor);
      // The highest index, not the count: an array of 10 elements has 9 here.
      entry.size = static_cast<std::uint16_t>(ReadNumber(cursor));
      break;
    case 'g':
      cursor.Skip(1);
      entry.size = static_cast<std::uint16_t>(ReadNumber(cursor));
      entry.referenced = ReadNumber(cursor);
      break;
    case 'x':
      ReadFunctionType(cursor, entry);
      break;
    default:  // 'v' and letters this reader does not know carry nothing more
      break;
  }
}

void TraceMembers(RunContext& run, OutputFile& file, const TypeEntry& e) {
  for (const TypeMember& m : e.members) {
    run.TraceFormat(&file, "/----------ele[%s] off[0x%X] TY[0x%X]\n", m.name.c_str(), m.value,
                    m.type_index);
  }
}

}  // namespace

void ReadTypeName(IeeeRun& ieee, Cursor& cursor) {
  TypeEntry& entry = ieee.types.building();
  entry.nn_index = ReadNumber(cursor);
  ReadName(cursor, entry.name);
}

void ReadTypeRecord(IeeeRun& ieee, Cursor& cursor) {
  TypeEntry& entry = ieee.types.building();
  entry.ty_index = ReadNumber(cursor);
  cursor.Skip(1);
  ReadNumber(cursor);  // the NN index again; the entry keeps its NN record's
  entry.letter = cursor.Byte();
  // The index and name from the NN record must survive, so these fields are cleared one by one
  // instead of replacing the entry.
  entry.referenced = 0;
  entry.size = 0;
  entry.members.clear();
  ReadKindFields(cursor, entry);
  // A cut record is not completed; what was read stays in the building entry until the next Reset.
  if (cursor.ended()) return;
  // Trace and dump must come before Complete, which moves the entry into the table and leaves an
  // empty one behind this reference.
  TraceTypeEntry(ieee.run, ieee.symbol_file, entry);
  DumpTypeBatch(ieee, entry);
  ieee.types.Complete();
}

void TraceTypeEntry(RunContext& run, OutputFile& file, const TypeEntry& e) {
  if (!run.tracing()) return;
  switch (e.letter) {
    case 'O':
      run.TraceFormat(&file, "/TY[0x%X] pointer(16) NN[0x%X] Type[0x%X]\n", e.ty_index,
                      e.nn_index, e.referenced);
      break;
    case 'P':
      run.TraceFormat(&file, "/TY[0x%X] pointer(24) NN[0x%X] Type[0x%X]\n", e.ty_index,
                      e.nn_index, e.referenced);
      break;
    case 'T':
      run.TraceFormat(&file, "/TY[0x%X] typedef[%s] NN[0x%X] Type[0x%X]\n", e.ty_index,
                      e.name.c_str(), e.nn_index, e.referenced);
      break;
    case 'N':
      run.TraceFormat(&file, "/TY[0x%X] enum[%s] NN[0x%X]\n", e.ty_index, e.name.c_str(),
                      e.nn_index);
      for (const TypeMember& m : e.members) {
        run.TraceFormat(&file, "/----------ele[%s] val[0x%X]\n", m.name.c_str(), m.value);
      }
      break;
    case 'S':
    case 'U':
      run.TraceFormat(&file, e.letter == 'S' ? "/TY[0x%X] struct[%s] NN[0x%X] Size[%d]\n"
                                             : "/TY[0x%X] union[%s] NN[0x%X] Size[%d]\n",
                      e.ty_index, e.name.c_str(), e.nn_index, e.size);
      TraceMembers(run, file, e);
      break;
    case 'Z':
      run.TraceFormat(&file, "/TY[0x%X] array[%d] NN[0x%X] Type[0x%X]\n", e.ty_index,
                      e.size + 1, e.nn_index, e.referenced);
      break;
    case 'g':
      run.TraceFormat(&file, "/TY[0x%X] bit[%d] NN[0x%X] Type[0x%X]\n", e.ty_index, e.size,
                      e.nn_index, e.referenced);
      break;
    case 'x':
      run.TraceFormat(&file, "/TY[0x%X] function NN[0x%X] argc[%d],Type[0x%X]\n", e.ty_index,
                      e.nn_index, e.size, e.referenced);
      for (std::size_t i = 0; i < e.members.size(); ++i) {
        run.TraceFormat(&file, "/----------ele[%d] TY[0x%X]\n", static_cast<int>(i + 1),
                        e.members[i].type_index);
      }
      break;
    case 'v':
      run.TraceFormat(&file, "/TY[0x%X] void NN[0x%X]\n", e.ty_index, e.nn_index);
      break;
    default:
      break;
  }
}

}  // namespace quenmar::ieee695
