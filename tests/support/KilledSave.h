#pragma once
// A save stopped as a killed program stops: in a child process of the ordinary user nobody,
// SIGKILL at a chosen write of the save, half of that write done.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>

#include "AtomicFile.h"
#include "ScratchFolder.h"

namespace killed_save {

constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

inline int ReadyPipe = -1;
inline std::function<bool(int fd)> StopAt;

[[noreturn]] inline void TellAndWait() {
  [[maybe_unused]] const ssize_t told = ::write(ReadyPipe, "1", 1);
  for (;;) ::pause();
}

inline ssize_t StoppingWrite(int fd, const void* data, size_t size) {
  if (StopAt && StopAt(fd)) {
    [[maybe_unused]] const ssize_t half = ::write(fd, data, size / 2);
    TellAndWait();
  }
  return ::write(fd, data, size);
}

}  // namespace killed_save

// A file any user may write, in root's folder that takes no new file of theirs; its path.
inline std::string WriteInForeignFolder(const TScratchFolder& folder, const std::string& name,
                                        const std::string& contents) {
  ::chmod(folder.Dir.c_str(), 0755);
  folder.Write(name, contents);
  ::chmod(folder.Path(name).c_str(), 0666);
  return folder.Path(name);
}

// Whether `fd` is the file `path`.
inline bool IsFile(int fd, const std::string& path) {
  struct stat open {
  }, named{};
  return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
         open.st_ino == named.st_ino && open.st_dev == named.st_dev;
}

// Whether `fd` is a file in `folder`.
inline bool IsIn(int fd, const std::string& folder) {
  char name[4096];
  const ssize_t n =
      ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), name, sizeof name - 1);
  return n > 0 && std::string(name, std::size_t(n)).rfind(folder + '/', 0) == 0;
}

// Runs `work` as nobody in a child process and kills it at the first write of a save for which
// `stopAt` holds or, without `stopAt`, once `work` is done. True when it got there.
inline bool KillAsNobody(const std::function<void()>& work,
                         const std::function<bool(int fd)>& stopAt = {}) {
  int ready[2];
  if (::pipe(ready) != 0) return false;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    if (::setgroups(0, nullptr) != 0 || ::setgid(killed_save::NoGroup) != 0 ||
        ::setuid(killed_save::Nobody) != 0)
      ::_exit(2);
    killed_save::ReadyPipe = ready[1];
    killed_save::StopAt = stopAt;
    SaveCalls().Write = killed_save::StoppingWrite;
    work();
    if (!stopAt) killed_save::TellAndWait();
    ::_exit(1);
  }
  ::close(ready[1]);
  char got = 0;
  const bool reached = pid > 0 && ::read(ready[0], &got, 1) == 1;
  ::close(ready[0]);
  if (pid > 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  return reached;
}
