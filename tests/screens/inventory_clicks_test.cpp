// The click each of the inventory's commands plays: the first click for acting on what is shown (rows,
// arrows, the doll, use, the description's pages, the name and face buttons, a box's Ok), the second for
// choosing what is shown (sub-pages, filters, categories, schools, the other list, the main menu).
#include "SheetGame.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kFirst = "#4031";
constexpr const char* kSecond = "#4032";

}  // namespace

TEST(InventoryClicks, EachCommandPlaysItsClick) {
  SheetGame g;
  ASSERT_TRUE(g.Open());
  g.Make("base_acc_ring");
  const struct {
    u16 tab;
    i32 subPage;  // the sheet's, or -1
    u16 code;
    const char* sound;
  } cases[] = {
      {SStateInventory::kItemsTab, -1, SStateInventory::kEquipId, kFirst},
      {SStateInventory::kItemsTab, -1, SStateInventory::kUseId, kFirst},
      {SStateInventory::kItemsTab, -1, SStateInventory::kFirstCategoryId + 3, kSecond},
      {SStateInventory::kItemsTab, -1, SStateInventory::kGridNextId, kFirst},
      {SStateInventory::kItemsTab, -1, SStateInventory::kGridPrevId, kFirst},
      {SStateInventory::kItemsTab, -1, SStateInventory::kHideDescriptionId, kFirst},
      {SStateInventory::kItemsTab, -1, SStateInventory::kShowDescriptionId, kFirst},
      {SStateInventory::kItemsTab, -1, SStateInventory::kDescriptionNextId, kFirst},
      {SStateInventory::kItemsTab, -1, SStateInventory::kDescriptionPrevId, kFirst},
      {SStateInventory::kItemsTab, -1, SStateInventory::kTakeId, kSecond},  // shows the bag
      {SStateInventory::kSheetTab, 0, SStateInventory::kRenameId, kFirst},
      {SStateInventory::kSheetTab, 0, SStateInventory::kFaceId, kFirst},
      {SStateInventory::kSheetTab, 0, SStateInventory::kSubPageIds[1], kSecond},
      {SStateInventory::kSheetTab, 0, SStateInventory::kAttributeRaiseIds[1], kSecond},
      {SStateInventory::kSheetTab, 1, SStateInventory::kFirstPrimaryRaiseId, kSecond},
      {SStateInventory::kSheetTab, 1, SStateInventory::kFirstOtherRaiseId, kSecond},
      {SStateInventory::kSheetTab, 2, 522, kFirst},  // the abilities' list, its arrows, the description's
      {SStateInventory::kSheetTab, 2, 524, kFirst},
      {SStateInventory::kSheetTab, 2, 525, kFirst},
      {SStateInventory::kSheetTab, 2, 526, kFirst},
      {SStateInventory::kSheetTab, 2, 527, kFirst},
      {SStateInventory::kSheetTab, 4, SStateInventory::kEffectsFilterIds[1], kSecond},
      {SStateInventory::kSheetTab, 4, 501, kFirst},
      {SStateInventory::kQuestsTab, -1, SStateInventory::kQuestsFilterIds[2], kSecond},
      {SStateInventory::kQuestsTab, -1, 335, kFirst},
      {SStateInventory::kQuestsTab, -1, 340, kFirst},
      {SStateInventory::kQuestsTab, -1, 342, kFirst},
      {SStateInventory::kSpellsTab, -1, SStateInventory::kFirstSchoolId + 2, kSecond},
      {SStateInventory::kSpellsTab, -1, 217, kFirst},
      {SStateInventory::kSpellsTab, -1, 241, kFirst},
      {SStateInventory::kSpellsTab, -1, SStateInventory::kMainMenuId, kSecond},
  };
  for (const auto& c : cases) {
    // Each on its page built afresh by its tabs.
    g.game.tapControl(c.tab);
    if (c.subPage >= 0) g.game.tapControl(SStateInventory::kSubPageIds[c.subPage]);
    ASSERT_EQ(g.inv().page, u32(c.tab - SStateInventory::kItemsTab)) << c.code;
    g.MarkSounds();
    g.inv().OnCommand(c.code);
    EXPECT_EQ(g.Sounds(), std::vector<std::string>{c.sound}) << "command " << c.code;
    // The name editor and the face choice close on any other code.
    if (g.inv().page == SStateInventory::kNamePage || g.inv().page == SStateInventory::kFacePage) g.inv().OnCommand(0);
  }
}

// Ok on the box that refuses a skill's raise: the sheet closes it with the first click.
TEST(InventoryClicks, TheRefusalsOkPlaysTheFirstClick) {
  SheetGame g;
  ASSERT_TRUE(g.OpenSheet(1));
  SPlayer& p = g.player();
  const u32 skill = 3;  // Heavy Weapon, first
  p.majorSkills[0] = u8(skill);
  p.skillPoints = 1;
  p.skillAllowance[skill] = 1;
  p.race = 2;
  const u32 attribute = g.core().world.rules.skills.Attribute(skill);
  ASSERT_GE(attribute, 1u);
  p.skills[skill] = u16(2 * p.attributes[attribute]);
  g.Rebuild();
  g.game.tapControl(SStateInventory::kFirstPrimaryRaiseId);
  ASSERT_EQ(g.game.openChild(), &g.inv().raiseBox);
  g.MarkSounds();
  g.game.tapLabel("Ok");
  EXPECT_EQ(g.game.openChild(), nullptr);
  // The box's button clicks as every message button does, then the sheet closing the box.
  EXPECT_EQ(g.Sounds(), (std::vector<std::string>{kSecond, kFirst}));
}
