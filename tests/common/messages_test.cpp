// Every Japanese text of the converter must be the code page 932 encoding of
// its Japanese wording. The converter never transcodes; only this test does.
#include "common/messages.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace quenmar {
namespace {

std::string ToCp932(const std::string& utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "<no CP932 converter>";
  std::string in = utf8;
  std::string out(in.size() * 2 + 16, '\0');
  char* in_ptr = in.data();
  char* out_ptr = out.data();
  std::size_t in_left = in.size(), out_left = out.size();
  const std::size_t result = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  if (result == static_cast<std::size_t>(-1)) return "<not convertible>";
  out.resize(out.size() - out_left);
  return out;
}

TEST(Messages, JapaneseTextsAreCodePage932) {
  EXPECT_EQ(text::kLengthTooLong, ToCp932("ディレクトリ名およびファイル名が深く長すぎます。！！\n"));
  EXPECT_EQ(text::kInputMissingSuffix, ToCp932(" ファイルが有りません！！\n"));
  EXPECT_EQ(text::kNotElf, ToCp932("指定ファイルはELF/Dwarf2フォーマットでありません。\n"));
  EXPECT_EQ(text::kUnexpectedContent, ToCp932("ファイル内容が予定外です\n"));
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
  EXPECT_EQ(text::kUsageText, ToCp932(usage));
}

}  // namespace
}  // namespace quenmar
