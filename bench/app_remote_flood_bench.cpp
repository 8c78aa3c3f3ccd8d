// A server that floods Zelto with stray bytes while the user keeps pressing a key: eight
// floods of 10 MB (size in MB and count may be given as the arguments), enough to fill the
// memo to its line limit. For each flood: how
// long Zelto took to take it, the longest stall of its event loop, the longest time from a
// key release to its bytes at the server, the memo's lines and the resident size after it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "AddrDecoder.h"
#include "MainFrm.h"
#include "MessageMemoView.h"
#include "Registry.h"
#include "RemoteConnection.h"

namespace {
using TClock = std::chrono::steady_clock;

long ResidentKB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

double Ms(TClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The stand-in server on its own thread, so that it neither waits for Zelto's event loop
// nor stalls it: it writes the floods and notes when each key's bytes arrive.
class TFloodServer {
 public:
  TFloodServer() {
    FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(FListen, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(FListen, 1);
    socklen_t size = sizeof address;
    ::getsockname(FListen, reinterpret_cast<sockaddr*>(&address), &size);
    Port = ntohs(address.sin_port);
  }
  ~TFloodServer() {
    if (FReader.joinable()) FReader.join();
    if (FPeer >= 0) ::close(FPeer);
    ::close(FListen);
  }
  void Accept() {
    FPeer = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
    FReader = std::thread([this] { Read(); });
  }
  // `bytes` stray bytes (never a protocol code), then a display command that tells the
  // flood has been taken.
  void Flood(std::size_t bytes, std::uint8_t marker) {
    std::mt19937 random(marker);
    std::string block(64 * 1024, ' ');
    for (std::size_t sent = 0; sent < bytes;) {
      for (char& c : block) c = char(0x20 + random() % 0x5F);
      const std::size_t n = std::min(block.size(), bytes - sent);
      if (!SendAll(block.data(), n)) return;
      sent += n;
    }
    const char end[] = {char(0xF2), char(0xF5), 0x00, char(marker)};
    SendAll(end, sizeof end);
  }
  void Stop() { ::shutdown(FPeer, SHUT_RDWR); }
  // Arrival times of the key releases so far.
  std::vector<TClock::time_point> Keys() {
    std::lock_guard lock(FMutex);
    return FKeys;
  }
  std::uint16_t Port = 0;

 private:
  bool SendAll(const char* data, std::size_t size) {
    while (size > 0) {
      const ssize_t n = ::send(FPeer, data, size, MSG_NOSIGNAL);
      if (n <= 0) return false;
      data += n;
      size -= std::size_t(n);
    }
    return true;
  }
  void Read() {
    char buffer[256];
    for (ssize_t n; (n = ::recv(FPeer, buffer, sizeof buffer, 0)) > 0;) {
      const TClock::time_point now = TClock::now();
      std::lock_guard lock(FMutex);
      for (ssize_t i = 0; i < n; ++i)
        if (std::uint8_t(buffer[i]) == 0xF1) FKeys.push_back(now);
    }
  }
  int FListen = -1, FPeer = -1;
  std::thread FReader;
  std::mutex FMutex;
  std::vector<TClock::time_point> FKeys;
};
}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const std::size_t megabytes = argc > 1 ? std::size_t(std::atol(argv[1])) : 10;
  const int floods = argc > 2 ? std::atoi(argv[2]) : 8;
  QTemporaryDir settings;
  TRegistry::SetRootFolder(settings.path());
  zelto::TMainForm form;
  TFloodServer server;
  form.GetRemoteConnection().SetServerHost("127.0.0.1");
  form.GetRemoteConnection().SetServerPort(server.Port);
  std::thread accept([&] { server.Accept(); });
  form.findChild<QAction*>("VerbindungAufbauenMenuItem")->trigger();
  QElapsedTimer wait;
  wait.start();
  while (!form.GetRemoteConnection().IsActive() && wait.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  accept.join();
  if (!form.GetRemoteConnection().IsActive()) {
    std::fprintf(stderr, "no connection\n");
    return 1;
  }

  std::printf("%6s %10s %12s %14s %10s %12s\n", "flood", "taken ms", "stall ms", "key max ms",
              "memo lines", "resident KB");
  std::printf("%6s %10s %12s %14s %10d %12ld\n", "-", "-", "-", "-",
              form.GetMessageMemo().GetLineCount(), ResidentKB());
  for (int round = 1; round <= floods; ++round) {
    std::vector<TClock::time_point> released;
    double stall = 0;
    TClock::time_point last = TClock::now();
    // The user presses and releases key 0 every 50 ms.
    QTimer keys;
    keys.setInterval(50);
    QObject::connect(&keys, &QTimer::timeout, [&] {
      const TClock::time_point now = TClock::now();
      stall = std::max(stall, Ms(now - last) - 50);
      last = now;
      form.SetKeypadKeyDown(TKeypadKey::Data0, true);
      form.SetKeypadKeyDown(TKeypadKey::Data0, false);
      released.push_back(TClock::now());
    });
    const std::size_t keysBefore = server.Keys().size();
    const TClock::time_point start = TClock::now();
    keys.start();
    const std::uint8_t marker = std::uint8_t(round);
    std::thread flood([&] { server.Flood(megabytes << 20, marker); });
    while (form.Machine().AddressDecoder->GetValue(0xF020, true) != marker)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const double taken = Ms(TClock::now() - start);
    keys.stop();
    flood.join();
    // Every release must have reached the server; wait for the last ones.
    QElapsedTimer settle;
    settle.start();
    while (server.Keys().size() < keysBefore + released.size() && settle.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const std::vector<TClock::time_point> arrived = server.Keys();
    double keyMax = 0;
    for (std::size_t i = 0; i < released.size() && keysBefore + i < arrived.size(); ++i)
      keyMax = std::max(keyMax, Ms(arrived[keysBefore + i] - released[i]));
    if (arrived.size() < keysBefore + released.size()) keyMax = -1;  // some never came
    // A key's own wait in the event loop counts too: the longest stall adds to it.
    std::printf("%6d %10.0f %12.1f %14.1f %10d %12ld\n", round, taken, stall, keyMax + stall,
                form.GetMessageMemo().GetLineCount(), ResidentKB());
  }
  server.Stop();
  form.GetRemoteConnection().CloseNow();
  return 0;
}
