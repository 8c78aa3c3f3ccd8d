#include "SerialLine.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool SpeedFor(unsigned baud, speed_t& speed) {
  switch (baud) {
    case 50: speed = B50; return true;
    case 75: speed = B75; return true;
    case 110: speed = B110; return true;
    case 134: speed = B134; return true;
    case 150: speed = B150; return true;
    case 200: speed = B200; return true;
    case 300: speed = B300; return true;
    case 600: speed = B600; return true;
    case 1200: speed = B1200; return true;
    case 1800: speed = B1800; return true;
    case 2400: speed = B2400; return true;
    case 4800: speed = B4800; return true;
    case 9600: speed = B9600; return true;
    case 19200: speed = B19200; return true;
    case 38400: speed = B38400; return true;
    case 57600: speed = B57600; return true;
    case 115200: speed = B115200; return true;
    default: return false;
  }
}

bool ModemLine(int handle, int line, bool on) {
  return ioctl(handle, on ? TIOCMBIS : TIOCMBIC, &line) == 0;
}

}  // namespace

TSerialLine::~TSerialLine() { Close(); }

int TSerialLine::Open(const std::string& path) {
  Close();
  // Non-blocking, so that a port without carrier does not hang the open.
  const int handle = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (handle < 0) return errno;
  int error = 0;
  if (!isatty(handle))
    error = ENOTTY;
  else if (flock(handle, LOCK_EX | LOCK_NB) != 0)
    error = (errno == EWOULDBLOCK) ? EBUSY : errno;
  else if (ioctl(handle, TIOCEXCL) != 0)
    error = errno;
  if (error) {
    ::close(handle);
    return error;
  }
  FHandle = handle;
  FPath = path;
  return 0;
}

void TSerialLine::Close() {
  if (FHandle < 0) return;
  // The exclusive mark outlives the handle while others hold the device open.
  ioctl(FHandle, TIOCNXCL);
  ::close(FHandle);
  FHandle = -1;
  FPath.clear();
}

bool TSerialLine::IsSupportedBaud(unsigned baud) {
  speed_t speed;
  return SpeedFor(baud, speed);
}

int TSerialLine::MakeRawLine(termios& t, const TSerialSettings& settings) {
  cfmakeraw(&t);
  // Reads never wait; an empty line then answers EAGAIN, so a read of 0 means a hang-up.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  t.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
  t.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  t.c_cflag |= CLOCAL | CREAD;
  switch (settings.DataBits) {
    case 5: t.c_cflag |= CS5; break;
    case 6: t.c_cflag |= CS6; break;
    case 7: t.c_cflag |= CS7; break;
    case 8: t.c_cflag |= CS8; break;
    default: return EINVAL;
  }
  switch (settings.Parity) {
    case TSerialParity::None: break;
    case TSerialParity::Odd: t.c_cflag |= PARENB | PARODD; break;
    case TSerialParity::Even: t.c_cflag |= PARENB; break;
    case TSerialParity::Mark: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case TSerialParity::Space: t.c_cflag |= PARENB | CMSPAR; break;
  }
  if (settings.StopBits != TSerialStopBits::One) t.c_cflag |= CSTOPB;
  switch (settings.FlowControl) {
    case TSerialFlowControl::None: break;
    case TSerialFlowControl::XOnXOff: t.c_iflag |= IXON | IXOFF; break;
    case TSerialFlowControl::RtsCts: t.c_cflag |= CRTSCTS; break;
  }
  if (settings.Baud != 0) {
    speed_t speed;
    if (!SpeedFor(settings.Baud, speed)) return EINVAL;
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
  }
  return 0;
}

int TSerialLine::Configure(const TSerialSettings& settings) {
  if (FHandle < 0) return EBADF;
  termios t{};
  if (tcgetattr(FHandle, &t) != 0) return errno;
  if (const int error = MakeRawLine(t, settings)) return error;
  if (tcsetattr(FHandle, TCSANOW, &t) != 0) return errno;
  // After the line format: nothing may change the levels once they are set.
  SetModemLines(settings.DTR, settings.RTS);
  return 0;
}

bool TSerialLine::SetModemLines(bool dtr, bool rts) {
  if (FHandle < 0) return false;
  const bool dtrSet = ModemLine(FHandle, TIOCM_DTR, dtr);
  const bool rtsSet = ModemLine(FHandle, TIOCM_RTS, rts);
  return dtrSet && rtsSet;
}

long TSerialLine::Read(void* buffer, std::size_t size) {
  if (FHandle < 0) return -1;
  if (size == 0) return 0;
  for (;;) {
    const ssize_t n = ::read(FHandle, buffer, size);
    if (n > 0) return long(n);
    // Non-blocking with VMIN 1, an empty line answers EAGAIN: end of file is a hang-up,
    // and so is EIO once the far end of a pty has gone.
    if (n == 0) return HungUp;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    return errno == EIO ? HungUp : -1;
  }
}

long TSerialLine::WriteSome(const void* data, std::size_t size) {
  if (FHandle < 0) return -1;
  for (;;) {
    const ssize_t n = ::write(FHandle, data, size);
    if (n >= 0) return long(n);
    if (errno == EINTR) continue;
    return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
  }
}

bool TSerialLine::HasHungUp() const {
  if (FHandle < 0) return false;
  pollfd pfd{FHandle, POLLIN, 0};
  while (::poll(&pfd, 1, 0) < 0)
    if (errno != EINTR) return false;
  return pfd.revents & (POLLHUP | POLLERR | POLLNVAL);
}

bool TSerialLine::Write(const void* data, std::size_t size, int timeoutMs) {
  if (FHandle < 0) return false;
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(FHandle, p, size);
    if (n > 0) {
      p += n;
      size -= std::size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    pollfd pfd{FHandle, POLLOUT, 0};
    const int ready = ::poll(&pfd, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (pfd.revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
  }
  return true;
}

long TSerialLine::BytesWaiting() const {
  if (FHandle < 0) return -1;
  int count = 0;
  if (ioctl(FHandle, FIONREAD, &count) != 0) return -1;
  return count;
}

bool TSerialLine::Drain() {
  if (FHandle < 0) return false;
  for (;;) {
    if (tcdrain(FHandle) == 0) return true;
    if (errno != EINTR) return false;
  }
}

TSerialLine::TPresence TSerialLine::Probe(const std::string& path) {
  const int handle = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (handle < 0) {
    // Only a character device is a port that is there; a refused file is none.
    struct stat info {};
    const bool refused = (errno == EACCES || errno == EPERM) && ::stat(path.c_str(), &info) == 0 &&
                         S_ISCHR(info.st_mode);
    return refused ? TPresence::Refused : TPresence::Absent;
  }
  const bool terminal = isatty(handle);
  ::close(handle);
  return terminal ? TPresence::Present : TPresence::Absent;
}
