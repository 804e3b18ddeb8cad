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
    EXPECT_EQ(Row(0)->price,
              p.AdjustPrice(Row(0)->type->GetValue(s.core().world.rules, Row(0)->item) * used / 10, true))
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

// ---- the conversation's services

// As in the interior: a bet of exactly the purse is played, a cancelled bet is not.
TEST(ConversationRules, ABetOfTheWholePurseIsPlayedAndACancelledBetIsNot) {
  ConversationScreen c;
  ASSERT_TRUE(c.Call("base_sleeper"));
  SPlayer& p = c.core().player;
  p.money = 1000;
  c.Tap(SStateDialog::kCards);
  ASSERT_EQ(c.game.openChild(), &c.talk().cardBet);
  c.Tap(SDialogCardBet::kCancel);
  EXPECT_EQ(c.game.state(), kStateDialog);
  EXPECT_EQ(c.game.openChild(), nullptr);
  EXPECT_EQ(p.money, 1000u);

  c.Tap(SStateDialog::kCards);
  const i32 bet = c.talk().cardBet.bet;
  ASSERT_GT(bet, 0);
  p.money = u32(bet);
  c.Tap(SDialogCardBet::kAccept);
  EXPECT_TRUE(c.game.waitUntil(GameHarness::stateIs(kStateCard), 5)) << "a bet of the whole purse";
}

// The conversation and the shop it opens stop the ambient sounds but leave the game's song playing (the
// interior, a building of its own, pauses it).
TEST(ConversationRules, TheConversationAndItsShopLeaveTheSongPlaying) {
  ConversationScreen c;
  ASSERT_FALSE(c.state().musicName.IsEmpty()) << "the street has its song";
  ASSERT_EQ(c.state().musicPaused, 0u);
  ASSERT_TRUE(c.Call("base_sleeper"));
  EXPECT_EQ(c.state().musicPaused, 0u) << "in the conversation";
  c.Tap(SStateDialog::kBuySell);
  ASSERT_TRUE(c.game.waitUntil(GameHarness::stateIs(kStateShop), 5));
  EXPECT_EQ(c.state().musicPaused, 0u) << "in the shop";
}

// The list's rows carry the prefix of their screen: "- " on the large ones, a hyphen and the small-space
// glyph (character 11) on the compact ones.
TEST(ConversationRules, TheChoiceListsRowsArePrefixedByTheScreen) {
  for (i32 mode : {7, 10}) {
    ConversationScreen c(mode);
    ASSERT_TRUE(c.Call("base_talker"));
    c.Tap(SStateDialog::kTopic + 2);
    ASSERT_EQ(c.talk().list.RowCount(), 2u);
    const std::string prefix = mode == 10 ? "- " : std::string{'-', char(11)};
    EXPECT_EQ(c.talk().list.Row(0)->text.CStr(), prefix + "Luck") << mode;
    EXPECT_EQ(c.talk().list.Row(1)->text.CStr(), prefix + "Health") << mode;
  }
}

// Choices that would take the page down to its last line but one wait behind "Continue"; one line fewer
// and they show at once. The riddle's three choices (the fourth needs fame) under texts of either length.
TEST(ConversationRules, ChoicesThatWouldFillThePageWaitBehindContinue) {
  ConversationScreen c;
  ASSERT_TRUE(c.Call("base_talker"));
  const SDialogTopic* topic = c.talk().Topic(1);
  ASSERT_NE(topic, nullptr);
  ASSERT_STREQ(topic->title, "A riddle");
  SDialogEntry* riddle = topic->entry;
  const i32 rows = c.talk().text.rowsPerPage;
  ASSERT_GT(rows, 6);
  static std::string texts[2];
  for (u32 k = 0; k < 2; ++k) {
    const i32 lines = rows - 1 - 3 - i32(k);
    texts[k].clear();
    for (i32 i = 0; i < lines; ++i) texts[k] += i ? "\rLine" : "Line";
    riddle->text = texts[k].c_str();
    c.Tap(SStateDialog::kTopic + 1);
    EXPECT_EQ(c.HasControl(SStateDialog::kContinue), k == 0) << lines << " lines on a page of " << rows;
    EXPECT_EQ(c.HasControl(SStateDialog::kChoice + 3), k == 1) << lines << " lines on a page of " << rows;
    if (c.HasControl(SStateDialog::kContinue)) c.Tap(SStateDialog::kContinue);
    ASSERT_TRUE(c.HasControl(SStateDialog::kChoice + 3));
    c.Tap(SStateDialog::kChoice + 3);
    ASSERT_EQ(c.Lines().back(), "- It is a man, of course.");
  }
}

