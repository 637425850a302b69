/*
 * Fills an abbreviation table with C++ entry layouts that test units refer to by code. Each layout
 * fixes a tag, whether children follow, and the order and form of the attribute values. Codes run
 * from 64 to 87, clear of the C table's 1 to 24, so one table can hold both.
 */
#include "support/cpp_abbrevs.h"

#include "dwarf/format/attribute_reader.h"
#include "dwarf/format/dwarf_codes.h"

namespace quenmar::testing {

void AddCppAbbrevs(AbbrevTable& t) {
  using namespace dwarf;
  constexpr std::uint32_t kAtArtificial = 0x34;
  constexpr std::uint32_t kAtInline = 0x20;
  constexpr std::uint32_t kTagTemplateTypeParam = 0x2f;
  // Values are given by position, so reordering a list here silently shifts what existing tests
  // write. The true flag promises children, whose list DWARF ends with a null entry.
  t.Add(kCppUnit, kTagCompileUnit, true,
        {{kAtProducer, kFormString}, {kAtName, kFormString}, {kAtLowPc, kFormAddr},
         {kAtHighPc, kFormAddr}});
  t.Add(kCppClass, kTagClassType, true, {{kAtName, kFormString}, {kAtByteSize, kFormData1}});
  t.Add(kCppUnnamedClass, kTagClassType, true, {{kAtByteSize, kFormData1}});
  t.Add(kCppClassDeclaration, kTagClassType, false,
        {{kAtName, kFormString}, {kAtDeclaration, kFormFlag}});
  t.Add(kCppInheritance, kTagInheritance, false,
        {{kAtType, kFormRefAddr}, {kAtDataMemberLocation, kFormBlock1}});
  t.Add(kCppStaticMember, kTagMember, false,
        {{kAtName, kFormString}, {kAtType, kFormRefAddr}, {kAtExternal, kFormFlag},
         {kAtDeclaration, kFormFlag}});
  // Same attributes as the static member above; only the tag tells the two apart.
  t.Add(kCppStaticVariableDecl, kTagVariable, false,
        {{kAtName, kFormString}, {kAtType, kFormRefAddr}, {kAtExternal, kFormFlag},
         {kAtDeclaration, kFormFlag}});
  t.Add(kCppVptr, kTagMember, false,
        {{kAtName, kFormString}, {kAtType, kFormRefAddr}, {kAtDataMemberLocation, kFormBlock1},
         {kAtArtificial, kFormFlag}});
  // A declaration carries no addresses; a kCppMethodDefinition entry refers back to it and adds
  // them.
  t.Add(kCppMethod, kTagSubprogram, true,
        {{kAtExternal, kFormFlag}, {kAtName, kFormString}, {kAtDeclaration, kFormFlag}});
  t.Add(kCppThisParameter, kTagFormalParameter, false,
        {{kAtType, kFormRefAddr}, {kAtArtificial, kFormFlag}});
  t.Add(kCppTemplateType, kTagTemplateTypeParam, false,
        {{kAtName, kFormString}, {kAtType, kFormRefAddr}});
  t.Add(kCppNamespace, kTagNamespace, true, {{kAtName, kFormString}});
  // With no attributes, such an entry is just its one-byte code followed by its children.
  t.Add(kCppAnonymousNamespace, kTagNamespace, true, {});
  t.Add(kCppReference, kTagReferenceType, false, {{kAtByteSize, kFormData1}, {kAtType, kFormRefAddr}});
  t.Add(kCppRvalueReference, kTagRvalueReferenceType, false,
        {{kAtByteSize, kFormData1}, {kAtType, kFormRefAddr}});
  // Leaving out the type attribute is how DWARF expresses a pointer to void.
  t.Add(kCppVoidPointer, kTagPointerType, false, {{kAtByteSize, kFormData1}});
  t.Add(kCppUnnamedEnum, kTagEnumerationType, true, {{kAtByteSize, kFormData1}});
  t.Add(kCppConst, kTagConstType, false, {{kAtType, kFormRefAddr}});
  t.Add(kCppDefinition, kTagVariable, false,
        {{kAtSpecification, kFormRefAddr}, {kAtLocation, kFormBlock1}});
  t.Add(kCppMethodDefinition, kTagSubprogram, true,
        {{kAtSpecification, kFormRefAddr}, {kAtLowPc, kFormAddr}, {kAtHighPc, kFormAddr}});
  t.Add(kCppAbstractInstance, kTagSubprogram, true,
        {{kAtSpecification, kFormRefAddr}, {kAtInline, kFormData1}});
  // Takes its name indirectly: the origin leads to the abstract instance, whose specification
  // leads to the named declaration.
  t.Add(kCppConcreteInstance, kTagSubprogram, true,
        {{kAtAbstractOrigin, kFormRefAddr}, {kAtLowPc, kFormAddr}, {kAtHighPc, kFormAddr}});
  t.Add(kCppUnnamedUnion, kTagUnionType, true, {{kAtByteSize, kFormData1}});
  constexpr std::uint32_t kAtVirtuality = 0x4c;
  t.Add(kCppVirtualInheritance, kTagInheritance, false,
        {{kAtType, kFormRefAddr}, {kAtDataMemberLocation, kFormBlock1},
         {kAtVirtuality, kFormData1}});
}

}  // namespace quenmar::testing
