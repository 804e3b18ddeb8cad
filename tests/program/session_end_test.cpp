// A game in progress that its session ends, through the real program: stopped first (Ctrl+Z, SIGSTOP) and
// then sent a session's end, or with nobody reading what it writes. Either way the game is saved (or the
// program says it could not be) and ends with its own status, never by a signal's default action.
#include "support/GameHarness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <time.h>

extern char** environ;

namespace {

void SleepMs(long ms) {
  timespec span = {ms / 1000, (ms % 1000) * 1000000};
  while (nanosleep(&span, &span) != 0) {}
}

// The program, headless, in a new game that runs until a signal ends it, with stdout and stderr on `out`.
// Ready once it has walked a step into the game.
class RunningGame {
 public:
  RunningGame(const std::string& name, const std::string& data, const std::vector<std::string>& extraArgs, int out)
      : folder_(std::string(DUSKMIRE_BIN_DIR) + "/harness_runs/" + name), data_(data) {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ + "/input.txt") << "f10 keydown up\nf12 keyup up\nf60 capture ready\n";
    std::vector<std::string> args = {std::string(DUSKMIRE_BIN_DIR) + "/duskmire",
                                     "--backend",
                                     "headless",
                                     "--new-game",
                                     "--frames",
                                     "100000000",
                                     "--data",
                                     data_,
                                     "--capture",
                                     folder_ + "/shots",
                                     "--input",
                                     folder_ + "/input.txt"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // Its own lock folder, so that it never meets a player's instance.
    std::vector<std::string> environment = {"XDG_RUNTIME_DIR=" + folder_};
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("XDG_RUNTIME_DIR=", 0) != 0) environment.push_back(*e);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out, STDERR_FILENO);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~RunningGame() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }

  // False when it ended before it was in the game (its status is then Wait's).
  bool WaitUntilReady() {
    // The bound only keeps a program that never gets there from holding up the suite.
    for (int i = 0; pid_ > 0 && i < 120000 / 20; ++i) {
      if (std::filesystem::exists(folder_ + "/shots/ready.png")) return true;
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        status_ = status;
        return false;
      }
      SleepMs(20);
    }
    return false;
  }
  void Send(int signal) const { ::kill(pid_, signal); }
  // The raw wait status.
  int Wait() {
    if (!reaped_) {
      while (::waitpid(pid_, &status_, 0) < 0) {}
      reaped_ = true;
    }
    return status_;
  }

 private:
  std::string folder_, data_;
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
};

std::string Describe(int status) {
  if (WIFEXITED(status)) return "status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "raw status " + std::to_string(status);
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// A suspended game whose session ends gets SIGTERM, SIGCONT and SIGHUP, in that order: the seconds it was
// stopped are not a stuck loop, so the repeated signal does not cut the save short.
TEST(SessionEnd, AStoppedGameThatTheSessionEndsIsSaved) {
  const std::string name = "session-end-stopped";
  const std::string data = GameHarness::makeDataFolder(name, nullptr);
  const std::string log = data + "/output.log";
  const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(out, 0);
  RunningGame game(name, data, {}, out);
  ::close(out);
  ASSERT_TRUE(game.WaitUntilReady()) << Describe(game.Wait()) << "\n" << ReadText(log);
  game.Send(SIGSTOP);
  // Longer than a loop may go without looking before a repeated signal ends it.
  SleepMs(4000);
  for (int signal : {SIGTERM, SIGCONT, SIGHUP}) game.Send(signal);
  const int status = game.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Describe(status) << "\n" << ReadText(log);
  EXPECT_TRUE(std::filesystem::is_regular_file(data + "/DuskmireSave0.pdb"));
  EXPECT_EQ(ReadText(log), "");
}

// Standard output and error on a pipe whose reader has gone (a launcher's closed log, `2>&1 | head -0`):
// the lines are lost, the game is not. A settings file that cannot be written brings a warning at the
// start; a signal saves the game and ends with status 0, or, when the save fails, with status 1 after its
// line that nobody reads.
TEST(SessionEnd, NobodyReadingItsOutputCostsOnlyTheLines) {
  const struct {
    const char* name;
    bool settingsWritable, slotWritable;
    int status;
  } runs[] = {
      {"warned-saved", false, true, 0},
      {"warned-unsaved", false, false, 1},
      {"unsaved", true, false, 1},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.name);
    const std::string name = std::string("session-end-no-reader-") + run.name;
    const std::string data = GameHarness::makeDataFolder(name, nullptr);
    const std::string slot = data + "/DuskmireSave0.pdb";
    // Slot 0 a folder: the save fails, and says so.
    if (!run.slotWritable) std::filesystem::create_directory(slot);
    const std::string plain = data + "/plain";
    std::ofstream(plain) << "a file, not a folder";
    const std::string registry = run.settingsWritable ? data + "/registry" : plain + "/registry";
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    ::close(pipe[0]);
    RunningGame game(name, data, {"--registry", registry}, pipe[1]);
    ::close(pipe[1]);
    if (!game.WaitUntilReady()) {
      ADD_FAILURE() << "ended before the game: " << Describe(game.Wait());
      continue;
    }
    game.Send(SIGTERM);
    const int status = game.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == run.status) << Describe(status);
    EXPECT_EQ(std::filesystem::is_regular_file(slot), run.slotWritable);
  }
}
