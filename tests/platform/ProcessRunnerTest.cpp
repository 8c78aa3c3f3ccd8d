#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "ProcessRunner.h"

namespace {
TEST(ProcessRunnerTest, AScriptNamedLikeAnOptionIsStillTheScript) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile script(dir.filePath("-x.sh"));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("printf '%s|' \"$@\" > ran\n");
  script.close();
  ASSERT_TRUE(StartShellScript("-x.sh", {"-o.asm", "--help"}, dir.path()));
  QFile ran(dir.filePath("ran"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() > 0; }, 5000));
  ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
  EXPECT_EQ(ran.readAll(), "-o.asm|--help|");
}
}  // namespace
