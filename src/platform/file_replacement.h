#pragma once
#include <cstdio>
#include <string>

namespace quenmar::platform {

/// An output file about to be written anew where an old one stands. When
/// the old file is truncated in place the system first waits for its pages
/// still being written back, and some file systems then write the new file
/// back at once when it is closed: a rerun over a large symbol file would
/// wait twice. Removing the old file first waits for neither, and where the
/// system allows, its pages are freed beside the run. Only a plain
/// regular file with one link, owned and writable by the user, is removed,
/// and the new file gets its permissions; anything else (a link to
/// elsewhere, a device, a file shared under several names or someone
/// else's) is truncated in place.
class FileReplacement {
 public:
  /// Removes the old file at `path` when it qualifies.
  explicit FileReplacement(const std::string& path);
  /// Gives the new file, opened at the same path, the old one's permissions.
  void Restore(std::FILE* file) const;

 private:
  bool removed_ = false;
  unsigned permissions_ = 0;
};

}  // namespace quenmar::platform
