#include "RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

TFileRead ReadRegularFile(const std::string& path, std::string& contents, std::size_t limit) {
  int error = 0;
  return ReadRegularFile(path, contents, limit, error);
}

TFileRead ReadRegularFile(const std::string& path, std::string& contents, std::size_t limit,
                          int& error) {
  contents.clear();
  error = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return error == ENOENT || error == ENOTDIR ? TFileRead::Missing : TFileRead::Unreadable;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return TFileRead::Unreadable;
  }
  // The size is a hint only: the file may change while it is read.
  contents.reserve(std::min<std::size_t>(std::size_t(info.st_size), limit));
  char buffer[16384];
  TFileRead result = TFileRead::Ok;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      result = TFileRead::Unreadable;
      break;
    }
    if (n == 0) break;
    const std::size_t room = limit - contents.size();
    if (std::size_t(n) > room) {
      contents.append(buffer, room);
      result = TFileRead::TooLarge;
      break;
    }
    contents.append(buffer, std::size_t(n));
  }
  ::close(fd);
  if (result == TFileRead::Unreadable) contents.clear();
  return result;
}

std::string FileReadFailureText(TFileRead result, int error, std::size_t limit) {
  switch (result) {
    case TFileRead::Ok: return {};
    case TFileRead::TooLarge:
      return limit >= (1u << 20) && limit % (1u << 20) == 0
                 ? "Larger than " + std::to_string(limit >> 20) + " MB"
                 : "Larger than " + std::to_string(limit) + " bytes";
    case TFileRead::Missing:
    case TFileRead::Unreadable: break;
  }
  return error ? std::string(std::strerror(error)) : std::string(NotARegularFile);
}
