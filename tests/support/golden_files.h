#pragma once
#include <string>

namespace quenmar::testing {

/// The echo line names the converter by the path it was started with; the
/// golden files name it "quenmar", as a user typing the command would.
std::string WithPlainProgramName(std::string text);

/// Compares `actual` whole with tests/golden/`name`. With
/// QUENMAR_UPDATE_GOLDEN=1 the golden file is first rewritten from `actual`
/// (then read the differences before committing them).
void ExpectGoldenFile(const std::string& actual, const std::string& name);

}  // namespace quenmar::testing
