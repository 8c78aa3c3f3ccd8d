#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>

#include "KeptCopies.h"

namespace {

using TPart = TFileResult::TPart;

bool Fail(TFileResult* result, TFileResult failure) {
  if (result) *result = std::move(failure);
  return false;
}

bool FailErrno(TFileResult* result, int error, TPart part = TPart::File, std::string path = {}) {
  return Fail(result, TFileResult::SystemError(error, part, std::move(path)));
}

bool FailNotRegular(TFileResult* result) {
  TFileResult failure;
  failure.Kind = TFileResult::TKind::NotRegular;
  return Fail(result, failure);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a save replaces: links are followed, also to a file that does not exist yet, so a
// link stays a link and the file it names changes or is created.
bool Target(const std::string& path, std::string& target, TFileResult* result) {
  target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n < 0) return FailErrno(result, errno);
    if (std::size_t(n) == link.size()) return FailErrno(result, ENAMETOOLONG);
    link.resize(std::size_t(n));
    target = !link.empty() && link.front() == '/' ? link : FolderOf(target) + '/' + link;
  }
  return FailErrno(result, ELOOP);
}

// A short name in `folder` for the file `name`, whose own name may be as long as a name can
// be: the start of that name, in whole UTF-8 characters, and six random ones.
std::string TempPattern(const std::string& folder, const std::string& name) {
  std::size_t keep = std::min<std::size_t>(name.size(), 32);
  while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
    --keep;
  return folder + '/' + name.substr(0, keep) + ".XXXXXX";
}

std::string TempPattern(const std::string& target) {
  return TempPattern(FolderOf(target), NameOf(target));
}

// A save under way: the file it replaces, that file's state, the temporary file.
struct TSave {
  std::string Target;
  // The temporary file's name, empty while it has none; the temporary folder it lies in, when
  // the target's folder takes no new file (it has no name there).
  std::string Temp, Elsewhere;
  bool Exists = false;
  struct stat Old {};
  int Fd = -1;
};

// Checks the file a save of `path` replaces; false with the reason when the file may not be
// replaced. The mode bits decide, not only access(): root may write anything, yet a file
// without a write bit is meant to stay as it is.
bool CheckTarget(const std::string& path, TSave& save, TFileResult* result) {
  if (path.empty()) return FailErrno(result, ENOENT);
  if (!Target(path, save.Target, result)) return false;
  save.Exists = ::stat(save.Target.c_str(), &save.Old) == 0;
  if (!save.Exists && errno != ENOENT) return FailErrno(result, errno);
  if (save.Exists) {
    const mode_t mode = save.Old.st_mode;
    if (S_ISDIR(mode)) return FailErrno(result, EISDIR);
    if (!S_ISREG(mode)) return FailNotRegular(result);
    if ((mode & 0222) == 0) return FailErrno(result, EACCES);
    if (::faccessat(AT_FDCWD, save.Target.c_str(), W_OK, AT_EACCESS) != 0)
      return FailErrno(result, errno);
  }
  return true;
}

// An unnamed file in `folder`; where its file system has none, a named one made and removed
// at once, so that a program killed meanwhile leaves nothing there either way.
int OpenAnonymous(const std::string& folder) {
  const int fd = SaveCalls().OpenUnnamed(folder.c_str());
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  std::string name = folder + "/save-XXXXXX";
  const int named = ::mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) ::unlink(name.c_str());
  return named;
}

// Opens the temporary file beside the target: an unnamed one; a named one where the file
// system has no unnamed files. False with errno when the folder takes neither.
bool OpenTempBeside(TSave& save) {
  save.Temp.clear();
  save.Elsewhere.clear();
  save.Fd = SaveCalls().OpenUnnamed(FolderOf(save.Target).c_str());
  if (save.Fd >= 0) return true;
  save.Temp = TempPattern(save.Target);
  save.Fd = ::mkostemp(save.Temp.data(), O_CLOEXEC);
  if (save.Fd >= 0) return true;
  const int error = errno;
  save.Temp.clear();
  errno = error;
  return false;
}

