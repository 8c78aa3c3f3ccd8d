#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "FileSizeLimit.h"
#include "KeptCopies.h"
#include "KilledSave.h"
#include "ScratchFolder.h"
#include "StateSandbox.h"

namespace {

struct stat StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

// Everything in the folder, one name a line: a save leaves nothing behind.
std::string Listing(const std::string& folder) {
  std::set<std::string> names;
  std::error_code missing;
  for (const auto& entry : std::filesystem::directory_iterator(folder, missing))
    names.insert(entry.path().filename().string());
  std::string listing;
  for (const std::string& name : names) listing += name + "\n";
  return listing;
}
std::string Listing(const TScratchFolder& scratch) { return Listing(scratch.Dir); }

TEST(AtomicFile, FilesAreReplacedWholeOrNotAtAll) {
  TScratchFolder scratch;
  const std::string path = scratch.Path("a.sia");
  ASSERT_TRUE(WriteFileAtomically(path, "old"));
  const ino_t first = StatOf(path).st_ino;
  ASSERT_TRUE(WriteFileAtomically(path, "new\r\n"));
  EXPECT_EQ(scratch.Read("a.sia"), "new\r\n");
  EXPECT_NE(StatOf(path).st_ino, first) << "a file with one name is replaced by a rename";
  // A folder of that name, a missing folder: nothing can be written, nothing is left behind.
  ::mkdir(scratch.Path("dir").c_str(), 0755);
  for (const std::string& bad :
       {scratch.Path("dir"), scratch.Path("missing/x.sia"), std::string()}) {
    EXPECT_FALSE(WriteFileAtomically(bad, "text")) << bad;
  }
  EXPECT_EQ(Listing(scratch), "a.sia\ndir\n");
}

TEST(AtomicFile, AFileWithTheLongestNameASystemTakesIsSaved) {
  TScratchFolder scratch;
  const std::string name = std::string(246, 'n') + ".asm";
  const std::string path = scratch.Path(name);
  TFileResult reason;
  ASSERT_TRUE(WriteFileAtomically(path, "first\n", &reason)) << EnglishFileReason(reason);
  ASSERT_TRUE(WriteFileAtomically(path, "second\n", &reason)) << EnglishFileReason(reason);
  EXPECT_EQ(scratch.Read(name), "second\n");
  EXPECT_EQ(Listing(scratch), name + "\n");
}

// Save As onto a link: the link stays, the file it names is replaced or created in its folder.
TEST(AtomicFile, ALinkStaysALinkAlsoWhenItsFileIsMissing) {
  TScratchFolder scratch;
  ::mkdir(scratch.Path("lab").c_str(), 0755);
  scratch.Write("lab/there.asm", "old\n");
  const struct {
    const char* link;
    std::string target;  // as the link names it
    const char* file;    // what the save writes, from the scratch folder
  } cases[] = {
      {"to-existing.asm", "lab/there.asm", "lab/there.asm"},
      {"dangling.asm", "lab/newtarget.asm", "lab/newtarget.asm"},
      {"absolute.asm", scratch.Path("lab/absolute-target.asm"), "lab/absolute-target.asm"},
      {"chain.asm", "dangling.asm", "lab/newtarget.asm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    ASSERT_EQ(::symlink(c.target.c_str(), scratch.Path(c.link).c_str()), 0);
    TFileResult reason;
    ASSERT_TRUE(WriteFileAtomically(scratch.Path(c.link), c.link, &reason))
        << EnglishFileReason(reason);
    EXPECT_TRUE(S_ISLNK(StatOf(scratch.Path(c.link)).st_mode));
    EXPECT_EQ(scratch.Read(c.file), c.link);
  }
  // A link into a folder that does not exist creates nothing and stays as it was.
  const std::string nowhere = scratch.Path("nowhere.asm");
  ASSERT_EQ(::symlink("missing/x.asm", nowhere.c_str()), 0);
  TFileResult reason;
  EXPECT_FALSE(WriteFileAtomically(nowhere, "text", &reason));
  EXPECT_EQ(EnglishFileReason(reason), std::strerror(ENOENT));
  EXPECT_TRUE(S_ISLNK(StatOf(nowhere).st_mode));
}

TEST(AtomicFile, AHardLinkedFileIsWrittenInPlaceForEveryName) {
  TScratchFolder scratch;
  scratch.Write("a.asm", "old\n");
  ASSERT_EQ(::link(scratch.Path("a.asm").c_str(), scratch.Path("b.asm").c_str()), 0);
  const ino_t inode = StatOf(scratch.Path("a.asm")).st_ino;
  ASSERT_TRUE(WriteFileAtomically(scratch.Path("a.asm"), "new text, longer than the old\n"));
  EXPECT_EQ(scratch.Read("b.asm"), "new text, longer than the old\n");
  ASSERT_TRUE(WriteFileAtomically(scratch.Path("b.asm"), "short\n"));
  EXPECT_EQ(scratch.Read("a.asm"), "short\n");
  EXPECT_EQ(StatOf(scratch.Path("a.asm")).st_ino, inode);
  EXPECT_EQ(StatOf(scratch.Path("b.asm")).st_ino, inode);
  EXPECT_EQ(Listing(scratch), "a.asm\nb.asm\n");
  // Written piece by piece, as a recording is, the same.
  TAtomicFileWriter writer;
  ASSERT_TRUE(writer.Open(scratch.Path("a.asm")));
  ASSERT_TRUE(writer.Write("piece "));
  ASSERT_TRUE(writer.Write("by piece\n"));
  EXPECT_EQ(scratch.Read("b.asm"), "short\n");
  ASSERT_TRUE(writer.Commit());
  EXPECT_EQ(scratch.Read("b.asm"), "piece by piece\n");
  EXPECT_EQ(StatOf(scratch.Path("a.asm")).st_ino, inode);
  EXPECT_EQ(Listing(scratch), "a.asm\nb.asm\n");
}

// A disk that fills up while the file is written in place: the old contents come back. One
// too full even for the copy of the old contents: the file is never touched.
TEST(AtomicFile, AFailedWriteInPlacePutsTheOldContentsBack) {
  const std::string old(100, 'o');
  for (const rlim_t limit : {rlim_t(200), rlim_t(50)}) {
    SCOPED_TRACE(limit);
    TScratchFolder scratch;
    TStateSandbox state;
    scratch.Write("a.asm", old);
    ASSERT_EQ(::link(scratch.Path("a.asm").c_str(), scratch.Path("b.asm").c_str()), 0);
    TFileResult reason;
    bool saved = true;
    {
      TFileSizeLimit full(limit);
      saved = WriteFileAtomically(scratch.Path("a.asm"), std::string(1000, 'n'), &reason);
    }
    EXPECT_FALSE(saved);
    // The copy that did not fit is blamed on its own folder, not on the file.
    EXPECT_EQ(EnglishFileReason(reason), limit > old.size()
                                             ? std::string(std::strerror(EFBIG))
                                             : "Folder for the old contents \"" + state.Folder() +
                                                   "\": " + std::strerror(EFBIG));
    EXPECT_EQ(scratch.Read("a.asm"), old);
    EXPECT_EQ(StatOf(scratch.Path("b.asm")).st_nlink, 2u);
    EXPECT_EQ(Listing(scratch), "a.asm\nb.asm\n");
    EXPECT_EQ(Listing(state.Folder()), "");
  }
}

constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

// Runs `save` in a child process as the unprivileged user Nobody: 0 when it succeeded, 1 when
// it failed, 2 when the child could not become that user.
int ExitOfSaveAsNobody(const std::function<bool()>& save) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(NoGroup) != 0 || ::setuid(Nobody) != 0) ::_exit(2);
    ::_exit(save() ? 0 : 1);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// An ordinary user saves files of a folder he may write: a file of another owner or group is
// written in place and stays theirs; his own file is replaced as usual.
TEST(AtomicFile, AFileOfAnotherUserThatTheUserMayWriteKeepsItsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "making files of other users needs root";
  const struct {
    uid_t uid;
    gid_t gid;
    mode_t mode;
    bool inPlace;
  } cases[] = {
      {0, 0, 0666, true},
      {Nobody, 0, 0664, true},
      {Nobody, NoGroup, 0640, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.uid) + ":" + std::to_string(c.gid));
    TScratchFolder scratch;
    TStateSandbox state;
    ASSERT_EQ(::chmod(scratch.Dir.c_str(), 0777), 0);
    const std::string path = scratch.Path("theirs.asm");
    scratch.Write("theirs.asm", "old\n");
    ASSERT_EQ(::chown(path.c_str(), c.uid, c.gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    const ino_t inode = StatOf(path).st_ino;
    ASSERT_EQ(ExitOfSaveAsNobody([&] { return WriteFileAtomically(path, "new\n"); }), 0);
    const struct stat after = StatOf(path);
    EXPECT_EQ(scratch.Read("theirs.asm"), "new\n");
    EXPECT_EQ(after.st_uid, c.uid);
    EXPECT_EQ(after.st_gid, c.gid);
    EXPECT_EQ(after.st_mode & 07777, c.mode);
    EXPECT_EQ(after.st_ino == inode, c.inPlace);
    EXPECT_EQ(Listing(scratch), "theirs.asm\n");
  }
}

// A file the user may write is saved although its folder takes no new file of his: it is
// written in place, keeping its owner and mode, and a failure on the way puts its old contents
// back. Its copy goes to his kept-copies folder, the new contents of a save piece by piece to
// the temporary folder, and neither leaves anything there. So it is for a file of another user
// in that user's folder, and for his own file in his own folder that he made read-only.
TEST(AtomicFile, AWritableFileInAFolderTheUserMayNotWriteIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "a folder the user may not write needs another owner";
  const struct {
    const char* name;
    uid_t owner;
    mode_t folderMode, fileMode;
  } cases[] = {
      {"root's", 0, 0755, 0666},
      {"his own", Nobody, 0555, 0644},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TScratchFolder scratch, temporary;
    TStateSandbox state;
    ASSERT_EQ(::chmod(temporary.Dir.c_str(), 01777), 0);
    const std::string path = scratch.Path("f.asm");
    scratch.Write("f.asm", "old\n");
    ASSERT_EQ(::chown(path.c_str(), c.owner, c.owner == 0 ? 0 : NoGroup), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.fileMode), 0);
    ASSERT_EQ(::chown(scratch.Dir.c_str(), c.owner, c.owner == 0 ? 0 : NoGroup), 0);
    ASSERT_EQ(::chmod(scratch.Dir.c_str(), c.folderMode), 0);
    const ino_t inode = StatOf(path).st_ino;
    auto asNobody = [&](const std::function<bool()>& save) {
      return ExitOfSaveAsNobody([&] {
        ::setenv("TMPDIR", temporary.Dir.c_str(), 1);
        return save();
      });
    };

    EXPECT_EQ(asNobody([&] { return WriteFileAtomically(path, "new\n"); }), 0);
    EXPECT_EQ(scratch.Read("f.asm"), "new\n");
    EXPECT_EQ(asNobody([&] {
                TAtomicFileWriter writer;
                return writer.Open(path) && writer.Write("piece ") && writer.Write("by piece\n") &&
                       writer.Commit();
              }),
              0);
    EXPECT_EQ(scratch.Read("f.asm"), "piece by piece\n");
    EXPECT_EQ(asNobody([&] {
                TFileSizeLimit full(200);
                return WriteFileAtomically(path, std::string(1000, 'n'));
              }),
              1);
    EXPECT_EQ(scratch.Read("f.asm"), "piece by piece\n");
    // A new file is still no file of his to make there.
    EXPECT_EQ(asNobody([&] { return WriteFileAtomically(scratch.Path("new.asm"), "x"); }), 1);

    const struct stat after = StatOf(path);
    EXPECT_EQ(after.st_ino, inode);
    EXPECT_EQ(after.st_uid, c.owner);
    EXPECT_EQ(after.st_mode & 07777, c.fileMode);
    EXPECT_EQ(Listing(scratch), "f.asm\n");
    EXPECT_EQ(Listing(temporary), "");
    EXPECT_EQ(Listing(state.Folder()), "");
  }
}

// Killed while it overwrites a file in place, a save leaves the file torn, yet its old contents
// whole in the kept-copies folder under the file's name, with the file's full name beside them:
// the next start tells of it once and leaves the copy. Killed while it still copies, it leaves
// the file as it was, and the next start removes the unfinished copy without a word. Killed
// while a recording runs, before its stop, it leaves nothing in the temporary folder. A file
// of his own with a second name, in his own folder, is written in place too: nothing is left
// beside it.
TEST(AtomicFile, ASaveInPlaceKilledLeavesItsOldContentsWhereTheNextStartFindsThem) {
  if (::geteuid() != 0) GTEST_SKIP() << "a folder the user may not write needs another owner";
  const std::string old(300000, 'o'), text(300000, 'n');
  enum TKill { Copying, Overwriting, Recording };
  const struct {
    const char* name;
    TKill kill;
    bool streamed, linked;
  } cases[] = {
      {"overwriting", Overwriting, false, false},
      {"overwriting, streamed", Overwriting, true, false},
      {"copying", Copying, false, false},
      {"recording", Recording, true, false},
      {"hard-linked, overwriting", Overwriting, false, true},
      {"hard-linked, overwriting, streamed", Overwriting, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TScratchFolder scratch, temporary;
    TStateSandbox state;
    ASSERT_EQ(::chmod(temporary.Dir.c_str(), 01777), 0);
    const std::string path = WriteInForeignFolder(scratch, "big.asm", old);
    if (c.linked) {
      ASSERT_EQ(::chown(scratch.Dir.c_str(), Nobody, NoGroup), 0);
      ASSERT_EQ(::chown(path.c_str(), Nobody, NoGroup), 0);
      ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
      ASSERT_EQ(::link(path.c_str(), scratch.Path("linked.asm").c_str()), 0);
    }
    const std::string kept = state.Folder();
    const bool killed = KillAsNobody(
        [&] {
          ::setenv("TMPDIR", temporary.Dir.c_str(), 1);
          if (!c.streamed) {
            WriteFileAtomically(path, text);
            return;
          }
          TAtomicFileWriter writer;
          if (!writer.Open(path) || !writer.Write(text)) return;
          if (c.kill != Recording) writer.Commit();
        },
        c.kill == Recording ? std::function<bool(int)>()
        : c.kill == Copying ? std::function<bool(int)>([&](int fd) { return IsIn(fd, kept); })
                            : std::function<bool(int)>([&](int fd) { return IsFile(fd, path); }));
    EXPECT_TRUE(killed) << "the save got that far";
    if (!killed) continue;
    EXPECT_EQ(Listing(temporary), "");
    EXPECT_EQ(Listing(scratch), c.linked ? "big.asm\nlinked.asm\n" : "big.asm\n");
    const std::vector<TInterruptedSave> told = TakeInterruptedSaves();
    EXPECT_TRUE(TakeInterruptedSaves().empty()) << "told once";
    if (c.kill != Overwriting) {
      EXPECT_EQ(scratch.Read("big.asm"), old);
      EXPECT_TRUE(told.empty());
      EXPECT_EQ(Listing(kept), "");
      continue;
    }
    EXPECT_NE(scratch.Read("big.asm"), old);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].File, path);
    EXPECT_EQ(told[0].Copy.rfind(kept + "/big.asm.", 0), 0u) << told[0].Copy;
    std::ifstream copy(told[0].Copy, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), old);
  }
}

