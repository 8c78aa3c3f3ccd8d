#pragma once
#include <cstddef>
#include <string>

enum class TFileRead { Ok, Missing, Unreadable, TooLarge };

// The reason given for a path that names something other than a regular file.
constexpr const char* NotARegularFile = "Not a regular file";

// Reads a regular file whole. It is opened non-blocking and checked with fstat, so a FIFO or
// a device in its place cannot hang the program: anything but a regular file is Unreadable.
// A file longer than `limit` gives TooLarge with its first `limit` bytes in `contents`.
// Every read of a file the user chose or another program wrote goes through here.
TFileRead ReadRegularFile(const std::string& path, std::string& contents, std::size_t limit);

// Why a read failed, in English, for programs that name it: "No such file or directory",
// "Not a regular file", "Larger than 16 MB", ...
std::string FileReadFailureText(TFileRead result, int error, std::size_t limit);
// ReadRegularFile that also gives the errno of a failed open or read (0 for a file that is
// not a regular one or too large).
TFileRead ReadRegularFile(const std::string& path, std::string& contents, std::size_t limit,
                          int& error);
