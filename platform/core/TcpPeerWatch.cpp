#include "TcpPeerWatch.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

bool TTcpPeerWatch::Start(long long handle) {
  Stop();
  if (handle < 0) return false;
  FHandle = ::fcntl(int(handle), F_DUPFD_CLOEXEC, 0);
  return FHandle >= 0;
}

void TTcpPeerWatch::Stop() {
  if (FHandle < 0) return;
  ::close(FHandle);
  FHandle = -1;
}

bool TTcpPeerWatch::WasReset() const {
  if (FHandle < 0) return false;
  tcp_info info{};
  socklen_t size = sizeof info;
  if (::getsockopt(FHandle, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return false;
  // An orderly close leaves the socket waiting for its own close; a reset ends it at once.
  return info.tcpi_state == TCP_CLOSE;
}
