#pragma once

// Tells how the far end ended a TCP connection: a reset or an orderly close, which the
// socket layer above may report alike. It holds a second handle on the socket, so the
// connection's state outlives the first handle's close; stop it before closing the
// connection from this side, or the close goes out only when it stops.
//
// A close is orderly once the far end's FIN has come, whatever follows: data sent after
// it is answered with a reset, and that reset is the answer, not the far end's abort.
class TTcpPeerWatch {
 public:
  TTcpPeerWatch() = default;
  ~TTcpPeerWatch() { Stop(); }
  TTcpPeerWatch(const TTcpPeerWatch&) = delete;
  TTcpPeerWatch& operator=(const TTcpPeerWatch&) = delete;

  // Watches the connected socket `handle`; false when it cannot.
  bool Start(long long handle);
  void Stop();
  // Looks at the connection before this side sends: a send on an ended connection takes
  // away the kernel's word on how it ended, so it is read here first.
  void BeforeSend();
  // The far end reset the connection before it closed it; false while it is open, once it
  // closed in order, and when not watching.
  bool WasReset();

 private:
  enum class TEnd { Open, Closed, Reset };
  // What the connection shows now; a close or reset once seen stays.
  TEnd Look();

  int FHandle = -1;
  TEnd FEnd = TEnd::Open;
};