bool FolderTakesNoNewFile(int error) { return error == EACCES || error == EPERM; }

// The temporary file of a save piece by piece: beside the target, or, where the folder takes no
// new file but the file may be written, in the temporary folder, for a write in place.
bool OpenStreamTemp(TSave& save, TFileResult* result) {
  if (OpenTempBeside(save)) return true;
  const int error = errno;
  if (!save.Exists || !FolderTakesNoNewFile(error))
    return FailErrno(result, error, TPart::Folder, FolderOf(save.Target));
  const char* root = std::getenv("TMPDIR");
  const std::string folder = root && *root ? root : "/tmp";
  save.Fd = OpenAnonymous(folder);
  if (save.Fd < 0) {
    const int failed = errno;
    return FailErrno(result, failed, TPart::TemporaryFolder, folder);
  }
  ::fchmod(save.Fd, 0600);
  save.Elsewhere = folder;
  return true;
}

// Closes the temporary file and removes what it left.
void DropTemp(TSave& save) {
  if (save.Fd >= 0) ::close(save.Fd);
  save.Fd = -1;
  if (!save.Temp.empty()) SaveCalls().Unlink(save.Temp.c_str());
  save.Temp.clear();
  save.Elsewhere.clear();
}

// Gives the unnamed file `fd` a free name after `pattern`.
bool NameUnnamed(int fd, const std::string& pattern, std::string& name) {
  static std::mt19937 random{std::random_device{}()};
  static constexpr char Letters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int tries = 0; tries < 100; ++tries) {
    std::string candidate = pattern;
    for (std::size_t i = candidate.size() - 6; i < candidate.size(); ++i)
      candidate[i] = Letters[random() % (sizeof Letters - 1)];
    if (SaveCalls().Link(fd, candidate.c_str()) == 0) {
      name = std::move(candidate);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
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

void FlushFolder(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

// Copies `from` into `to`, both from their start; the number of bytes, or -1 with errno and
// `readFailed` telling which side failed.
off_t CopyAll(int from, int to, bool& readFailed) {
  readFailed = false;
  if (::lseek(from, 0, SEEK_SET) < 0 || ::lseek(to, 0, SEEK_SET) < 0) return -1;
  char buffer[65536];
  off_t copied = 0;
  for (;;) {
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      readFailed = true;
      return -1;
    }
    if (n == 0) return copied;
    if (!WriteAll(to, std::string_view(buffer, std::size_t(n)))) return -1;
    copied += n;
  }
}

off_t CopyAll(int from, int to) {
  bool readFailed = false;
  return CopyAll(from, to, readFailed);
}

// A rename would keep the file only when the new one lies in its folder, has its owner and
// group, and no other name points at the old one.
bool RenameKeepsTheFile(const TSave& save) {
  if (!save.Exists) return true;
  struct stat made {};
  return save.Elsewhere.empty() && ::fstat(save.Fd, &made) == 0 && made.st_uid == save.Old.st_uid &&
         made.st_gid == save.Old.st_gid && save.Old.st_nlink <= 1;
}

// The copy of a file's old contents while it is written in place (KeptCopies.h). It is locked
// while the save runs, so that a start of the program meanwhile leaves it alone.
class TKeptCopy {
 public:
  ~TKeptCopy() {
    if (FFd >= 0) ::close(FFd);
  }
  TKeptCopy() = default;
  TKeptCopy(const TKeptCopy&) = delete;
  TKeptCopy& operator=(const TKeptCopy&) = delete;

  // Copies the contents of `fd`, the file `target`, and names that file beside the copy once
  // both are on disk; their size in `size`.
  bool Make(const std::string& target, int fd, off_t& size, TFileResult* result) {
    const std::string folder = KeptCopiesFolder();
    if (!MakeFolder(folder)) {
      const int error = errno;
      return FailErrno(result, error, TPart::KeptCopyFolder, folder);
    }
    const std::string pattern = TempPattern(folder, NameOf(target));
    FFd = SaveCalls().OpenUnnamed(folder.c_str());
    // Locked before it has a name; a named one is locked at once.
    if (FFd >= 0) {
      ::flock(FFd, LOCK_EX);
      if (!NameUnnamed(FFd, pattern, FName)) {
        const int error = errno;
        return FailErrno(result, error, TPart::KeptCopyFolder, folder);
      }
    } else {
      FName = pattern;
      FFd = ::mkostemp(FName.data(), O_CLOEXEC);
      if (FFd < 0) {
        const int error = errno;
        FName.clear();
        return FailErrno(result, error, TPart::KeptCopyFolder, folder);
      }
      ::flock(FFd, LOCK_EX);
    }
    bool readFailed = false;
    size = CopyAll(fd, FFd, readFailed);
    if (size < 0 || !Flush(FFd)) {
      const int error = errno;
      Remove();
      return readFailed ? FailErrno(result, error)
                        : FailErrno(result, error, TPart::KeptCopyFolder, folder);
    }
    const std::string note = FName + KeptCopyPathSuffix;
    const int noteFd = ::open(note.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool noted = noteFd >= 0 && WriteAll(noteFd, target + '\n') && Flush(noteFd);
    const int error = errno;
    if (noteFd >= 0) ::close(noteFd);
    if (!noted) {
      Remove();
      return FailErrno(result, error, TPart::KeptCopyFolder, folder);
    }
    FlushFolder(folder);
    return true;
  }
  int Fd() const { return FFd; }
  // The save has ended: the copy goes.
  void Remove() {
    if (!FName.empty()) {
      SaveCalls().Unlink((FName + KeptCopyPathSuffix).c_str());
      SaveCalls().Unlink(FName.c_str());
    }
    FName.clear();
  }
  // The file could not be put back: the copy stays, and the failure tells where; no start
  // tells of it again.
  std::string Keep() {
    const int told =
        ::open((FName + KeptCopyToldSuffix).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (told >= 0) ::close(told);
    return std::exchange(FName, {});
  }

 private:
  // The folder and those above it that are missing, for this user alone.
  static bool MakeFolder(const std::string& folder) {
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
      const std::string part = folder.substr(0, slash);
      if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
      if (slash == std::string::npos) break;
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode)) {
      errno = ENOTDIR;
      return false;
    }
    return true;
  }

  std::string FName;
  int FFd = -1;
};

// Writes over the file `target` itself, `writeNew` putting the new contents (`newSize` bytes)
// at its start. Its old contents go to a kept copy first and stay there until the new ones
// are on disk; a failure puts them back.
template <typename WriteNew>
bool WriteInPlace(const std::string& target, WriteNew writeNew, off_t newSize,
                  TFileResult* result) {
  const int fd = ::open(target.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    return FailErrno(result, error);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return FailNotRegular(result);
  }
  TKeptCopy copy;
  off_t oldSize = -1;
  if (!copy.Make(target, fd, oldSize, result)) {
    ::close(fd);
    return false;
  }
  const bool written =
      ::lseek(fd, 0, SEEK_SET) == 0 && writeNew(fd) && ::ftruncate(fd, newSize) == 0 && Flush(fd);
  const int error = errno;
  const bool restored =
      written || (CopyAll(copy.Fd(), fd) == oldSize && ::ftruncate(fd, oldSize) == 0 && Flush(fd));
  ::close(fd);
  if (restored) copy.Remove();
  if (written) return true;
  TFileResult failure = TFileResult::SystemError(error);
  if (!restored) failure.KeptIn = copy.Keep();
  return Fail(result, std::move(failure));
}

// Puts the written temporary file in place of the target.
bool Replace(TSave& save, TFileResult* result) {
  int error = 0;
  if (!Flush(save.Fd)) error = errno;
  if (!error && save.Temp.empty() && !NameUnnamed(save.Fd, TempPattern(save.Target), save.Temp))
    error = errno;
  if (::close(save.Fd) != 0 && !error) error = errno;
  save.Fd = -1;
  if (!error && SaveCalls().Rename(save.Temp.c_str(), save.Target.c_str()) != 0) error = errno;
  if (error) {
    DropTemp(save);
    return FailErrno(result, error);
  }
  // The rename itself reaches the disk with the folder.
  FlushFolder(FolderOf(save.Target));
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

bool WriteFileAtomically(const std::string& path, std::string_view contents, TFileResult* result) {
  TSave save;
  if (!CheckTarget(path, save, result)) return false;
  // The new contents are at hand: a write in place needs no temporary file.
  const auto inPlace = [&] {
    DropTemp(save);
    return WriteInPlace(
        save.Target, [&](int fd) { return WriteAll(fd, contents); }, off_t(contents.size()),
        result);
  };
  if (save.Exists && save.Old.st_nlink > 1) return inPlace();
  if (!OpenTempBeside(save)) {
    const int error = errno;
    if (!save.Exists || !FolderTakesNoNewFile(error))
      return FailErrno(result, error, TPart::Folder, FolderOf(save.Target));
  }
  if (save.Fd >= 0) TakeOver(save.Fd, save.Exists, save.Old);
  if (save.Fd < 0 || !RenameKeepsTheFile(save)) return inPlace();
  if (!WriteAll(save.Fd, contents)) {
    const int error = errno;
    DropTemp(save);
    return FailErrno(result, error);
  }
  return Replace(save, result);
}

bool TAtomicFileWriter::Open(const std::string& path, TFileResult* result) {
  Abandon();
  TSave save;
  if (!CheckTarget(path, save, result) || !OpenStreamTemp(save, result)) return false;
  FFd = save.Fd;
  FTemp = save.Temp;
  FTempElsewhere = save.Elsewhere;
  FPath = path;
  FFailure = {};
  FWritten = FFlushed = 0;
  return true;
}

bool TAtomicFileWriter::Write(std::string_view data) {
  if (!FFailure.IsOk()) return false;
  if (FFd < 0) {
    FFailure = TFileResult::SystemError(EBADF);
    return false;
  }
  if (!WriteAll(FFd, data)) {
    const int error = errno;
    FFailure = FTempElsewhere.empty()
                   ? TFileResult::SystemError(error)
                   : TFileResult::SystemError(error, TPart::TemporaryFolder, FTempElsewhere);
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

bool TAtomicFileWriter::Commit(TFileResult* result) {
  if (FFd < 0) return Fail(result, FFailure.IsOk() ? TFileResult::SystemError(EBADF) : FFailure);
  TSave save;
  if (!CheckTarget(FPath, save, result)) {
    Abandon();
    return false;
  }
  save.Fd = std::exchange(FFd, -1);
  save.Temp = std::exchange(FTemp, {});
  save.Elsewhere = std::exchange(FTempElsewhere, {});
  if (save.Elsewhere.empty()) TakeOver(save.Fd, save.Exists, save.Old);
  if (RenameKeepsTheFile(save)) return Replace(save, result);
  // Written in place: the new contents come from the temporary file.
  const bool written = WriteInPlace(
      save.Target, [&](int fd) { return CopyAll(save.Fd, fd) == off_t(FWritten); }, off_t(FWritten),
      result);
  DropTemp(save);
  return written;
}

void TAtomicFileWriter::Abandon() {
  if (FFd < 0) return;
  TSave save;
  save.Fd = std::exchange(FFd, -1);
  save.Temp = std::exchange(FTemp, {});
  save.Elsewhere = std::exchange(FTempElsewhere, {});
  DropTemp(save);
}
