// The enchanting dialog's sounds and its list's selection: every button, and closing an entry editor,
// plays the second click; the selection stays where it was when an entry is added and goes back to the
// first row when the selected last entry is removed.
#include "EnchantRig.h"

namespace {

struct ClickRig : EnchantRig {
  ClickRig() : EnchantRig(WithSound()) {}
  static GameHarness::Options WithSound() {
    GameHarness::Options o;
    o.soundDevice = true;
    return o;
  }
  // The sounds asked for by the command, by name.
  std::vector<std::string> SoundsOf(u16 code) {
    const size_t mark = game->sounds().size();
    enchant().OnCommand(code);
    std::vector<std::string> out;
    for (size_t i = mark; i < game->sounds().size(); ++i)
      if (game->sounds()[i].what == "sound") out.push_back(game->sounds()[i].name);
    return out;
  }
};

const std::vector<std::string> kSecond = {"#4032"};

TEST(EnchantingClicks, EveryButtonAndEveryEditorCloseClicksTheSecondSound) {
  ClickRig rig;
  ASSERT_TRUE(rig.ready);
  SItem* mail = rig.Give("base_armor_chain");
  SDialogEnchant& e = rig.OpenEnchant(rig.Merchant(), mail, 300);
  EXPECT_EQ(rig.SoundsOf(SDialogEnchant::kAdd), kSecond);
  ASSERT_EQ(e.child, &e.otherEditor);
  EXPECT_EQ(rig.SoundsOf(SDialogEnchant::kOk), kSecond);  // the editor kept
  ASSERT_EQ(e.entries->Count(), 1u);
  e.list.Select(0);
  EXPECT_EQ(rig.SoundsOf(SDialogEnchant::kModify), kSecond);
  ASSERT_EQ(e.child, &e.otherEditor);
  EXPECT_EQ(rig.SoundsOf(SDialogEnchant::kCancel), kSecond);  // the editor discarded
  EXPECT_EQ(e.child, nullptr);
  e.list.Select(0);
  EXPECT_EQ(rig.SoundsOf(SDialogEnchant::kRemove), kSecond);
  EXPECT_EQ(e.entries->Count(), 0u);
  rig.AddOther(1, 0, 1);
  EXPECT_EQ(rig.SoundsOf(SDialogEnchant::kOk), kSecond);  // stored
  EXPECT_EQ(e.subMode, SDialogEnchant::kDone);
  e.OnCommand(SDialogMessage::kOk);

  rig.OpenEnchant(rig.Merchant(), rig.Give("base_armor_chain"), 300);
  EXPECT_EQ(rig.SoundsOf(SDialogEnchant::kCancel), kSecond);
}

TEST(EnchantingClicks, AddingKeepsTheSelectionAndRemovingTheLastRowSelectsTheFirst) {
  EnchantRig rig;
  ASSERT_TRUE(rig.ready);
  SDialogEnchant& e = rig.OpenEnchant(rig.Merchant(), rig.Give("base_armor_chain"), 300);
  rig.AddOther(1, 0, 1);
  EXPECT_EQ(e.list.selected, 0);
  rig.AddOther(11, -1, 1);
  rig.AddOther(5, -1, 1);
  ASSERT_EQ(e.list.RowCount(), 3u);
  EXPECT_EQ(e.list.selected, 0);
  e.list.Select(2);
  e.OnCommand(SDialogEnchant::kRemove);
  ASSERT_EQ(e.list.RowCount(), 2u);
  EXPECT_EQ(e.list.selected, 0);
}

}  // namespace
