// Single instance on the host: one running copy per runtime folder and per data folder. Each has a lock
// file named after the window class, write-locked (a POSIX record lock) for the life of the process: one
// in $XDG_RUNTIME_DIR (or /tmp, with the user id in the name), and a hidden one in the data folder (the
// program folder), so that a copy started with another runtime folder still finds the copy that uses its
// saves. The files say the holder's process id and data folder, for people; a second start believes only
// the kernel on who holds a lock, and sends SIGUSR1 (a request to come to the front) only to a holder that
// runs this same program and is not stopped.
//
// What stands at a lock's place and is not a plain file of ours is mended where that cannot hide a holder
// (a link of ours is replaced: no copy ever locks through a link; a file of ours that we may not read gets
// its mode back). Otherwise the data folder's lock cannot be trusted, and the start ends saying why, rather
// than run beside a copy it cannot see and overwrite that copy's automatic save. An untrusted runtime lock
// is passed over: the data folder's lock guards the saves. A folder where no lock file can be made (a
// read-only or missing data folder) keeps nobody out: no copy can hold a lock there either.
//
// A record lock ends when its process closes any descriptor of the file: nothing else in the program opens
// these files, and the start that checks a holder holds neither.
#include "os/Process.h"
#include "os/Window.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

std::string FdPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// What became of an attempt to hold a lock file (Moved: its name went to another file meanwhile).
enum class Claim { Held, Busy, NoRoom, Untrusted, Moved };

// Removes the link at path, unless what stands there is no longer a link of ours. Starts that mend the
// same place take turns through a lock on its folder, so that none removes a lock file another has just
// put there; the wait is bounded, as a folder lock of another user's could otherwise hold a start forever.
bool RemoveOwnLink(const std::string& path, std::string* why) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    *why = std::string("is a link, and its folder cannot be opened to replace it (") + std::strerror(errno) + ")";
    return false;
  }
  int error = EWOULDBLOCK;
  for (int tries = 0; error == EWOULDBLOCK && tries < 300; ++tries) {
    error = ::flock(dir, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    if (error == EWOULDBLOCK) ::usleep(10000);
  }
  if (error != 0) {
    *why = error == EWOULDBLOCK
               ? "is a link, and another program kept its folder locked while it was to be replaced"
               : std::string("is a link that cannot be replaced safely there (") + std::strerror(error) + ")";
    ::close(dir);
    return false;
  }
  struct stat now = {};
  bool ok = true;
  if (::lstat(path.c_str(), &now) == 0 && S_ISLNK(now.st_mode) && now.st_uid == ::getuid() &&
      ::unlink(path.c_str()) != 0) {
    *why = std::string("is a link that cannot be removed (") + std::strerror(errno) + ")";
    ok = false;
  }
  ::close(dir);
  return ok;
}

// Takes the write lock on the open lock file fd, which stood at path; fd is kept in *out when Held, else
// closed.
Claim LockOpened(const std::string& path, int fd, int* out, std::string* why) {
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (::fcntl(fd, F_SETLK, &lock) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EACCES || error == EAGAIN) return Claim::Busy;
    *why = std::string("cannot be locked (") + std::strerror(error) + ")";
    return Claim::Untrusted;
  }
  struct stat held = {}, named = {};
  if (::fstat(fd, &held) != 0 || ::lstat(path.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
      held.st_ino != named.st_ino) {
    ::close(fd);
    return Claim::Moved;
  }
  *out = fd;
  return Claim::Held;
}

