#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "AtomicFile.h"
#include "ScratchFolder.h"

namespace {

TEST(AtomicFile, FilesAreReplacedWholeOrNotAtAll) {
  TScratchFolder scratch;
  const std::string path = scratch.Path("a.sia");
  EXPECT_TRUE(CanWriteFile(path));
  ASSERT_TRUE(WriteFileAtomically(path, "old"));
  ASSERT_TRUE(WriteFileAtomically(path, "new\r\n"));
  EXPECT_EQ(scratch.Read("a.sia"), "new\r\n");
  // A folder of that name, a missing folder: nothing can be written, nothing is left behind.
  ::mkdir(scratch.Path("dir").c_str(), 0755);
  for (const std::string& bad :
       {scratch.Path("dir"), scratch.Path("missing/x.sia"), std::string()}) {
    EXPECT_FALSE(CanWriteFile(bad)) << bad;
    EXPECT_FALSE(WriteFileAtomically(bad, "text")) << bad;
  }
  std::system(("ls -A '" + scratch.Dir + "' > '" + scratch.Path("dir/listing") + "'").c_str());
  EXPECT_EQ(scratch.Read("dir/listing"), "a.sia\ndir\n");
}

}  // namespace
