// The scopes of a foreign unit's locals: each subprogram, lexical block and
// inlined call is kept with what its own attributes said, and a local takes
// its range, frame base and CFA rules from the scopes around it.
#include <algorithm>

#include "dwarf/format/dwarf_codes.h"
#include "dwarf/walk/entry_rules.h"

namespace quenmar::dwarf {
namespace {

// Blocks and inlined calls nest a few levels in real programs; the bound
// only stops a malformed tree.
constexpr int kMaxScopeLevels = 64;

// Only the unit's own top-level entries are scopes; a type followed from a
// symbol or a member scanned is converted one level deeper.
bool AtTopLevel(const DebugInfoWalk& walk) { return walk.depth == 1; }

// The offset of the entry whose child the one at `offset` is; 0 for none.
std::uint32_t ParentOf(const DebugInfoWalk& walk, std::uint32_t offset) {
  const std::size_t found = walk.index.Lookup(offset);
  return found == 0 ? 0 : walk.index[found - 1].parent;
}

// The innermost block or inlined call with a range gives the range; the
// first function up the tree gives the frame and, without such a block,
// its own range. A local outside every function has no scope.
LocalScope ForeignScopeOfLocal(const DebugInfoWalk& walk) {
  LocalScope scope;
  bool ranged = false;
  std::uint32_t offset = walk.top_entry_offset;
  for (int level = 0; level < kMaxScopeLevels; ++level) {
    offset = ParentOf(walk, offset);
    if (offset == 0) break;
    const KeptScope* kept = walk.unit.scopes.Find(offset);
    if (kept == nullptr) continue;
    if (!ranged && kept->low < kept->high) {
      scope.low = kept->low;
      scope.high = kept->high;
      scope.within_block = !kept->function;
      ranged = true;
    }
    if (kept->function) {
      scope.in_function_with_code = kept->has_code;
      scope.frame_base = kept->frame_base;
      scope.cfa_rules = &kept->cfa_rules;
      break;
    }
  }
  return scope;
}

}  // namespace

const KeptScope* KeptScopes::Find(std::uint32_t offset) const {
  const auto at = std::lower_bound(
      scopes_.begin(), scopes_.end(), offset,
      [](const KeptScope& scope, std::uint32_t wanted) { return scope.offset < wanted; });
  return at != scopes_.end() && at->offset == offset ? &*at : nullptr;
}

void ApplyOpeningRule(DebugInfoWalk& walk, const EntryPlace& place) {
  if (!AtTopLevel(walk)) return;
  UnitContext& unit = walk.unit;
  switch (place.decl.tag) {
    case kTagSubprogram:
      if (!walk.unit_read.starts_each_function_afresh()) return;
      unit.function_low = unit.function_high = 0;
      unit.frame_base = {};
      unit.cfa_rules.clear();
      return;
    case kTagLexicalBlock:
    case kTagInlinedSubroutine:
      if (walk.unit_read.holds_locals_over_their_scope()) unit.scope_low = unit.scope_high = 0;
      return;
    default:
      return;
  }
}

void KeepLocalScope(DebugInfoWalk& walk, const EntryPlace& place) {
  if (!AtTopLevel(walk) || !walk.unit_read.holds_locals_over_their_scope()) return;
  UnitContext& unit = walk.unit;
  KeptScope scope;
  scope.offset = walk.top_entry_offset;
  switch (place.decl.tag) {
    case kTagSubprogram:
      scope.function = true;
      scope.has_code = walk.state.table[0].located != 0;
      scope.low = unit.function_low;
      scope.high = unit.function_high;
      scope.frame_base = unit.frame_base;
      scope.cfa_rules = unit.cfa_rules;
      break;
    case kTagLexicalBlock:
    case kTagInlinedSubroutine:
      scope.low = unit.scope_low;
      scope.high = unit.scope_high;
      break;
    default:
      return;
  }
  unit.scopes.Add(std::move(scope));
}

LocalScope ScopeOfLocal(const DebugInfoWalk& walk) {
  if (walk.unit_read.holds_locals_over_their_scope()) return ForeignScopeOfLocal(walk);
  const UnitContext& unit = walk.unit;
  return {unit.function_low, unit.function_high, false, !unit.function_name.empty(),
          unit.frame_base, &unit.cfa_rules};
}

}  // namespace quenmar::dwarf
