// Members: every structure-typed record's member list holds exactly the
// data members of its structure (bases as members named after the base
// class, the members of anonymous structures and unions as its own), nested
// lists likewise; and kinds: the type-form words of each matched record are
// those of its type chain.
#include <algorithm>
#include <set>
#include <sstream>

#include "support/cross_check.h"

namespace quenmar::testing {
namespace {

const DieFact* TypeOf(const DwarfFacts& facts, const DieFact& die) {
  const DieFact* typed = facts.WithAttribute(die, "DW_AT_type");
  if (typed == nullptr) return nullptr;
  const auto it = typed->refs.find("DW_AT_type");
  return it == typed->refs.end() ? nullptr : facts.Find(it->second);
}

// A structure with its size: a declaration alone gives no STRUCT.
bool IsStructure(const DieFact& type, bool foreign) {
  if (!type.Has("DW_AT_byte_size")) return false;
  return type.tag == "DW_TAG_structure_type" || type.tag == "DW_TAG_union_type" ||
         (foreign && type.tag == "DW_TAG_class_type");
}

// Walks the type chain; returns the kind words and the structure at its
// end, and says whether the chain ends in a named base or enumeration type.
const DieFact* WalkTypeChain(const DwarfFacts& facts, const DieFact& die, bool foreign,
                             std::set<std::string>& words, bool& named) {
  named = false;
  static const std::set<std::string> kThrough = {"DW_TAG_typedef", "DW_TAG_const_type",
                                                 "DW_TAG_volatile_type", "DW_TAG_restrict_type",
                                                 "DW_TAG_atomic_type"};
  const DieFact* type = TypeOf(facts, die);
  for (int steps = 0; type != nullptr && steps < 64; ++steps) {
    if (IsStructure(*type, foreign)) {
      words.insert("STRUCT");
      return type;
    }
    if (type->tag == "DW_TAG_base_type" || type->tag == "DW_TAG_enumeration_type") {
      named = type->Has("DW_AT_name");
      return nullptr;
    }
    if (type->tag == "DW_TAG_pointer_type") {
      // The vendor rules set POINTER when they follow the pointer's type:
      // a void pointer, which has none, stays without.
      if (!foreign && !type->Has("DW_AT_type")) return nullptr;
      words.insert("POINTER");
    } else if (type->tag == "DW_TAG_reference_type" ||
               type->tag == "DW_TAG_rvalue_reference_type") {
      if (foreign) words.insert("POINTER");
    } else if (type->tag == "DW_TAG_array_type") {
      words.insert("ARRAY");
    } else if (kThrough.count(type->tag) == 0) {
      return nullptr;
    }
    type = TypeOf(facts, *type);
  }
  return nullptr;
}


std::string Field(const ParsedRecord& record, const std::string& name) {
  const auto it = record.fields.find(name);
  return it == record.fields.end() ? "" : it->second;
}

// A member as the member file should list it: its name ("" for an
// anonymous one) and its offset.
using Member = std::pair<std::string, long long>;

std::string MemberText(const Member& member) {
  std::ostringstream text;
  text << (member.first.empty() ? "(unnamed)" : member.first) << " at " << member.second;
  return text.str();
}

std::optional<long long> MemberOffset(const DwarfFacts& facts, const DieFact& member, bool foreign) {
  if (const auto offset = member.Number("DW_AT_data_member_location")) {
    return static_cast<long long>(*offset);
  }
  if (const auto bits = member.Number("DW_AT_data_bit_offset")) {
    const DieFact* type = TypeOf(facts, member);
    const long long size = type != nullptr ? static_cast<long long>(
                                                 type->Number("DW_AT_byte_size").value_or(1))
                                           : 1;
    return static_cast<long long>(*bits) / 8 / size * size;
  }
  if (foreign) return 0;  // a union member
  return std::nullopt;    // the vendor rules record no member without a place
}

bool IsDataMember(const DieFact& child) {
  if (child.tag == "DW_TAG_inheritance") return true;
  return child.tag == "DW_TAG_member" && !child.Has("DW_AT_external") &&
         !child.Has("DW_AT_declaration");
}

// The structure or union that a member without a name has as its type.
const DieFact* AnonymousStructure(const DwarfFacts& facts, const DieFact& member) {
  if (member.tag != "DW_TAG_member" || member.Has("DW_AT_name")) return nullptr;
  const DieFact* type = TypeOf(facts, member);
  if (type == nullptr) return nullptr;
  const bool structure = type->tag == "DW_TAG_structure_type" || type->tag == "DW_TAG_union_type" ||
                         type->tag == "DW_TAG_class_type";
  return structure ? type : nullptr;
}

std::string MemberName(const DwarfFacts& facts, const DieFact& child) {
  if (child.tag != "DW_TAG_inheritance") return child.Text("DW_AT_name");
  const DieFact* base = TypeOf(facts, child);
  return base == nullptr ? "" : base->Text("DW_AT_name");
}

class MemberCheck {
 public:
  explicit MemberCheck(const CrossCheckInput& input) : input_(input), facts_(input.facts) {}

