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
  const std::string usage =
      "ファイル名が入力されていません。\n"
      ">Quenmar Dir\\FileName [-sw][-o Dir\\OutFileName]\n"
      " [-r] ディレクトリ情報を作成しない。                            (Hew/ELForSysrof)専用\n"
      " [-i] 重複モジュール情報(Inline関数等)を削除する。              (Hew/ELF)専用\n"
      " [-m] 重複情報をMirrelにマージする。[-i]時は無効になる。         (Hew/ELF)専用\n"
      " [-g] スタティック変数をグローバル化する。                      (Hew/ELF)専用\n"
      " [-s] ラインシンボル情報をソートしない。\n"
      " [-f] 使用しているインクルードファイルを全てMirrelに登録する。   (Hew/ELF)専用\n"
      " [-l] ローカルシンボル情報を作成しない。\n"
      " [-x] ローカルの構造体シンボル情報を作成しない。\n"
      " [-z] 構造体メンバ-のシンボル情報は作成しない。\n";
  EXPECT_EQ(text::kUsageText, Utf8ToCp932(usage));
}

}  // namespace
}  // namespace quenmar
