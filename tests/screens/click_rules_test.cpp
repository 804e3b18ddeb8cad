// Which of the two click sounds each screen plays, through the real program: the first for a selection,
// a menu choice or a step, the second for a confirmation, a close or a way out; and the door that closes
// behind a player who came in through a city door instead of the click.
#include "SaveScreens.h"
#include "ServicesScreen.h"
#include "app/DuskmireApp.h"
#include "core/SGameCore.h"
#include "game/SStateGame.h"
#include "screens/SStateAddWorlds.h"
#include "screens/SStateLoadSave.h"
#include "screens/SStateSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr char kFirstClick[] = "#4031", kSecondClick[] = "#4032";

// The names of the one-shot sounds played since `from` (clicks by their records, others by name).
std::vector<std::string> SoundsSince(const GameHarness& game, size_t from) {
  std::vector<std::string> out;
  const std::vector<GameHarness::Sound>& all = game.sounds();
  for (size_t i = from; i < all.size(); ++i)
    if (all[i].what == "sound") out.push_back(all[i].name);
  return out;
}

std::string FirstSoundSince(const GameHarness& game, size_t from) {
  const std::vector<std::string> played = SoundsSince(game, from);
  return played.empty() ? "<none>" : played.front();
}

}  // namespace

// Each service of the interior's menu is a choice: the first click, before the service opens its dialog,
// its question or its screen. "Leave" without a city door is a way out: the second click.
TEST(ClickRules, TheInteriorsMenuChoosesWithTheFirstClickAndLeavesWithTheSecond) {
  struct Case {
    const char* person;
    u8 services;
    u16 code;
  } const cases[] = {
      {"base_merchant", 1, SStateDialogInterior::kBuySell}, {"base_merchant", 2, SStateDialogInterior::kTraining},
      {"base_merchant", 8, SStateDialogInterior::kRepair},  {"base_merchant", 4, SStateDialogInterior::kEnchant},
      {"base_innkeeper", 32, SStateDialogInterior::kSleep}, {"base_innkeeper", 64, SStateDialogInterior::kCards},
      {"base_merchant", 0, SStateDialogInterior::kTalk},
  };
  for (const Case& c : cases) {
    ServicesScreen s;
    ASSERT_TRUE(s.entered);
    s.Person(c.person)->params[3] = c.services;
    ASSERT_TRUE(s.Visit(c.person));
    const size_t before = s.game.sounds().size();
    s.Tap(c.code);
    EXPECT_EQ(FirstSoundSince(s.game, before), kFirstClick) << c.person << " " << c.code;
  }

  ServicesScreen s;
  ASSERT_TRUE(s.entered);
  ASSERT_TRUE(s.Visit("base_merchant"));
  ASSERT_EQ(s.interior().doorFlag, 0u);
  const size_t before = s.game.sounds().size();
  s.Tap(SStateDialogInterior::kLeave);
  ASSERT_TRUE(s.game.waitUntil(GameHarness::stateIs(kStateGame), 5));
  EXPECT_EQ(SoundsSince(s.game, before), std::vector<std::string>{kSecondClick});
}

// Through a city door: "Talk" leaves the door to the interior, so the conversation's "Back" clicks; the
// interior's "Leave" then closes the door.
TEST(ClickRules, ThroughACityDoorTheConversationClicksAndTheInteriorClosesTheDoor) {
  ServicesScreen s;
  ASSERT_TRUE(s.entered);
  s.Switch(s.state().TalkTo(s.Person("base_merchant"), 0, true));
  ASSERT_EQ(s.game.state(), kStateDialogInterior);
  ASSERT_EQ(s.interior().doorFlag, 1u);
  s.Tap(SStateDialogInterior::kTalk);
  ASSERT_TRUE(s.game.waitUntil(GameHarness::stateIs(kStateDialog), 5));
  s.game.frame(2);
  size_t before = s.game.sounds().size();
  s.Tap(SStateDialog::kExit);
  ASSERT_TRUE(s.game.waitUntil(GameHarness::stateIs(kStateDialogInterior), 5));
  EXPECT_EQ(SoundsSince(s.game, before), std::vector<std::string>{kSecondClick});
  before = s.game.sounds().size();
  s.Tap(SStateDialogInterior::kLeave);
  ASSERT_TRUE(s.game.waitUntil(GameHarness::stateIs(kStateGame), 5));
  EXPECT_EQ(SoundsSince(s.game, before), std::vector<std::string>{"bsnd_cdoorclose"});
}

