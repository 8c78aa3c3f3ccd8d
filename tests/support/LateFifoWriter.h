#pragma once
// Makes a FIFO and, should the code under test wait for a writer on it after all, comes
// as that writer after a while, writes `contents` and closes: the wait ends and the test
// can fail instead of hanging.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

class TLateFifoWriter {
 public:
  explicit TLateFifoWriter(std::string path, std::string contents = {})
      : FPath(std::move(path)), FContents(std::move(contents)) {
    Made = ::mkfifo(FPath.c_str(), 0600) == 0;
    if (Made) FThread = std::thread([this] { Run(); });
  }
  ~TLateFifoWriter() {
    FDone = true;
    if (FThread.joinable()) FThread.join();
  }
  TLateFifoWriter(const TLateFifoWriter&) = delete;
  TLateFifoWriter& operator=(const TLateFifoWriter&) = delete;

  // The writer's wait is over: an open that returns after this has waited for the writer.
  bool WaitIsOver() const { return FWaitIsOver; }

  bool Made = false;

 private:
  void Run() {
    using namespace std::chrono_literals;
    for (int i = 0; i < 300 && !FDone; ++i) std::this_thread::sleep_for(10ms);
    FWaitIsOver = !FDone;
    // Opening for writing fails at once while nobody reads.
    while (!FDone) {
      const int fd = ::open(FPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        const ssize_t written = ::write(fd, FContents.data(), FContents.size());
        (void)written;
        ::close(fd);
        return;
      }
      std::this_thread::sleep_for(10ms);
    }
  }

  std::string FPath;
  std::string FContents;
  std::atomic<bool> FDone{false};
  std::atomic<bool> FWaitIsOver{false};
  std::thread FThread;
};
