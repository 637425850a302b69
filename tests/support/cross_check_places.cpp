// The places that the symbol file gives locals: register, register-relative
// or frame-relative, each over an address range, compared both ways with the
// locations of the facts.
#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

#include "elf/elf_file.h"
#include "support/cross_check.h"

namespace quenmar::testing {
namespace {

// A place over an address range: the register code and operands the symbol
// file writes for it.
using Place = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, long long, long long>;

std::string PlaceText(const Place& place) {
  std::ostringstream text;
  text << "[" << HexText(std::get<0>(place)) << "," << HexText(std::get<1>(place)) << ") code "
       << HexText(std::get<2>(place)) << " " << std::get<3>(place) << " " << std::get<4>(place);
  return text.str();
}

long long SignedOperand(const LocationOperation& op, std::size_t index) {
  if (index >= op.operands.size()) return 0;
  static const std::regex kTail(R"(([+-]?(0x[0-9a-f]+|[0-9]+))$)");
  std::smatch m;
  const std::string& text = op.operands[index];
  if (!std::regex_search(text, m, kTail)) return 0;
  std::string number = m[1];
  const bool negative = number[0] == '-';
  if (number[0] == '-' || number[0] == '+') number.erase(0, 1);
  const long long value = std::stoll(number, nullptr, number.starts_with("0x") ? 16 : 10);
  return negative ? -value : value;
}

int RegisterOf(const std::string& name, const std::string& prefix) {
  return std::stoi(name.substr(prefix.size()));
}

// The register code of one operation, as the symbol file writes it; false
// for an operation that names no place.
bool CodeOf(const LocationOperation& op, std::uint32_t& code, long long& op1, long long& op2) {
  op1 = op2 = 0;
  if (op.name.starts_with("DW_OP_reg") && op.name != "DW_OP_regx") {
    code = 0x50 + static_cast<std::uint32_t>(RegisterOf(op.name, "DW_OP_reg"));
  } else if (op.name.starts_with("DW_OP_breg") && op.name != "DW_OP_bregx") {
    code = 0x70 + static_cast<std::uint32_t>(RegisterOf(op.name, "DW_OP_breg"));
    op1 = SignedOperand(op, op.operands.size() - 1);
  } else if (op.name == "DW_OP_regx") {
    code = 0x90;
    op1 = SignedOperand(op, 0);
  } else if (op.name == "DW_OP_bregx") {
    code = 0x92;
    op1 = SignedOperand(op, 0);
    op2 = SignedOperand(op, op.operands.size() - 1);
  } else if (op.name == "DW_OP_fbreg") {
    code = 0x91;
    op1 = SignedOperand(op, 0);
  } else {
    return false;
  }
  return true;
}

struct ExpectedPlaces {
  std::set<Place> places;
  bool undecoded = false;  // a list the decoder could not read
  int computed = 0;        // ranges that hold a value, not a place
  int composite = 0;       // ranges in pieces the formats cannot hold
  int beyond_rows = 0;     // list entries past the 48 location rows
};

class PlaceRules {
 public:
  PlaceRules(const DwarfFacts& facts, const DieFact& variable, const DieFact& function,
             std::uint16_t machine)
      : facts_(facts), foreign_(ForeignEntry(facts, variable)), function_(function) {
    // The vendor SH and H8 lists have one-byte expression lengths, which the
    // decoder reads as two: it gives no list, or wrong ones; only lists read
    // by their own reader are compared.
    one_byte_lengths_ = !foreign_ && machine != elf::kMachineRx;
    low_ = static_cast<std::uint32_t>(function.Number("DW_AT_low_pc").value_or(0));
    for (const FunctionFact& f : facts.functions) {
      if (f.die == function.offset) high_ = f.end;
    }
    const DieFact* framed = facts.WithAttribute(function, "DW_AT_frame_base");
    if (framed != nullptr && !framed->frame_base.is_list && !framed->frame_base.ranges.empty()) {
      const std::vector<LocationOperation>& base = framed->frame_base.ranges.front().operations;
      cfa_frame_ = !base.empty() && base.front().name == "DW_OP_call_frame_cfa";
      long long unused = 0;
      if (!base.empty()) {
        CodeOf(base.front(), frame_code_, frame_offset_, unused);
        if (base.size() > 1) frame_composite_ = true;
      }
    }
    scope_low_ = low_;
    scope_high_ = high_;
    if (foreign_) {
      InnermostScope(variable);
    } else if (LexicalBlockBefore(variable)) {
      scope_low_ = scope_high_ = 0;
    }
  }

