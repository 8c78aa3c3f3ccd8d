#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "TcpPeerWatch.h"

namespace {
// A connection on 127.0.0.1: `Near` is this side's handle, `Far` the server's.
struct TLoopbackConnection {
  int Near = -1, Far = -1;
  TLoopbackConnection() {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::listen(listener, 1) == 0 &&
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
      Near = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (::connect(Near, reinterpret_cast<sockaddr*>(&address), size) == 0)
        Far = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    }
    ::close(listener);
  }
  ~TLoopbackConnection() {
    for (const int handle : {Near, Far})
      if (handle >= 0) ::close(handle);
  }
  void CloseFar(bool reset) {
    if (reset) {
      const linger now{1, 0};
      ::setsockopt(Far, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    }
    ::close(Far);
    Far = -1;
  }
  bool Send() { return ::send(Near, "k", 1, MSG_NOSIGNAL) == 1; }
  // This side's TCP state has reached `state`, within a generous bound.
  bool WaitForState(int state) const {
    for (int i = 0; i < 3000; ++i) {
      tcp_info info{};
      socklen_t size = sizeof info;
      if (::getsockopt(Near, IPPROTO_TCP, TCP_INFO, &info, &size) == 0 && info.tcpi_state == state)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  // What a read on this side's own handle gives: 0 at the end of the stream, else the error.
  int Read() {
    char byte;
    return ::recv(Near, &byte, 1, MSG_DONTWAIT) == 0 ? 0 : errno;
  }
};
}  // namespace

TEST(TcpPeerWatch, TellsAResetThatCameFirstFromOneThatAnsweredDataAfterAClose) {
  // How the far end ends, then what this side does on its own handle, as the socket layer
  // above would: 'l' the watch looks before a send, 's' a send, 'r' a read.
  const struct {
    bool Reset;
    const char* After;
    bool SaysReset;
  } cases[] = {
      {false, "", false},
      {false, "r", false},
      // Data sent after the FIN is answered with a reset: still a close, whether the FIN
      // was there when the watch looked or came after.
      {false, "lsr", false},
      {false, "sr", false},
      // A second send takes the kernel's word away; the watch looked before it.
      {false, "slsr", false},
      {true, "", true},
      // The read takes the reset's error away.
      {true, "r", true},
      {true, "lsr", true},
      {true, "sr", true},
      {true, "slsr", true},
  };
  for (const auto& c : cases) {
    const std::string name = std::string(c.Reset ? "reset, " : "close, ") + c.After;
    TLoopbackConnection connection;
    ASSERT_GE(connection.Far, 0);
    TTcpPeerWatch watch;
    ASSERT_TRUE(watch.Start(connection.Near));
    EXPECT_FALSE(watch.WasReset()) << name;
    connection.CloseFar(c.Reset);
    ASSERT_TRUE(connection.WaitForState(c.Reset ? TCP_CLOSE : TCP_CLOSE_WAIT)) << name;
    for (const char* step = c.After; *step; ++step) {
      if (*step == 'l') watch.BeforeSend();
      if (*step == 'r') connection.Read();
      if (*step == 's') {
        connection.Send();
        ASSERT_TRUE(connection.WaitForState(TCP_CLOSE)) << name;
      }
    }
    EXPECT_EQ(watch.WasReset(), c.SaysReset) << name;
    // Once told, the answer stays.
    connection.Read();
    EXPECT_EQ(watch.WasReset(), c.SaysReset) << name;
    watch.Stop();
    EXPECT_FALSE(watch.WasReset()) << name;
  }
}
