#pragma once
// A folder of the test's own for files, removed with everything in it.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

class TScratchFolder {
 public:
  // A test that saves hundreds of files it only compares can keep them in memory: each save
  // flushes to disk, which on a busy machine takes long. Where there is no memory file system
  // the usual temporary folder serves.
  enum class TPlace { Disk, Memory };

  explicit TScratchFolder(TPlace place = TPlace::Disk) {
    std::string base = ::testing::TempDir();
    if (place == TPlace::Memory && ::access("/dev/shm", W_OK | X_OK) == 0) base = "/dev/shm/";
    std::string pattern = base + "scratchXXXXXX";
    if (::mkdtemp(pattern.data())) Dir = pattern;
  }
  ~TScratchFolder() {
    if (!Dir.empty()) std::system(("rm -rf '" + Dir + "'").c_str());
  }
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;

  std::string Path(const std::string& name) const { return Dir + "/" + name; }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string Dir;
};