// The load and save screen: a row is a selection (the first click), "Remove" and the close button confirm
// (the second).
TEST(ClickRules, TheSaveScreenSelectsWithTheFirstClickAndRemovesWithTheSecond) {
  GameHarness::Options options;
  options.copyData = true;
  options.newGame = true;
  GameHarness game(options);
  ASSERT_TRUE(game.boot()) << game.startError();
  ASSERT_TRUE(game.waitUntil(GameHarness::gameIdle(), 40));
  ASSERT_EQ(game.core().saveGame.Write(1), 1);
  ASSERT_TRUE(savescreens::OpenOverCurrent(game, kStateLoadSave, 1));

  size_t before = game.sounds().size();
  game.tap(SStateLoadSave::kLayout, SStateLoadSave::kRowFrameIds[0]);
  EXPECT_EQ(SoundsSince(game, before), std::vector<std::string>{kFirstClick});
  before = game.sounds().size();
  game.tap(SStateLoadSave::kLayout, SStateLoadSave::kRemoveId);
  EXPECT_EQ(SoundsSince(game, before), std::vector<std::string>{kSecondClick});
  ASSERT_TRUE(savescreens::TapBoxButton(game, "No"));
  before = game.sounds().size();
  game.tap(SStateLoadSave::kLayout, SStateLoadSave::kCloseId);
  EXPECT_EQ(SoundsSince(game, before), std::vector<std::string>{kSecondClick});
}

// The shop: selecting an item and turning a page are steps (the first click); switching the view, every
// refusal, the deal's question and leaving answer with the second.
TEST(ClickRules, TheShopStepsWithTheFirstClickAndAnswersWithTheSecond) {
  ServicesScreen s;
  ASSERT_TRUE(s.entered);
  ASSERT_TRUE(s.Visit("base_merchant"));
  SItemContainer& stock = s.Stock(7);
  // More stacks than a page holds (5 x 3 on this screen).
  const char* const wares[] = {"base_weap_axe", "base_weap_longsword", "base_weap_daggers", "base_armor_shield"};
  for (const char* name : wares)
    for (u32 i = 0; i < 5; ++i) {
      SItem* item = s.NewItem(name);
      ASSERT_NE(item, nullptr) << name;
      item->count = u16(i + 1);  // stacks of unlike counts stay apart
      stock.AddItem(item);
    }
  SPlayer& p = s.core().player;
  p.inventory.DeleteAllItems();
  for (SItem*& e : p.equipment) e = nullptr;
  SItem* sword = s.NewItem("base_weap_longsword");
  p.inventory.AddItem(sword);
  ASSERT_TRUE(s.OpenShop(7));
  SStateShop& shop = s.shop();
  SNpc* merchant = shop.person;
  ASSERT_GT(shop.grid.SlotCount(), u32(shop.grid.PageSize())) << "a second page to turn to";

  auto clickOf = [&](const std::function<void()>& act) {
    const size_t before = s.game.sounds().size();
    act();
    return FirstSoundSince(s.game, before);
  };
  EXPECT_EQ(clickOf([&] { s.Tap(SStateShop::kNextPage); }), kFirstClick) << "next page";
  EXPECT_EQ(clickOf([&] { s.Tap(SStateShop::kPrevPage); }), kFirstClick) << "previous page";
  EXPECT_EQ(clickOf([&] {
              shop.grid.Select(1);
              shop.OnCommand(SStateShop::kGridId);
            }),
            kFirstClick)
      << "a selection";
  p.money = 0;
  EXPECT_EQ(clickOf([&] { s.Tap(SStateShop::kBuy); }), kSecondClick) << "too little gold";
  EXPECT_EQ(clickOf([&] { s.Tap(SStateShop::kSell); }), kSecondClick) << "to the player's items";
  ASSERT_EQ(shop.viewMode, 0u);
  shop.grid.Select(0);
  ASSERT_EQ(shop.grid.selectedSlot->item, sword);

  const u8 flags = sword->type->flags;
  sword->type->flags = u8(flags | 4);
  shop.FillGrid(true);
  EXPECT_EQ(clickOf([&] { s.Tap(SStateShop::kSell); }), kSecondClick) << "an item that cannot be sold";
  sword->type->flags = flags;
  shop.FillGrid(true);
  const u16 categories = merchant->categories;
  merchant->categories = 16;  // books only
  EXPECT_EQ(clickOf([&] { s.Tap(SStateShop::kSell); }), kSecondClick) << "a class the merchant does not buy";
  merchant->categories = categories;
  const u32 most = merchant->value32;
  merchant->value32 = 0;
  EXPECT_EQ(clickOf([&] { s.Tap(SStateShop::kSell); }), kSecondClick) << "a merchant who buys nothing";
  merchant->value32 = 1;
  EXPECT_EQ(clickOf([&] { s.Tap(SStateShop::kSell); }), kSecondClick) << "the deal's question";
  ASSERT_EQ(shop.dealPending, 1u);
  merchant->value32 = most;
  EXPECT_EQ(clickOf([&] { s.Tap(SStateShop::kBuy); }), kSecondClick) << "back to the shop's items";
  ASSERT_EQ(shop.viewMode, 1u);
  EXPECT_EQ(clickOf([&] {
              s.Tap(SStateShop::kLeave);
              ASSERT_TRUE(s.game.waitUntil(GameHarness::stateIs(kStateDialogInterior), 5));
            }),
            kSecondClick)
      << "leaving";
}

