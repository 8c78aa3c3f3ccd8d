#pragma once
// XDG_STATE_HOME points into a folder of the test's own while it lives, so the kept copies of
// saves written in place are the test's to see and never reach the user's own folder. Any
// user may make his folder there.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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
  // The one kept copy of a file of that name, or empty when there is not exactly one.
  std::string OnlyCopyOf(const std::string& name) const {
    std::vector<std::string> copies;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(Folder(), missing)) {
      const std::string found = entry.path().filename().string();
      if (found.size() == name.size() + 7 && found.rfind(name + '.', 0) == 0)
        copies.push_back(entry.path().string());
    }
    return copies.size() == 1 ? copies[0] : std::string();
  }

 private:
  TScratchFolder FState;
  std::optional<std::string> FOld;
};
