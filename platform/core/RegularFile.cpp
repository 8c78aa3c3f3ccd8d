#include "RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

TFileResult ReadRegularFile(const std::string& path, std::string& contents, std::size_t limit) {
  contents.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return TFileResult::SystemError(errno);
  TFileResult result;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    result.Kind = TFileResult::TKind::NotRegular;
    return result;
  }
  // The size is a hint only: the file may change while it is read.
  contents.reserve(std::min<std::size_t>(std::size_t(info.st_size), limit));
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      result = TFileResult::SystemError(errno);
      contents.clear();
      break;
    }
    if (n == 0) break;
    const std::size_t room = limit - contents.size();
    if (std::size_t(n) > room) {
      contents.append(buffer, room);
      result.Kind = TFileResult::TKind::TooLarge;
      result.Limit = limit;
      break;
    }
    contents.append(buffer, std::size_t(n));
  }
  ::close(fd);
  return result;
}
