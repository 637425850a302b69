// Names that C++ units give through the DWARF tree: a base class's name for
// its DW_TAG_inheritance member, and the enclosing namespaces and classes of
// a function or variable ("net::Port::instances").
#include <string>
#include <string_view>

#include "dwarf/format/dwarf_codes.h"
#include "dwarf/walk/entry_rules.h"

namespace quenmar::dwarf {
namespace {

// A DW_AT_specification may itself name an abstract instance; real chains are
// one or two entries long.
constexpr int kMaxDeclarationChain = 8;
// Scopes nest a few levels in real programs; the bound only stops a
// malformed tree.
constexpr int kMaxScopes = 64;

constexpr std::string_view kAnonymousNamespace = "(anonymous namespace)";
constexpr std::string_view kAnonymousClass = "(anonymous)";

// What one entry of the unit says about its name and where it was declared.
struct EntryFacts {
  std::uint32_t tag = 0;
  std::string name;
  std::uint32_t declaration = 0;  // DW_AT_specification or DW_AT_abstract_origin, 0 without
};

// Reads the entry at `offset` of the unit being walked; false when it is not
// one of the unit's indexed entries.
bool ReadFacts(const DebugInfoWalk& walk, std::uint32_t offset, EntryFacts& facts) {
  if (walk.index.Lookup(offset) == 0) return false;
  std::uint32_t code = 0;
  const Declaration* decl = nullptr;
  std::size_t pos = ReadEntryCode(walk, walk.section_start + offset, code, decl);
  if (decl == nullptr) return false;
  facts.tag = decl->tag;
  AttributeValue value;
  for (const AttributeSpec& pair : decl->attribute_specs) {
    value.Clear();
    pos = ReadUnitAttribute(walk, pair, value, pos);
    if (pair.attribute == kAtName && value.form == kFormString) {
      facts.name = value.text_view();
    } else if ((pair.attribute == kAtSpecification || pair.attribute == kAtAbstractOrigin) &&
               value.form == kFormRefAddr) {
      facts.declaration = value.Number();
    }
  }
  return true;
}

bool NamesADeclaration(const Declaration& decl) {
  return HasAttribute(decl, kAtSpecification) || HasAttribute(decl, kAtAbstractOrigin);
}

// The entry that declares the one at `offset` (declared by `decl`): the end
// of its chain of DW_AT_specification and DW_AT_abstract_origin (a member function
// defined outside its class is declared inside it).
std::uint32_t DeclaringEntry(const DebugInfoWalk& walk, std::uint32_t offset,
                             const Declaration& decl) {
  if (!NamesADeclaration(decl)) return offset;
  for (int step = 0; step < kMaxDeclarationChain; ++step) {
    EntryFacts facts;
    if (!ReadFacts(walk, offset, facts) || facts.declaration == 0 ||
        walk.index.Lookup(facts.declaration) == 0) {
      break;
    }
    offset = facts.declaration;
  }
  return offset;
}

// The tag of the unit's entry at `offset` (an indexed one), 0 when unknown.
std::uint32_t TagAt(const DebugInfoWalk& walk, std::uint32_t offset) {
  std::uint32_t code = 0;
  const Declaration* decl = nullptr;
  ReadEntryCode(walk, walk.section_start + offset, code, decl);
  return decl == nullptr ? 0 : decl->tag;
}

bool IsScope(std::uint32_t tag) {
  switch (tag) {
    case kTagNamespace:
    case kTagClassType:
    case kTagStructureType:
    case kTagUnionType: return true;
    default: return false;
  }
}

// "a::b::" for the namespaces and classes around the entry at `offset`, up
// to the first enclosing entry that is none (the unit, a function, a block).
// An unnamed namespace is the anonymous one; an unnamed class, structure or
// union (a lambda's) is "(anonymous)".
std::string ScopePrefix(const DebugInfoWalk& walk, std::uint32_t offset) {
  std::string prefix;
  for (int level = 0; level < kMaxScopes; ++level) {
    const std::size_t found = walk.index.Lookup(offset);
    if (found == 0) break;
    offset = walk.index[found - 1].parent;
    if (offset == 0 || !IsScope(TagAt(walk, offset))) break;
    EntryFacts facts;
    if (!ReadFacts(walk, offset, facts)) break;
    const std::string_view unnamed = facts.tag == kTagNamespace ? kAnonymousNamespace : kAnonymousClass;
    const std::string_view name = facts.name.empty() ? unnamed : facts.name;
    prefix.insert(0, std::string(name) + "::");
  }
  return prefix;
}

}  // namespace

std::string EntryName(const DebugInfoWalk& walk, std::uint32_t offset) {
  EntryFacts facts;
  ReadFacts(walk, offset, facts);
  return facts.name;
}

void QualifyName(DebugInfoWalk& walk, const Declaration& decl) {
  SymbolState& state = walk.state;
  SymbolRecord& record = state.table[0];
  if (record.name.empty()) return;
  const std::string prefix =
      ScopePrefix(walk, DeclaringEntry(walk, walk.top_entry_offset, decl));
  if (prefix.empty()) return;
  record.name = prefix + std::string(record.name.view());
  // The static copies made from record 0 carry its name too.
  for (std::size_t i = 0; i < state.static_copy_count; ++i) {
    SymbolRecord& copy = state.table[kStaticCopyBase + i];
    copy.name = prefix + std::string(copy.name.view());
  }
}

}  // namespace quenmar::dwarf
