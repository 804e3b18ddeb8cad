// The rules of the people's services that a player meets, through the real screens: the interior's room
// offer and card bet answered each way, the shop's refusals and deal, the conversation's services.
#include "ServicesScreen.h"
#include "core/ui/SDialogMessage.h"
#include "dialogs/SDialogCardBet.h"
#include "game/SStateGame.h"
#include "script/SGlobalVariables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Whether an open dialog shows the text, however it wrapped.
bool Shows(ServicesScreen& s, const std::string& text) {
  std::string ui, wanted;
  for (char c : s.game.describeUi())
    if (c != ' ' && c != '\r') ui += c;
  for (char c : text)
    if (c != ' ' && c != '\r') wanted += c;
  return ui.find(wanted) != std::string::npos;
}

}  // namespace

// "No" to the room offer closes it and costs nothing; the menu takes the next choice.
TEST(InteriorRules, NoToTheRoomOfferClosesItAndCostsNothing) {
  ServicesScreen s;
  ASSERT_TRUE(s.entered);
  SPlayer& p = s.core().player;
  p.money = 1000;
  ASSERT_TRUE(s.Visit("base_innkeeper"));
  const u32 minutes = s.state().window.minutes;
  s.Tap(SStateDialogInterior::kSleep);
  ASSERT_EQ(s.game.openChild(), &s.interior().box);
  s.game.tapLabel("No");
  s.game.frame();
  EXPECT_EQ(s.game.openChild(), nullptr);
  EXPECT_EQ(s.interior().marker, u32(SStateDialogInterior::kMenu));
  EXPECT_EQ(p.money, 1000u);
  EXPECT_EQ(s.state().window.minutes, minutes);
  s.Tap(SStateDialogInterior::kLeave);
  EXPECT_TRUE(s.game.waitUntil(GameHarness::stateIs(kStateGame), 5)) << "the menu answers again";
}

// The card bet: a purse holding exactly the bet plays; "Cancel" in the bet dialog plays nothing.
TEST(InteriorRules, ABetOfTheWholePurseIsPlayedAndACancelledBetIsNot) {
  ServicesScreen s;
  ASSERT_TRUE(s.entered);
  SPlayer& p = s.core().player;
  p.money = 1000;
  ASSERT_TRUE(s.Visit("base_innkeeper"));
  s.Tap(SStateDialogInterior::kCards);
  ASSERT_EQ(s.interior().marker, u32(SStateDialogInterior::kBet));
  s.Tap(SDialogCardBet::kCancel);
  EXPECT_EQ(s.game.state(), kStateDialogInterior);
  EXPECT_EQ(s.game.openChild(), nullptr);
  EXPECT_EQ(p.money, 1000u);

  s.Tap(SStateDialogInterior::kCards);
  const i32 bet = s.interior().cardBet.bet;
  ASSERT_GT(bet, 0);
  p.money = u32(bet);
  s.Tap(SDialogCardBet::kAccept);
  ASSERT_TRUE(s.game.waitUntil(GameHarness::stateIs(kStateCard), 5)) << "a bet of the whole purse";
  EXPECT_FALSE(Shows(s, "You don't have enough money."));
}

// ---- the shop

namespace {

struct ShopRules : testing::Test {
  ServicesScreen s;
  SItemContainer* stock = nullptr;

  void SetUp() override {
    ASSERT_TRUE(s.entered);
    ASSERT_TRUE(s.Visit("base_merchant"));
    stock = &s.Stock(7);
    SPlayer& p = s.core().player;
    p.inventory.DeleteAllItems();
    for (SItem*& e : p.equipment) e = nullptr;
  }
  SStateShop& shop() { return s.shop(); }
  const SItemSlot* Row(i32 i) { return shop().grid.Slot(i); }
  void Select(i32 i) {
    shop().grid.Select(i);
    shop().OnCommand(SStateShop::kGridId);
  }
  // To the player's items, the first of them selected.
  void PlayersView() {
    ASSERT_TRUE(s.OpenShop(7));
    s.Tap(SStateShop::kSell);
    ASSERT_EQ(shop().viewMode, 0u);
    Select(0);
  }
};

}  // namespace

// Selling: an item the merchant buys at exactly his most is paid at once, without a deal to agree; each
// sale practises Mercantile, whose counter stops at 255; an item the player wears leaves the body with the
// pack.
TEST_F(ShopRules, SalesAtTheMostPractiseMercantileAndUnequip) {
  SPlayer& p = s.core().player;
  SItem* sword = s.NewItem("base_weap_longsword");
  SItem* axe = s.NewItem("base_weap_axe");
  p.inventory.AddItem(sword);
  p.inventory.AddItem(axe);
  p.EquipItem(sword, false);
  ASSERT_TRUE(p.IsEquipped(sword));
  PlayersView();
  ASSERT_EQ(Row(0)->item, sword);
  SNpc* merchant = shop().person;
  merchant->value32 = Row(0)->price;
  p.money = 0;
  p.practice[15] = 254;
  s.Tap(SStateShop::kSell);
  EXPECT_EQ(shop().dealPending, 0u) << "a price of exactly the most asks nothing";
  EXPECT_EQ(p.money, merchant->value32);
  EXPECT_EQ(p.practice[15], 255);
  EXPECT_FALSE(p.IsEquipped(sword)) << "a sold sword is no longer in the hand";
  for (u32 slot = 1; slot <= kEquipmentSlots; ++slot) EXPECT_NE(p.Equipped(slot), sword) << slot;
  EXPECT_EQ(stock->FindItemOfType(sword->type), sword);

  Select(0);
  ASSERT_EQ(Row(0)->item, axe);
  merchant->value32 = Row(0)->price + 1;
  s.Tap(SStateShop::kSell);
  EXPECT_EQ(shop().dealPending, 0u);
  EXPECT_EQ(p.inventory.GetItemCount(), 0);
  EXPECT_EQ(p.practice[15], 255) << "the counter stops at 255";
}

