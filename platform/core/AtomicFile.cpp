#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>

#include "RegularFile.h"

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

// The file a save replaces: links are followed, also to a file that does not exist yet, so a
// link stays a link and the file it names changes or is created.
bool Target(const std::string& path, std::string& target, std::string* reason) {
  target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n < 0) return FailErrno(reason, errno);
    if (std::size_t(n) == link.size()) return FailErrno(reason, ENAMETOOLONG);
    link.resize(std::size_t(n));
    target = !link.empty() && link.front() == '/' ? link : FolderOf(target) + '/' + link;
  }
  return FailErrno(reason, ELOOP);
}

// A short name beside the file, whose own name may be as long as a name can be: the start of
// that name, in whole UTF-8 characters, and six random ones.
std::string TempPattern(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::size_t keep = std::min<std::size_t>(target.size() - nameStart, 32);
  while (keep > 0 && nameStart + keep < target.size() &&
         (static_cast<unsigned char>(target[nameStart + keep]) & 0xC0) == 0x80)
    --keep;
  return target.substr(0, nameStart + keep) + ".XXXXXX";
}

// A save under way: the file it replaces, that file's state, the temporary file.
struct TSave {
  std::string Target;
  // The temporary file's name, empty while it has none; the private folder it lies in, when
  // the target's folder takes no new file.
  std::string Temp, PrivateFolder;
  bool Exists = false;
  struct stat Old {};
  int Fd = -1;
};

// Checks the file a save of `path` replaces; false with the reason when the file may not be
// replaced. The mode bits decide, not only access(): root may write anything, yet a file
// without a write bit is meant to stay as it is.
bool CheckTarget(const std::string& path, TSave& save, std::string* reason) {
  if (path.empty()) return FailErrno(reason, ENOENT);
  if (!Target(path, save.Target, reason)) return false;
  save.Exists = ::stat(save.Target.c_str(), &save.Old) == 0;
  if (!save.Exists && errno != ENOENT) return FailErrno(reason, errno);
  if (save.Exists) {
    const mode_t mode = save.Old.st_mode;
    if (S_ISDIR(mode)) return FailErrno(reason, EISDIR);
    if (!S_ISREG(mode)) return Fail(reason, NotARegularFile);
    if ((mode & 0222) == 0) return FailErrno(reason, EACCES);
    if (::faccessat(AT_FDCWD, save.Target.c_str(), W_OK, AT_EACCESS) != 0)
      return FailErrno(reason, errno);
  }
  return true;
}

// A folder of this user's own in the temporary folder, with a named file in it.
bool OpenPrivateTemp(TSave& save) {
  const char* root = std::getenv("TMPDIR");
  std::string folder = std::string(root && *root ? root : "/tmp") + "/save-XXXXXX";
  if (!::mkdtemp(folder.data())) return false;
  const std::size_t slash = save.Target.rfind('/');
  save.Temp = TempPattern(
      folder + '/' + (slash == std::string::npos ? save.Target : save.Target.substr(slash + 1)));
  save.Fd = ::mkostemp(save.Temp.data(), O_CLOEXEC);
  if (save.Fd >= 0) {
    save.PrivateFolder = folder;
    return true;
  }
  ::rmdir(folder.c_str());
  save.Temp.clear();
  return false;
}

// Opens the temporary file: an unnamed one beside the target; a named one where the file
// system has no unnamed files; where the folder takes no new file but the file may be written,
// a named one in a private folder, which only a write in place can use.
bool OpenTemp(TSave& save, std::string* reason) {
  save.Temp.clear();
  save.PrivateFolder.clear();
  save.Fd = SaveCalls().OpenUnnamed(FolderOf(save.Target).c_str());
  if (save.Fd >= 0) return true;
  save.Temp = TempPattern(save.Target);
  save.Fd = ::mkostemp(save.Temp.data(), O_CLOEXEC);
  if (save.Fd >= 0) return true;
  const int error = errno;
  save.Temp.clear();
  if (save.Exists && (error == EACCES || error == EPERM) && OpenPrivateTemp(save)) return true;
  return FailErrno(reason, error);
}

