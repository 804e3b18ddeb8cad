// Repair with a hammer: the wear, failure and gain on fixed seeds at skills 10 and 60, a hammer worn
// below 10 percent leaving its list after the try, a repaired item leaving the list, and what is listed.
#include "GameDialogs.h"
#include "dialogs/SDialogRepair.h"
#include "foundation/SRandom.h"
#include "game/SStateGame.h"
#include "world/SRulesContext.h"

namespace {

TEST(RepairRules, WearFailureAndGainAtSkillsTenAndSixty) {
  for (u32 seed = 1; seed <= 30; ++seed) {
    SRandom a, b;
    a.Seed(nullptr, seed);
    b.Seed(nullptr, seed);
    EXPECT_EQ(SDialogRepair::Wear(10, a), b.Next(55) + 55);
    EXPECT_EQ(SDialogRepair::Gain(10, a), b.Next(80) + 80);
    EXPECT_EQ(SDialogRepair::Wear(60, a), b.Next(30) + 30);
    EXPECT_EQ(SDialogRepair::Gain(60, a), b.Next(105) + 105);
    // An odd skill halves down: (120 - 11) / 2 = 54.
    EXPECT_EQ(SDialogRepair::Wear(11, a), b.Next(54) + 54);
  }
  for (i32 roll = 0; roll < 100; ++roll) {
    EXPECT_EQ(SDialogRepair::Fails(10, roll), roll > 20) << roll;
    EXPECT_FALSE(SDialogRepair::Fails(60, roll));
  }
}

struct RepairGame : DialogGame {
  RepairGame() : DialogGame(true) {
    EXPECT_TRUE(Enter("base_dungeon2", 3, 3, 0));
    clearInventory();
    dialog.Attach(&core());
  }
  ~RepairGame() { state().CloseChild(); }
  // A count of the type's maximum condition, in percent.
  i32 percent(const char* name, i32 p) { return i32(type(name)->maxCondition) * p / 100; }
  void Open(SItem* hammer, i32 skill) {
    player().skills[14] = u16(skill);
    state().OpenChild(&dialog);
    dialog.Open(hammer);
  }
  // The hammer description's body, its pages joined.
  std::string Body() const {
    std::string out;
    for (u32 i = 0; i < dialog.description.pages.Count(); ++i)
      out += dialog.description.pages[i].CStr() ? dialog.description.pages[i].CStr() : "";
    return out;
  }
  SDialogRepair dialog;
};

TEST(Repair, ListsWornWeaponsAndArmourButNeverMissilesOrWholeItems) {
  RepairGame g;
  SItem* hammer = g.give("base_repair_hammer");
  g.give("base_repair_hammerapprentice", 1, g.percent("base_repair_hammerapprentice", 9));  // no hammer
  g.give("base_weap_shortswordcheap", 1, 1000);                                             // whole
  SItem* sword = g.give("base_weap_shortswordcheap", 1, 300);
  g.give("base_weap_quiver", 1, 0);
  g.give("base_weap_daggers", 1, 0);
  g.give("base_weap_bolts", 1, 0);
  SItem* mail = g.give("base_armor_chain", 1, 100);
  g.Open(hammer, 40);
  ASSERT_EQ(g.dialog.hammers, std::vector<SItem*>({hammer}));
  EXPECT_EQ(g.dialog.items, std::vector<SItem*>({sword, mail}));
  EXPECT_EQ(g.dialog.list.Row(0)->rightText.CStr(), std::string("average"));
  EXPECT_EQ(g.dialog.list.Row(1)->rightText.CStr(), std::string("broken"));
  EXPECT_EQ(g.dialog.list.selected, 0);
  EXPECT_STREQ(g.dialog.description.title.CStr(), "Repair hammer");
  EXPECT_EQ(g.Body(), "Condition: perfect\r");
  EXPECT_STREQ(g.dialog.title.text.CStr(), "Repair");
}

TEST(Repair, EachTryWearsTheHammerAndSucceedsOnTheRollOfAFixedSeed) {
  RepairGame g;
  SItem* hammer = g.give("base_repair_hammer");
  SItem* mail = g.give("base_armor_chain", 1, 100);
  g.Open(hammer, 10);
  // Seed 112 rolls 20 after the wear, which skill 10 still passes; seed 47 rolls 21, which fails.
  for (u32 seed : {112u, 47u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    ASSERT_NE(g.dialog.SelectedHammer(), nullptr);
    g.core().random->Seed(g.core().random->Owner(), seed);
    SRandom r;
    r.Seed(nullptr, seed);
    const i32 wear = r.Next(55) + 55;
    const bool fails = r.Next(100) > 20;
    const i32 gain = fails ? 0 : r.Next(80) + 80;
    const i32 hammerBefore = hammer->count, mailBefore = mail->count;
    const u16 practice = g.player().practice[14];
    g.MarkSounds();
    g.dialog.OnCommand(SDialogRepair::kRepairId);
    EXPECT_EQ(i32(hammer->count), std::max(0, hammerBefore - wear));
    EXPECT_EQ(i32(mail->count), mailBefore + gain);
    EXPECT_EQ(g.player().practice[14], practice + 1);
    EXPECT_TRUE(g.Played(fails ? "bsnd_repairfail" : "bsnd_repairok"));
  }
}

TEST(Repair, AHammerWornBelowTenPercentLeavesAfterItsTryAndAWholeItemLeavesTheList) {
  RepairGame g;
  // 29 above 10 percent: skill 60 wears 30 to 59.
  const i32 tenth = g.percent("base_repair_hammer", 10);
  SItem* hammer = g.give("base_repair_hammer", 1, tenth + 29);
  SItem* spare = g.give("base_repair_hammer");
  SItem* sword = g.give("base_weap_shortswordcheap", 1, 990);
  SItem* mail = g.give("base_armor_chain", 1, 100);
  g.Open(hammer, 60);
  ASSERT_EQ(g.dialog.hammers.size(), 2u);
  EXPECT_FALSE(g.dialog.previousHammer.IsEnabled());
  EXPECT_TRUE(g.dialog.nextHammer.IsEnabled());
  g.dialog.OnCommand(SDialogRepair::kRepairId);
  // The try happened: the sword is whole and gone from the list, the mail selected in its place.
  EXPECT_EQ(sword->count, 1000);
  EXPECT_EQ(g.dialog.items, std::vector<SItem*>({mail}));
  EXPECT_EQ(g.dialog.list.selected, 0);
  // The hammer is below 10 percent: out of the list, the spare chosen.
  EXPECT_LT(hammer->count, tenth);
  EXPECT_EQ(g.dialog.hammers, std::vector<SItem*>({spare}));
  EXPECT_EQ(g.dialog.SelectedHammer(), spare);
  EXPECT_EQ(g.player().inventory.CountItemsOfType(hammer->type), 2u);
  g.dialog.OnCommand(SDialogRepair::kNextHammerId);
  EXPECT_EQ(g.dialog.SelectedHammer(), spare);
}

// Opened with a hammer worn below use while a good one is carried: no hammer is chosen, and "next" leads
// to the good one, with which the item is repaired.
TEST(Repair, AWornHammerOpensWithNoneChosenAndNextLeadsToAGoodOne) {
  RepairGame g;
  SItem* worn = g.give("base_repair_hammer", 1, g.percent("base_repair_hammer", 5));
  SItem* good = g.give("base_repair_hammer");
  SItem* mail = g.give("base_armor_chain", 1, 100);
  g.Open(worn, 60);
  ASSERT_EQ(g.dialog.hammers, std::vector<SItem*>({good}));
  EXPECT_EQ(g.dialog.hammerIndex, -1);
  EXPECT_STREQ(g.dialog.description.title.CStr(), "");
  EXPECT_EQ(g.Body(), "");
  EXPECT_FALSE(g.dialog.previousHammer.IsEnabled());
  EXPECT_TRUE(g.dialog.nextHammer.IsEnabled());
  g.dialog.OnCommand(SDialogRepair::kRepairId);  // without a hammer: nothing
  EXPECT_EQ(mail->count, 100);
  g.dialog.OnCommand(SDialogRepair::kNextHammerId);
  EXPECT_EQ(g.dialog.SelectedHammer(), good);
  EXPECT_FALSE(g.dialog.nextHammer.IsEnabled());
  EXPECT_FALSE(g.dialog.previousHammer.IsEnabled());
  g.dialog.OnCommand(SDialogRepair::kRepairId);
  EXPECT_GT(mail->count, 100);
  EXPECT_LT(good->count, good->type->maxCondition);
}

// A mended item that is not yet whole keeps its row with its new word, the hammer its new condition; with
// no row chosen the button does nothing.
TEST(Repair, AMendedRowShowsItsNewWordAndTheHammerItsWear) {
  RepairGame g;
  SItem* hammer = g.give("base_repair_hammer", 1, g.percent("base_repair_hammer", 30));
  SItem* mail = g.give("base_armor_chain", 1, 100);  // 5 percent: broken
  g.Open(hammer, 60);                                // never fails: 105 to 209 gained, 30 to 59 worn
  EXPECT_EQ(g.Body(), "Condition: average\r");
  EXPECT_EQ(g.dialog.list.Row(0)->rightText.CStr(), std::string("broken"));
  g.dialog.OnCommand(SDialogRepair::kRepairId);
  ASSERT_EQ(g.dialog.list.RowCount(), 1u);
  EXPECT_EQ(g.dialog.list.Row(0)->rightText.CStr(), std::string("poor"));
  EXPECT_EQ(g.Body(), "Condition: poor\r");
  const u16 worn = hammer->count, mended = mail->count;
  g.dialog.list.Select(-1);
  g.dialog.OnCommand(SDialogRepair::kRepairId);
  EXPECT_EQ(hammer->count, worn);
  EXPECT_EQ(mail->count, mended);
}

// A hammer worn out of the list leaves the choice on its index: the next hammer, not the last one.
TEST(Repair, AWornOutHammerPassesTheChoiceToTheNext) {
  RepairGame g;
  const i32 tenth = g.percent("base_repair_hammer", 10);
  g.give("base_repair_hammer");
  SItem* worn = g.give("base_repair_hammer", 1, tenth + 29);
  SItem* next = g.give("base_repair_hammer", 1, tenth * 5);
  g.give("base_repair_hammer");
  g.give("base_armor_chain", 1, 100);
  g.Open(worn, 60);
  ASSERT_EQ(g.dialog.hammerIndex, 1);
  g.dialog.OnCommand(SDialogRepair::kRepairId);
  ASSERT_EQ(g.dialog.hammers.size(), 3u);
  EXPECT_EQ(g.dialog.SelectedHammer(), next);
  EXPECT_EQ(g.Body(), "Condition: average\r");
}

// "Fortify skill" effects on repair count: skill 0 fortified by 60 never fails.
TEST(Repair, FortifiedSkillRepairs) {
  RepairGame g;
  SItem* hammer = g.give("base_repair_hammer");
  SItem* mail = g.give("base_armor_chain", 1, 100);
  g.player().AddEffect(kSourceSpell, nullptr, 60, 10, 1, 14, nullptr);
  g.Open(hammer, 0);
  for (u32 seed = 1; seed <= 5; ++seed) {
    g.core().random->Seed(g.core().random->Owner(), seed);
    const u16 before = mail->count;
    g.MarkSounds();
    g.dialog.OnCommand(SDialogRepair::kRepairId);
    EXPECT_GT(mail->count, before) << seed;
    EXPECT_TRUE(g.Played("bsnd_repairok")) << seed;
  }
  g.player().ClearEffects();
}

// Rows, hammer arrows and pages click the first click, the arrows and pages stop at their ends, and close
// clicks the second and hands 26 to the owner.
TEST(Repair, TheButtonsClickStepAndPage) {
  RepairGame g;
  SItem* first = g.give("base_repair_hammer");
  g.give("base_repair_hammer");
  g.Open(first, 60);
  const i32 page = g.dialog.list.PageSize();
  ASSERT_GT(page, 0);
  for (i32 i = 0; i < page * 2 + 1; ++i) g.give("base_armor_chain", 1, 100);
  g.Open(first, 60);
  const struct {
    u16 code;
    i32 hammer, firstRow;
  } steps[] = {{SDialogRepair::kListId, 0, 0},         {SDialogRepair::kPreviousHammerId, 0, 0},
               {SDialogRepair::kNextHammerId, 1, 0},   {SDialogRepair::kNextHammerId, 1, 0},
               {SDialogRepair::kPreviousHammerId, 0, 0}, {SDialogRepair::kPageDownId, 0, page},
               {SDialogRepair::kPageDownId, 0, page * 2}, {SDialogRepair::kPageUpId, 0, page}};
  for (const auto& s : steps) {
    g.MarkSounds();
    g.dialog.OnCommand(s.code);
    EXPECT_EQ(g.Sounds(), std::vector<std::string>{"#4031"}) << s.code;
    EXPECT_EQ(g.dialog.hammerIndex, s.hammer) << s.code;
    EXPECT_EQ(g.dialog.list.firstRow, s.firstRow) << s.code;
    EXPECT_EQ(g.dialog.list.selected, s.firstRow) << s.code;
  }
  HandedOwner owner;
  owner.OpenChild(&g.dialog);
  g.MarkSounds();
  g.dialog.OnCommand(SDialogRepair::kCloseId);
  EXPECT_EQ(g.Sounds(), std::vector<std::string>{"#4032"});
  EXPECT_EQ(owner.handed, SDialogRepair::kCloseId);
  g.state().OpenChild(&g.dialog);
}

// A hammer worn to exactly 10 percent stays chosen; an item mended whole from the middle of the list
// leaves it, and the list selects its first row again.
TEST(Repair, AHammerAtTenPercentStaysAndTheListStartsAgainAtItsFirstRow) {
  RepairGame g;
  const i32 tenth = g.percent("base_repair_hammer", 10);
  SItem* hammer = g.give("base_repair_hammer");
  g.give("base_weap_shortswordcheap", 1, 100);
  SItem* mail = g.give("base_armor_chain", 1, g.type("base_armor_chain")->maxCondition - 1);
  g.give("base_armor_leather", 1, 100);
  g.Open(hammer, 60);  // never fails
  g.dialog.list.Select(1);
  g.core().random->Seed(g.core().random->Owner(), 3);
  SRandom replica;
  replica.Seed(nullptr, 3);
  hammer->count = u16(tenth + SDialogRepair::Wear(60, replica));
  g.dialog.OnCommand(SDialogRepair::kRepairId);
  EXPECT_EQ(hammer->count, tenth);
  EXPECT_EQ(g.dialog.SelectedHammer(), hammer);
  EXPECT_EQ(mail->count, mail->type->maxCondition);
  ASSERT_EQ(g.dialog.items.size(), 2u);
  EXPECT_EQ(g.dialog.list.selected, 0);
}

}  // namespace
