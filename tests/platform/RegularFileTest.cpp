#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "FileResult.h"
#include "RegularFile.h"
#include "ScratchFolder.h"

namespace {

TEST(RegularFile, ReadsAFileUpToItsLimitAndTellsWhatElseStandsThere) {
  TScratchFolder scratch;
  scratch.Write("ten.asm", "0123456789");
  ASSERT_EQ(::mkfifo(scratch.Path("fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(scratch.Path("folder").c_str(), 0700), 0);
  using K = TFileResult::TKind;
  const struct {
    std::string name;
    std::size_t limit;
    K kind;
    bool missing;
    std::string contents;
  } cases[] = {
      {"ten.asm", 10, K::Ok, false, "0123456789"},
      {"ten.asm", 9, K::TooLarge, false, "012345678"},
      {"missing.asm", 10, K::System, true, ""},
      // A file where a folder of the path should be: that file is not there either.
      {"ten.asm/x.asm", 10, K::System, true, ""},
      {"fifo", 10, K::NotRegular, false, ""},
      {"folder", 10, K::NotRegular, false, ""},
  };
  for (const auto& c : cases) {
    std::string contents = "old";
    const TFileResult read = ReadRegularFile(scratch.Path(c.name), contents, c.limit);
    EXPECT_EQ(read.Kind, c.kind) << c.name << " " << c.limit;
    EXPECT_EQ(read.IsMissing(), c.missing) << c.name;
    EXPECT_EQ(contents, c.contents) << c.name << " " << c.limit;
  }
}

TEST(RegularFile, TheEnglishReasonNamesTheLimitAndWhereTheOldContentsAre) {
  TFileResult large;
  large.Kind = TFileResult::TKind::TooLarge;
  large.Limit = std::size_t(16) << 20;
  EXPECT_EQ(EnglishFileReason(large), "Larger than 16 MB");
  large.Limit = 1000;
  EXPECT_EQ(EnglishFileReason(large), "Larger than 1000 bytes");
  TFileResult kept = TFileResult::SystemError(ENOSPC);
  kept.KeptIn = "/s/kept-copies/a.asm.Ab12Cd";
  EXPECT_EQ(EnglishFileReason(kept),
            "No space left on device; the old contents are kept in /s/kept-copies/a.asm.Ab12Cd");
}

}  // namespace
