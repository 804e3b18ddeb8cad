// The built program's one-copy rule as a player meets it: a second start of a window ends and says, in
// one line, which copy runs (its data folder) and whether it came to the front; a data folder whose lock
// cannot be trusted is not played in.
#include "support/GameHarness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string kBin = DUSKMIRE_BIN_DIR;
const std::string kProgram = kBin + "/duskmire";
const char kLock[] = "/.HAL_FRAMEWORK_0B45AA23.lock";

using Result = GameHarness::ProgramResult;
Result Shell(const std::string& command) { return GameHarness::shell(command); }

// A window's run that needs no X server (SDL's own dummy display), with its own runtime folder and
// settings. The window system's libraries keep a little memory to the end of the process, which the
// sanitizer build's leak check would add to the output.
std::string Windowed(const std::string& runtime, const std::string& data, const std::string& registry) {
  return "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 XDG_RUNTIME_DIR='" + runtime +
         "' '" + kProgram + "' --backend sdl --data '" + data + "' --registry '" + registry + "'";
}

// The process holding the write lock on the lock file at path, 0 when none does.
pid_t HolderOf(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  const bool held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  ::close(fd);
  return held ? lock.l_pid : 0;
}

TEST(Program, ASecondStartEndsSayingWhichCopyRuns) {
  const std::string dir = kBin + "/lock_test";
  const std::string data = dir + "/data", registry = dir + "/registry";
  ASSERT_EQ(Shell("rm -rf '" + dir + "' && mkdir -p '" + data + "' '" + dir + "/other' '" + dir + "/session' '" + dir +
                  "/locked" + kLock + "' && ln -s '" DUSKMIRE_DATA_DIR "'/*.pdb '" + data + "'")
                .status,
            0);
  // The first copy, playing until it is told to end.
  const pid_t first = ::fork();
  if (first == 0) {
    const std::string command = "exec " + Windowed(dir + "/session", data, registry) + " >'" + dir + "/first.txt' 2>&1";
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  ASSERT_GT(first, 0);
  // Whatever fails below, the first copy does not outlive the test.
  struct Ender {
    pid_t pid;
    ~Ender() {
      if (pid <= 0) return;
      ::kill(pid, SIGCONT);
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  } ender{first};
  // Waiting for its start, however slow the machine; a copy that ended is not waited for.
  bool holds = false;
  for (int polls = 0; !holds && ender.pid && polls < 12000; ++polls) {
    if (::waitpid(first, nullptr, WNOHANG) != 0) ender.pid = 0;
    holds = ender.pid && HolderOf(data + kLock) == first;
    if (!holds) ::usleep(10000);
  }
  ASSERT_TRUE(holds) << Shell("cat '" + dir + "/first.txt'").output;

  const std::string running =
      "duskmire: a copy is already running in " + data + "/ (process " + std::to_string(first) + ")";
  const struct {
    const char* name;
    std::string runtime, data;
    bool stopped;
    int status;
    std::string said;
  } starts[] = {
      {"the same runtime folder", dir + "/session", data, false, 0, running + ": it was brought to the front\n"},
      {"another runtime folder, the same data folder", dir + "/other", data, false, 0,
       running + ": it was brought to the front\n"},
      {"the same runtime folder, another data folder", dir + "/session", dir + "/other", false, 0,
       running + ": it was brought to the front\n"},
      {"the running copy stopped", dir + "/other", data, true, 0,
       running + ", but it is stopped: it was not brought to the front\n"},
      {"a folder in the place of another data folder's lock", dir + "/other", dir + "/locked", false, 1,
       "duskmire: not started: the data folder's lock file " + dir + "/locked" + kLock +
           " is a folder, so a copy already playing there could not be seen; remove it and start again\n"},
  };
  for (const auto& start : starts) {
    SCOPED_TRACE(start.name);
    if (start.stopped) {
      ASSERT_EQ(::kill(first, SIGSTOP), 0);
    }
    // Were it to start, it would run until the time-out.
    const Result r = Shell("timeout 60 " + Windowed(start.runtime, start.data, registry));
    if (start.stopped) ::kill(first, SIGCONT);
    EXPECT_EQ(r.status, start.status);
    EXPECT_EQ(r.output, start.said);
  }

  // The first copy played on throughout, and a signal to end ends it as ever.
  ASSERT_EQ(::kill(first, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(first, &status, 0), first);
  ender.pid = 0;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Shell("cat '" + dir + "/first.txt'").output, "");
}

}  // namespace