// After "Continue" the same measure holds: when the choices alone would take the page down to its last line
// but one, "Continue" comes again; one line fewer and they show. A riddle longer than a page, its four
// choices (their conditions set aside) of several lines each.
TEST(ConversationRules, AfterContinueChoicesThatWouldFillThePageWaitAgain) {
  ConversationScreen c;
  ASSERT_TRUE(c.Call("base_talker"));
  ASSERT_NE(c.talk().Topic(1), nullptr);
  SDialogEntry* riddle = c.talk().Topic(1)->entry;
  ASSERT_NE(riddle, nullptr);
  SCondition* conditions[4] = {};
  for (u32 slot = 0; slot < 4; ++slot) {
    ASSERT_NE(riddle->choices[slot], nullptr) << slot;
    conditions[slot] = riddle->choices[slot]->condition;
    riddle->choices[slot]->condition = nullptr;
  }
  const i32 rows = c.talk().text.rowsPerPage;
  ASSERT_GT(rows, 6);
  static std::string text, answers[4];
  text.clear();
  for (i32 i = 0; i < rows + 2; ++i) text += i ? "\rLine" : "Line";
  riddle->text = text.c_str();
  for (u32 k = 0; k < 2; ++k) {
    const i32 lines = rows - 1 - i32(k);
    for (u32 slot = 0; slot < 4; ++slot) {
      const i32 n = slot < 3 ? lines / 4 : lines - 3 * (lines / 4);
      answers[slot].clear();
      for (i32 i = 0; i < n; ++i) answers[slot] += i ? "\rAnd" : "And";
      riddle->choices[slot]->answer = answers[slot].c_str();
    }
    c.Tap(SStateDialog::kTopic + 1);
    ASSERT_TRUE(c.HasControl(SStateDialog::kContinue)) << "the riddle's text is longer than a page";
    c.Tap(SStateDialog::kContinue);
    EXPECT_EQ(c.HasControl(SStateDialog::kContinue), k == 0) << lines << " lines of choices on a page of " << rows;
    EXPECT_EQ(c.HasControl(SStateDialog::kChoice + 0), k == 1) << lines << " lines of choices on a page of " << rows;
    // Back to the game (the exit button waits behind "Continue"), and a new conversation.
    c.game.setState(kStateReturn);
    ASSERT_EQ(c.game.state(), kStateGame);
    ASSERT_TRUE(c.Call("base_talker"));
  }
  for (u32 slot = 0; slot < 4; ++slot) riddle->choices[slot]->condition = conditions[slot];
}

// On the small square screen (display mode 8) an answer starts a clean text: the player's choice, then the
// reply, and nothing of what was said before.
TEST(ConversationRules, OnTheSmallSquareScreenAnAnswerStartsACleanText) {
  ConversationScreen c(8);
  ASSERT_TRUE(c.entered);
  ASSERT_TRUE(c.Call("base_talker"));
  c.Tap(SStateDialog::kTopic + 1);
  for (int i = 0; i < 4 && c.HasControl(SStateDialog::kContinue); ++i) c.Tap(SStateDialog::kContinue);
  ASSERT_TRUE(c.HasControl(SStateDialog::kChoice + 1)) << c.Buttons();
  c.Tap(SStateDialog::kChoice + 1);
  const std::vector<std::string> lines = c.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "[1] - A man");
  EXPECT_EQ(lines.back(), "- Right you are!");
}

// The person's willingness is figured afresh as the conversation starts: with fame of 50 every person is
// willing, whatever it was left at.
TEST(ConversationRules, WillingnessIsFiguredAsTheConversationStarts) {
  ConversationScreen c;
  SNpc* talker = c.core().world.rules.people.FindByName("base_talker");
  ASSERT_NE(talker, nullptr);
  for (i32 fame : {50, -10}) {
    c.core().player.fame = fame;
    talker->willing = fame < 0 ? 1 : 0;
    ASSERT_TRUE(c.Call("base_talker"));
    EXPECT_EQ(talker->willing, fame < 0 ? 0u : 1u) << "fame " << fame;
    c.Tap(SStateDialog::kExit);
    ASSERT_TRUE(c.game.waitUntil(GameHarness::stateIs(kStateGame), 5));
  }
}
