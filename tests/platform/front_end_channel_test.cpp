// The -adef channel against a real front-end process that speaks the slot
// protocol over the machine's named objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/messages.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace quenmar {
namespace {

using testing::RunProcess;
using testing::TempDir;

// Each zero byte closes one text, so "a\0b\0" gives "a" and "b", and two zeros in a row give an
// empty text. Bytes after the last zero are dropped: a message without its end mark never counts
// as arrived.
std::vector<std::string> SplitAtZeros(const std::string& bytes) {
  std::vector<std::string> texts;
  std::size_t start = 0;
  for (std::size_t zero; (zero = bytes.find('\0', start)) != std::string::npos; start = zero + 1) {
    texts.push_back(bytes.substr(start, zero - start));
  }
  return texts;
}

testing::ProcessResult RunWithFrontEnd(const TempDir& dir, std::vector<std::string> stub_flags,
                                       const std::vector<std::string>& args) {
  // The stub's own flags must stand before "--"; what follows it is the command line of the
  // program under test.
  std::vector<std::string> all = {"--messages", dir.File("messages.bin")};
  all.insert(all.end(), stub_flags.begin(), stub_flags.end());
  all.push_back("--");
  all.push_back(QUENMAR_EXE);
  all.insert(all.end(), args.begin(), args.end());
  return RunProcess(QUENMAR_FRONT_END_STUB, all, dir.path());
}

TEST(FrontEndChannel, MessagesArriveCompleteAndInOrder) {
  TempDir dir;
  dir.Write("in.abs", "\x80\x03\x00\x00\x7C");
  for (const bool slow : {false, true}) {
    const auto result = RunWithFrontEnd(dir, slow ? std::vector<std::string>{"--slow"}
                                                  : std::vector<std::string>{},
                                        {"-adef", "-a", "in.abs"});
    // An exit status may come back as its low byte only. The cast brings 254 and -2 to the same
    // value, -2.
    EXPECT_EQ(static_cast<std::int8_t>(result.status), -2);
    EXPECT_EQ(result.output, "");  // nothing on standard output
    const std::vector<std::string> texts = SplitAtZeros(dir.Read("messages.bin"));
    const std::vector<std::string> expected = {
        std::string("/usage: ") + QUENMAR_EXE + " -adef -a in.abs\n", text::kBanner,
        text::kNotElf};
    EXPECT_EQ(texts, expected);
  }
}

TEST(FrontEndChannel, LongTextIsCutTo255BytesInTheSlot) {
  TempDir dir;
  RunWithFrontEnd(dir, {}, {"-adef"});
  const std::vector<std::string> texts = SplitAtZeros(dir.Read("messages.bin"));
  ASSERT_EQ(texts.size(), 3u);
  // The echo line and the banner come first, so the usage text is the third message.
  EXPECT_EQ(texts[2], std::string(text::kUsageText).substr(0, 255));
}

TEST(FrontEndChannel, WithoutFrontEndEverythingGoesToStandardOutput) {
  // A named mapping can outlive the process that made it, and one left behind could be taken for a
  // waiting front end.
  testing::RemoveFrontEndMapping();
  TempDir dir;
  const auto result = testing::RunQuenmar({"-adef"}, dir.path());
  EXPECT_EQ(result.status, -1);
  EXPECT_EQ(result.output, std::string("/usage: ") + QUENMAR_EXE + " -adef\n" + text::kBanner +
                               text::kUsageText);
}

TEST(FrontEndChannel, HeldMutexDropsOneMessageThenConsole) {
  TempDir dir;
  const auto result = RunWithFrontEnd(dir, {"--hold-mutex"}, {"-adef"});
  EXPECT_EQ(static_cast<std::int8_t>(result.status), -1);
  // The echo line waited 3000 times and was lost; the rest reached the console.
  EXPECT_EQ(result.output, std::string(text::kBanner) + text::kUsageText);
  // With the mutex held, no message reaches the stub, not even the first one.
  EXPECT_EQ(dir.Read("messages.bin"), "");
}

}  // namespace
}  // namespace quenmar
