#include "sysrof/convert_sysrof.h"

namespace quenmar::sysrof {

bool ConvertSysrof(RunContext&, const ByteReader&, const std::string&, const std::string&) {
  return true;
}

}  // namespace quenmar::sysrof