  ExpectedPlaces For(const Location& location) const {
    ExpectedPlaces expected;
    if (location.is_list &&
        (!location.decoded || (one_byte_lengths_ && !location.one_byte_lengths))) {
      expected.undecoded = true;
      return expected;
    }
    if (!foreign_ && location.is_list && !location.ranges.empty() &&
        !PlaceOf(location.ranges.front())) {
      // Without a register name for the first entry the vendor rules write
      // no location row at all.
      return expected;
    }
    std::size_t rows = 0;  // the formats hold 48 location rows, one per operation
    for (const LocationRange& range : location.ranges) {
      const std::uint32_t begin = range.has_range ? range.begin : scope_low_;
      const std::uint32_t end = range.has_range ? range.end : scope_high_;
      if (rows >= 48) {
        ++expected.beyond_rows;
      } else {
        Add(range, begin, end, expected);
      }
      rows += std::max<std::size_t>(1, range.operations.size());
    }
    return expected;
  }

  static bool PlaceOf(const LocationRange& range) {
    std::uint32_t code = 0;
    long long op1 = 0, op2 = 0;
    return !range.operations.empty() && CodeOf(range.operations.front(), code, op1, op2);
  }

 private:
  // Vendor units: a lexical block met after the subprogram in file order
  // clears the function range that later locals take.
  bool LexicalBlockBefore(const DieFact& variable) const {
    for (auto it = facts_.dies.upper_bound(function_.offset);
         it != facts_.dies.end() && it->first < variable.offset; ++it) {
      if (it->second.tag == "DW_TAG_lexical_block") return true;
    }
    return false;
  }

  // Foreign units: a single expression holds over the innermost lexical
  // block, inlined call or subprogram with an address range; a scope of
  // DW_AT_ranges is written as one span, from its lowest start to its
  // highest end (the record has one range).
  void InnermostScope(const DieFact& variable) {
    for (const DieFact* at = facts_.Find(variable.parent); at != nullptr; at = facts_.Find(at->parent)) {
      if (RangesSpan(*at)) return;
      const auto low = at->Number("DW_AT_low_pc");
      const auto high = at->Number("DW_AT_high_pc");
      if (!low || !high) continue;
      const std::string& form = at->forms.at("DW_AT_high_pc");
      scope_low_ = static_cast<std::uint32_t>(*low);
      scope_high_ = static_cast<std::uint32_t>(form.starts_with("DW_FORM_addr") ? *high : *low + *high);
      return;
    }
  }

  bool RangesSpan(const DieFact& scope) {
    bool found = false;
    for (const auto& [begin, end] : scope.ranges) {
      if (begin >= end) continue;
      scope_low_ = found ? std::min(scope_low_, begin) : begin;
      scope_high_ = found ? std::max(scope_high_, end) : end;
      found = true;
    }
    return found;
  }

  void Add(const LocationRange& range, std::uint32_t begin, std::uint32_t end,
           ExpectedPlaces& expected) const {
    if (range.operations.empty()) return;
    if (foreign_ && Computed(range)) {
      ++expected.computed;
      return;
    }
    if (foreign_ && Composite(range)) {
      if (!AddRegisterPair(range, begin, end, expected)) ++expected.composite;
      return;
    }
    std::uint32_t code = 0;
    long long op1 = 0, op2 = 0;
    if (!CodeOf(range.operations.front(), code, op1, op2)) return;
    if (foreign_ && code == 0x91 && cfa_frame_) {
      AddFrameRelative(op1, begin, end, expected);
      return;
    }
    if (code == 0x91 && (foreign_ || !range.has_range)) ResolveFrameBase(code, op1);
    expected.places.insert({begin, end, code, op1, op2});
  }

  // A frame-base offset where the frame base is one register operation:
  // register N gives DW_OP_bregN. GCC and LLVM units add the frame base's
  // own offset (the address it stands for); the vendor rules keep the
  // offset of DW_OP_fbreg alone, also in list entries, which they leave
  // unresolved.
  void ResolveFrameBase(std::uint32_t& code, long long& offset) const {
    if (frame_code_ == 0 || (foreign_ && frame_composite_)) return;
    if (frame_code_ >= 0x50 && frame_code_ <= 0x6F) {
      code = frame_code_ + 0x20;
    } else if (foreign_ && frame_code_ >= 0x70 && frame_code_ <= 0x8F) {
      code = frame_code_;
      offset += frame_offset_;
    } else if (!foreign_ && frame_code_ >= 0x70) {
      code = frame_code_;
    }
  }

  // Two register pieces: the pair code (first << 8 | second).
  static bool AddRegisterPair(const LocationRange& range, std::uint32_t begin, std::uint32_t end,
                              ExpectedPlaces& expected) {
    const auto& ops = range.operations;
    if (ops.size() != 4 || ops[1].name != "DW_OP_piece" || ops[3].name != "DW_OP_piece") {
      return false;
    }
    std::uint32_t first = 0, second = 0;
    long long unused1 = 0, unused2 = 0;
    if (!CodeOf(ops[0], first, unused1, unused2) || !CodeOf(ops[2], second, unused1, unused2) ||
        first > 0x6F || second > 0x6F) {
      return false;
    }
    expected.places.insert({begin, end, first << 8 | second, 0, 0});
    return true;
  }

