#pragma once
// An image as a loader sees it: every byte the data records of an S-record
// file put into memory, by address. Independent of the converter's writer,
// so that its .mot can be compared with objcopy's.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quenmar::testing {

using ImageBytes = std::map<std::uint32_t, std::uint8_t>;

/// The data of the S1, S2 and S3 records by address; a later record's byte
/// replaces an earlier one's at the same address, as in a loader. Other
/// record types carry no image bytes. A record whose characters, byte count
/// or checksum are wrong fails the calling test and is left out.
ImageBytes ReadSRecordBytes(std::string_view srec_text);

/// The image `objcopy -O srec` makes of the ELF file at `elf_path`, run with
/// the objcopy at `objcopy`; nothing when objcopy does not succeed.
std::optional<ImageBytes> ObjcopyImageBytes(const std::string& objcopy,
                                            const std::string& elf_path);

}  // namespace quenmar::testing
