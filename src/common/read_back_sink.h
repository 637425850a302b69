#pragma once
#include <cstdint>
#include <string_view>

namespace quenmar {

/// Takes the bytes of a line work file that is read back in the same run
/// instead of going to disk: an ELF run that keeps no work file builds its
/// line file from the bytes as they are written.
class ReadBackSink {
 public:
  virtual ~ReadBackSink() = default;

  /// The next bytes of the file, CR LF line ends included.
  virtual void Take(std::string_view bytes) = 0;
  /// True once no entry row written from now on can change what is read
  /// back (the entry pools are full); it stays true from then on.
  virtual bool DropsEntryRows() const = 0;
  /// Takes an entry row, "+0x%08X % 5u" and its line end, by its numbers,
  /// exactly as if its text had come next; false when the text is wanted
  /// instead (the bytes so far do not end at a line's end).
  virtual bool TakeEntryRow(std::uint32_t /*address*/, std::uint32_t /*line*/) { return false; }
};

}  // namespace quenmar
