// The host's single-instance lock: one running copy per runtime folder and per data folder, through plain
// lock files of this user only; a second start tells who runs, and asks only a running copy of this same
// program to come to the front.
#include "os/Process.h"
#include "os/Window.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char kName[] = "TEST_CLASS";

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string text;
  std::getline(in, text);
  return text;
}

class RuntimeDir : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("duskmire-lock-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    hadOld_ = old != nullptr;
    if (old) old_ = old;
    ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    std::filesystem::create_directories(dir_ / "data");
    std::filesystem::create_directories(dir_ / "other");
    Os::SetProgramFolder((dir_ / "data").string());
  }
  void TearDown() override {
    Os::Instances().Release();
    Os::SetProgramFolder("");
    if (hadOld_) {
      ::setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
    std::filesystem::remove_all(dir_);
  }
  std::string Data() const { return (dir_ / "data").string() + "/"; }
  std::filesystem::path FolderLock() const { return dir_ / "data" / ".TEST_CLASS.lock"; }

  // A second copy in a forked child with another runtime folder: it lets go of what it shares with this
  // process, then starts. Ends 0 when it asked this process to come to the front, 3 when it refused to run.
  static void SecondCopy(const std::filesystem::path& runtime) {
    Os::Instances().Release();
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const bool started = Os::Instances().TryAcquire(kName);
    if (!started && Os::Instances().Refused()) std::_Exit(3);
    const bool raisedFirst = !started && Os::Instances().RaiseHolder(kName) == u32(::getppid());
    std::_Exit(started ? 1 : raisedFirst ? 0 : 2);
  }

  std::filesystem::path dir_;
  std::string old_;
  bool hadOld_ = false;
};

TEST_F(RuntimeDir, PlainLockFileIsHeld) {
  ASSERT_TRUE(Os::Instances().TryAcquire(kName));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "TEST_CLASS.lock"));
  EXPECT_TRUE(std::filesystem::is_regular_file(FolderLock()));
}

// A second copy started with another runtime folder is kept off the same data folder, says so, and asks
// the holder to come to the front; where the data folder has no room for a lock file, it plays on.
TEST_F(RuntimeDir, ASecondCopyWithAnotherRuntimeFolderEndsOnTheSameDataFolder) {
  GTEST_FLAG_SET(death_test_style, "fast");
  { std::ofstream(dir_ / "file") << "not a folder\n"; }
  for (const bool room : {true, false}) {
    SCOPED_TRACE(room ? "a data folder with a lock" : "no room for a lock");
    if (!room) Os::SetProgramFolder((dir_ / "file" / "data").string());
    ASSERT_TRUE(Os::Instances().TryAcquire(kName));
    if (room) {
      EXPECT_EXIT(SecondCopy(dir_ / "other"), testing::ExitedWithCode(0),
                  "^duskmire: a copy is already running in " + Data() + " \\(process " + std::to_string(::getpid()) +
                      "\\): it was brought to the front\n$");
    } else {
      EXPECT_EXIT(SecondCopy(dir_ / "other"), testing::ExitedWithCode(1), "^$");
    }
    EXPECT_EQ(Os::Instances().TakeRaiseRequest(), room);
    Os::Instances().Release();
  }
}

// What stands where a lock file goes and is not a plain file of ours: mended where no copy can be hidden
// behind it, so that the next copy on the same folder is kept out; else the start ends saying why. The
// runtime folder's lock is mended alike, and passed over where it cannot be.
TEST_F(RuntimeDir, WhatStandsAtALocksPlaceIsMendedOrRefused) {
  GTEST_FLAG_SET(death_test_style, "fast");
  const bool root = ::geteuid() == 0;
  const auto victim = dir_ / "victim";
  const struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> plant;
    const char* refusal;  // nullptr: mended
    bool needsRoot;       // another user's file can only be made by root
  } cases[] = {
      {"a link to nowhere", [&](const auto& p) { std::filesystem::create_symlink(dir_ / "nowhere", p); }, nullptr,
       false},
      {"a link to a file of ours", [&](const auto& p) { std::filesystem::create_symlink(victim, p); }, nullptr, false},
      {"a file of ours we may neither read nor write",
       [](const auto& p) {
         std::ofstream(p) << "4242\n";
         ::chmod(p.c_str(), 0);
       },
       nullptr, false},
      {"a folder", [](const auto& p) { std::filesystem::create_directory(p); }, "is a folder", false},
      {"a pipe", [](const auto& p) { ::mkfifo(p.c_str(), 0600); }, "is not a plain file", false},
      {"another user's file",
       [](const auto& p) {
         std::ofstream(p) << "4242\n";
         EXPECT_EQ(::chown(p.c_str(), 65534, 65534), 0);
       },
       "belongs to another user \\(user id 65534\\)", true},
      {"another user's link",
       [&](const auto& p) {
         std::filesystem::create_symlink(victim, p);
         EXPECT_EQ(::lchown(p.c_str(), 65534, 65534), 0);
       },
       "is a link of another user \\(user id 65534\\)", true},
  };
  for (const bool inRuntimeFolder : {false, true}) {
    for (const Case& c : cases) {
      if (c.needsRoot && !root) continue;
      SCOPED_TRACE(std::string(c.name) + (inRuntimeFolder ? " in the runtime folder" : " in the data folder"));
      { std::ofstream(victim) << "keep me\n"; }
      const auto place = inRuntimeFolder ? dir_ / "TEST_CLASS.lock" : FolderLock();
      c.plant(place);
      const std::string refusal = c.refusal ? "^duskmire: not started: the data folder's lock file " +
                                                  FolderLock().string() + " " + c.refusal + ", .*start again\n$"
                                            : "";
      testing::internal::CaptureStderr();
      const bool started = Os::Instances().TryAcquire(kName);
      const std::string said = testing::internal::GetCapturedStderr();
      if (c.refusal && !inRuntimeFolder) {
        EXPECT_FALSE(started);
        EXPECT_TRUE(Os::Instances().Refused());
        EXPECT_TRUE(testing::internal::RE::FullMatch(said, testing::internal::RE(refusal))) << said;
        // Nor does the next start play there.
        EXPECT_EXIT(SecondCopy(dir_ / "other"), testing::ExitedWithCode(3), refusal);
      } else {
        ASSERT_TRUE(started);
        EXPECT_EQ(said, "");
        EXPECT_FALSE(Os::Instances().Refused());
        if (!c.refusal) {
          EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(place)));
        }
        EXPECT_EXIT(SecondCopy(dir_ / "other"), testing::ExitedWithCode(0), "it was brought to the front");
        EXPECT_TRUE(Os::Instances().TakeRaiseRequest());
      }
      EXPECT_EQ(ReadText(victim), "keep me") << "written through a link";
      Os::Instances().Release();
      for (const auto& lock : {dir_ / "TEST_CLASS.lock", FolderLock()}) std::filesystem::remove_all(lock);
    }
  }
}

