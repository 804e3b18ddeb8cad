// What the game does with what it queued, as a player meets it: a map transition the player agrees to goes
// before whatever else was waiting, or at once when it has no effect; a move to a cell ends a paralysis;
// the rest is taken only on a Yes; words added to the message box being built go to the last box queued,
// or to a box of their own after other events.
#include "WalkGame.h"
#include "player/SPlayer.h"
#include "world/SItemTable.h"

#include <gtest/gtest.h>

namespace {

TEST(EventQueueRules, AYesToAMapTransitionRunsItBeforeTheEventsAlreadyQueued) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 5, 6, 180));
  SStateGame& s = w.state();
  s.QueueMapTransition("base_pos_cellar", "Down?", 2, 0);
  s.QueueTurnTo(1);
  ASSERT_TRUE(w.Choose(SStateGame::kTransitionPrompt, "Yes"));
  w.game.frame();
  EXPECT_EQ(s.subMode, SStateGame::kTransition) << "the hole's dark frames come first";
  EXPECT_EQ(w.game.eventKinds(), std::vector<u32>{kEventTurnTo});
  EXPECT_EQ(s.facing, 180);
  ASSERT_TRUE(w.game.waitUntil(GameHarness::gameIdle(), 60));
  EXPECT_EQ(s.window.playerX, 2) << "at the cellar's position";
  EXPECT_EQ(s.facing, 90) << "then the turn that waited";
}

// A transition without an effect puts the player on the target as soon as the Yes is given.
TEST(EventQueueRules, AYesToATransitionWithoutAnEffectMovesAtOnce) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 5, 6, 180));
  SStateGame& s = w.state();
  s.QueueMapTransition("base_pos_cellar", "Down?", 0, 0);
  ASSERT_TRUE(w.Choose(SStateGame::kTransitionPrompt, "Yes"));
  EXPECT_EQ(s.subMode, SStateGame::kWalking);
  EXPECT_EQ(s.events.Count(), 0u);
  EXPECT_EQ(s.window.playerX, 2) << "at the cellar's position";
}

// A move to a cell (a script's) carries a paralysed player there and ends the paralysis.
TEST(EventQueueRules, AMoveToACellEndsAParalysis) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 8, 8, 0));
  SStateGame& s = w.state();
  SPlayer& player = w.core().player;
  player.AddEffect(kSourceCondition, nullptr, 0, 5, 28, 0, nullptr);
  ASSERT_TRUE(player.IsParalyzed());
  s.events.DeleteAll();
  s.QueueCellMove(7, 8);
  w.game.frame();
  EXPECT_EQ(s.window.playerX, 7);
  EXPECT_FALSE(player.IsParalyzed());
  ASSERT_EQ(s.events.Count(), 1u);
  EXPECT_STREQ(s.events[0]->textA.CStr(), "You're no longer paralyzed.");
}

// "Do you want to rest here?" answered No leaves the player awake and the clock where it was.
TEST(EventQueueRules, TheRestIsTakenOnlyOnAYes) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_out0101", 17, 17, 0));
  SStateGame& s = w.state();
  SPlayer& p = w.core().player;
  for (const char* food : {"base_food_bread", "base_food_water"}) p.AddItems(w.core().world.items.FindType(food), 1);
  const u32 minutes = s.window.minutes;
  s.OnCommand(SStateGame::kRestId);
  ASSERT_TRUE(w.Choose(SStateGame::kQuestion, "No"));
  EXPECT_EQ(s.subMode, SStateGame::kWalking);
  EXPECT_EQ(s.window.minutes, minutes);
  EXPECT_TRUE(p.HasFoodAndWater());
}

// A voyage takes an hour, and the view comes out of it under that hour's sky: from the dawn's at half past
// seven to the day's at half past eight, on a crossing that lands on the same map.
TEST(EventQueueRules, AVoyageEndsUnderTheSkyOfItsHour) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_out0101", 17, 17, 0, 7 * 60 + 30));
  SStateGame& s = w.state();
  const u16 dawn = s.view.fogColor;
  s.QueueTravel("base_pos_harbour", "The ferry crosses the bay.");
  ASSERT_TRUE(w.game.waitUntil(GameHarness::subModeIs(SStateGame::kShipTravel), 10));
  EXPECT_EQ(s.window.minutes, u32(8 * 60 + 30));
  const u16 fog = s.view.fogColor;
  EXPECT_NE(fog, dawn);
  s.UpdateSkyAndLight(false);
  EXPECT_EQ(s.view.fogColor, fog);
}

TEST(EventQueueRules, AddedWordsGoToTheLastBoxQueuedOnly) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 5, 6, 180));
  SStateGame& s = w.state();
  s.QueueMessage("The lever creaks.", 1, nullptr);
  s.QueueTurnTo(1);
  s.AppendToMessage("A gate opens.", 0);
  ASSERT_EQ(w.game.eventKinds(), (std::vector<u32>{kEventMessage, kEventTurnTo, kEventMessage}));
  EXPECT_STREQ(s.events[0]->textA.CStr(), "The lever creaks.");
  EXPECT_STREQ(s.events[2]->textA.CStr(), "A gate opens.");
  s.AppendToMessage("Something moves.", 0);
  EXPECT_STREQ(s.events[2]->textA.CStr(), "A gate opens.\rSomething moves.");
  EXPECT_EQ(s.events.Count(), 3u);
}

}  // namespace

namespace {

// The volume asked for each time the named sound played since the mark.
std::vector<i32> Steps(WalkGame& w, size_t mark, const std::string& name) {
  std::vector<i32> out;
  const auto& all = w.game.sounds();
  for (size_t i = mark; i < all.size(); ++i)
    if (all[i].what == "sound" && all[i].name == name) out.push_back(all[i].step);
  return out;
}

// A teleport's own sound is heard once at full volume however many frames its effect takes; a message box
// sounds its click, or the sound it was queued with, at full volume as it opens.
TEST(EventQueueRules, TheTeleportAndTheBoxSoundAtFullVolumeOnce) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 10, 10, 0));
  SStateGame& s = w.state();
  size_t mark = w.game.sounds().size();
  s.QueueTransition("base_pos_cellar", 1);
  ASSERT_TRUE(w.game.waitUntil(GameHarness::gameIdle(), 40));
  EXPECT_EQ(Steps(w, mark, "bsnd_spellteleport"), std::vector<i32>{10});
  for (const char* sound : {static_cast<const char*>(nullptr), "bsnd_bookopen"}) {
    mark = w.game.sounds().size();
    s.QueueMessage("The lever creaks.", 1, sound);
    ASSERT_TRUE(w.game.waitUntil(GameHarness::subModeIs(SStateGame::kMessageBox), 5));
    EXPECT_EQ(Steps(w, mark, sound ? sound : "bsnd_click"), std::vector<i32>{10});
    ASSERT_TRUE(w.Choose(SStateGame::kMessageBox, "Ok"));
    ASSERT_TRUE(w.game.waitUntil(GameHarness::gameIdle(), 10));
  }
}

}  // namespace
