// Single instance on the host: one running copy per runtime folder and per data folder. Each has a lock
// file named after the window class, held with flock for the life of the process: one in $XDG_RUNTIME_DIR
// (or /tmp, with the user id in the name), and a hidden one in the data folder (the program folder), so
// that a copy started with another runtime folder still finds the copy that uses its saves. The holder's
// process id is in each file; a second start sends it SIGUSR1, which the holder takes as a request to come
// to the front. A lock file that is a link or belongs to another user is never trusted (another user could
// otherwise choose which process receives the signal), and a folder where no lock file can be made (a
// read-only data folder) keeps nobody out.
#include "os/Process.h"
#include "os/Window.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Os {
namespace {

volatile std::sig_atomic_t raiseRequested = 0;
void OnRaiseSignal(int) { raiseRequested = 1; }

std::string FileName(const char* name) {
  std::string file;
  for (const char* p = name; *p; ++p) file += (*p == '/' ? '_' : *p);
  return file + ".lock";
}

std::string RuntimeLockPath(const char* name) {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (dir && *dir) return std::string(dir) + "/" + FileName(name);
  return "/tmp/duskmire-" + std::to_string(long(::getuid())) + "-" + FileName(name);
}

// Hidden beside the archives and the saved games.
std::string FolderLockPath(const char* name) { return ProgramFolder() + "." + FileName(name); }

// Opens the lock file only when it is a plain file of ours (no link, no other owner).
int OpenOwnLockFile(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat info = {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid()) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Takes the lock at path into *fd (-1 where no lock can be trusted there). False when another holds it.
bool Hold(const std::string& path, int* fd) {
  *fd = OpenOwnLockFile(path, O_RDWR | O_CREAT);
  if (*fd < 0) return true;
  if (::flock(*fd, LOCK_EX | LOCK_NB) == 0) return true;
  ::close(*fd);
  *fd = -1;
  return false;
}

void WriteOwnId(int fd) {
  if (fd < 0) return;
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%ld\n", long(::getpid()));
  if (::ftruncate(fd, 0) == 0 && ::write(fd, text, size_t(n)) != n) {
    // The lock holds without the id; a second start then just ends.
  }
}

// The process that holds the lock at path and names itself there, 0 when none does: a file nobody holds
// names a copy that has ended, whose id may be another process's by now.
long HolderOf(const std::string& path) {
  const int fd = OpenOwnLockFile(path, O_RDONLY);
  if (fd < 0) return 0;
  if (::flock(fd, LOCK_SH | LOCK_NB) == 0 || errno != EWOULDBLOCK) {
    ::close(fd);
    return 0;
  }
  FILE* f = ::fdopen(fd, "r");
  if (!f) {
    ::close(fd);
    return 0;
  }
  long pid = 0;
  const bool ok = std::fscanf(f, "%ld", &pid) == 1;
  std::fclose(f);
  if (!ok || pid <= 1 || pid > 0x7FFFFFFF || pid == long(::getpid())) return 0;
  return pid;
}

class HostInstanceLock : public InstanceLock {
 public:
  ~HostInstanceLock() override { Release(); }

  bool TryAcquire(const char* name) override {
    if (held_) return true;
    if (!Hold(RuntimeLockPath(name), &runtimeFd_)) return false;
    if (!Hold(FolderLockPath(name), &folderFd_)) {
      Release();
      return false;
    }
    struct sigaction action = {};
    action.sa_handler = OnRaiseSignal;
    // A request may arrive in the middle of a read or a write (a saved game, the settings file): those
    // go on rather than fail with an interruption.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);
    WriteOwnId(runtimeFd_);
    WriteOwnId(folderFd_);
    held_ = true;
    return true;
  }

  u32 RaiseHolder(const char* name) override {
    long pid = HolderOf(RuntimeLockPath(name));
    if (!pid) pid = HolderOf(FolderLockPath(name));
    if (!pid) return 0;
    ::kill(pid_t(pid), SIGUSR1);
    return u32(pid);
  }

  bool TakeRaiseRequest() override {
    if (!raiseRequested) return false;
    raiseRequested = 0;
    return true;
  }

  void Release() override {
    for (int* fd : {&runtimeFd_, &folderFd_}) {
      if (*fd >= 0) ::close(*fd);
      *fd = -1;
    }
    held_ = false;
  }

 private:
  bool held_ = false;
  int runtimeFd_ = -1, folderFd_ = -1;
};

HostInstanceLock& HostInstances() {
  static HostInstanceLock instance;
  return instance;
}
InstanceLock* installedInstances = nullptr;

}  // namespace

InstanceLock& Instances() { return installedInstances ? *installedInstances : HostInstances(); }
void InstallInstances(InstanceLock* l) { installedInstances = l; }

}  // namespace Os
