// Test entry for suites that need a QApplication; offscreen unless told otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "StateSandbox.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // However a test saves, no kept copy reaches the user's own state folder.
  TStateSandbox state;
  return RUN_ALL_TESTS();
}