// Closes the temporary file and removes what it left.
void DropTemp(TSave& save) {
  if (save.Fd >= 0) ::close(save.Fd);
  save.Fd = -1;
  if (!save.Temp.empty()) SaveCalls().Unlink(save.Temp.c_str());
  if (!save.PrivateFolder.empty()) ::rmdir(save.PrivateFolder.c_str());
  save.Temp.clear();
  save.PrivateFolder.clear();
}

// Gives the unnamed temporary file a free name beside the target.
bool NameTemp(TSave& save) {
  static std::mt19937 random{std::random_device{}()};
  static constexpr char Letters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const std::string pattern = TempPattern(save.Target);
  for (int tries = 0; tries < 100; ++tries) {
    std::string name = pattern;
    for (std::size_t i = name.size() - 6; i < name.size(); ++i)
      name[i] = Letters[random() % (sizeof Letters - 1)];
    if (SaveCalls().Link(save.Fd, name.c_str()) == 0) {
      save.Temp = std::move(name);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// Checks the file a save of `path` replaces and opens the temporary file.
bool StartSave(const std::string& path, TSave& save, std::string* reason) {
  return CheckTarget(path, save, reason) && OpenTemp(save, reason);
}

bool WriteAll(int fd, std::string_view contents) {
  std::size_t done = 0;
  while (done < contents.size()) {
    const ssize_t n = SaveCalls().Write(fd, contents.data() + done, contents.size() - done);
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

// File systems without fsync take the data all the same.
bool Flush(int fd) { return SaveCalls().Fsync(fd) == 0 || errno == EINVAL; }

// Copies `from` into `to`, both from their start; the number of bytes, or -1.
off_t CopyAll(int from, int to) {
  if (::lseek(from, 0, SEEK_SET) < 0 || ::lseek(to, 0, SEEK_SET) < 0) return -1;
  char buffer[65536];
  off_t copied = 0;
  for (;;) {
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) return copied;
    if (!WriteAll(to, std::string_view(buffer, std::size_t(n)))) return -1;
    copied += n;
  }
}

// A rename would keep the file only when the new one lies in its folder, has its owner and
// group, and no other name points at the old one.
bool RenameKeepsTheFile(const TSave& save) {
  if (!save.Exists) return true;
  struct stat made {};
  return save.PrivateFolder.empty() && ::fstat(save.Fd, &made) == 0 &&
         made.st_uid == save.Old.st_uid && made.st_gid == save.Old.st_gid && save.Old.st_nlink <= 1;
}

// Writes over the file itself, `writeNew` putting the new contents (`newSize` bytes) at its
// start. Its old contents go to the temporary file first, named, and stay there until the new
// ones are on disk; a failure puts them back.
template <typename WriteNew>
bool WriteInPlace(TSave& save, WriteNew writeNew, off_t newSize, std::string* reason) {
  const int fd = ::open(save.Target.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  int error = 0;
  bool regular = true;
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0)
    error = errno;
  else
    regular = S_ISREG(info.st_mode);
  off_t oldSize = -1;
  if (!error && regular) {
    ::fchmod(save.Fd, 0600);  // the copy is this user's, and nobody else's to read
    // Named while the file is overwritten, the copy outlives a program killed meanwhile.
    if (save.Temp.empty() && !NameTemp(save)) {
      error = errno;
    } else {
      oldSize = CopyAll(fd, save.Fd);
      if (oldSize < 0 || !Flush(save.Fd)) error = errno;
    }
  }
  if (error || !regular) {
    if (fd >= 0) ::close(fd);
    DropTemp(save);
    return regular ? FailErrno(reason, error) : Fail(reason, NotARegularFile);
  }
  const bool written =
      ::lseek(fd, 0, SEEK_SET) == 0 && writeNew(fd) && ::ftruncate(fd, newSize) == 0 && Flush(fd);
  if (!written) error = errno;
  const bool restored =
      written || (CopyAll(save.Fd, fd) == oldSize && ::ftruncate(fd, oldSize) == 0 && Flush(fd));
  ::close(fd);
  if (restored) DropTemp(save);
  if (written) return true;
  if (restored) return FailErrno(reason, error);
  // The copy stays where the user can find it.
  ::close(save.Fd);
  save.Fd = -1;
  return Fail(reason, std::string(std::strerror(error)) + OldContentsKeptIn + save.Temp);
}

// Puts the written temporary file in place of the target.
bool Replace(TSave& save, std::string* reason) {
  int error = 0;
  if (!Flush(save.Fd)) error = errno;
  if (!error && save.Temp.empty() && !NameTemp(save)) error = errno;
  if (::close(save.Fd) != 0 && !error) error = errno;
  save.Fd = -1;
  if (!error && SaveCalls().Rename(save.Temp.c_str(), save.Target.c_str()) != 0) error = errno;
  if (error) {
    DropTemp(save);
    return FailErrno(reason, error);
  }
  // The rename itself reaches the disk with the folder.
  const int dir = ::open(FolderOf(save.Target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace

int OpenUnnamedFile(const char* folder) {
  const int fd = ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // Only a file that can be named later will do: without /proc it could not be.
  if (fd >= 0 && ::access(("/proc/self/fd/" + std::to_string(fd)).c_str(), F_OK) != 0) {
    ::close(fd);
    errno = EOPNOTSUPP;
    return -1;
  }
  return fd;
}

int LinkUnnamedFile(int fd, const char* name) {
  return ::linkat(AT_FDCWD, ("/proc/self/fd/" + std::to_string(fd)).c_str(), AT_FDCWD, name,
                  AT_SYMLINK_FOLLOW);
}

TSaveCalls& SaveCalls() {
  static TSaveCalls calls;
  return calls;
}

bool CanWriteFile(const std::string& path, std::string* reason) {
  TSave save;
  if (!StartSave(path, save, reason)) return false;
  DropTemp(save);
  return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string* reason) {
  TSave save;
  if (!StartSave(path, save, reason)) return false;
  TakeOver(save.Fd, save.Exists, save.Old);
  if (!RenameKeepsTheFile(save))
    return WriteInPlace(
        save, [&](int fd) { return WriteAll(fd, contents); }, off_t(contents.size()), reason);
  if (!WriteAll(save.Fd, contents)) {
    const int error = errno;
    DropTemp(save);
    return FailErrno(reason, error);
  }
  return Replace(save, reason);
}

bool TAtomicFileWriter::Open(const std::string& path, std::string* reason) {
  Abandon();
  TSave save;
  if (!StartSave(path, save, reason)) return false;
  FFd = save.Fd;
  FTemp = save.Temp;
  FTempFolder = save.PrivateFolder;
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
  save.Fd = std::exchange(FFd, -1);
  save.Temp = std::exchange(FTemp, {});
  save.PrivateFolder = std::exchange(FTempFolder, {});
  TakeOver(save.Fd, save.Exists, save.Old);
  if (RenameKeepsTheFile(save)) return Replace(save, reason);
  // Written in place: the new contents come from the temporary file, the old ones go to another.
  TSave copy = save;
  bool written = OpenTemp(copy, reason);
  if (written)
    written = WriteInPlace(
        copy, [&](int fd) { return CopyAll(save.Fd, fd) == off_t(FWritten); }, off_t(FWritten),
        reason);
  DropTemp(save);
  return written;
}

void TAtomicFileWriter::Abandon() {
  if (FFd < 0) return;
  TSave save;
  save.Fd = std::exchange(FFd, -1);
  save.Temp = std::exchange(FTemp, {});
  save.PrivateFolder = std::exchange(FTempFolder, {});
  DropTemp(save);
}
