// The inventory state as a whole: what entering it again starts afresh and what it keeps, and the main
// menu's way out (the ambience stopped, the second click, raises made permanent, the page kept).
#include "SheetGame.h"
#include "core/SGameCore.h"
#include "core/ui/SDialogTextEdit.h"
#include "dialogs/SDialogFaceSelect.h"
#include "screens/inventory/SInventoryPictures.h"
#include "script/SScriptContext.h"
#include "world/SMapArea.h"
#include "world/SMapObjectType.h"

#include <gtest/gtest.h>

namespace {

// The pack opened holding a ring, with the accessories' category chosen.
testing::AssertionResult OpenOnTheRingsCategory(SheetGame& g) {
  if (!g.Open()) return testing::AssertionFailure() << "the pack did not open";
  g.Make("base_acc_ring");
  g.Refresh();
  g.game.tapControl(SStateInventory::kFirstCategoryId + 3);
  if (g.inv().category != 3) return testing::AssertionFailure() << "category " << g.inv().category;
  return testing::AssertionSuccess();
}

}  // namespace

// Closing and opening the pack again shows the items page with every filter back at its start: the
// sheet on Main, the effects on Dynamic, the quests on All, the pack on all items. The description view
// is kept.
TEST(InventoryState, EnteringAgainStartsEveryFilterAfresh) {
  SheetGame g;
  ASSERT_TRUE(OpenOnTheRingsCategory(g));
  SStateInventory& inv = g.inv();
  g.game.tapControl(SStateInventory::kHideDescriptionId);
  g.game.tapControl(SStateInventory::kSheetTab);
  g.game.tapControl(SStateInventory::kSubPageIds[4]);
  g.game.tapControl(SStateInventory::kEffectsFilterIds[1]);
  g.game.tapControl(SStateInventory::kQuestsTab);
  g.game.tapControl(SStateInventory::kQuestsFilterIds[2]);
  ASSERT_EQ(inv.sheetSubPage, 4u);
  ASSERT_EQ(inv.effectsFilter, 1u);
  ASSERT_EQ(inv.questsFilter, 2u);

  g.game.tapControl(SStateInventory::kCloseId);
  ASSERT_TRUE(g.game.waitUntil(GameHarness::stateIs(kStateGame), 10));
  ASSERT_TRUE(g.Reopen());
  EXPECT_EQ(inv.page, SStateInventory::kItemsPage);
  EXPECT_EQ(inv.category, 0u);
  EXPECT_TRUE(inv.categoryButtons[0].IsLatched());
  EXPECT_EQ(inv.descriptionView, 0u);

  // Each page shows its first filter chosen.
  g.game.tapControl(SStateInventory::kQuestsTab);
  EXPECT_EQ(inv.questsFilter, 0u);
  for (u32 i = 0; i < 4; ++i) EXPECT_EQ(inv.filterButtons[i].IsLatched(), i == 0) << "quests filter " << i;
  g.game.tapControl(SStateInventory::kSheetTab);
  EXPECT_EQ(inv.sheetSubPage, 0u);
  EXPECT_TRUE(inv.subPageButtons[0].IsLatched());
  g.game.tapControl(SStateInventory::kSubPageIds[4]);
  EXPECT_EQ(inv.effectsFilter, 0u);
  for (u32 i = 0; i < 3; ++i) EXPECT_EQ(inv.filterButtons[i].IsLatched(), i == 0) << "effects filter " << i;
}

// The main menu: the ambience around the player stops, the second click plays, and a pending attribute
// raise becomes permanent (Undo takes nothing back on return); the page shown before comes back.
TEST(InventoryState, TheMainMenuStopsTheAmbienceAndKeepsTheRaises) {
  SheetGame g;
  ASSERT_TRUE(g.OpenSheet(0));
  SPlayer& p = g.player();
  p.attributePoints = 1;
  p.attributeAllowance[1] = 1;
  const u16 strength = p.attributes[1];
  g.Rebuild();
  g.game.tapControl(SStateInventory::kAttributeRaiseIds[0]);
  ASSERT_EQ(p.attributes[1], strength + 1);

  g.state().PlayAmbientLayer1("bsnd_fire", 17, 16);
  ASSERT_GT(g.state().ambientSounds.Count(), 0u);
  g.MarkSounds();
  g.game.tapControl(SStateInventory::kMainMenuId);
  ASSERT_TRUE(g.game.waitUntil(GameHarness::stateIs(kStateMain), 10));
  EXPECT_EQ(g.state().ambientSounds.Count(), 0u);
  const std::vector<std::string> sounds = g.Sounds();
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds.front(), "#4032");

  g.game.setState(99);
  ASSERT_EQ(g.game.state(), kStateInventory);
  EXPECT_EQ(g.inv().page, SStateInventory::kSheetPage);
  g.game.tapControl(SStateInventory::kAttributeUndoId);
  EXPECT_EQ(p.attributes[1], strength + 1);
  EXPECT_EQ(p.attributePoints, 0);
}