// A save that cannot use the temporary folder or the kept-copies folder names that folder and
// its reason, and leaves the file as it was.
TEST(AtomicFile, AFolderASaveInPlaceNeedsIsNamedWhenItFails) {
  if (::geteuid() != 0) GTEST_SKIP() << "a folder the user may not write needs another owner";
  TScratchFolder scratch, notAFolder;
  TStateSandbox state;
  const std::string path = WriteInForeignFolder(scratch, "big.asm", "old\n");
  ASSERT_EQ(::chmod(notAFolder.Dir.c_str(), 0755), 0);
  notAFolder.Write("file", "");
  const std::string missing = scratch.Path("missing");
  const std::string blocked = notAFolder.Path("file");
  const struct {
    const char* name;
    bool streamed;
    const char* variable;
    std::string value;
    std::string reason;
  } cases[] = {
      {"temporary folder missing", true, "TMPDIR", missing,
       "Temporary folder \"" + missing + "\": " + std::strerror(ENOENT)},
      {"kept copies blocked", false, "XDG_STATE_HOME", blocked,
       "Folder for the old contents \"" + blocked +
           "/platform_tests/kept-copies\": " + std::strerror(ENOTDIR)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    EXPECT_EQ(ExitOfSaveAsNobody([&] {
                ::setenv(c.variable, c.value.c_str(), 1);
                TFileResult failure;
                TAtomicFileWriter writer;
                const bool saved = c.streamed ? writer.Open(path, &failure) &&
                                                    writer.Write("new\n") && writer.Commit(&failure)
                                              : WriteFileAtomically(path, "new\n", &failure);
                const std::string reason = EnglishFileReason(failure);
                [[maybe_unused]] const ssize_t n =
                    ::write(pipeEnds[1], reason.data(), reason.size());
                return saved;
              }),
              1);
    ::close(pipeEnds[1]);
    char reason[1024];
    const ssize_t n = ::read(pipeEnds[0], reason, sizeof reason);
    ::close(pipeEnds[0]);
    EXPECT_EQ(std::string(reason, std::size_t(std::max<ssize_t>(n, 0))), c.reason);
    EXPECT_EQ(scratch.Read("big.asm"), "old\n");
  }
}

// A recording killed before its stop, as by a crash or a forced quit: beside the old file,
// or where none was, nothing is left.
TEST(AtomicFile, AStreamedSaveKilledBeforeItsCommitLeavesOnlyTheOldFile) {
  for (const bool old : {true, false}) {
    SCOPED_TRACE(old);
    TScratchFolder scratch;
    if (old) scratch.Write("rec.pia", "old");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      TAtomicFileWriter writer;
      const bool writing =
          writer.Open(scratch.Path("rec.pia")) && writer.Write(std::string(1 << 20, 'x'));
      [[maybe_unused]] const ssize_t told = ::write(ready[1], writing ? "1" : "0", 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char writing = 0;
    EXPECT_EQ(::read(ready[0], &writing, 1), 1);
    ::close(ready[0]);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    EXPECT_EQ(writing, '1');
    EXPECT_EQ(Listing(scratch), old ? "rec.pia\n" : "");
    EXPECT_EQ(scratch.Read("rec.pia"), old ? "old" : "");
  }
}

// The order of the calls that bring a save to the disk, each named by the file it acts on.
std::vector<std::string> Calls;
ino_t SavedFile = 0;
void Log(const std::string& call) {
  if (Calls.empty() || Calls.back() != call) Calls.push_back(call);
}
std::string Which(int fd) {
  struct stat info {};
  ::fstat(fd, &info);
  if (info.st_ino == SavedFile) return " file";
  char name[4096];
  const ssize_t n =
      ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), name, sizeof name - 1);
  const std::string path(name, std::size_t(std::max<ssize_t>(n, 0)));
  if (path.rfind(KeptCopiesFolder() + '/', 0) != 0) return " temp";
  return path.size() > 5 && path.compare(path.size() - 5, 5, KeptCopyPathSuffix) == 0 ? " note"
                                                                                      : " copy";
}
ssize_t LoggedWrite(int fd, const void* data, size_t size) {
  Log("write" + Which(fd));
  return ::write(fd, data, size);
}
int LoggedFsync(int fd) {
  Log("fsync" + Which(fd));
  return ::fsync(fd);
}
int LoggedRename(const char* from, const char* to) {
  Log("rename");
  return ::rename(from, to);
}
int LoggedUnlink(const char* path) {
  Log("unlink");
  return ::unlink(path);
}
int LoggedLink(int fd, const char* name) {
  Log("link");
  return LinkUnnamedFile(fd, name);
}
// A file system without unnamed files.
int NoUnnamedFile(const char*) {
  errno = EOPNOTSUPP;
  return -1;
}

