// The conversion of the driver's messages for a UTF-8 terminal, and the
// message channel that applies it to console texts only.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/message_channel.h"
#include "common/messages.h"
#include "platform/console.h"

namespace quenmar {
namespace {

TEST(Cp932ToUtf8, EveryDriverMessageReadsAsItsJapaneseText) {
  platform::Cp932ToUtf8 convert;
  ASSERT_TRUE(convert.available());
  struct Case {
    const char* cp932;
    const char* utf8;
  };
  const Case cases[] = {
      {text::kLengthTooLong, "ディレクトリ名およびファイル名が深く長すぎます。！！\n"},
      {text::kInputMissingSuffix, " ファイルが有りません！！\n"},
      {text::kWriteFailedSuffix, " ファイルに書き込めません！！\n"},
      {text::kNotElf, "指定ファイルはELF/Dwarf2フォーマットでありません。\n"},
      {text::kUnexpectedContent, "ファイル内容が予定外です\n"},
      {text::kBanner, text::kBanner},
  };
  for (const Case& c : cases) EXPECT_EQ(convert.Convert(c.cp932), c.utf8) << c.utf8;
}

// A byte that begins no character, a lead byte with a wrong trail byte and
// a lead byte cut off at the end are shown as they stand; the text around
// them is converted.
TEST(Cp932ToUtf8, BytesThatAreNoCharacterStayAsTheyStand) {
  platform::Cp932ToUtf8 convert;
  ASSERT_TRUE(convert.available());
  struct Case {
    std::string cp932;
    std::string utf8;
  };
  const Case cases[] = {
      {"\x80" "\x83t", "\x80" "フ"},
      {"a\xFD" "b", "a\xFD" "b"},
      {"\x83 \x83t", "\x83 フ"},
      {"\x83t\x83", "フ\x83"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(convert.Convert(c.cp932), c.utf8) << c.utf8;
}

std::string Contents(std::FILE* file) {
  std::rewind(file);
  std::string bytes;
  for (int c; (c = std::fgetc(file)) != EOF;) bytes += static_cast<char>(c);
  return bytes;
}

TEST(Cp932ToUtf8, ChannelConvertsTheMessageButNotThePath) {
  std::FILE* console = std::tmpfile();
  ASSERT_NE(console, nullptr);
  MessageChannel channel(console);
  channel.ConvertConsoleToUtf8();
  channel.PutPathMessage("データ.DBG", text::kInputMissingSuffix);
  channel.PutMessage(text::kNotElf);
  EXPECT_EQ(Contents(console), "データ.DBG ファイルが有りません！！\n"
                               "指定ファイルはELF/Dwarf2フォーマットでありません。\n");
  std::fclose(console);
}

TEST(Cp932ToUtf8, ChannelWithoutConversionWritesTheBytes) {
  std::FILE* console = std::tmpfile();
  ASSERT_NE(console, nullptr);
  MessageChannel channel(console);
  channel.PutPathMessage("prog.DBG", text::kInputMissingSuffix);
  EXPECT_EQ(Contents(console), std::string("prog.DBG") + text::kInputMissingSuffix);
  std::fclose(console);
}

}  // namespace
}  // namespace quenmar
