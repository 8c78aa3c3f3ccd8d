#include <gtest/gtest.h>

#include "FileName.h"

namespace {

TEST(FileName, ChangeFileExtReplacesOnlyTheFileNamesExtension) {
  const struct {
    const char *path, *extension, *expected;
  } cases[] = {
      {"/w/blink.asm", ".s19", "/w/blink.s19"},
      {"/w/blink", ".s19", "/w/blink.s19"},
      {"/w.d/blink", ".s19", "/w.d/blink.s19"},
      {"/w/a.b.asm", ".s19", "/w/a.b.s19"},
      {"blink.asm", "", "blink"},
      {"blink", "", "blink"},
      {"/w/blink.", ".s19", "/w/blink.s19"},
      {"/w/.hidden", ".s19", "/w/.s19"},
      {"/w/Prüfung.asm", ".lst", "/w/Prüfung.lst"},
      {"", ".s19", ".s19"},
  };
  for (const auto& c : cases) EXPECT_EQ(ChangeFileExt(c.path, c.extension), c.expected) << c.path;
}

}  // namespace
