#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {
// Runs out of any stack long before its end; the volatile array keeps every frame.
int Recurse(int depth) {
  if (depth > (1 << 30)) return 0;
  volatile char frame[4096];
  frame[0] = char(depth);
  return Recurse(depth + 1) + frame[0];
}

// What a child that dies in `crash` leaves on its standard error, and the signal it died of.
std::pair<std::string, int> CrashInAChild(void (*crash)()) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {"no pipe", 0};
  const pid_t child = fork();
  if (child == 0) {
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // With an unlimited stack an overflow would first take the machine's memory.
    rlimit stack{};
    if (getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur > (rlim_t(8) << 20)) {
      stack.rlim_cur = rlim_t(8) << 20;
      setrlimit(RLIMIT_STACK, &stack);
    }
    dup2(pipeEnds[1], STDERR_FILENO);
    crash();
    _exit(0);
  }
  close(pipeEnds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return {text, WIFSIGNALED(status) ? WTERMSIG(status) : -1};
}
}  // namespace

TEST(CrashTrace, ACrashedTestNamesItselfAndItsStackAndStillDiesOfItsSignal) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers report crashes themselves";
#endif
  const struct {
    const char* Name;
    void (*Crash)();
    int Signal;
    // A frame the stack must name: this test's body, where it is within the 64 frames shown.
    const char* Frame;
  } cases[] = {
      {"a fault", [] { raise(SIGSEGV); }, SIGSEGV, "StillDiesOfItsSignal_Test8TestBody"},
      {"a stack that overflowed", [] { Recurse(0); }, SIGSEGV, "platform_tests("},
      {"an abort", [] { abort(); }, SIGABRT, "StillDiesOfItsSignal_Test8TestBody"},
  };
  for (const auto& c : cases) {
    const auto [text, signal] = CrashInAChild(c.Crash);
    EXPECT_EQ(signal, c.Signal) << c.Name;
    EXPECT_NE(text.find("in CrashTrace.ACrashedTestNamesItselfAndItsStackAndStillDiesOfItsSignal, "
                        "stack:\n"),
              std::string::npos)
        << c.Name << ": " << text;
    EXPECT_NE(text.find(c.Frame), std::string::npos) << c.Name << ": " << text;
  }
}