  Differences Run() {
    IndexVariables();
    const auto& records = input_.outputs.symbols.records;
    for (const ParsedRecord& record : records) {
      const auto it = variables_.find({Field(record, "name"), Field(record, "ident")});
      if (it == variables_.end() || it->second == nullptr) continue;
      const DieFact& die = *it->second;
      const bool foreign = ForeignEntry(facts_, die);
      CompareKinds(die, record, foreign);
      const DieFact* structure = StructureOf(facts_, die, foreign);
      if (structure == nullptr || !record.HasKind("STRUCT") || record.HasKind("STRUCT2P")) continue;
      CompareList(*structure, record, ListOfSymbol(record), foreign, 0);
    }
    return differences_;
  }

 private:
  // Variables and parameters by record name and symbol kind, the first met.
  void IndexVariables() {
    for (const auto& [offset, die] : facts_.dies) {
      if (die.tag != "DW_TAG_variable" && die.tag != "DW_TAG_formal_parameter") continue;
      if (!die.location.present) continue;
      const bool foreign = ForeignEntry(facts_, die);
      const std::string name =
          foreign ? facts_.QualifiedNameOf(die).substr(0, 256) : facts_.NameOf(die);
      const DieFact* typed = facts_.WithAttribute(die, "DW_AT_type");
      for (const char* ident : {"VARIABLE", "LOCAL_S", "LOCAL_R", "LOCAL_F"}) {
        const auto [it, added] = variables_.emplace(std::make_pair(name, std::string(ident)), &die);
        if (added || it->second == nullptr) continue;
        const DieFact* other = facts_.WithAttribute(*it->second, "DW_AT_type");
        // Same-named variables of other types cannot be told apart by name.
        if (typed == nullptr || other == nullptr || typed->refs != other->refs) {
          it->second = nullptr;
        }
      }
    }
  }

  // The member-file indices of a symbol record's direct members.
  std::vector<std::size_t> ListOfSymbol(const ParsedRecord& record) const {
    std::vector<std::size_t> list;
    const auto& members = input_.outputs.members.records;
    const long long top = record.Number("mebtop"), end = record.Number("mebend");
    for (long long i = top; i >= 0 && i <= end && static_cast<std::size_t>(i) < members.size(); ++i) {
      if (members[static_cast<std::size_t>(i)].Number("nest") == 1) {
        list.push_back(static_cast<std::size_t>(i));
      }
    }
    return list;
  }

  // The member-file indices of the direct members of the member at `at`.
  std::vector<std::size_t> ListOfMember(std::size_t at) const {
    std::vector<std::size_t> list;
    const auto& members = input_.outputs.members.records;
    const long long nest = members[at].Number("nest");
    for (std::size_t i = at + 1; i < members.size() && members[i].Number("nest") > nest; ++i) {
      if (members[i].Number("nest") == nest + 1) list.push_back(i);
    }
    return list;
  }

  void CompareList(const DieFact& structure, const ParsedRecord& owner,
                   const std::vector<std::size_t>& list, bool foreign, int depth) {
    if (depth > 12 || !visited_.insert({structure.offset, list.empty() ? 0 : list.front()}).second) {
      return;
    }
    const std::string where = (structure.Text("DW_AT_name").empty()
                                   ? "structure at " + std::to_string(structure.offset)
                                   : structure.Text("DW_AT_name")) +
                              " of " + Field(owner, "name") + " (index " +
                              std::to_string(owner.index) + ")";
    if (owner.Has("struct_len") &&
        owner.Number("struct_len") !=
            static_cast<long long>(structure.Number("DW_AT_byte_size").value_or(0))) {
      differences_.Add("members.struct_len", where);
    }
    std::map<Member, const DieFact*> expected;
    if (foreign) {
      AddForeignMembers(structure, 0, where, expected, 0);
    } else {
      AddVendorMembers(structure, expected, 0);
    }
    const auto& members = input_.outputs.members.records;
    std::set<Member> seen;
    for (const std::size_t index : list) {
      const ParsedRecord& record = members[index];
      std::string name = Field(record, "name");
      if (name.starts_with("?")) name.clear();
      const Member member{name, record.Number("location")};
      seen.insert(member);
      const auto it = expected.find(member);
      if (it == expected.end()) {
        differences_.Add("members.unsupported", where + ": " + MemberText(member));
        continue;
      }
      CompareKinds(*it->second, record, foreign);
      const DieFact* nested = StructureOf(facts_, *it->second, foreign);
      if (nested != nullptr && record.HasKind("STRUCT") && !record.HasKind("STRUCT2P")) {
        CompareList(*nested, record, ListOfMember(index), foreign, depth + 1);
      }
    }
    for (const auto& [member, die] : expected) {
      if (seen.count(member) == 0) differences_.Add("members.missing", where + ": " + MemberText(member));
    }
  }