// A trade's status holds three seconds of the game's clock, then the selected item is described again; the
// view's own status ("Shop items") two seconds.
TEST_F(ShopRules, AStatusHoldsItsTimeThenTheSelectedItemIsDescribedAgain) {
  SPlayer& p = s.core().player;
  stock->AddItem(s.NewItem("base_weap_axe"));
  stock->AddItem(s.NewItem("base_weap_axe"));
  stock->AddItem(s.NewItem("base_weap_axe"));
  ASSERT_TRUE(s.OpenShop(7));
  Select(0);
  const std::string title = shop().description.title.CStr();
  ASSERT_FALSE(title.empty());
  p.money = 100000;
  s.Tap(SStateShop::kBuy);
  ASSERT_EQ(s.Status().rfind("You have purchased ", 0), 0u) << s.Status();
  s.game.frame(60);  // 2.4 seconds at 40 ms a frame
  EXPECT_EQ(s.Status().rfind("You have purchased ", 0), 0u) << "still within its three seconds";
  EXPECT_TRUE(shop().description.title.IsEmpty());
  s.game.frame(20);
  EXPECT_EQ(shop().description.title.CStr(), title) << "the axe is described again";
  EXPECT_EQ(s.Status().find("You have purchased "), std::string::npos);

  s.Tap(SStateShop::kSell);
  s.Tap(SStateShop::kBuy);
  ASSERT_EQ(s.Status(), "Shop items");
  s.game.frame(40);  // 1.6 seconds
  EXPECT_EQ(s.Status(), "Shop items");
  s.game.frame(15);
  EXPECT_EQ(shop().description.title.CStr(), title);
}

// Every visit starts with the shop's items, whichever view the last one was left in.
TEST_F(ShopRules, EveryVisitStartsWithTheShopsItems) {
  s.core().player.inventory.AddItem(s.NewItem("base_weap_longsword"));
  stock->AddItem(s.NewItem("base_weap_axe"));
  ASSERT_TRUE(s.OpenShop(7));
  s.Tap(SStateShop::kSell);
  ASSERT_EQ(shop().viewMode, 0u);
  s.Tap(SStateShop::kLeave);
  ASSERT_TRUE(s.game.waitUntil(GameHarness::stateIs(kStateDialogInterior), 5));
  ASSERT_TRUE(s.OpenShop(7));
  EXPECT_EQ(shop().viewMode, 1u);
  ASSERT_EQ(shop().grid.SlotCount(), 1u);
  EXPECT_STREQ(Row(0)->type->name.Text(), "base_weap_axe");
}

// A worn item says how it is worn: a weapon is wielded, a ring is equipped.
TEST_F(ShopRules, AWornItemSaysWhetherItIsWieldedOrEquipped) {
  SPlayer& p = s.core().player;
  SItem* sword = s.NewItem("base_weap_longsword");
  SItem* ring = s.NewItem("base_acc_ring");
  ASSERT_NE(ring, nullptr);
  p.inventory.AddItem(sword);
  p.inventory.AddItem(ring);
  p.EquipItem(sword, false);
  p.EquipItem(ring, false);
  ASSERT_TRUE(p.IsEquipped(sword) && p.IsEquipped(ring));
  s.Person("base_merchant")->categories = 0xFFFF;
  PlayersView();
  ASSERT_EQ(shop().grid.SlotCount(), 2u);
  for (i32 row = 0; row < 2; ++row) {
    Select(row);
    const char* expected = Row(row)->item == sword ? "(wielded)" : "(equipped)";
    EXPECT_EQ(s.Status().rfind(expected, 0), 0u) << s.Status();
  }
}

// The price factor is the person's script global while it is above 0, else the person's own byte; a sale
// never lifts the purse past its cap.
TEST_F(ShopRules, ThePriceFactorAndThePursesCap) {
  SGlobalVariable* factor = s.core().world.globals.Find("base_merchantprice");
  ASSERT_NE(factor, nullptr);
  stock->AddItem(s.NewItem("base_weap_axe"));
  SPlayer& p = s.core().player;
  const SNpc* merchant = s.Person("base_merchant");
  for (i32 global : {0, 20}) {
    factor->value.SetInt(global);
    ASSERT_TRUE(s.OpenShop(7));
    ASSERT_EQ(shop().grid.SlotCount(), 1u);
    const u32 used = global > 0 ? u32(global) : u32(merchant->value);
    EXPECT_EQ(Row(0)->price, p.AdjustPrice(Row(0)->type->GetValue(s.core().world.rules, Row(0)->item) * used / 10, true))
        << "global " << global;
    s.Tap(SStateShop::kLeave);
    ASSERT_TRUE(s.game.waitUntil(GameHarness::stateIs(kStateDialogInterior), 5));
  }

  p.inventory.AddItem(s.NewItem("base_weap_longsword"));
  PlayersView();
  p.money = kMoneyCap - 1;
  s.Tap(SStateShop::kSell);
  if (shop().dealPending) s.Tap(SStateShop::kYes);
  EXPECT_EQ(p.inventory.GetItemCount(), 0);
  EXPECT_EQ(p.money, kMoneyCap);
}
