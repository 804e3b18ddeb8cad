// The repair shop over the player's pack: each row's price from the wear and the person's factor, lowered by
// trading; too little money repairs nothing; the row chosen after a repair; what is offered at each
// opening; the gold line; and the clicks and pages of its buttons.
#include "GameDialogs.h"
#include "dialogs/SDialogRepairShop.h"
#include "game/SStateGame.h"

#include <string>
#include <vector>

namespace {

constexpr char kCoin = 9;

// The person that opened the shop: it closes it on the code it is handed.
struct Owner : SDialog {
  u32 OnCommand(u16 code) override {
    handed = code;
    CloseChild();
    return 0;
  }
  u16 handed = 0;
};

struct RepairShopGame : DialogGame {
  RepairShopGame() {
    EXPECT_TRUE(Enter("base_dungeon2", 3, 3, 0));
    clearInventory();
    // Trading lowers the prices by a tenth or more.
    player().skills[15] = 70;
    player().skills[17] = 0;
    owner.Attach(&core());
    shop.Attach(&core());
  }
  void Open(i32 factor) {
    owner.OpenChild(&shop);
    shop.Open(factor);
  }
  // A worn item of the type, `missing` points below its maximum condition.
  SItem* worn(const char* name, u16 missing) { return give(name, 1, type(name)->maxCondition - missing); }
  std::string Price(u32 base) { return std::to_string(player().AdjustPrice(base, true)) + kCoin; }
  std::string GoldLine(const char* amount) {
    SString text;
    text.Format("Player gold:\r%s%c", amount, kCoin);
    SGameCore::ConvertNumberGlyphs(text);
    return text.CStr();
  }