  // The data members of a structure as C and C++ define them: its own
  // DW_TAG_member and DW_TAG_inheritance children, except that the members
  // of an anonymous structure or union (a member without a name whose type
  // is a structure or union) are members of the enclosing structure, at the
  // anonymous member's offset plus their own, at any depth. A virtual base
  // lies where the object's vtable says: no offset in the list can hold it.
  // Any other member without a name has none the record files could hold.
  void AddForeignMembers(const DieFact& structure, long long base, const std::string& where,
                         std::map<Member, const DieFact*>& expected, int depth) {
    for (const std::uint64_t child : structure.children) {
      const DieFact& member = *facts_.Find(child);
      if (!IsDataMember(member)) continue;
      if (member.tag == "DW_TAG_inheritance" && member.Has("DW_AT_virtuality")) {
        differences_.Add("cannot_hold.virtual_bases", where + ": " + MemberName(facts_, member));
        continue;
      }
      const auto offset = MemberOffset(facts_, member, true);
      if (!offset) continue;
      const DieFact* anonymous = AnonymousStructure(facts_, member);
      if (anonymous != nullptr && depth < 16) {
        AddForeignMembers(*anonymous, base + *offset, where, expected, depth + 1);
      } else if (member.tag == "DW_TAG_member" && !member.Has("DW_AT_name")) {
        // Of another type: the record files hold no record without a name.
        differences_.Add("cannot_hold.unnamed_members",
                         where + ": at " + std::to_string(base + *offset));
      } else {
        expected.emplace(Member{MemberName(facts_, member), base + *offset}, &member);
      }
    }
  }

  // The vendor rules scan the entries after a structure flat, in file
  // order: every member entry met is a member, nested types' members
  // included; the scan ends at a null entry right after a member (a null
  // entry after any other entry is stepped over). A member without a name
  // leaves its record to the next member, so an unnamed structure member
  // stands for its own members, at the same level.
  void AddVendorMembers(const DieFact& structure, std::map<Member, const DieFact*>& expected,
                        int depth) {
    const auto& order = facts_.file_order;
    const auto position = facts_.file_position.find(structure.offset);
    if (position == facts_.file_position.end() || depth > 12) return;
    auto at = order.begin() + static_cast<std::ptrdiff_t>(position->second);
    bool after_member = true;
    for (++at; at != order.end(); ++at) {
      if (facts_.null_entries.count(*at) != 0) {
        if (after_member) return;
        after_member = true;
        continue;
      }
      const DieFact& entry = *facts_.Find(*at);
      after_member = entry.tag == "DW_TAG_member";
      if (!after_member) continue;
      const auto offset = MemberOffset(facts_, entry, false);
      if (!offset) continue;
      if (!entry.Has("DW_AT_name")) {
        if (const DieFact* inner = StructureOf(facts_, entry, false)) {
          AddVendorMembers(*inner, expected, depth + 1);
        }
        continue;
      }
      expected.emplace(Member{entry.Text("DW_AT_name"), *offset}, &entry);
    }
  }

  void CompareKinds(const DieFact& die, const ParsedRecord& record, bool foreign) {
    const std::vector<std::string> expected = ExpectedKindWords(facts_, die, foreign);
    std::vector<std::string> written;
    for (const std::string& word : record.kind_words) {
      if (word != "STRUCT2P" && word != "SIMPLE") written.push_back(word);
    }
    std::sort(written.begin(), written.end());
    if (written == expected) return;
    std::string text = Field(record, "name") + ": written";
    for (const std::string& word : written) text += " " + word;
    text += ", the type chain says";
    for (const std::string& word : expected) text += " " + word;
    differences_.Add("kinds.differ", text);
  }

  const CrossCheckInput& input_;
  const DwarfFacts& facts_;
  Differences differences_;
  std::map<std::pair<std::string, std::string>, const DieFact*> variables_;
  std::set<std::pair<std::uint64_t, std::size_t>> visited_;
};

}  // namespace

std::vector<std::string> ExpectedKindWords(const DwarfFacts& facts, const DieFact& die,
                                           bool foreign) {
  std::set<std::string> words;
  bool named = false;
  WalkTypeChain(facts, die, foreign, words, named);
  if (die.tag == "DW_TAG_member" && die.Has("DW_AT_bit_size")) words.insert("BIT");
  return {words.begin(), words.end()};
}

const DieFact* StructureOf(const DwarfFacts& facts, const DieFact& die, bool foreign) {
  std::set<std::string> words;
  bool named = false;
  return WalkTypeChain(facts, die, foreign, words, named);
}

bool HasTypeDescription(const DwarfFacts& facts, const DieFact& die, bool foreign) {
  std::set<std::string> words;
  bool named = false;
  WalkTypeChain(facts, die, foreign, words, named);
  return named || !words.empty();
}

Differences CrossCheckMembers(const CrossCheckInput& input) { return MemberCheck(input).Run(); }

}  // namespace quenmar::testing