// Closing a bag opened without a map object: when the player's cell holds a placed object of class 4,
// that object's use action runs, as it does for a chest; without one nothing runs.
TEST(InventoryState, ClosingOverAPlacedFloorObjectRunsItsUseAction) {
  SheetGame g;
  ASSERT_TRUE(g.Open());
  ASSERT_NE(g.inv().container, nullptr);
  ASSERT_EQ(g.inv().mapObject, nullptr);
  SMapObjectType* decor = SMapObjectType::Create(nullptr, 4);
  ASSERT_NE(decor, nullptr);
  decor->eventMask = MapEvent::kTargetAction;
  SMapCell* cell = const_cast<SMapCell*>(g.state().GetCell(17, 17));
  ASSERT_NE(cell, nullptr);
  SScriptContext& context = *g.core().scriptContext;
  // An id no placed object of the map has: the plain object's reaction, no script.
  SMapArea* area = g.core().world.modules.FindMap("base_out0101");
  ASSERT_NE(area, nullptr);
  u8 unused = 255;
  while (unused > 1 && area->FindObjectById(unused)) --unused;
  for (const u8 id : {u8(0), unused}) {
    SMapObjectType* const savedType = cell->centreType;
    const u8 savedId = cell->centreObjectId;
    cell->centreType = decor;
    cell->centreObjectId = id;
    context.thisX = 17;
    context.thisY = 17;
    context.eventCode = 0;
    g.game.tapControl(SStateInventory::kCloseId);
    ASSERT_TRUE(g.game.waitUntil(GameHarness::stateIs(kStateGame), 10));
    EXPECT_EQ(context.eventCode, id ? MapEvent::kTargetAction : 0) << "object id " << u32(id);
    cell->centreType = savedType;
    cell->centreObjectId = savedId;
    ASSERT_TRUE(g.Reopen());
  }
  delete decor;
}

// Switching tabs keeps the sheet's sub-page and the effects and quests filters; the items tab shows all
// items again and the spells page its first school.
TEST(InventoryState, TabsKeepTheFiltersAndTheItemsTabShowsAllItems) {
  SheetGame g;
  ASSERT_TRUE(OpenOnTheRingsCategory(g));
  SStateInventory& inv = g.inv();
  g.game.tapControl(SStateInventory::kSheetTab);
  g.game.tapControl(SStateInventory::kSubPageIds[4]);
  g.game.tapControl(SStateInventory::kEffectsFilterIds[2]);
  g.game.tapControl(SStateInventory::kQuestsTab);
  g.game.tapControl(SStateInventory::kQuestsFilterIds[3]);
  g.game.tapControl(SStateInventory::kSpellsTab);
  g.game.tapControl(SStateInventory::kFirstSchoolId + 3);
  g.game.tapControl(SStateInventory::kItemsTab);
  EXPECT_EQ(inv.category, 0u);
  EXPECT_TRUE(inv.categoryButtons[0].IsLatched());
  EXPECT_FALSE(inv.categoryButtons[3].IsLatched());
  // Only the ring's category and all items can be chosen.
  for (u32 i = 0; i < SStateInventory::kCategories; ++i)
    EXPECT_EQ(inv.categoryButtons[i].IsEnabled(), i == 0 || i == 3) << "category " << i;
  g.game.tapControl(SStateInventory::kSheetTab);
  EXPECT_EQ(inv.sheetSubPage, 4u);
  EXPECT_EQ(inv.effectsFilter, 2u);
  for (u32 i = 0; i < 3; ++i) EXPECT_EQ(inv.filterButtons[i].IsLatched(), i == 2) << "effects filter " << i;
  g.game.tapControl(SStateInventory::kQuestsTab);
  EXPECT_EQ(inv.questsFilter, 3u);
  for (u32 i = 0; i < 4; ++i) EXPECT_EQ(inv.filterButtons[i].IsLatched(), i == 3) << "quests filter " << i;
  // The spells page starts on its first school each time.
  g.game.tapControl(SStateInventory::kSpellsTab);
  EXPECT_EQ(inv.spellsSchool, 1u);
  for (u32 i = 0; i < SStateInventory::kSchools; ++i)
    EXPECT_EQ(inv.schoolButtons[i].IsLatched(), i == 0) << "school " << i + 1;
}

