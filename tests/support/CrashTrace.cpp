// Linked into every test program: a test that dies of a signal prints its name and the stack
// first, so a crash seen once on a loaded machine can be read from the log that saw it.
// The sanitizers print their own report and keep their handlers.
#include <execinfo.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
namespace {

// Kept by a listener, so that the handler needs neither a lock nor the heap to name it.
char runningTest[512] = "no test (start or end of the program)";

class TRunningTestName : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& test) override {
    std::snprintf(runningTest, sizeof runningTest, "%s.%s", test.test_suite_name(), test.name());
  }
  void OnTestEnd(const testing::TestInfo&) override {
    std::snprintf(runningTest, sizeof runningTest, "no test (between tests or at the end)");
  }
};

void Say(const char* text) {
  if (write(STDERR_FILENO, text, std::strlen(text)) < 0) return;
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    default: return "SIGABRT";
  }
}

void PrintStack(int signal) {
  Say("\n*** ");
  Say(SignalName(signal));
  Say(" in ");
  Say(runningTest);
  Say(", stack:\n");
  void* frames[64];
  backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
  Say("(a frame shown as program(+0xOFFSET): addr2line -Cfe program 0xOFFSET names it)\n");
  // The handler is the default again: returning runs the fault once more, or this
  // pending signal, and the run still reports a crash of that signal.
  raise(signal);
}

// A stack that overflowed leaves no room for the handler.
char alternateStack[64 * 1024];

const bool installed = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new TRunningTestName);
  // The first backtrace loads the unwinder, which allocates: that happens here, not in a crash.
  void* frame[1];
  backtrace(frame, 1);
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_handler = PrintStack;
  action.sa_flags = SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
    sigaction(signal, &action, nullptr);
  return true;
}();

}  // namespace
#endif
