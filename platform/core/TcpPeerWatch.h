#pragma once

// Tells how the far end ended a TCP connection: a reset or an orderly close, which the
// socket layer above may report alike. It holds a second handle on the socket, so the
// connection's state outlives the first handle's close; stop it before closing the
// connection from this side, or the close goes out only when it stops.
class TTcpPeerWatch {
 public:
  TTcpPeerWatch() = default;
  ~TTcpPeerWatch() { Stop(); }
  TTcpPeerWatch(const TTcpPeerWatch&) = delete;
  TTcpPeerWatch& operator=(const TTcpPeerWatch&) = delete;

  // Watches the connected socket `handle`; false when it cannot.
  bool Start(long long handle);
  void Stop();
  // The far end reset the connection; false while it is open or closed in order.
  bool WasReset() const;

 private:
  int FHandle = -1;
};
