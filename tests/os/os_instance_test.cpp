// The host's single-instance lock: one running copy per runtime folder and per data folder, through plain
// lock files of this user only.
#include "os/Process.h"
#include "os/Window.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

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
  std::filesystem::path dir_;
  std::string old_;
  bool hadOld_ = false;
};

TEST_F(RuntimeDir, LockFileThatIsALinkIsNeitherWrittenNorSignalled) {
  // A link planted where the lock goes: following it would overwrite the file it points at.
  const auto target = dir_ / "victim";
  { std::ofstream(target) << "keep me\n"; }
  std::filesystem::create_symlink(target, dir_ / "TEST_CLASS.lock");

  Os::Instances().RaiseHolder("TEST_CLASS");
  EXPECT_FALSE(Os::Instances().TakeRaiseRequest());
  EXPECT_TRUE(Os::Instances().TryAcquire("TEST_CLASS"));  // no trusted lock: the player is not kept out
  std::ifstream in(target);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "keep me");
}

TEST_F(RuntimeDir, PlainLockFileIsHeld) {
  ASSERT_TRUE(Os::Instances().TryAcquire("TEST_CLASS"));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "TEST_CLASS.lock"));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "data" / ".TEST_CLASS.lock"));
}

// A second copy started with another runtime folder (a forked child, which shares none of the lock's
// holding once it lets its copies go) is kept off the same data folder and asks the holder to come to the
// front; where the data folder has no room for a lock file, it plays on.
TEST_F(RuntimeDir, ASecondCopyWithAnotherRuntimeFolderEndsOnTheSameDataFolder) {
  GTEST_FLAG_SET(death_test_style, "fast");
  std::filesystem::create_directories(dir_ / "other");
  { std::ofstream(dir_ / "file") << "not a folder\n"; }
  for (const bool room : {true, false}) {
    SCOPED_TRACE(room ? "a data folder with a lock" : "no room for a lock");
    if (!room) Os::SetProgramFolder((dir_ / "file" / "data").string());
    ASSERT_TRUE(Os::Instances().TryAcquire("TEST_CLASS"));
    const auto secondCopy = [&] {
      Os::Instances().Release();
      ::setenv("XDG_RUNTIME_DIR", (dir_ / "other").c_str(), 1);
      const bool started = Os::Instances().TryAcquire("TEST_CLASS");
      const bool raisedFirst = !started && Os::Instances().RaiseHolder("TEST_CLASS") == u32(::getppid());
      std::_Exit(started ? 1 : raisedFirst ? 0 : 2);
    };
    EXPECT_EXIT(secondCopy(), testing::ExitedWithCode(room ? 0 : 1), "");
    EXPECT_EQ(Os::Instances().TakeRaiseRequest(), room);
    Os::Instances().Release();
  }
}

}  // namespace
