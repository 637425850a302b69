#pragma once
#include <cstdint>

#include "ieee695/encoding.h"
#include "ieee695/ieee_run.h"

namespace quenmar::ieee695 {

/// Attribute bytes of the ATN record that follows a variable's NN record.
enum VariableAttribute : std::uint8_t {
  kAttrAuto = 1,
  kAttrRegister = 2,
  kAttrStatic = 3,
  kAttrExternFunction = 4,
  kAttrExternVariable = 5,
  kAttrGlobal = 8,
  kAttrLabel = 19,
};

/// An NN record of a module, function, local or compiler block, after its
/// code, with the records that belong to it: reads it and, with `output`,
/// traces it and writes its symbol for the scope [scope_start, scope_end].
/// Without `output` it is only read, to the same position. A record that
/// does not go on as expected ends at the code found there (consumed); one
/// that the end of the image cuts writes nothing.
void ReadVariableRecord(IeeeRun& ieee, Cursor& cursor, bool output, std::uint32_t scope_start,
                        std::uint32_t scope_end);

/// The symbol of a function block (BB4, PROGRAM) or a named local block
/// (BB6, S_PROGRAM).
void WriteFunctionSymbol(IeeeRun& ieee, std::uint32_t block_code, const IeeeName& name,
                         std::uint32_t type_index, std::uint32_t start, std::uint32_t end);

}  // namespace quenmar::ieee695
