#include "TcpPeerWatch.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

bool TTcpPeerWatch::Start(long long handle) {
  Stop();
  if (handle < 0) return false;
  FHandle = ::fcntl(int(handle), F_DUPFD_CLOEXEC, 0);
  return FHandle >= 0;
}

void TTcpPeerWatch::Stop() {
  FEnd = TEnd::Open;
  if (FHandle < 0) return;
  ::close(FHandle);
  FHandle = -1;
}

void TTcpPeerWatch::BeforeSend() { Look(); }

bool TTcpPeerWatch::WasReset() { return Look() == TEnd::Reset; }

TTcpPeerWatch::TEnd TTcpPeerWatch::Look() {
  if (FHandle < 0 || FEnd != TEnd::Open) return FEnd;
  tcp_info info{};
  socklen_t size = sizeof info;
  if (::getsockopt(FHandle, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return FEnd;
  switch (info.tcpi_state) {
    // The far end's FIN has come.
    case TCP_CLOSE_WAIT:
    case TCP_LAST_ACK:
    case TCP_CLOSING:
    case TCP_TIME_WAIT: FEnd = TEnd::Closed; break;
    case TCP_CLOSE: {
      // A reset ended it. The kernel keeps why: EPIPE when it answered data sent after the
      // FIN, ECONNRESET when it came first. A read on the other handle takes that error
      // only in the second case (after a FIN it returns the end of the stream); a send
      // takes it in both, but this side looks here before each send. So an error that is
      // gone was a reset that came first.
      int error = 0;
      socklen_t length = sizeof error;
      if (::getsockopt(FHandle, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = 0;
      FEnd = error == EPIPE ? TEnd::Closed : TEnd::Reset;
      break;
    }
    default: break;
  }
  return FEnd;
}
