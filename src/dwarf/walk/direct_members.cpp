// The member scan of GCC and LLVM units: a structure's own data members,
// one level of the DWARF tree deep. C++ units write the types, functions and
// template parameters declared in a class as its children too, before its
// data members; those are stepped over with all their children.
#include "dwarf/format/dwarf_codes.h"
#include "dwarf/walk/entry_rules.h"

namespace quenmar::dwarf {
namespace {

// Anonymous members inside anonymous members nest a few levels in real
// programs; the bound only stops a malformed tree.
constexpr int kMaxAnonymousNesting = 16;

// DW_AT_virtuality. A virtual base lies where each object's vtable says:
// its DW_AT_data_member_location is an expression that reads the vtable, not
// an offset fixed at compile time, and a member record holds only such an
// offset. It is left out rather than written at an offset it does not have.
constexpr std::uint32_t kAtVirtuality = 0x4c;

// A data member (a static one is declared with DW_AT_external or
// DW_AT_declaration and is a variable of its own) or, in units with
// classes, a base class that is not virtual.
bool IsDataMember(const DebugInfoWalk& walk, const Declaration& decl) {
  if (decl.tag == kTagInheritance) {
    return walk.unit_read.reads_classes() && !HasAttribute(decl, kAtVirtuality);
  }
  return decl.tag == kTagMember && !HasAttribute(decl, kAtExternal) &&
         !HasAttribute(decl, kAtDeclaration);
}

bool IsStructureEntry(const DebugInfoWalk& walk, const Declaration& decl) {
  return decl.has_children &&
         (decl.tag == kTagStructureType || decl.tag == kTagUnionType ||
          (decl.tag == kTagClassType && walk.unit_read.reads_classes()));
}

// Steps over the children of an entry whose attributes end at `pos`, up to
// and including their null entry; an unknown code or the unit's end stops.
std::size_t SkipChildren(DebugInfoWalk& walk, std::size_t pos) {
  for (int open = 1; open > 0;) {
    std::uint32_t code = 0;
    const Declaration* decl = nullptr;
    const std::size_t next = ReadEntryCode(walk, pos, code, decl);
    if (decl == nullptr) {
      if (code != 0 || next == pos) return next;
      --open;
      pos = next;
      continue;
    }
    pos = SkipEntry(walk, next, *decl, false);
    if (decl->has_children) ++open;
  }
  return pos;
}

// An anonymous member: where its structure's children start and its offset.
struct AnonymousMember {
  std::size_t children = 0;
  std::uint32_t offset = 0;
  std::uint32_t type = 0;
};

// The children of the structure entry at `reference`; false when it is no
// structure with children of the unit.
bool StructureChildren(DebugInfoWalk& walk, std::uint32_t reference, std::size_t& children) {
  if (walk.index.Lookup(reference) == 0) return false;
  std::uint32_t code = 0;
  const Declaration* decl = nullptr;
  const std::size_t pos = ReadEntryCode(walk, walk.section_start + reference, code, decl);
  if (decl == nullptr || !IsStructureEntry(walk, *decl)) return false;
  children = SkipEntry(walk, pos, *decl, false);
  return true;
}

// Reads a member entry without DW_AT_name; true when its type is a
// structure or union with children. `pos` moves past its attributes.
bool ReadAnonymousMember(DebugInfoWalk& walk, const Declaration& decl, std::size_t& pos,
                         AnonymousMember& member) {
  AttributeRead read;
  std::uint32_t type = 0;
  for (const AttributeSpec& pair : decl.attribute_specs) {
    read.attribute_spec = pair;
    pos = ReadRuleAttribute(walk, pos, read);
    if (pair.attribute == kAtType && FormOf(read) == kFormRefAddr) {
      type = read.value.Number();
    } else if (pair.attribute == kAtDataMemberLocation) {
      DataMemberOffset(walk, read, member.offset);
    }
  }
  member.type = type;
  return type != 0 && StructureChildren(walk, type, member.children);
}

// A data member without DW_AT_name; an anonymous structure or union member
// when its type is a structure or union (ReadAnonymousMember).
bool IsUnnamedMember(const DebugInfoWalk& walk, const Declaration& decl) {
  return walk.unit_read.flattens_anonymous_members() && decl.tag == kTagMember &&
         IsDataMember(walk, decl) && !HasAttribute(decl, kAtName);
}

// Where the fields of anonymous members are listed: the enclosing
// structure's scan, their offsets counted from its start.
struct MemberScope {
  int nest;
  std::uint32_t owner;
  std::uint32_t base;  // the anonymous member's offset, 0 for the structure's own
  int anonymous_depth;
  std::uint32_t type = 0;               // the anonymous member's type; 0 for the structure
  const MemberScope* outer = nullptr;  // the scope the anonymous member stands in
};

// An anonymous member whose type already encloses it (only hostile input
// has one: the type would contain itself) is listed as a plain member, so
// that such chains cannot multiply the scans.
bool EnclosedBy(const MemberScope& scope, std::uint32_t type) {
  for (const MemberScope* s = &scope; s != nullptr; s = s->outer) {
    if (s->type == type) return true;
  }
  return false;
}

std::size_t ScanScope(DebugInfoWalk& walk, std::size_t pos, const MemberScope& scope,
                      std::size_t& index);

// Converts one data member; inside an anonymous member its offset is moved
// to the enclosing structure's.
std::size_t ConvertMember(DebugInfoWalk& walk, std::size_t pos, const Declaration& decl,
                          const MemberScope& scope, std::size_t& index) {
  // The record the member takes (NextMemberRecord).
  const std::size_t own = walk.state.table[index].name.empty() ? index : index + 1;
  pos = ConvertEntry(walk, pos, decl, scope.nest, index, scope.owner);
  if (scope.base != 0 && own < kWorkingRecords && walk.state.table[own].ident == kIdentMember) {
    TypedRecord(walk, own).location += scope.base;
  }
  return pos;
}

std::size_t ScanScope(DebugInfoWalk& walk, std::size_t pos, const MemberScope& scope,
                      std::size_t& index) {
  for (;;) {
    std::uint32_t code = 0;
    const Declaration* decl = nullptr;
    const std::size_t next = ReadEntryCode(walk, pos, code, decl);
    if (decl == nullptr) return next;
    TraceEntryStart(walk, *decl, code, next);
    AnonymousMember anonymous;
    std::size_t after = next;
    const bool unnamed =
        IsUnnamedMember(walk, *decl) && scope.anonymous_depth < kMaxAnonymousNesting;
    const bool is_anonymous = unnamed && ReadAnonymousMember(walk, *decl, after, anonymous);
    if (is_anonymous && !EnclosedBy(scope, anonymous.type)) {
      const MemberScope inner{scope.nest, scope.owner, scope.base + anonymous.offset,
                              scope.anonymous_depth + 1, anonymous.type, &scope};
      ScanScope(walk, anonymous.children, inner, index);
      pos = after;
    } else if (unnamed && !is_anonymous) {
      // Any other member without a name (of an array, a typedef, a declared
      // structure) is none a user of the viewer could name, and the record
      // file writes no record without a name: converted, its record would
      // pass to the next member with what its type wrote there.
      pos = SkipEntry(walk, next, *decl, false);
    } else if (IsDataMember(walk, *decl)) {
      pos = ConvertMember(walk, next, *decl, scope, index);
    } else {
      pos = SkipEntry(walk, next, *decl, false);
    }
    if (decl->has_children) pos = SkipChildren(walk, pos);
  }
}

}  // namespace

std::size_t ScanMembers(DebugInfoWalk& walk, std::size_t pos, int nest, std::size_t& index,
                        std::uint32_t owner) {
  if (!walk.unit_read.scans_direct_members()) {
    return ScanChildren(walk, pos, kTagMember, nest, index, owner);
  }
  // The structure's own offset (the members' owner) starts the chain.
  return ScanScope(walk, pos, MemberScope{nest, owner, 0, 0, owner, nullptr}, index);
}

}  // namespace quenmar::dwarf