// A forked process that runs a body and ends with its status; Ready tells this process it has come so far
// and waits to be told to end.
struct Child {
  pid_t pid = -1;
  int go = -1;
  static void Ready(int ready, int go) {
    const char c = 'r';
    if (::write(ready, &c, 1) != 1) std::_Exit(90);
    char end;
    if (::read(go, &end, 1) < 0) std::_Exit(91);
  }
  static Child Start(const std::function<int(int ready, int go)>& body) {
    int ready[2], go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(ready[0]);
      ::close(go[1]);
      std::_Exit(body(ready[1], go[0]));
    }
    ::close(ready[1]);
    ::close(go[0]);
    char c = 0;
    if (::read(ready[0], &c, 1) != 1) c = 0;
    ::close(ready[0]);
    return Child{pid, c == 'r' ? go[1] : -1};
  }
  // Tells it to end; its status, -1 when it did not end normally (a signal ended it).
  int End() {
    ::close(go);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

// The lock's holder is asked to come to the front only when the kernel names it as the holder, it runs this
// same program and it is not stopped; the text of the lock file decides nothing. The start says which.
TEST_F(RuntimeDir, OnlyARunningCopyHoldingTheLockIsAskedToComeToTheFront) {
  const std::filesystem::path other = dir_ / "other";
  // A process that a SIGUSR1 would end.
  Child decoy = Child::Start([](int ready, int go) {
    std::signal(SIGUSR1, SIG_DFL);
    Child::Ready(ready, go);
    return 0;
  });
  ASSERT_GT(decoy.go, -1);
  const auto copy = [&](int ready, int go) {
    ::setenv("XDG_RUNTIME_DIR", other.c_str(), 1);
    if (!Os::Instances().TryAcquire(kName)) return 80;
    Child::Ready(ready, go);
    return Os::Instances().TakeRaiseRequest() ? 10 : 11;
  };
  const auto anotherProgram = [&](int ready, int go) {
    // A record lock outlives the exec of another program: the shell and then cat hold it.
    const int fd = ::open(FolderLock().c_str(), O_RDWR | O_CREAT, 0600);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fd < 0 || ::fcntl(fd, F_SETLK, &lock) != 0 || ::dup2(ready, 1) < 0 || ::dup2(go, 0) < 0) return 81;
    ::execlp("sh", "sh", "-c", "printf r && exec cat >/dev/null", static_cast<char*>(nullptr));
    return 82;
  };
  const std::string running = "a copy is already running in " + Data() + " \\(process P\\)";
  const struct {
    const char* name;
    bool anotherProgram, stopped, namesTheDecoy;
    std::string said;  // after "duskmire: ", P for the holder's process id
  } cases[] = {
      {"a running copy", false, false, false, running + ": it was brought to the front"},
      {"a copy whose lock names another process", false, false, true, running + ": it was brought to the front"},
      {"a stopped copy", false, true, false, running + ", but it is stopped: it was not brought to the front"},
      {"another program", true, false, true,
       "the lock file " + FolderLock().string() +
           " is held by process P, which is not this program: it was left alone, and this start ends"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Child holder = c.anotherProgram ? Child::Start(anotherProgram) : Child::Start(copy);
    ASSERT_GT(holder.go, -1);
    if (c.namesTheDecoy) std::ofstream(FolderLock()) << decoy.pid << "\n" << Data() << "\n";
    if (c.stopped) ::kill(holder.pid, SIGSTOP);
    ASSERT_FALSE(Os::Instances().TryAcquire(kName));
    testing::internal::CaptureStderr();
    const u32 asked = Os::Instances().RaiseHolder(kName);
    std::string said = testing::internal::GetCapturedStderr();
    const std::string pid = std::to_string(holder.pid);
    for (size_t at; (at = said.find(pid)) != std::string::npos;) said.replace(at, pid.size(), "P");
    EXPECT_TRUE(testing::internal::RE::FullMatch(said, testing::internal::RE("duskmire: " + c.said + "\n"))) << said;
    const bool raised = !c.stopped && !c.anotherProgram;
    EXPECT_EQ(asked, raised ? u32(holder.pid) : 0u);
    if (c.stopped) ::kill(holder.pid, SIGCONT);
    EXPECT_EQ(holder.End(), c.anotherProgram ? 0
                            : raised         ? 10
                                             : 11)
        << "what the holder took, or a signal that ended it";
    EXPECT_EQ(::waitpid(decoy.pid, nullptr, WNOHANG), 0) << "the process the lock named was signalled";
  }
  EXPECT_EQ(decoy.End(), 0);
}

}  // namespace