// Holds the lock file at path, made or mended as the top of the file says; *why tells an Untrusted place.
Claim Hold(const std::string& path, int* out, std::string* why) {
  *out = -1;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int place = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (place < 0) {
      if (errno != ENOENT) return Claim::NoRoom;
      const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd < 0) {
        if (errno == EEXIST) continue;  // another start made it meanwhile
        return Claim::NoRoom;
      }
      const Claim claim = LockOpened(path, fd, out, why);
      if (claim != Claim::Moved) return claim;
      continue;
    }
    struct stat info = {};
    const bool known = ::fstat(place, &info) == 0;
    int fd = -1;
    if (!known) {
      *why = std::string("cannot be examined (") + std::strerror(errno) + ")";
    } else if (S_ISLNK(info.st_mode)) {
      if (info.st_uid != ::getuid()) {
        *why = "is a link of another user (user id " + std::to_string(long(info.st_uid)) + ")";
      } else if (RemoveOwnLink(path, why)) {
        ::close(place);
        continue;
      }
    } else if (S_ISDIR(info.st_mode)) {
      *why = "is a folder";
    } else if (!S_ISREG(info.st_mode)) {
      *why = "is not a plain file";
    } else if (info.st_uid != ::getuid()) {
      *why = "belongs to another user (user id " + std::to_string(long(info.st_uid)) + ")";
    } else if ((info.st_mode & 0600) != 0600 && ::chmod(FdPath(place).c_str(), 0600) != 0) {
      if (errno == EROFS) {
        ::close(place);
        return Claim::NoRoom;
      }
      *why = std::string("cannot be made readable and writable (") + std::strerror(errno) + ")";
    } else {
      // Through the descriptor, not the name: the same file that was examined.
      fd = ::open(FdPath(place).c_str(), O_RDWR | O_CLOEXEC);
      if (fd < 0 && errno == EROFS) {
        ::close(place);
        return Claim::NoRoom;
      }
      if (fd < 0) *why = std::string("cannot be opened (") + std::strerror(errno) + ")";
    }
    ::close(place);
    if (fd < 0) return Claim::Untrusted;
    const Claim claim = LockOpened(path, fd, out, why);
    if (claim != Claim::Moved) return claim;
  }
  *why = "keeps changing while it is taken";
  return Claim::Untrusted;
}

// Writes the holder's process id and data folder on their own lines. A file that is also another file
// of ours under another name (a hard link) is not cut: the lock holds without the text.
void WriteOwnNote(int fd) {
  struct stat info = {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || info.st_nlink != 1) return;
  const std::string text = std::to_string(long(::getpid())) + "\n" + ProgramFolder() + "\n";
  if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, text.data(), text.size(), 0) != ssize_t(text.size())) {
    // The lock holds without the text; a second start finds the holder through the kernel.
  }
}

// The process holding the write lock on the lock file at path as the kernel reports it: 0 when none does,
// -1 when it is out of sight (in another process namespace). The holder's note is read into *note.
long HolderOf(const std::string& path, std::string* note) {
  // Not held up by a pipe in the file's place.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  // Only a lock file of ours is asked: another user's says nothing of our copies.
  struct stat info = {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid()) {
    ::close(fd);
    return 0;
  }
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  long pid = 0;
  if (::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK) pid = lock.l_pid > 0 ? long(lock.l_pid) : -1;
  char text[4096];
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  ::close(fd);
  if (n > 0) note->assign(text, size_t(n));
  return pid;
}

// The data folder a holder's note names ("pid\nfolder\n"), empty when it names none.
std::string NotedFolder(const std::string& note) {
  const size_t line = note.find('\n');
  if (line == std::string::npos || line + 1 >= note.size()) return {};
  std::string folder = note.substr(line + 1);
  if (folder.back() == '\n') folder.pop_back();
  return folder;
}

