// scripts/user-data, which brings the built world archives into the player's data folder, writes only its
// own files there: it clears what a copy killed midway left, and never writes into or through a name that
// is not a plain file.
#include "support/GameHarness.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <string>

namespace {

const std::string kBin = DUSKMIRE_BIN_DIR;

using Result = GameHarness::ProgramResult;
Result Shell(const std::string& command) { return GameHarness::shell(command); }

class UserData : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Shell("rm -rf '" + dir_ + "' && mkdir -p '" + built_ + "' '" + elsewhere_ + "' && cd '" + built_ +
                    "' && echo base >DuskmireBase.pdb && echo data >DuskmireData.pdb && echo res >DuskmireRes.pdb")
                  .status,
              0);
  }
  Result Run(const std::string& setUp) {
    EXPECT_EQ(Shell("rm -rf '" + data_ + "' && mkdir -p '" + data_ + "' && cd '" + data_ + "' && " + setUp).status, 0);
    return Shell("XDG_DATA_HOME='" + dir_ + "' bash '" DUSKMIRE_SOURCE_DIR "/scripts/user-data' '" + built_ + "'");
  }
  // The data folder's names, hidden ones too, one a line in byte order.
  std::string Names() { return Shell("cd '" + data_ + "' && ls -A | LC_ALL=C sort").output; }

  // One folder a test: the tests may run at once.
  const std::string dir_ = kBin + "/user_data_test/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  const std::string built_ = dir_ + "/built", data_ = dir_ + "/duskmire", elsewhere_ = dir_ + "/elsewhere";
};

// The temporaries of a copy killed before its rename go at the next run: plain files of this user named
// as the script names them (.NAME.pdb. and six letters or digits), and nothing else that looks alike.
TEST_F(UserData, ClearsWhatAKilledCopyLeft) {
  std::string setUp =
      "echo half >.DuskmireBase.pdb.Ab12Cd && echo half >.DuskmireRes.pdb.x9Y8z7"
      " && echo game >.DuskmireSave0.pdb.Ab12Cd && echo game >.DuskmireSave1.pdb.4242-1.tmp"
      " && echo mine >.DuskmireData.pdb.Ab12C && echo mine >.DuskmireData.pdb.Ab-2Cd"
      " && echo keep >'" +
      elsewhere_ + "/kept' && ln -s '" + elsewhere_ +
      "/kept' .DuskmireData.pdb.LinkXX && mkdir .DuskmireData.pdb.FoldXX";
  // Another user's can only be made by root.
  const bool root = ::geteuid() == 0;
  if (root) setUp += " && echo theirs >.DuskmireRes.pdb.Other1 && chown 65534 .DuskmireRes.pdb.Other1";
  const std::string kept =
      ".DuskmireData.pdb.Ab-2Cd\n.DuskmireData.pdb.Ab12C\n.DuskmireData.pdb.FoldXX\n.DuskmireData.pdb.LinkXX\n" +
      std::string(root ? ".DuskmireRes.pdb.Other1\n" : "") +
      ".DuskmireSave0.pdb.Ab12Cd\n.DuskmireSave1.pdb.4242-1.tmp\n";
  const Result r = Run(setUp);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, data_ + "\n");
  EXPECT_EQ(Names(), kept + "DuskmireBase.pdb\nDuskmireData.pdb\nDuskmireRes.pdb\n");
  EXPECT_EQ(Shell("cat '" + elsewhere_ + "/kept' '" + data_ + "/DuskmireRes.pdb'").output, "keep\nres\n");
}

// An archive's name taken by a folder, or a link to one or to a file: the script ends naming it, having
// brought no archive and written nothing into the folder or through the link.
TEST_F(UserData, NeverWritesIntoOrThroughANameThatIsNotAPlainFile) {
  const struct {
    const char* name;
    std::string setUp, place, kind;
    std::string tree;  // all there is in both folders afterwards
  } cases[] = {
      {"a folder", "mkdir DuskmireData.pdb", "DuskmireData.pdb", "a folder",
       "duskmire\nduskmire/DuskmireData.pdb\nelsewhere\n"},
      {"a link to a folder", "ln -s '" + elsewhere_ + "' DuskmireRes.pdb", "DuskmireRes.pdb", "a link",
       "duskmire\nduskmire/DuskmireRes.pdb\nelsewhere\n"},
      {"a link to a file", "echo old >'" + elsewhere_ + "/file' && ln -s '" + elsewhere_ + "/file' DuskmireBase.pdb",
       "DuskmireBase.pdb", "a link", "duskmire\nduskmire/DuskmireBase.pdb\nelsewhere\nelsewhere/file\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Shell("rm -rf '" + elsewhere_ + "' && mkdir '" + elsewhere_ + "'").status, 0);
    const Result r = Run(c.setUp);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, "user-data: " + data_ + "/" + c.place + " is " + c.kind +
                            ", not a world archive: no archive was brought; move it away and start again\n");
    EXPECT_EQ(Shell("cd '" + dir_ + "' && find duskmire elsewhere | LC_ALL=C sort").output, c.tree)
        << "an archive brought, a temporary left, or one moved into the folder";
  }
  EXPECT_EQ(Shell("cat '" + elsewhere_ + "/file'").output, "old\n") << "written through the link";
}

}  // namespace
