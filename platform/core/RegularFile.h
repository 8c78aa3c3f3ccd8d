#pragma once
#include <cstddef>
#include <string>

enum class TFileRead { Ok, Missing, Unreadable, TooLarge };

// Reads a regular file whole. It is opened non-blocking and checked with fstat, so a FIFO or
// a device in its place cannot hang the program: anything but a regular file is Unreadable.
// A file longer than `limit` gives TooLarge with its first `limit` bytes in `contents`.
TFileRead ReadRegularFile(const std::string& path, std::string& contents, std::size_t limit);
