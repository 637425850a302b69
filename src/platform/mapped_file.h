#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quenmar::platform {

/// A regular file mapped read-only into memory: its bytes are the system's
/// cached pages, neither copied nor put in fresh memory, which the system
/// would first fill with zeros page by page. Mapping is refused,
/// and the caller reads the file instead, where the system offers no
/// mapping, for what is not a regular file of at least one byte, and for a
/// file that is one of `written_paths`: a run that truncates its own input
/// would pull the mapped bytes from under its reader.
class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  /// Maps the file at `path`; false when refused (nothing is mapped then).
  bool Map(const std::string& path, const std::vector<std::string>& written_paths);
  std::span<const std::uint8_t> bytes() const { return {base_, size_}; }

 private:
  const std::uint8_t* base_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace quenmar::platform
