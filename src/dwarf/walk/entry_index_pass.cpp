#include "dwarf/walk/debug_info_walk.h"
#include "dwarf/format/dwarf_codes.h"
#include "dwarf/format/dwarf_names.h"

namespace quenmar::dwarf {

void BuildEntryIndex(DebugInfoWalk& walk) {
  RunContext& run = walk.run();
  const bool tracing = run.tracing();
  const std::size_t first_entry = walk.unit_read.header.first_entry();
  const std::size_t unit_end = walk.unit_read.entries_end;
  walk.index.Clear();
  AttributeValue value;
  std::string tag_name, attribute, form;
  std::size_t pos = first_entry;
  // The entries whose children are being read, innermost last.
  std::vector<std::uint32_t> open_parents;
  while (pos < unit_end) {
    const auto offset = static_cast<std::uint32_t>(pos - walk.section_start);
    std::uint32_t code = 0;
    const Declaration* decl = nullptr;
    pos = ReadEntryCode(walk, pos, code, decl);
    if (decl == nullptr) {
      if (code == 0 && !open_parents.empty()) open_parents.pop_back();
      continue;
    }
    TagName(run, tag_name, decl->tag);
    if (tracing) {
      run.TraceFormat(&walk.file, "/==[0x%04X] Tag[%s] .debug_addrev Section[% 3d] *\n", offset,
                      tag_name.c_str(), code);
    }
    std::uint32_t type_target = 0;
    for (const AttributeSpec& attribute_spec : decl->attribute_specs) {
      std::uint32_t form_read = 0;
      if (attribute_spec.attribute == kAtType && !tracing) {
        // Any reference form names the type; the value says where.
        value.Clear();
        pos = ReadUnitAttribute(walk, attribute_spec, value, pos);
        if (value.form == kFormRefAddr) type_target = value.Number();
        continue;
      }
      if (tracing) {
        value.Clear();
        pos = ReadUnitAttribute(walk, attribute_spec, value, pos);
        form_read = value.form;
        AttributeName(run, attribute, attribute_spec.attribute);
        FormName(run, form, attribute_spec.form);
        run.TraceFormat(&walk.file, "/::[%04d] %s %s %s\n", static_cast<int>(walk.index.size()),
                        attribute.c_str(), form.c_str(), value.text().c_str());
      } else {
        // Only where entries end and their type references matter here.
        pos = SkipUnitAttribute(walk, attribute_spec.form, pos, form_read);
      }
      if (attribute_spec.attribute == kAtType && form_read == kFormRefAddr) {
        type_target = value.Number();
      }
    }
    if (tracing) run.TraceFormat(&walk.file, "/==null Tag[%s]\n", tag_name.c_str());
    walk.index.Add(offset, type_target, open_parents.empty() ? 0 : open_parents.back());
    if (decl->has_children) open_parents.push_back(offset);
    if (walk.index.size() >= kMaxIndexedEntries) return;
  }
}

std::size_t FindEntry(DebugInfoWalk& walk, std::uint32_t& reference) {
  const std::size_t found = walk.index.Lookup(reference);
  RunContext& run = walk.run();
  if (found != 0) {
    if (run.tracing()) {  // a variadic call per reference costs more than the lookup
      const IndexedEntry& entry = walk.index[found - 1];
      run.TraceFormat(&walk.file, "/==abs{0x%04X} entry[0x%04X] entry check\n", entry.offset,
                      entry.type_target);
    }
  } else {
    run.TraceFormat(&walk.file, "/__not{0x0000} entry[0x%04X] entry check\n", reference);
    reference = 0;
  }
  return found;
}

namespace {

// The chain check step by step, with a FindEntry trace line for every step,
// as the -d trace shows it. Used only while tracing; without the trace the
// index answers the same question in one pass.
bool ChainLoops(DebugInfoWalk& walk, std::size_t i) {
  const EntryIndex& index = walk.index;
  // A copy, because FindEntry sets its argument to 0 on a miss.
  std::uint32_t target = index[i].type_target;
  for (std::size_t steps = 0;;) {
    const std::size_t found = FindEntry(walk, target);
    if (found == 0 || index[found - 1].type_target == 0) return false;
    if (index[found - 1].offset == index[i].offset) return true;
    target = index[found - 1].type_target;
    // Catches a loop that does not pass through entry i: with three entries, A to B, B to C and C
    // to B, a check from A reaches the entry count at its third step.
    if (++steps >= index.size()) return true;
  }
}

}  // namespace

std::size_t CheckTypeCycles(DebugInfoWalk& walk) {
  if (!walk.run().tracing()) return walk.index.FirstCyclicEntry();
  for (std::size_t i = 0; i < walk.index.size(); ++i) {
    if (walk.index[i].type_target != 0 && ChainLoops(walk, i)) return i;
  }
  return walk.index.size();
}

}  // namespace quenmar::dwarf
