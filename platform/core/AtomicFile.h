#pragma once
#include <stdio.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "FileResult.h"

// The one way both programs save a file: a temporary file beside it is written, flushed to
// disk and renamed over it, so the file is replaced as a whole or not at all. The temporary
// file has no name until the rename (where the file system allows), so a program killed while
// it writes leaves nothing behind. An existing file keeps its mode, owner and group. Where a
// rename would give it another owner or group (a file of another user that this one may
// write) or cut its hard links, or where its folder takes no new file yet the file may be
// written, the file is written in place instead, with a copy of its old contents in the
// user's kept-copies folder (KeptCopies.h) until the new ones are on disk; a failure puts the
// old contents back. Through a symbolic link the file it names is replaced or, when missing,
// created. `result`, when given, tells how it ended.
bool WriteFileAtomically(const std::string& path, std::string_view contents,
                         TFileResult* result = nullptr);

// An unnamed file in `folder` (-1 with errno where its file system has none), and the name
// given to it later.
int OpenUnnamedFile(const char* folder);
int LinkUnnamedFile(int fd, const char* name);

// The calls that decide whether a save reaches the disk; tests replace them to see their order
// or to take away what a file system lacks.
struct TSaveCalls {
  ssize_t (*Write)(int fd, const void* data, size_t size) = ::write;
  int (*Fsync)(int fd) = ::fsync;
  int (*Rename)(const char* from, const char* to) = ::rename;
  int (*Unlink)(const char* path) = ::unlink;
  int (*OpenUnnamed)(const char* folder) = OpenUnnamedFile;
  int (*Link)(int fd, const char* name) = LinkUnnamedFile;
};
TSaveCalls& SaveCalls();

// WriteFileAtomically for contents that come piece by piece and need not fit in memory: the
// pieces go to the temporary file as they are written, and Commit puts it in place of `path`
// under the same rules. Until then `path` is untouched; abandoned, destroyed uncommitted or
// killed, the writer leaves nothing behind. Where the folder takes no new file the pieces wait
// in an unnamed file of the temporary folder ($TMPDIR, else /tmp).
class TAtomicFileWriter {
 public:
  TAtomicFileWriter() = default;
  ~TAtomicFileWriter() { Abandon(); }
  TAtomicFileWriter(const TAtomicFileWriter&) = delete;
  TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

  // False, with how it failed, when `path` may not be replaced.
  bool Open(const std::string& path, TFileResult* result = nullptr);
  bool IsOpen() const { return FFd >= 0; }
  // After a failure the temporary file is gone at once, so a full disk is not kept full; every
  // later Write and the Commit fail with that failure.
  bool Write(std::string_view data);
  // The rules are checked again, since `path` may have changed while it was written.
  bool Commit(TFileResult* result = nullptr);
  void Abandon();

 private:
  // The temporary file's name (empty while it has none), and its folder when that is the
  // temporary folder, not the file's own.
  std::string FPath, FTemp, FTempElsewhere;
  int FFd = -1;
  TFileResult FFailure;
  // Bytes written, and how many of them the disk has been asked to take.
  std::uint64_t FWritten = 0, FFlushed = 0;
};
