// The items page around what is worn and what can be used: an unusable type is refused by its verb
// ("equip" for armour and accessories, "wield" for weapons and shields, "select" for ammunition); a tap on
// the doll shows the worn item under its category; the use button's picture says what use does, and the
// use key uses as it does; the description's body shows without the description view only on the screens
// with room for it, and its title's colour marks magical and special items.
#include "InventoryGame.h"
#include "screens/inventory/SInventoryPictures.h"
#include "world/SEffect.h"
#include "world/SItemTable.h"

#include <gtest/gtest.h>

TEST(InventoryWornAndUsed, AnUnusableTypeIsRefusedWithItsVerb) {
  InventoryGame g;
  ASSERT_TRUE(g.Open());
  const struct {
    const char* type;
    const char* verb;
  } cases[] = {{"base_weap_shortswordcheap", "wield"}, {"base_armor_shield", "wield"}, {"base_armor_helm", "equip"},
               {"base_acc_ring", "equip"},             {"base_weap_quiver", "select"}};
  for (const auto& c : cases) {
    SItemType* type = g.Type(c.type);
    ASSERT_NE(type, nullptr);
    const u8 saved = type->flags;
    type->flags = u8(saved | 0x10);
    ASSERT_TRUE(g.SelectAlone(c.type));
    g.Confirm();
    EXPECT_EQ(g.Title(), std::string("You cannot ") + c.verb + " this item.") << c.type;
    for (u32 slot = 1; slot <= 13; ++slot) EXPECT_EQ(g.player().Equipped(slot), nullptr) << c.type << " " << slot;
    type->flags = saved;
  }
}

TEST(InventoryWornAndUsed, TheDollShowsTheWornItemUnderItsCategory) {
  InventoryGame g;
  ASSERT_TRUE(g.Open());
  SPlayer& p = g.player();
  SItem* sword = g.Make("base_weap_shortswordcheap");
  SItem* helm = g.Make("base_armor_helm");
  SItem* ring = g.Make("base_acc_ring");
  g.Make("base_food_bread");
  p.EquipItem(sword, false);
  p.EquipItem(helm, false);
  p.EquipItem(ring, false);
  g.Refresh();
  const struct {
    u32 slot;
    const SItem* item;
    u32 category;
  } cases[] = {{5, sword, 1}, {1, helm, 2}, {8, ring, 3}};
  for (const auto& c : cases) {
    ASSERT_EQ(p.Equipped(c.slot), c.item);
    g.inv().equipment.selected = i32(c.slot);
    g.inv().OnCommand(SStateInventory::kEquipId);
    EXPECT_EQ(g.inv().category, c.category) << c.slot;
    ASSERT_NE(g.inv().grid.selectedSlot, nullptr) << c.slot;
    EXPECT_EQ(g.inv().grid.selectedSlot->item, c.item) << c.slot;
  }
}

TEST(InventoryWornAndUsed, TheUseButtonsPictureSaysWhatUseDoes) {
  InventoryGame g;
  ASSERT_TRUE(g.Open());
  const struct {
    const char* type;
    u32 picture;  // kNone: no use button
  } cases[] = {{"base_book_swords", InventoryPicture::kUse},
               {"base_spellbook_cure", InventoryPicture::kUse},
               {"base_book_letter", InventoryPicture::kUseLetter},
               {"base_alch_mortar", InventoryPicture::kUseAlchemy},
               {"base_repair_hammer", InventoryPicture::kUseRepair},
               {"base_food_bread", InventoryPicture::kNone}};
  for (const auto& c : cases) g.Make(c.type);
  g.Refresh();
  for (const auto& c : cases) {
    ASSERT_TRUE(g.Select(c.type));
    EXPECT_EQ(g.inv().useButton.IsShown(), c.picture != InventoryPicture::kNone) << c.type;
    if (c.picture != InventoryPicture::kNone) {
      EXPECT_EQ(g.inv().useButton.pictures, InventoryPicture::Set(&g.core(), c.picture)) << c.type;
    }
  }
  // The use key on such a cell uses it as the button does.
  ASSERT_TRUE(g.Select("base_book_letter"));
  g.Confirm();
  EXPECT_EQ(g.inv().page, SStateInventory::kReadingPage);
  EXPECT_EQ(g.game.openChild(), &g.inv().reading);
}

