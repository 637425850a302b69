#pragma once
#include <string>

namespace quenmar::testing {

/// The example IEEE-695 file shipped as examples/example.ieee695.x30: one C module
/// with types, a global, a function with an auto, a register variable, a
/// static and a label, its line numbers and a compiler block. A test keeps
/// the shipped file equal to this image.
std::string ExampleIeee695Image();

}  // namespace quenmar::testing