  Owner owner;
  SDialogRepairShop shop;
};

TEST(RepairShopRules, EachRowIsPricedByItsWearAndThePersonsFactor) {
  RepairShopGame g;
  ASSERT_LT(g.player().AdjustPrice(100, true), 100u);
  g.worn("base_weap_shortswordcheap", 500);
  g.worn("base_armor_chain", 1000);
  g.worn("base_armor_leather", 1);
  const struct {
    i32 factor;
    u32 bases[3];
  } cases[] = {{10, {50, 100, 1}}, {25, {125, 250, 1}}, {150, {750, 1500, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.factor);
    g.Open(c.factor);
    ASSERT_EQ(g.shop.list.RowCount(), 3u);
    const char* names[] = {"Short sword", "Chain mail", "Leather jerkin"};
    for (u32 i = 0; i < 3; ++i) {
      EXPECT_EQ(g.shop.list.Row(i32(i))->text.CStr(), std::string(names[i]));
      EXPECT_EQ(g.shop.list.Row(i32(i))->rightText.CStr(), g.Price(c.bases[i])) << i;
    }
  }
}

// Below the price nothing happens: no repair, no payment, no sound, the row stays. At the price exactly the
// item is mended, the money is gone and the gold line says so.
TEST(RepairShopRules, TooLittleMoneyRepairsNothing) {
  RepairShopGame g;
  SItem* sword = g.worn("base_weap_shortswordcheap", 500);
  g.Open(10);
  const u32 price = g.player().AdjustPrice(50, true);
  g.player().money = price - 1;
  g.shop.SetGoldText();
  g.MarkSounds();
  g.shop.OnCommand(SDialogRepairShop::kRepair);
  EXPECT_EQ(sword->count, 500);
  EXPECT_EQ(g.player().money, price - 1);
  EXPECT_EQ(g.shop.list.RowCount(), 1u);
  EXPECT_TRUE(g.Sounds().empty());
  g.player().money = price;
  g.shop.OnCommand(SDialogRepairShop::kRepair);
  EXPECT_EQ(sword->count, 1000);
  EXPECT_EQ(g.player().money, 0u);
  EXPECT_EQ(g.shop.list.RowCount(), 0u);
  EXPECT_EQ(g.Sounds(), std::vector<std::string>{"bsnd_repairok"});
  EXPECT_EQ(g.shop.gold.text.CStr(), g.GoldLine("0"));
}

// The row repaired leaves the list and the same index stays selected: the next row, or the new last one.
TEST(RepairShopRules, RepairingARowSelectsTheRowThatTakesItsPlace) {
  const struct {
    i32 repaired, selected;
    const char* name;
  } cases[] = {{0, 0, "Chain mail"}, {1, 1, "Leather jerkin"}, {2, 1, "Chain mail"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.repaired);
    RepairShopGame g;
    SItem* items[] = {g.worn("base_weap_shortswordcheap", 10), g.worn("base_armor_chain", 10),
                      g.worn("base_armor_leather", 10)};
    g.player().money = 10000;
    g.Open(10);
    g.shop.list.Select(c.repaired);
    g.shop.OnCommand(SDialogRepairShop::kRepair);
    EXPECT_EQ(items[c.repaired]->count, items[c.repaired]->type->maxCondition);
    ASSERT_EQ(g.shop.list.RowCount(), 2u);
    EXPECT_EQ(g.shop.list.selected, c.selected);
    EXPECT_EQ(g.shop.list.Row(c.selected)->text.CStr(), std::string(c.name));
  }
}

// Only worn weapons and armour are offered, never missiles nor the other classes, and the list is made anew
// at each opening from the pack as it is then.
TEST(RepairShopRules, EachOpeningListsTheWornWeaponsAndArmourOfThePack) {
  RepairShopGame g;
  // A worn hammer, and the sword's type made each of the three missile subtypes for a moment.
  g.worn("base_repair_hammer", 10);
  SItemType* swordType = g.type("base_weap_shortswordcheap");
  const u8 subtype = swordType->subtype;
  g.worn("base_weap_shortswordcheap", 10);
  for (u8 missile : {8, 11, 13}) {
    swordType->subtype = missile;
    g.Open(10);
    EXPECT_EQ(g.shop.list.RowCount(), 0u) << int(missile);
    g.owner.CloseChild();
  }
  swordType->subtype = subtype;
  g.clearInventory();
  g.worn("base_armor_chain", 10);
  g.Open(10);
  EXPECT_EQ(DialogGame::Rows(g.shop.list), std::vector<std::string>{"Chain mail"});
  g.owner.CloseChild();
  SItem* sword = g.worn("base_weap_shortswordcheap", 10);
  g.Open(10);
  EXPECT_EQ(DialogGame::Rows(g.shop.list), (std::vector<std::string>{"Chain mail", "Short sword"}));
  g.owner.CloseChild();
  sword->type->Repair(*sword);
  g.Open(10);
  EXPECT_EQ(DialogGame::Rows(g.shop.list), std::vector<std::string>{"Chain mail"});
}

// Rows and pages click the first click, close the second and hands 26 to the owner; the pages move the
// first row and the selection together.
TEST(RepairShopRules, ButtonsClickAndPage) {
  RepairShopGame g;
  g.Open(10);
  const i32 page = g.shop.list.PageSize();
  ASSERT_GT(page, 0);
  for (i32 i = 0; i < page * 2 + 1; ++i) g.worn("base_weap_shortswordcheap", 10);
  g.Open(10);
  EXPECT_FALSE(g.shop.pageUp.IsEnabled());
  EXPECT_TRUE(g.shop.pageDown.IsEnabled());
  const struct {
    u16 code;
    i32 first;
  } steps[] = {{SDialogRepairShop::kListId, 0},
               {SDialogRepairShop::kPageDown, page},
               {SDialogRepairShop::kPageDown, page * 2},
               {SDialogRepairShop::kPageUp, page}};
  for (const auto& s : steps) {
    g.MarkSounds();
    g.shop.OnCommand(s.code);
    EXPECT_EQ(g.Sounds(), std::vector<std::string>{"#4031"}) << s.code;
    EXPECT_EQ(g.shop.list.firstRow, s.first) << s.code;
    if (s.code != SDialogRepairShop::kListId) {
      EXPECT_EQ(g.shop.list.selected, s.first) << s.code;
    }
  }
  EXPECT_TRUE(g.shop.pageUp.IsEnabled());
  EXPECT_TRUE(g.shop.pageDown.IsEnabled());
  g.MarkSounds();
  g.shop.OnCommand(SDialogRepairShop::kClose);
  EXPECT_EQ(g.Sounds(), std::vector<std::string>{"#4032"});
  EXPECT_EQ(g.owner.handed, SDialogRepairShop::kClose);
  EXPECT_EQ(g.owner.child, nullptr);
}

}  // namespace
