#pragma once
#include <cstddef>
#include <string>

// How a file operation ended, as a value: each program words it in its own language.
struct TFileResult {
  enum class TKind : unsigned char {
    Ok,
    System,      // `Error` holds the errno
    NotRegular,  // a FIFO, device or folder stands where a file was to be read
    TooLarge,    // a read found more than `Limit` bytes
  };
  // What the failure met.
  enum class TPart : unsigned char {
    File,             // the file itself
    Folder,           // its folder, which took no temporary file
    TemporaryFolder,  // where the new contents of a save written in place wait
    KeptCopyFolder,   // where the old contents of a save written in place are kept
  };

  TKind Kind = TKind::Ok;
  int Error = 0;
  TPart Part = TPart::File;
  // The folder that failed, for the parts other than the file.
  std::string PartPath;
  // A write in place that failed and could not put the old contents back: where they are.
  std::string KeptIn;
  std::size_t Limit = 0;

  bool IsOk() const { return Kind == TKind::Ok; }
  // The file, or a folder on its path, is not there.
  bool IsMissing() const;

  static TFileResult SystemError(int error, TPart part = TPart::File, std::string partPath = {});
};

// The reason in English, as a sentence without its full stop: "No such file or directory",
// "Not a regular file", "Larger than 16 MB", "Temporary folder "/tmp": No space left on
// device", each followed, where they were kept, by "; the old contents are kept in " and
// the copy's name.
std::string EnglishFileReason(const TFileResult& result);
