#include "os/Files.h"
#include "os/Registry.h"
#include "os/headless/MemoryFiles.h"
#include "os/headless/MemoryRegistry.h"
#include "os/host/HostRegistry.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace {

const std::string kKey = "HKLM\\SOFTWARE\\Duskmire\\";

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fresh folder, and the host registry pointed at a file in it (so that it reads that file anew).
struct HostRegistryTest : ::testing::Test {
  HostRegistryTest() {
    static std::atomic<int> serial{0};
    folder = std::filesystem::temp_directory_path() /
             ("duskmire-registry-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(folder);
  }
  ~HostRegistryTest() override {
    Os::SetRegistryFile("");
    std::filesystem::remove_all(folder);
  }
  Os::RegKey Open(const std::string& file) {
    Os::SetRegistryFile(file);
    return Os::Reg().CreateKey(Os::RegistryRoot::LocalMachine, "SOFTWARE\\Duskmire");
  }
  u32 Value(Os::RegKey key, const char* name) {
    u32 v = 0xDEAD;
    Os::Reg().QueryDword(key, name, &v);
    return v;
  }
  std::filesystem::path folder;
};

TEST(OsRegistry, MemoryRegistryKeysValuesAndFailures) {
  Os::MemoryRegistry reg;
  Os::RegKey key = reg.CreateKey(Os::RegistryRoot::LocalMachine, "SOFTWARE\\Duskmire");
  ASSERT_NE(key, Os::kNoKey);
  u32 v = 0;
  EXPECT_FALSE(reg.QueryDword(key, "StartMode", &v));
  EXPECT_TRUE(reg.SetDword(key, "StartMode", 2));
  EXPECT_TRUE(reg.QueryDword(key, "StartMode", &v));
  EXPECT_EQ(v, 2u);
  Os::RegKey user = reg.CreateKey(Os::RegistryRoot::CurrentUser, "SOFTWARE\\Duskmire");
  EXPECT_FALSE(reg.QueryDword(user, "StartMode", &v));  // another root
  reg.CloseKey(key);
  EXPECT_FALSE(reg.QueryDword(key, "StartMode", &v));  // a closed handle
  EXPECT_FALSE(reg.QueryDword(12345, "StartMode", &v));
  reg.FailSet(true);
  EXPECT_FALSE(reg.SetDword(user, "X", 1));
  reg.FailOpen(true);
  EXPECT_EQ(reg.CreateKey(Os::RegistryRoot::LocalMachine, "A"), Os::kNoKey);
}

TEST(OsRegistry, HostRegistryFilePersists) {
  char pattern[] = "/tmp/duskmire-reg-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string file = std::string(pattern) + "/sub/registry";
  Os::SetRegistryFile(file);
  Os::Registry& reg = Os::Reg();
  Os::RegKey key = reg.CreateKey(Os::RegistryRoot::LocalMachine, "SOFTWARE\\Duskmire");
  ASSERT_NE(key, Os::kNoKey);
  EXPECT_TRUE(reg.SetDword(key, "SoundVolume", 7));
  EXPECT_TRUE(reg.SetDword(key, "Key1", 4000000000u));
  reg.CloseKey(key);

  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("HKLM\\SOFTWARE\\Duskmire\\SoundVolume=7\n"), std::string::npos);

  // Another file, then back: the values are read from the file again.
  Os::SetRegistryFile(std::string(pattern) + "/other");
  key = reg.CreateKey(Os::RegistryRoot::LocalMachine, "SOFTWARE\\Duskmire");
  u32 v = 0;
  EXPECT_FALSE(reg.QueryDword(key, "SoundVolume", &v));
  reg.CloseKey(key);
  Os::SetRegistryFile(file);
  key = reg.CreateKey(Os::RegistryRoot::LocalMachine, "SOFTWARE\\Duskmire");
  EXPECT_TRUE(reg.QueryDword(key, "Key1", &v));
  EXPECT_EQ(v, 4000000000u);
  reg.CloseKey(key);
  Os::SetRegistryFile("");
  EXPECT_NE(Os::RegistryFile().find("duskmire/registry"), std::string::npos);

  std::remove(file.c_str());
  rmdir((std::string(pattern) + "/sub").c_str());
  rmdir(pattern);
}