// Logs the save calls while it lives, whatever the test does.
class TLoggedSaveCalls {
 public:
  explicit TLoggedSaveCalls(bool unnamed) {
    SaveCalls() = {LoggedWrite,
                   LoggedFsync,
                   LoggedRename,
                   LoggedUnlink,
                   unnamed ? OpenUnnamedFile : NoUnnamedFile,
                   LoggedLink};
    Calls.clear();
  }
  ~TLoggedSaveCalls() { SaveCalls() = {}; }
  TLoggedSaveCalls(const TLoggedSaveCalls&) = delete;
  TLoggedSaveCalls& operator=(const TLoggedSaveCalls&) = delete;
};

// Whole or piece by piece, replaced or in place, with unnamed temporary files or named ones:
// the new contents are on disk before they take the old ones' place, and in place the old
// contents are on disk in their kept copy, named, and then the note of the file it holds,
// before the file is overwritten, both going only once the new contents are on disk.
TEST(AtomicFile, TheNewContentsAreOnDiskBeforeTheyReplaceTheOld) {
  using TCalls = std::vector<std::string>;
  const struct {
    bool inPlace, unnamed;
    TCalls calls;
  } cases[] = {
      {false, true, {"write temp", "fsync temp", "link", "rename"}},
      {false, false, {"write temp", "fsync temp", "rename"}},
      {true,
       true,
       {"link", "write copy", "fsync copy", "write note", "fsync note", "write file", "fsync file",
        "unlink"}},
      {true,
       false,
       {"write copy", "fsync copy", "write note", "fsync note", "write file", "fsync file",
        "unlink"}},
  };
  for (const auto& c : cases) {
    for (const bool streamed : {false, true}) {
      SCOPED_TRACE(std::string(c.inPlace ? "in place" : "replaced") +
                   (c.unnamed ? ", unnamed" : ", named") + (streamed ? ", streamed" : ""));
      TScratchFolder scratch;
      TStateSandbox state;
      scratch.Write("a.asm", "old\n");
      if (c.inPlace) {
        ASSERT_EQ(::link(scratch.Path("a.asm").c_str(), scratch.Path("b.asm").c_str()), 0);
      }
      SavedFile = StatOf(scratch.Path("a.asm")).st_ino;
      {
        TLoggedSaveCalls logged(c.unnamed);
        if (streamed) {
          TAtomicFileWriter writer;
          ASSERT_TRUE(writer.Open(scratch.Path("a.asm")));
          ASSERT_TRUE(writer.Write("new "));
          ASSERT_TRUE(writer.Write("text\n"));
          EXPECT_TRUE(writer.Commit());
        } else {
          EXPECT_TRUE(WriteFileAtomically(scratch.Path("a.asm"), "new text\n"));
        }
        // Piece by piece, the new contents are written before the rest begins.
        TCalls expected = c.calls;
        if (streamed && expected.front() != "write temp")
          expected.insert(expected.begin(), "write temp");
        EXPECT_EQ(Calls, expected);
      }
      EXPECT_EQ(scratch.Read("a.asm"), "new text\n");
      EXPECT_EQ(Listing(scratch), c.inPlace ? "a.asm\nb.asm\n" : "a.asm\n");
    }
  }
}

