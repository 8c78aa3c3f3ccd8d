#pragma once
// XDG_STATE_HOME points into a folder of the test's own while it lives, so the kept copies of
// saves written in place are the test's to see and never reach the user's own folder. Any
// user may make his folder there.
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "KeptCopies.h"
#include "ScratchFolder.h"

class TStateSandbox {
 public:
  TStateSandbox() {
    if (const char* old = std::getenv("XDG_STATE_HOME")) FOld = old;
    ::chmod(FState.Dir.c_str(), 01777);
    ::setenv("XDG_STATE_HOME", FState.Dir.c_str(), 1);
  }
  ~TStateSandbox() {
    if (FOld)
      ::setenv("XDG_STATE_HOME", FOld->c_str(), 1);
    else
      ::unsetenv("XDG_STATE_HOME");
  }
  TStateSandbox(const TStateSandbox&) = delete;
  TStateSandbox& operator=(const TStateSandbox&) = delete;

  std::string Folder() const { return KeptCopiesFolder(); }

 private:
  TScratchFolder FState;
  std::optional<std::string> FOld;
};