// The conversation: "Continue" turns a page (the first click); "Goodbye" clicks the second, unless a
// message waits in the game's queue (a script's error here), which the game shows with its own sound.
TEST(ClickRules, TheConversationContinuesWithTheFirstClickAndLeavesQuietlyOverAWaitingMessage) {
  ConversationScreen c;
  ASSERT_TRUE(c.Call("base_talker"));
  c.Tap(SStateDialog::kTopic + 3);
  ASSERT_TRUE(c.HasControl(SStateDialog::kContinue));
  size_t before = c.game.sounds().size();
  c.Tap(SStateDialog::kContinue);
  EXPECT_EQ(SoundsSince(c.game, before), std::vector<std::string>{kFirstClick});
  for (int i = 0; i < 4 && c.HasControl(SStateDialog::kContinue); ++i) c.Tap(SStateDialog::kContinue);
  ASSERT_TRUE(c.HasControl(SStateDialog::kChoice + 1));
  c.Tap(SStateDialog::kChoice + 1);

  // The trick's script fails when the lamp post goes by another name: "Script error!" waits for the game.
  SMapArea* holder = nullptr;
  c.core().world.modules.current->FindObjectByName("base_obj_lamppost", holder)->name.Set("base_obj_lostpost");
  c.Tap(SStateDialog::kTopic + 4);
  ASSERT_TRUE(c.state().HasQueuedMessage());
  before = c.game.sounds().size();
  c.Tap(SStateDialog::kExit);
  ASSERT_TRUE(c.game.waitUntil(GameHarness::stateIs(kStateGame), 5));
  const std::vector<std::string> played = SoundsSince(c.game, before);
  EXPECT_EQ(std::count(played.begin(), played.end(), kSecondClick), 0) << "no click of its own";
}

// The settings: every change is a step (the first click, which sounds at the new level); closing the
// screen is a confirmation (the second). The orientation is changed on a screen that turns.
TEST(ClickRules, TheSettingsStepWithTheFirstClickAndCloseWithTheSecond) {
  using S = SStateSettings;
  {
    GameHarness::Options options = GameHarness::forMode(10);
    options.soundDevice = true;
    GameHarness game(options);
    ASSERT_TRUE(game.boot()) << game.startError();
    game.press(kActionUse);
    ASSERT_EQ(game.state(), kStateMain);
    game.core().settings.viewSize = 1;  // both view-size buttons work
    ASSERT_TRUE(savescreens::OpenOverCurrent(game, kStateSettings));
    struct Case {
      const char* what;
      u32 control;
    } const cases[] = {
        {"a sound box", S::SoundBoxId(4)},       {"a music box", S::MusicBoxId(6)},
        {"a smaller view", S::kViewUpId},        {"a larger view", S::kViewDownId},
        {"the next key", S::kKeyNextIds[2]},     {"the previous key", S::kKeyPreviousIds[2]},
        {"the default keys", S::kDefaultKeysId},
    };
    for (const Case& c : cases) {
      const size_t before = game.sounds().size();
      game.tapControl(c.control);
      EXPECT_EQ(SoundsSince(game, before), std::vector<std::string>{kFirstClick}) << c.what;
    }
    const size_t before = game.sounds().size();
    game.tapControl(S::kCloseId);
    EXPECT_EQ(game.state(), kStateMain);
    EXPECT_EQ(SoundsSince(game, before), std::vector<std::string>{kSecondClick}) << "closing";
  }
  GameHarness turning(GameHarness::forMode(7));
  ASSERT_TRUE(turning.boot()) << turning.startError();
  ASSERT_TRUE(savescreens::OpenOverCurrent(turning, kStateSettings));
  const size_t turned = turning.sounds().size();
  turning.tapControl(S::kOrientationIds[1]);
  ASSERT_EQ(turning.core().displayMode, 6);
  EXPECT_EQ(SoundsSince(turning, turned), std::vector<std::string>{kFirstClick}) << "an orientation";
}

// The additional worlds' close button plays the first click.
TEST(ClickRules, TheAdditionalWorldsCloseWithTheFirstClick) {
  GameHarness game;
  ASSERT_TRUE(game.boot()) << game.startError();
  game.press(kActionUse);
  ASSERT_TRUE(savescreens::OpenOverCurrent(game, kStateAddWorlds));
  const size_t before = game.sounds().size();
  game.tapControl(SStateAddWorlds::kCloseId);
  EXPECT_EQ(game.state(), kStateMain);
  EXPECT_EQ(SoundsSince(game, before), std::vector<std::string>{kFirstClick});
}
