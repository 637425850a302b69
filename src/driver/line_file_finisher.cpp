#include "driver/line_file_finisher.h"

namespace quenmar {

void FinishLineFile(const ConvertOptions&, const std::string&, const std::string&, int) {}

}  // namespace quenmar
