#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quenmar::testing {

/// When the environment variable QUENMAR_FIXTURE_DIR names a directory, keeps
/// one copy of every distinct input a test builds, as DIR/<content hash>/name,
/// so that tools/windows-identity can convert the same inputs with the Linux
/// and the Windows build and compare the results. Otherwise does nothing.
/// Builders and TempDir::Write call it; a new builder calls it from Build().
void CaptureFixture(const std::string& name, std::string_view bytes);
void CaptureFixture(const std::string& name, const std::vector<std::uint8_t>& bytes);

}  // namespace quenmar::testing
