/*
 * Builds entries as a shape and a run of value bytes, numbers the shapes, and pools strings. An
 * entry must be complete before its shape is given to CodeOf, because each added attribute changes
 * the shape.
 */
#include "generate/dwarf_entry.h"

#include "generate/dwarf_codes.h"

namespace quenmar::generate {

Entry& Entry::Constant(std::uint16_t attr, std::uint32_t v) {
  if (v <= 0xFF) return Data1(attr, v);
  if (v <= 0xFFFF) return Data2(attr, v);
  return Data4(attr, v);
}

Entry& Entry::Implicit(std::uint16_t attr, std::int32_t v) {
  // The value is part of the shape and not of the entry's bytes, so entries with different values
  // get different abbreviations.
  shape_.forms.push_back({attr, kImplicitConst, v});
  return *this;
}

Entry& Entry::Exprloc(std::uint16_t attr, const std::vector<std::uint8_t>& expr) {
  Add(attr, kExprloc).ULEB(static_cast<std::uint32_t>(expr.size()));
  values_.Append(expr);
  return *this;
}

Entry& Entry::Ref4(std::uint16_t attr, std::uint32_t target) {
  Add(attr, kRef4);
  // Taken before the value is written, and counted from the start of this entry's values, not of
  // the section.
  last_ref_at_ = values_.size();
  values_.U32(target);
  return *this;
}

std::uint32_t AbbrevTable::CodeOf(const AbbrevShape& shape) {
  // Codes start at 1, because 0 ends the table.
  const auto [it, added] = codes_.try_emplace(shape, static_cast<std::uint32_t>(order_.size() + 1));
  // A std::map never moves its keys, so the pointer stays good as more shapes are added.
  if (added) order_.push_back(&it->first);
  return it->second;
}

void AbbrevTable::WriteTo(ByteSink& out) const {
  for (std::size_t i = 0; i < order_.size(); ++i) {
    const AbbrevShape& shape = *order_[i];
    out.ULEB(static_cast<std::uint32_t>(i + 1)).ULEB(shape.tag).U8(shape.children ? 1 : 0);
    for (const AttributeForm& form : shape.forms) {
      out.ULEB(form.attr).ULEB(form.form);
      if (form.form == kImplicitConst) out.SLEB(form.implicit);
    }
    out.U8(0).U8(0);
  }
  out.U8(0);
}

std::uint32_t StringPool::OffsetOf(const std::string& text) {
  const auto [it, added] = offsets_.try_emplace(text, static_cast<std::uint32_t>(out_.size()));
  if (added) out_.CString(text);
  return it->second;
}

}  // namespace quenmar::generate
