#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

bool Fail(std::string* reason, const std::string& why) {
  if (reason) *reason = why;
  return false;
}

bool FailErrno(std::string* reason, int error) { return Fail(reason, std::strerror(error)); }

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a save replaces: a link is followed, so the link stays and its file changes.
std::string Target(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The file a save replaces and that file's state.
struct TSave {
  std::string Target;
  bool Exists = false;
  struct stat Old {};
};

// Checks the file a save of `path` replaces; false with the reason when it may not be
// replaced. The mode bits decide, not only access(): root may write anything, yet a file
// without a write bit is meant to stay as it is.
bool CheckTarget(const std::string& path, TSave& save, std::string* reason) {
  if (path.empty()) return FailErrno(reason, ENOENT);
  save.Target = Target(path);
  save.Exists = ::stat(save.Target.c_str(), &save.Old) == 0;
  if (!save.Exists && errno != ENOENT) return FailErrno(reason, errno);
  if (save.Exists) {
    const mode_t mode = save.Old.st_mode;
    if (S_ISDIR(mode)) return FailErrno(reason, EISDIR);
    if (!S_ISREG(mode)) return Fail(reason, "Not a regular file");
    if ((mode & 0222) == 0) return FailErrno(reason, EACCES);
    if (::faccessat(AT_FDCWD, save.Target.c_str(), W_OK, AT_EACCESS) != 0)
      return FailErrno(reason, errno);
  }
  return true;
}

// The temporary file beside the target; -1 with errno set when the folder takes none.
int CreateTemp(const std::string& target, std::string& temp) {
  temp = target + ".XXXXXX";
  return ::mkostemp(temp.data(), O_CLOEXEC);
}

bool WriteAll(int fd, std::string_view contents) {
  std::size_t done = 0;
  while (done < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += std::size_t(n);
  }
  return true;
}

// The temporary file is private; it takes the old file's owner and mode, or the usual mode
// of a new file. The owner first: a change of owner may clear mode bits.
void TakeOver(int fd, bool exists, const struct stat& old) {
  if (!exists) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    return;
  }
  if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Not root: at least the group, when the user belongs to it.
      [[maybe_unused]] const int ignored = ::fchown(fd, uid_t(-1), old.st_gid);
    }
  }
  ::fchmod(fd, old.st_mode & 07777);
}

}  // namespace

bool CanWriteFile(const std::string& path, std::string* reason) {
  TSave save;
  if (!CheckTarget(path, save, reason)) return false;
  std::string temp;
  const int fd = CreateTemp(save.Target, temp);
  if (fd < 0) return FailErrno(reason, errno);
  ::close(fd);
  ::unlink(temp.c_str());
  return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string* reason) {
  TAtomicFileWriter writer;
  if (!writer.Open(path, reason)) return false;
  writer.Write(contents);
  return writer.Commit(reason);
}

bool TAtomicFileWriter::Open(const std::string& path, std::string* reason) {
  Abandon();
  TSave save;
  if (!CheckTarget(path, save, reason)) return false;
  FFd = CreateTemp(save.Target, FTemp);
  if (FFd < 0) return FailErrno(reason, errno);
  FPath = path;
  FError = 0;
  FWritten = FFlushed = 0;
  return true;
}

bool TAtomicFileWriter::Write(std::string_view data) {
  if (FError) return false;
  if (FFd < 0) {
    FError = EBADF;
    return false;
  }
  if (!WriteAll(FFd, data)) {
    FError = errno;
    Abandon();
    return false;
  }
  FWritten += data.size();
  // A long file goes to disk while it grows, so the flush in Commit has little left to wait for.
  constexpr std::uint64_t FlushStep = std::uint64_t(8) << 20;
  if (FWritten - FFlushed >= FlushStep) {
    ::sync_file_range(FFd, off64_t(FFlushed), off64_t(FWritten - FFlushed), SYNC_FILE_RANGE_WRITE);
    FFlushed = FWritten;
  }
  return true;
}

bool TAtomicFileWriter::Commit(std::string* reason) {
  if (FFd < 0) return FailErrno(reason, FError ? FError : EBADF);
  TSave save;
  if (!CheckTarget(FPath, save, reason)) {
    Abandon();
    return false;
  }
  TakeOver(FFd, save.Exists, save.Old);
  int error = 0;
  // File systems without fsync take the data all the same.
  if (::fsync(FFd) != 0 && errno != EINVAL) error = errno;
  if (::close(FFd) != 0 && !error) error = errno;
  FFd = -1;
  if (!error && ::rename(FTemp.c_str(), save.Target.c_str()) != 0) error = errno;
  if (error) {
    ::unlink(FTemp.c_str());
    FError = error;
    return FailErrno(reason, error);
  }
  FTemp.clear();
  // The rename itself reaches the disk with the folder.
  const int dir = ::open(FolderOf(save.Target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

void TAtomicFileWriter::Abandon() {
  if (FFd < 0) return;
  ::close(FFd);
  FFd = -1;
  ::unlink(FTemp.c_str());
  FTemp.clear();
}
