#pragma once
// Random C-like programs full of structure-typed symbols (nested,
// self-referencing, through typedefs, pointers, arrays, unions and unnamed
// members), deterministic for a seed: the walk's optimised paths are
// compared with the plain ones over them. With `cpp`, the units are a GCC
// C++ compiler's: classes with bases, types, member functions, template
// parameters and static members declared among their members, namespaces,
// references, void pointers and unnamed enumerations.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/c_abbrevs.h"
#include "support/dwarf_builder.h"

namespace quenmar::testing {

class RandomCProgram {
 public:
  struct Shape {
    int min_units = 1;
    int max_units = 3;
    /// Every unit also declares one global of one structure, alike in every
    /// unit, as a header included everywhere makes them.
    bool shared_variable = false;
    bool cpp = false;
  };

  explicit RandomCProgram(std::uint32_t seed) : RandomCProgram(seed, Shape{}) {}
  RandomCProgram(std::uint32_t seed, const Shape& shape);

  DwarfBuilder dw{true};

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool OneIn(int n) { return Pick(1, n) == 1; }

  void AddUnit(DwarfUnit& unit, const std::string& prefix, bool shared_variable);
  std::string Label(const char* kind, int i) const { return prefix_ + kind + std::to_string(i); }
  std::string AnyType();
  std::string MemberType(int structure);
  void AddStructure(DwarfUnit& unit, int i);
  void AddDerivedTypes(DwarfUnit& unit, int i);
  void AddVariable(DwarfUnit& unit, const std::string& name);
  void AddFunction(DwarfUnit& unit, int f);
  void AddSharedVariable(DwarfUnit& unit);
  // The C++ shapes.
  std::string CppType();
  void AddNestedEntry(DwarfUnit& unit, int structure, int m);
  void AddCppTypes(DwarfUnit& unit);
  void AddNamespace(DwarfUnit& unit);
  void AddCppDefinitions(DwarfUnit& unit);

  std::mt19937 random_;
  std::string prefix_;
  int structures_ = 0;
  bool cpp_ = false;
  std::vector<std::string> static_members_;  // labels of this unit's declarations
  std::vector<std::string> methods_;
};

}  // namespace quenmar::testing