// Sets change the file once per batch, and never when the values are as stored.
TEST_F(HostRegistryTest, WritesOncePerBatchAndNotWhenUnchanged) {
  Os::MemoryFileSystem files;
  Os::InstallFiles(&files);
  Os::Registry& reg = Os::Reg();
  Os::RegKey key = Open((folder / "registry").string());
  u32 writes = files.WriteCount();
  {
    Os::RegistryBatch batch;
    EXPECT_TRUE(reg.SetDword(key, "A", 1));
    {
      Os::RegistryBatch inner;
      EXPECT_TRUE(reg.SetDword(key, "B", 2));
    }
    EXPECT_EQ(files.WriteCount(), writes) << "nothing before the outermost batch ends";
    EXPECT_TRUE(reg.SetDword(key, "C", 3));
  }
  EXPECT_EQ(files.WriteCount(), writes + 1);
  {
    Os::RegistryBatch batch;
    EXPECT_TRUE(reg.SetDword(key, "A", 1));
    EXPECT_TRUE(reg.SetDword(key, "B", 2));
  }
  EXPECT_TRUE(reg.SetDword(key, "C", 3));
  EXPECT_EQ(files.WriteCount(), writes + 1) << "unchanged values write nothing";
  EXPECT_TRUE(reg.SetDword(key, "C", 4));
  EXPECT_EQ(files.WriteCount(), writes + 2) << "a set outside a batch writes at once";
  std::vector<u8> bytes;
  ASSERT_TRUE(files.Get((folder / "registry").string(), &bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), kKey + "A=1\n" + kKey + "B=2\n" + kKey + "C=4\n");
  reg.CloseKey(key);
  Os::InstallFiles(nullptr);
}

// Lines that would not read back as written are passed over and the rest kept, and the file, no longer
// one the game wrote, is left as it is; what cannot be read back is never written.
TEST_F(HostRegistryTest, RefusesLinesThatDoNotReadBack) {
  const std::string file = (folder / "registry").string();
  const std::string longName(1100, 'a');
  {
    std::ofstream out(file);
    out << kKey << "Good=7\n"
        << kKey << "Huge=4294967296\n"
        << kKey << "Negative=-1\n"
        << kKey << "Blank= 5\n"
        << kKey << "Plus=+5\n"
        << kKey << "Hex=0x10\n"
        << "=5\n"
        << kKey
        << "Empty=\n"
        // Past 1,023 characters; its tail looks like a value of its own.
        << kKey << longName << "\\" << kKey << "Tail=5\n"
        << kKey << "Max=4294967295\n"
        << kKey << "Last=9";  // no newline at the end
  }
  const std::string before = ReadText(file);
  Os::Registry& reg = Os::Reg();
  testing::internal::CaptureStderr();
  Os::RegKey key = Open(file);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "duskmire: " + file +
                " is not a settings file (line 2 is not a setting) and is left as it is; the settings are kept in "
                "memory for this run\n");
  EXPECT_EQ(Value(key, "Good"), 7u);
  EXPECT_EQ(Value(key, "Max"), 4294967295u);
  EXPECT_EQ(Value(key, "Last"), 9u);
  for (const char* refused : {"Huge", "Negative", "Blank", "Plus", "Hex", "Empty", "Tail"})
    EXPECT_EQ(Value(key, refused), 0xDEADu) << refused;

  EXPECT_FALSE(reg.SetDword(key, longName.c_str(), 1)) << "its line would be too long to read back";
  EXPECT_FALSE(reg.SetDword(key, "Two\nLines", 1));
  EXPECT_FALSE(reg.SetDword(key, "New", 3));
  EXPECT_EQ(Value(key, "New"), 3u);
  EXPECT_EQ(ReadText(file), before);
  reg.CloseKey(key);
}

// A file that is not a settings file (notes, another program's bytes, settings with a line of the player's
// own) is never replaced: the lines that read are used, the first that does not is named on stderr once,
// and the values live on in memory. Empty files and empty lines are settings that can be replaced.
TEST_F(HostRegistryTest, FilesThatAreNotSettingsAreLeftAsTheyAre) {
  std::string noise;
  for (int i = 0; i < 512; ++i) noise += char((i * 37 + 11) & 0xFF);
  const struct {
    const char* name;
    std::string text;
    size_t foreignLine;  // 0: a settings file
    u32 sound;           // the value read, 0xDEAD when none
  } cases[] = {
      {"notes", "Buy milk.\nCall the smith = tomorrow\n\nThe key is 42\n", 1, 0xDEAD},
      {"random bytes", noise, 1, 0xDEAD},
      {"a comment among settings", kKey + "SoundVolume=5\n# louder at night\n" + kKey + "MusicVolume=2\n", 2, 5},
      {"written on another system", kKey + "SoundVolume=5\r\n", 1, 0xDEAD},
      {"names without their root", "SoundVolume=5\n", 1, 0xDEAD},
      {"empty", "", 0, 0xDEAD},
      {"empty lines", "\n" + kKey + "SoundVolume=5\n\n\n", 0, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = (folder / c.name).string();
    std::ofstream(file, std::ios::binary) << c.text;
    testing::internal::CaptureStderr();
    Os::RegKey key = Open(file);
    EXPECT_EQ(Value(key, "SoundVolume"), c.sound);
    const bool set = Os::Reg().SetDword(key, "KeyUp", 38);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Value(key, "KeyUp"), 38u);
    if (c.foreignLine) {
      EXPECT_FALSE(set);
      EXPECT_EQ(ReadText(file), c.text);
      EXPECT_EQ(said, "duskmire: " + file + " is not a settings file (line " + std::to_string(c.foreignLine) +
                          " is not a setting) and is left as it is; the settings are kept in memory for this run\n");
    } else {
      EXPECT_TRUE(set);
      EXPECT_EQ(said, "");
      EXPECT_NE(ReadText(file).find(kKey + "KeyUp=38\n"), std::string::npos);
    }
    Os::Reg().CloseKey(key);
  }
}

