#include "dwarf/format/unit_dialect.h"

#include <string_view>

namespace quenmar::dwarf {

bool IsForeignProducer(const char* begin, std::size_t length) {
  const std::string_view producer(begin, length);
  return producer.starts_with("GNU ") || producer.find("clang") != std::string_view::npos;
}

}  // namespace quenmar::dwarf
