#include "ProcessRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

extern char** environ;

TProcessResult RunToFile(const QString& program, const QStringList& arguments,
                         const QString& workingFolder, int outputFd) {
  TProcessResult result;
  const QByteArray path = QFileInfo(program).absoluteFilePath().toLocal8Bit();
  const QByteArray folder = workingFolder.toLocal8Bit();
  std::vector<QByteArray> argStore;
  argStore.push_back(path);
  for (const QString& a : arguments) argStore.push_back(a.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
  if (!folder.isEmpty()) posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
  pid_t pid = -1;
  const int error = posix_spawn(&pid, path.constData(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    result.Error = error;
    return result;
  }

  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) {
      result.Error = errno;
      return result;
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    usleep(5000);
  }
  if (WIFEXITED(status)) {
    result.End = TProcessResult::TEnd::Exited;
    result.ExitCode = WEXITSTATUS(status);
  } else {
    result.End = TProcessResult::TEnd::Crashed;
    result.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  return result;
}

bool StartShellScript(const QString& script, const QStringList& arguments,
                      const QString& workingFolder) {
  // "--": a script whose name begins with "-" is still the script, not an option of the shell.
  return QProcess::startDetached(QStringLiteral("/bin/sh"),
                                 QStringList{QStringLiteral("--"), script} + arguments,
                                 workingFolder);
}

QString SystemErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }
