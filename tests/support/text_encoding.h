#pragma once
#include <string>

namespace quenmar::testing {

/// The code page 932 (Shift-JIS) bytes of a UTF-8 text, converted by the
/// operating system's own tables; a text in angle brackets when it cannot be.
std::string Utf8ToCp932(const std::string& utf8);

/// The converter's usage text, typed here in UTF-8.
inline const std::string kUsageTextUtf8 =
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

}  // namespace quenmar::testing
