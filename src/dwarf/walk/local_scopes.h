#pragma once
// Where the locals of a foreign unit hold: the lexical block, inlined call
// or function whose child they are, found through the entry index's
// parents, with the function's own frame base and CFA rules.
#include <cstdint>
#include <vector>

#include "dwarf/frame/cfa_rules.h"
#include "dwarf/location/location.h"

namespace quenmar::dwarf {

/// A scope entry of the unit as its attributes left it: a lexical block or
/// inlined call with its range (0, 0 without one), or a function with its
/// range, frame base and CFA rules.
struct KeptScope {
  std::uint32_t offset = 0;  // in .debug_info
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  bool function = false;
  bool has_code = false;  // a function with an entry address
  FrameBaseState frame_base;
  CfaRules cfa_rules;
};

/// The scopes of the unit being walked, in file order (offsets grow).
class KeptScopes {
 public:
  void Clear() { scopes_.clear(); }
  void Add(KeptScope scope) { scopes_.push_back(std::move(scope)); }
  /// The scope kept for the entry at `offset`, or null.
  const KeptScope* Find(std::uint32_t offset) const;

 private:
  std::vector<KeptScope> scopes_;
};

/// Where a local holds: the range of its innermost scope with one, the
/// frame base and CFA rules of its function (none when no function holds
/// it). `within_block` says the range is a block's or inlined call's, not
/// the function's own; `in_function_with_code` that a function with an
/// entry address holds it (not an abstract instance or a declaration).
struct LocalScope {
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  bool within_block = false;
  bool in_function_with_code = false;
  FrameBaseState frame_base;
  const CfaRules* cfa_rules = nullptr;
};

}  // namespace quenmar::dwarf
