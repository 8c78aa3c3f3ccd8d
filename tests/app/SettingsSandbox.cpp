// However a test builds a main window, its settings never reach the user's own folder.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

namespace {
class TSettingsSandbox : public ::testing::Environment {
 public:
  void SetUp() override {
    FFolder = std::make_unique<QTemporaryDir>();
    ::setenv("XDG_CONFIG_HOME", FFolder->path().toLocal8Bit().constData(), 1);
  }
  void TearDown() override { FFolder.reset(); }

 private:
  std::unique_ptr<QTemporaryDir> FFolder;
};

[[maybe_unused]] ::testing::Environment* const sandbox =
    ::testing::AddGlobalTestEnvironment(new TSettingsSandbox);
}  // namespace
