// Which hand or finger an item goes to when the player equips it with something already worn: a short
// sword beside another weapon, in place of a bow; a ring beside another ring; the hand question when both
// are taken.
#include "InventoryGame.h"

#include <gtest/gtest.h>

namespace {

// Selects the cell holding this very item (a worn item has a cell of its own).
bool SelectItem(InventoryGame& g, const SItem* item) {
  for (u32 i = 0; i < g.inv().grid.SlotCount(); ++i)
    if (const SItemSlot* s = g.inv().grid.Slot(i32(i)); s && s->item == item) {
      g.inv().grid.Select(i32(i));
      g.inv().RefreshDescription();
      return true;
    }
  return false;
}

}  // namespace

TEST(InventoryHandRules, WhereTheNewItemGoes) {
  InventoryGame g;
  ASSERT_TRUE(g.Open());
  const struct {
    const char* worn[2];  // worn first: in the first slot's hand, then in the second's
    u32 slots[2];         // right/left hand (5, 6) or right/left ring (8, 9)
    const char* added;
    u32 expectedSlot;     // where the new item ends up; 0: the hand question opens
    bool firstKept;       // the first worn item is still worn
  } cases[] = {
      {{"base_weap_longbow", nullptr}, {5, 6}, "base_weap_shortswordcheap", 5, false},
      {{"base_weap_shortbow", nullptr}, {5, 6}, "base_weap_shortswordcheap", 5, false},
      {{"base_weap_shortswordcheap", nullptr}, {5, 6}, "base_weap_shortswordcheap", 6, true},
      {{"base_weap_shortswordcheap", "base_weap_shortswordcheap"}, {5, 6}, "base_weap_shortswordcheap", 0, true},
      {{nullptr, nullptr}, {8, 9}, "base_acc_ring", 8, true},
      {{"base_acc_ring", nullptr}, {8, 9}, "base_acc_ring", 9, true},
      {{"base_acc_ring", "base_acc_ring"}, {8, 9}, "base_acc_ring", 0, true},
  };
  for (const auto& c : cases) {
    SPlayer& p = g.player();
    p.inventory.DeleteAllItems();
    for (u32 slot = 1; slot <= 13; ++slot) ASSERT_EQ(p.Equipped(slot), nullptr);
    SItem* worn[2] = {};
    for (u32 i = 0; i < 2; ++i)
      if (c.worn[i]) {
        worn[i] = g.Make(c.worn[i]);
        p.EquipItem(worn[i], i == 1);
        ASSERT_EQ(p.Equipped(c.slots[i]), worn[i]) << c.added;
      }
    SItem* added = g.Make(c.added);
    g.Refresh();
    ASSERT_TRUE(SelectItem(g, added)) << c.added;
    g.Confirm();
    const std::string what = std::string(c.worn[0] ? c.worn[0] : "-") + " + " + c.added;
    if (c.expectedSlot == 0) {
      EXPECT_EQ(g.inv().page, SStateInventory::kHandPage) << what;
      EXPECT_EQ(g.game.openChild(), &g.inv().handBox) << what;
      g.inv().OnHandChosen(0);  // closed without a choice
      EXPECT_EQ(g.inv().page, SStateInventory::kItemsPage) << what;
    } else {
      EXPECT_EQ(p.Equipped(c.expectedSlot), added) << what;
    }
    if (worn[0]) {
      EXPECT_EQ(p.Equipped(c.slots[0]) == worn[0], c.firstKept) << what;
    }
    for (SItem* item : worn)
      if (item) p.UnequipItem(item);
    if (p.Equipped(c.slots[0])) p.UnequipItem(p.Equipped(c.slots[0]));
    if (p.Equipped(c.slots[1])) p.UnequipItem(p.Equipped(c.slots[1]));
  }
}