// Only an absolute XDG_STATE_HOME is a base folder; otherwise the copies go below the home
// folder, never into a folder named after wherever the program was started.
TEST(KeptCopies, TheFolderIsBelowAnAbsoluteStateHomeOrElseBelowHome) {
  TStateSandbox state;
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  const struct {
    const char* state;
    std::string base;
  } cases[] = {
      {"/srv/state", "/srv/state/"},
      {"relative/state", home + "/.local/state/"},
      {"", home + "/.local/state/"},
  };
  for (const auto& c : cases) {
    ::setenv("XDG_STATE_HOME", c.state, 1);
    const std::string folder = KeptCopiesFolder();
    EXPECT_EQ(folder.rfind(c.base, 0), 0u) << c.state << ": " << folder;
    EXPECT_EQ(folder.find('/', c.base.size()), folder.size() - std::strlen("/kept-copies"))
        << folder;
  }
}

TEST(KeptCopies, EachInterruptedSaveIsAParagraphOfItsOwn) {
  EXPECT_EQ(EnglishInterruptedSavesText({{"/w/a.asm", "/s/a.asm.Ab12Cd"}, {"/w/b.asm", "/s/b"}}),
            "The save of \"/w/a.asm\" was interrupted, so the file may be incomplete. Its old "
            "contents are kept in \"/s/a.asm.Ab12Cd\".\n\nThe save of \"/w/b.asm\" was "
            "interrupted, so the file may be incomplete. Its old contents are kept in \"/s/b\".");
}

