#pragma once
#include <stdio.h>
#include <unistd.h>

#include <string>
#include <string_view>

// The one way both programs save a file: a temporary file beside it is written, flushed to
// disk and renamed over it, so the file is replaced as a whole or not at all. An existing
// file keeps its mode, owner and group. Where a rename would give it another owner or group
// (a file of another user that this one may write) or cut its hard links, the file is written
// in place instead, with a copy of its old contents beside it until the new ones are on disk;
// a failure puts the old contents back. Through a symbolic link the file it names is
// replaced or, when missing, created. `reason`, when given, gets the system's reason for a
// failure.
bool WriteFileAtomically(const std::string& path, std::string_view contents,
                         std::string* reason = nullptr);

// Whether WriteFileAtomically may replace `path`: an existing file must be a regular file whose
// mode has a write bit and that this process may write, whoever runs it, so a read-only file
// is refused to root as to any user; the folder must take a new file. Leaves nothing behind.
bool CanWriteFile(const std::string& path, std::string* reason = nullptr);

// The calls that decide whether a save reaches the disk; tests replace them to see their order.
struct TSaveCalls {
  ssize_t (*Write)(int fd, const void* data, size_t size) = ::write;
  int (*Fsync)(int fd) = ::fsync;
  int (*Rename)(const char* from, const char* to) = ::rename;
  int (*Unlink)(const char* path) = ::unlink;
};
TSaveCalls& SaveCalls();