  // A frame-base offset under DW_OP_call_frame_cfa: relative to the
  // register of the CFA rule in force, one place per rule; the rules past
  // the 48 location rows have no place in the record.
  void AddFrameRelative(long long offset, std::uint32_t begin, std::uint32_t end,
                        ExpectedPlaces& expected) const {
    const std::vector<CfaRow> rules = facts_.CfaRules(begin, end);
    if (rules.empty()) {
      expected.places.insert({begin, end, 0x91, offset, 0});
      return;
    }
    std::size_t rows = 0;
    for (const CfaRow& rule : rules) {
      if (rule.register_number < 0) continue;
      if (rows++ >= 48) {
        ++expected.beyond_rows;
        continue;
      }
      expected.places.insert({std::max(begin, rule.begin), std::min(end, rule.end),
                              0x70 + static_cast<std::uint32_t>(rule.register_number),
                              rule.offset + offset, 0});
    }
  }

  const DwarfFacts& facts_;
  bool foreign_;
  const DieFact& function_;
  bool cfa_frame_ = false;
  bool one_byte_lengths_ = false;
  std::uint32_t frame_code_ = 0;  // the frame base's operation, 0: none or a list
  long long frame_offset_ = 0;
  bool frame_composite_ = false;
  std::uint32_t low_ = 0, high_ = 0, scope_low_ = 0, scope_high_ = 0;
};

// The places a record gives: the first row of each (begin, end) group of its
// location rows, or its register fields over fstart..fend.
std::set<Place> WrittenPlaces(const ParsedRecord& record) {
  std::set<Place> places;
  if (!record.floc.empty()) {
    for (std::size_t i = 0; i < record.floc.size(); ++i) {
      const FlocRow& row = record.floc[i];
      const bool first = i == 0 || record.floc[i - 1].begin != row.begin ||
                         record.floc[i - 1].end != row.end;
      if (first && row.regcode != 0) {
        places.insert({row.begin, row.end, row.regcode, row.regop1, row.regop2});
      }
    }
    return places;
  }
  if (record.Has("regn")) {
    places.insert({RecordNumber(record, "fstart"), RecordNumber(record, "fend"),
                   RecordNumber(record, "regcode"), record.Number("regop1"),
                   record.Number("regop2")});
  }
  return places;
}


}  // namespace

bool Computed(const LocationRange& range) {
  static const std::set<std::string> kValueOps = {
      "DW_OP_stack_value", "DW_OP_implicit_value", "DW_OP_entry_value", "DW_OP_GNU_entry_value",
      "DW_OP_implicit_pointer", "DW_OP_GNU_implicit_pointer", "DW_OP_GNU_parameter_ref"};
  for (const LocationOperation& op : range.operations) {
    if (kValueOps.count(op.name) != 0) return true;
  }
  return false;
}

bool Composite(const LocationRange& range) {
  for (const LocationOperation& op : range.operations) {
    if (op.name == "DW_OP_piece" || op.name == "DW_OP_bit_piece") return true;
  }
  return false;
}

void ComparePlaces(const DwarfFacts& facts, const DieFact& variable, const DieFact& function,
                   std::uint16_t machine, const ParsedRecord& record, const std::string& where,
                   Differences& differences) {
  const PlaceRules rules(facts, variable, function, machine);
  const ExpectedPlaces expected = rules.For(variable.location);
  if (expected.undecoded) {
    differences.Add("places.undecoded", where);
    return;
  }
  for (int i = 0; i < expected.beyond_rows; ++i) {
    differences.Add("cannot_hold.location_rows", where);
  }
  const std::set<Place> written = WrittenPlaces(record);
  std::vector<Place> missing, unsupported;
  for (const Place& place : expected.places) {
    if (written.count(place) == 0) missing.push_back(place);
  }
  for (const Place& place : written) {
    if (expected.places.count(place) == 0) unsupported.push_back(place);
  }
  // The right register and offset over another address range.
  for (auto m = missing.begin(); m != missing.end();) {
    const auto same = std::find_if(unsupported.begin(), unsupported.end(), [&](const Place& w) {
      return std::get<2>(w) == std::get<2>(*m) && std::get<3>(w) == std::get<3>(*m) &&
             std::get<4>(w) == std::get<4>(*m);
    });
    if (same == unsupported.end()) {
      ++m;
      continue;
    }
    differences.Add("places.range_differs",
                     where + " " + PlaceText(*m) + " written over " + PlaceText(*same));
    unsupported.erase(same);
    m = missing.erase(m);
  }
  for (const Place& place : missing) {
    differences.Add("places.missing", where + " " + PlaceText(place));
  }
  if (expected.composite > 0) return;  // the rows of pieces are not judged
  for (const Place& place : unsupported) {
    differences.Add("places.unsupported", where + " " + PlaceText(place));
  }
}

}  // namespace quenmar::testing
