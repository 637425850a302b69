#include "ieee695/convert_ieee695.h"

namespace quenmar::ieee695 {

bool ConvertIeee695(RunContext&, const ByteReader&, const std::string&, const std::string&) {
  return true;
}

}  // namespace quenmar::ieee695