// The name editor starts on the name and renames only when accepted; the face choice changes the portrait
// only when confirmed; a portrait the face table lacks shows the default face. Cancelled, each leaves what
// was there and the sheet comes back.
TEST(InventoryState, CancelledNameAndFaceChoicesKeepWhatWasThere) {
  SheetGame g;
  ASSERT_TRUE(g.Open());
  g.player().name.Assign("Old");
  g.player().portrait.Assign("no_such_face");
  g.game.tapControl(SStateInventory::kSheetTab);
  ASSERT_NE(g.core().Picture(InventoryPicture::kDefaultFace), nullptr);
  EXPECT_EQ(g.inv().portrait.picture, g.core().Picture(InventoryPicture::kDefaultFace));

  g.game.tapControl(SStateInventory::kFaceId);
  ASSERT_EQ(g.game.openChild(), &g.inv().faceSelect);
  g.game.tapControl(SDialogFaceSelect::kNextId);
  ASSERT_EQ(g.inv().faceSelect.index, 0);
  g.game.tapControl(SDialogFaceSelect::kCancelId);
  EXPECT_EQ(g.game.openChild(), nullptr);
  EXPECT_STREQ(g.player().portrait.CStr(), "no_such_face");
  EXPECT_EQ(g.inv().page, SStateInventory::kSheetPage);

  g.game.tapControl(SStateInventory::kRenameId);
  ASSERT_EQ(g.game.openChild(), &g.inv().nameEdit);
  EXPECT_STREQ(g.inv().nameEdit.GetText(), "Old");
  g.game.typeText("\b\b\bAnn");
  g.game.tapControl(SDialogTextEdit::kCancel);
  EXPECT_EQ(g.game.openChild(), nullptr);
  EXPECT_STREQ(g.player().name.CStr(), "Old");
  EXPECT_EQ(g.inv().page, SStateInventory::kSheetPage);
}

// The gold and pack text by screen: one line each on the small landscape screens, the coin left out on
// 640x240 and its kin, an empty line between gold and pack on 480x480.
TEST(InventoryState, TheGoldAndPackTextByScreen) {
  const struct {
    i32 mode;
    const char* format;  // money, then pack weight and capacity as whole.tenth
    bool coin;
  } cases[] = {{7, "Gold: %s%c\rPack: %u.%u/%u.%u", true},
               {6, "Gold:\r%s\rPack:\r%u.%u/\r%u.%u", false},
               {16, "Gold:\r%s%c\r\rPack:\r%u.%u/\r%u.%u", true},
               {9, "Gold:\r%s%c\rPack:\r%u.%u/\r%u.%u", true}};
  for (const auto& c : cases) {
    SheetGame g(GameHarness::forMode(c.mode));
    ASSERT_TRUE(g.Open()) << c.mode;
    g.player().money = 12345;
    g.inv().SetGoldPackText();
    const u32 capacity = u32(g.player().GetCarryCapacity());
    SString expected;
    if (c.coin) {
      expected.Format(c.format, "12K", 9, 0u, 0u, capacity / 100, capacity % 100 / 10);
    } else {
      expected.Format(c.format, "12K", 0u, 0u, capacity / 100, capacity % 100 / 10);
    }
    SGameCore::ConvertNumberGlyphs(expected);
    EXPECT_STREQ(g.inv().goldText.text.CStr(), expected.CStr()) << "mode " << c.mode;
  }
}
