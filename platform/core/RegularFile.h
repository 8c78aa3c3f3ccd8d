#pragma once
#include <cstddef>
#include <string>

#include "FileResult.h"

// Reads a regular file whole. It is opened non-blocking and checked with fstat, so a FIFO or
// a device in its place cannot hang the program: anything but a regular file is NotRegular.
// A file longer than `limit` gives TooLarge with its first `limit` bytes in `contents`.
// Every read of a file the user chose or another program wrote goes through here.
TFileResult ReadRegularFile(const std::string& path, std::string& contents, std::size_t limit);
