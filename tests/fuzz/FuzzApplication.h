#pragma once
#include <QApplication>

// Widgets need an application, and libFuzzer's main makes none: the first input makes it.
inline void NeedApplication() {
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  static QApplication application(argc, argv);
}
