#pragma once
#include <string>

namespace quenmar::testing {

/// A fresh directory under the system's temporary folder, removed with all
/// its files when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  /// `name` inside the directory.
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  bool Exists(const std::string& name) const;
  /// The whole file as bytes; empty when it does not exist.
  std::string Read(const std::string& name) const;
  void Write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

/// The bytes of any file; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
/// The shared corpus folder, or "" when it is absent (tests then skip).
std::string CorpusDir();
/// Text with each "\n" turned into CR LF, as the output files store it.
std::string Crlf(const std::string& text);

}  // namespace quenmar::testing
