// Both desktop programs as they are started: what their start sets up for the whole process.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ScratchFolder.h"

namespace {

// The signals the process ignores, from its status in /proc; 0 once it has gone.
std::uint64_t IgnoredSignals(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("SigIgn:")) return std::stoull(line.substr(7), nullptr, 16);
  return 0;
}

// A pipe or socket whose reader has gone answers a write with an error, which the programs
// report; SIGPIPE would end them with their unsaved work.
TEST(ProgramStart, BothProgramsIgnoreSIGPIPE) {
  const TScratchFolder scratch;
  // Settings land in the scratch folder; nothing is shown.
  const std::vector<std::string> environment = {
      "QT_QPA_PLATFORM=offscreen", "HOME=" + scratch.Dir, "XDG_CONFIG_HOME=" + scratch.Dir,
      "XDG_RUNTIME_DIR=" + scratch.Dir, "NORBEX_INI=" + scratch.Path("norbex.ini")};
  std::vector<char*> envp;
  for (const std::string& variable : environment)
    envp.push_back(const_cast<char*>(variable.data()));
  envp.push_back(nullptr);
  // Whatever this process ignores, the program starts with SIGPIPE at its default.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigaddset(&signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  const std::uint64_t sigpipe = std::uint64_t(1) << (SIGPIPE - 1);
  for (const char* program : {ZELTO_PROGRAM, NORBEX_PROGRAM}) {
    SCOPED_TRACE(program);
    char* argv[] = {const_cast<char*>(program), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program, nullptr, &attributes, argv, envp.data()), 0);
    // The first thing the program does; a loaded machine may take a while to get there.
    bool ignored = false;
    pid_t ended = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(ignored = IgnoredSignals(pid) & sigpipe) &&
           (ended = waitpid(pid, nullptr, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (ended == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    EXPECT_TRUE(ignored) << (ended ? "the program ended first" : "");
  }
  posix_spawnattr_destroy(&attributes);
}

}  // namespace