// The default file: under an absolute XDG_CONFIG_HOME, else under the home's .config; a relative
// XDG_CONFIG_HOME would put it in whatever folder the program was started from, and is ignored. Without a
// HOME (or with a relative one) the home is the account's.
TEST(OsRegistry, DefaultFileIsNeverUnderTheCurrentFolder) {
  const passwd* account = getpwuid(getuid());
  ASSERT_NE(account, nullptr);
  const std::string own = std::string(account->pw_dir) + "/.config/duskmire/registry";
  const struct {
    const char* xdg;   // nullptr: unset
    const char* home;  // nullptr: unset
    std::string file;
  } cases[] = {
      {"/srv/config", "/home/player", "/srv/config/duskmire/registry"},
      {nullptr, "/home/player", "/home/player/.config/duskmire/registry"},
      {"", "/home/player", "/home/player/.config/duskmire/registry"},
      {"config", "/home/player", "/home/player/.config/duskmire/registry"},
      {"./config", nullptr, own},
      {nullptr, nullptr, own},
      {"config", "home", own},
  };
  const auto keep = [](const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  const auto put = [](const char* name, const char* value) {
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  };
  const std::optional<std::string> xdg = keep("XDG_CONFIG_HOME"), home = keep("HOME");
  Os::SetRegistryFile("");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("XDG_CONFIG_HOME=") + (c.xdg ? c.xdg : "(unset)") +
                 " HOME=" + (c.home ? c.home : "(unset)"));
    put("XDG_CONFIG_HOME", c.xdg);
    put("HOME", c.home);
    EXPECT_EQ(Os::RegistryFile(), c.file);
  }
  put("XDG_CONFIG_HOME", xdg ? xdg->c_str() : nullptr);
  put("HOME", home ? home->c_str() : nullptr);
}

// A settings file that cannot be read is never replaced, and one that cannot be written is not either;
// both are said once on standard error and the values live on in memory.
TEST_F(HostRegistryTest, UnusableFilesAreSaidOnceAndValuesKeptInMemory) {
  const std::string fifo = (folder / "fifo").string(), big = (folder / "big").string();
  const std::string notFolder = (folder / "plain").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  std::ofstream(notFolder) << "a file, not a folder";
  std::ofstream(big) << kKey << "A=1\n";
  ASSERT_EQ(truncate(big.c_str(), (4 << 20) + 1), 0);
  const struct {
    std::string path;
    std::string says;
  } cases[] = {
      {fifo, "cannot read the settings file " + fifo + ": not a regular file"},
      {"/dev/zero", "cannot read the settings file /dev/zero: not a regular file"},
      {big, "cannot read the settings file " + big + ": larger than the limit of 4 MB"},
      {notFolder + "/registry", "cannot write " + notFolder + "/registry: "},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    Os::RegKey key = Open(c.path);
    const bool first = Os::Reg().SetDword(key, "SoundVolume", 3);
    const bool second = Os::Reg().SetDword(key, "MusicVolume", 4);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(first || second) << c.path;
    EXPECT_EQ(Value(key, "SoundVolume"), 3u) << c.path;
    EXPECT_EQ(Value(key, "MusicVolume"), 4u) << c.path;
    EXPECT_EQ(said.rfind("duskmire: " + c.says, 0), 0u) << said;
    EXPECT_NE(said.find("the settings are kept in memory for this run\n"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    Os::Reg().CloseKey(key);
  }
  struct stat st;
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(stat(big.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, (4 << 20) + 1);
  EXPECT_EQ(ReadText(notFolder), "a file, not a folder");
}

}  // namespace