// What a start finds: a copy without its note never reached its file and goes; a note that
// cannot be read leaves its copy alone; a copy with its note is told once; other files stay.
TEST(KeptCopies, AStartTellsOnlyNotedCopiesAndRemovesOnlyUnnotedOnes) {
  TStateSandbox state;
  const std::string folder = state.Folder();
  std::filesystem::create_directories(folder);
  const auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(folder + '/' + name) << text;
  };
  write("a.asm.Ab12Cd", "old a");
  write("b.asm.Xy34Zw", "old b");
  std::filesystem::create_directory(folder + "/b.asm.Xy34Zw.path");
  write("c.asm.Qq11Rr", "old c");
  write("c.asm.Qq11Rr.path", "/w/c.asm\n");
  write("notes.txt", "mine");
  const std::vector<TInterruptedSave> told = TakeInterruptedSaves();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].File, "/w/c.asm");
  EXPECT_EQ(told[0].Copy, folder + "/c.asm.Qq11Rr");
  EXPECT_TRUE(TakeInterruptedSaves().empty());
  EXPECT_EQ(Listing(folder),
            "b.asm.Xy34Zw\nb.asm.Xy34Zw.path\nc.asm.Qq11Rr\nc.asm.Qq11Rr.path\n"
            "c.asm.Qq11Rr.told\nnotes.txt\n");
}

}  // namespace
