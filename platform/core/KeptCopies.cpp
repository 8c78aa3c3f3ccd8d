#include "KeptCopies.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

#include "FileResult.h"
#include "RegularFile.h"

namespace {

std::string ProgramName() {
  std::string exe(PATH_MAX, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
  if (n <= 0) return program_invocation_short_name;
  exe.resize(std::size_t(n));
  return exe.substr(exe.rfind('/') + 1);
}

// A copy's name ends in a dot and six letters or digits.
bool IsCopyName(const std::string& name) {
  if (name.size() < 8 || name[name.size() - 7] != '.') return false;
  return std::all_of(name.end() - 6, name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

bool EndsWith(const std::string& name, const std::string& suffix) {
  return name.size() > suffix.size() &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::string KeptCopiesFolder() {
  // A relative folder is no base folder of the XDG rules.
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string base;
  if (state && *state == '/') {
    base = state;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : "") + "/.local/state";
  }
  return base + '/' + ProgramName() + "/kept-copies";
}

std::vector<TInterruptedSave> TakeInterruptedSaves() {
  const std::string folder = KeptCopiesFolder();
  std::set<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir))
      if (entry->d_name[0] != '.') names.insert(entry->d_name);
    ::closedir(dir);
  }
  std::vector<TInterruptedSave> found;
  for (const std::string& name : names) {
    if (EndsWith(name, KeptCopyPathSuffix) || EndsWith(name, KeptCopyToldSuffix)) {
      // The note of a copy that is gone.
      const std::string copy = name.substr(0, name.rfind('.'));
      if (IsCopyName(copy) && !names.count(copy)) ::unlink((folder + '/' + name).c_str());
      continue;
    }
    // Whatever else lies there is not for this to touch.
    if (!IsCopyName(name)) continue;
    const std::string copy = folder + '/' + name;
    const int fd = ::open(copy.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // The save that made it holds it locked while it runs.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      continue;
    }
    std::string file;
    const TFileResult noted = ReadRegularFile(copy + KeptCopyPathSuffix, file, PATH_MAX + 1);
    while (!file.empty() && file.back() == '\n') file.pop_back();
    if (!noted.IsOk() && !noted.IsMissing()) {
      // A note that is there but cannot be read now: the copy may be needed.
      ::close(fd);
      continue;
    }
    if (file.empty()) {
      ::unlink(copy.c_str());
      ::unlink((copy + KeptCopyPathSuffix).c_str());
      ::unlink((copy + KeptCopyToldSuffix).c_str());
    } else if (!names.count(name + KeptCopyToldSuffix)) {
      const int told =
          ::open((copy + KeptCopyToldSuffix).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      if (told >= 0) ::close(told);
      found.push_back({file, copy});
    }
    ::close(fd);
  }
  return found;
}

std::string EnglishInterruptedSavesText(const std::vector<TInterruptedSave>& saves) {
  std::string text;
  for (const TInterruptedSave& save : saves) {
    if (!text.empty()) text += "\n\n";
    text += "The save of \"" + save.File +
            "\" was interrupted, so the file may be incomplete. Its old contents are kept in \"" +
            save.Copy + "\".";
  }
  return text;
}
