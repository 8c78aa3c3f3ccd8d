#pragma once
#include <string>
#include <string_view>

// The one way both programs save a file: a temporary file beside it is written, flushed to
// disk and renamed over it, so the file is replaced as a whole or not at all. An existing
// file keeps its mode and, where the system allows, its owner and group; through a symbolic
// link the file it names is replaced. `reason`, when given, gets the system's reason for a
// failure.
bool WriteFileAtomically(const std::string& path, std::string_view contents,
                         std::string* reason = nullptr);

// Whether WriteFileAtomically may replace `path`: an existing file must be a regular file whose
// mode has a write bit and that this process may write, whoever runs it, so a read-only file
// is refused to root as to any user; the folder must take a new file. Leaves nothing behind.
bool CanWriteFile(const std::string& path, std::string* reason = nullptr);
