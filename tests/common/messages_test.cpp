// Every Japanese text of the converter must be the code page 932 encoding of
// its Japanese wording. The converter never transcodes; only this test does,
// with the operating system's tables.
#include "common/messages.h"

#include <gtest/gtest.h>

#include <string>

#include "support/text_encoding.h"

namespace quenmar {
namespace {

using testing::Utf8ToCp932;

TEST(Messages, JapaneseTextsAreCodePage932) {
  EXPECT_EQ(text::kLengthTooLong, Utf8ToCp932("ディレクトリ名およびファイル名が深く長すぎます。！！\n"));
  EXPECT_EQ(text::kInputMissingSuffix, Utf8ToCp932(" ファイルが有りません！！\n"));
  EXPECT_EQ(text::kNotElf, Utf8ToCp932("指定ファイルはELF/Dwarf2フォーマットでありません。\n"));
  EXPECT_EQ(text::kUnexpectedContent, Utf8ToCp932("ファイル内容が予定外です\n"));
  EXPECT_EQ(text::kWriteFailedSuffix, Utf8ToCp932(" ファイルに書き込めません！！\n"));
}

TEST(Messages, UsageTextIsCodePage932) {
  EXPECT_EQ(text::kUsageText, Utf8ToCp932(testing::kUsageTextUtf8));
}

}  // namespace
}  // namespace quenmar