std::string ExecutableOf(const std::string& proc) {
  char target[4096];
  const ssize_t n = ::readlink((proc + "/exe").c_str(), target, sizeof target - 1);
  if (n <= 0) return {};
  std::string path(target, size_t(n));
  // A program rebuilt while it runs is still the same program.
  static const std::string kDeleted = " (deleted)";
  if (path.size() > kDeleted.size() && path.compare(path.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
    path.resize(path.size() - kDeleted.size());
  return path;
}

// Whether process pid runs this same program: the same executable file, or one by the same path.
bool RunsThisProgram(long pid) {
  const std::string theirs = "/proc/" + std::to_string(pid);
  struct stat mine = {}, other = {};
  if (::stat("/proc/self/exe", &mine) == 0 && ::stat((theirs + "/exe").c_str(), &other) == 0 &&
      mine.st_dev == other.st_dev && mine.st_ino == other.st_ino)
    return true;
  const std::string path = ExecutableOf(theirs);
  return !path.empty() && path == ExecutableOf("/proc/self");
}

// Whether process pid is stopped (by a signal or a tracer), so that it cannot answer now.
bool IsStopped(long pid) {
  FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (!f) return false;
  char line[1024];
  const bool got = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  const char* end = got ? std::strrchr(line, ')') : nullptr;
  return end && end[1] == ' ' && (end[2] == 'T' || end[2] == 't');
}

class HostInstanceLock : public InstanceLock {
 public:
  ~HostInstanceLock() override { Release(); }

  bool TryAcquire(const char* name) override {
    if (held_) return true;
    refused_ = false;
    // Before any lock is held: a start that finds it held may ask at once, and an unhandled SIGUSR1 ends
    // a process. A request may arrive in the middle of a read or a write (a saved game, the settings
    // file): those go on rather than fail with an interruption.
    struct sigaction action = {};
    action.sa_handler = OnRaiseSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);
    std::string why;
    if (Hold(RuntimeLockPath(name), &runtimeFd_, &why) == Claim::Busy) return false;
    const std::string folderLock = FolderLockPath(name);
    const Claim folder = Hold(folderLock, &folderFd_, &why);
    if (folder == Claim::Busy || folder == Claim::Untrusted) {
      Release();
      if (folder == Claim::Untrusted) {
        refused_ = true;
        Warn("not started: the data folder's lock file " + folderLock + " " + why +
             ", so a copy already playing there could not be seen; remove it and start again");
      }
      return false;
    }
    WriteOwnNote(runtimeFd_);
    WriteOwnNote(folderFd_);
    held_ = true;
    return true;
  }

  u32 RaiseHolder(const char* name) override {
    if (refused_) return 0;  // the start already said why it ends
    std::string note;
    const std::string session = RuntimeLockPath(name), folderLock = FolderLockPath(name);
    bool inSession = true;
    long pid = HolderOf(session, &note);
    if (!pid) {
      inSession = false;
      note.clear();
      pid = HolderOf(folderLock, &note);
    }
    if (!pid) {
      Warn("the copy that was running here has just ended: start again");
      return 0;
    }
    const std::string lockFile = inSession ? session : folderLock;
    if (pid < 0) {
      Warn("the lock file " + lockFile + " is held by a process out of sight: it was not brought to the front");
      return 0;
    }
    if (!RunsThisProgram(pid)) {
      Warn("the lock file " + lockFile + " is held by process " + std::to_string(pid) +
           ", which is not this program: it was left alone, and this start ends");
      return 0;
    }
    std::string folder = NotedFolder(note);
    if (folder.empty()) folder = inSession ? std::string("this desktop session") : ProgramFolder();
    const std::string running = "a copy is already running in " + folder + " (process " + std::to_string(pid) + ")";
    if (IsStopped(pid)) {
      Warn(running + ", but it is stopped: it was not brought to the front");
      return 0;
    }
    if (::kill(pid_t(pid), SIGUSR1) != 0) {
      Warn(running + ": it could not be brought to the front (" + std::strerror(errno) + ")");
      return 0;
    }
    Warn(running + ": it was brought to the front");
    return u32(pid);
  }

  bool TakeRaiseRequest() override {
    if (!raiseRequested) return false;
    raiseRequested = 0;
    return true;
  }

  bool Refused() const override { return refused_; }

  void Release() override {
    for (int* fd : {&runtimeFd_, &folderFd_}) {
      if (*fd >= 0) ::close(*fd);
      *fd = -1;
    }
    held_ = false;
  }

 private:
  bool held_ = false, refused_ = false;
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