// The description view shows the body everywhere and takes the doll's place, except on 480x480.
TEST(InventoryWornAndUsed, TheBodyShowsWithoutTheViewOnlyWhereThereIsRoom) {
  const struct {
    i32 mode;
    bool body;
    bool dollWithTheView;  // the doll stays beside the description view
  } cases[] = {{9, true, false}, {14, true, false}, {16, true, true}, {10, false, false}, {7, false, false}};
  for (const auto& c : cases) {
    InventoryGame g(GameHarness::forMode(c.mode));
    ASSERT_TRUE(g.Open()) << c.mode;
    g.Make("base_food_bread");
    g.game.tapControl(SStateInventory::kHideDescriptionId);
    g.Refresh();
    ASSERT_TRUE(g.Select("base_food_bread"));
    EXPECT_EQ(g.Title(), "Bread") << c.mode;
    EXPECT_EQ(g.inv().description.lines.Count() != 0, c.body) << "mode " << c.mode;
    EXPECT_TRUE(g.inv().equipment.IsVisible()) << "mode " << c.mode;
    g.game.tapControl(SStateInventory::kShowDescriptionId);
    EXPECT_NE(g.inv().description.lines.Count(), 0u) << "mode " << c.mode;
    EXPECT_EQ(g.inv().equipment.IsVisible(), c.dollWithTheView) << "mode " << c.mode;
  }
}

// Equipping an item on the grid's second page keeps that page and the item selected.
TEST(InventoryWornAndUsed, EquippingKeepsTheGridsPageAndSelection) {
  InventoryGame g;
  ASSERT_TRUE(g.Open());
  const auto& types = g.core().world.items.types;
  for (u32 i = 0; i < types.Count(); ++i)
    if (const SItemType* type = types.At(i); type && std::string(type->name.Text()) != "base_acc_ring")
      g.Make(type->name.Text());
  SItem* ring = g.Make("base_acc_ring");
  g.Refresh();
  ASSERT_TRUE(g.Select("base_acc_ring"));
  SStateInventory& inv = g.inv();
  // The ring's cell on a later page, as the page buttons show it.
  while (inv.grid.selected >= inv.grid.firstVisible + inv.grid.PageSize()) inv.OnCommand(SStateInventory::kGridNextId);
  ASSERT_TRUE(g.Select("base_acc_ring"));
  const i32 first = inv.grid.firstVisible;
  ASSERT_GT(first, 0);
  g.Confirm();
  ASSERT_EQ(g.player().Equipped(8), ring);
  EXPECT_EQ(inv.grid.firstVisible, first);
  ASSERT_NE(inv.grid.selectedSlot, nullptr);
  EXPECT_EQ(inv.grid.selectedSlot->item, ring);
}

// The description's title is coloured for a magical item, and for a special one whatever it carries.
TEST(InventoryWornAndUsed, TheTitleColourMarksMagicalAndSpecialItems) {
  InventoryGame g;
  ASSERT_TRUE(g.Open());
  SItem* sword = g.Make("base_weap_shortswordcheap");
  ASSERT_NE(sword, nullptr);
  sword->enchantments = new SEffectList;
  g.Refresh();
  ASSERT_TRUE(g.Select("base_weap_shortswordcheap"));
  EXPECT_EQ(g.inv().description.useColourB, 1u);
  EXPECT_EQ(g.inv().description.useColourC, 0u);
  SItemType* type = sword->type;
  const u8 saved = type->flags;
  type->flags = u8(saved | 0x04);
  g.Refresh();
  ASSERT_TRUE(g.Select("base_weap_shortswordcheap"));
  EXPECT_EQ(g.inv().description.useColourB, 0u);
  EXPECT_EQ(g.inv().description.useColourC, 1u);
  type->flags = saved;
}

// In the bag's view the confirm key equips nothing: the item stays in the bag.
TEST(InventoryWornAndUsed, TheBagsViewEquipsNothing) {
  InventoryGame g;
  ASSERT_TRUE(g.Open());
  SItem* sword = g.Make("base_weap_shortswordcheap", g.inv().container);
  ASSERT_NE(sword, nullptr);
  g.game.tapControl(SStateInventory::kTakeId);
  ASSERT_EQ(g.inv().containerView, 1u);
  ASSERT_TRUE(g.Select("base_weap_shortswordcheap"));
  g.Confirm();
  EXPECT_EQ(g.player().Equipped(5), nullptr);
  EXPECT_EQ(g.inv().container->GetItemCount(), 1u);
}
