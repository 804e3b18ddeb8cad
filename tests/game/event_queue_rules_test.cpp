// The order in which the game works through what it queued, as a player meets it: a map transition the
// player agrees to goes before whatever else was waiting; words added to the message box being built go
// to the last box queued, or to a box of their own after other events.
#include "WalkGame.h"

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
