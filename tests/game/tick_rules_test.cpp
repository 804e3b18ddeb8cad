// What the game's frame decides as a player meets it: the far thunder after its flash is heard only when
// it is audible and ends the flash's sky, the ambient voices sound by their distance, and what is under
// way waits while a box is open.
#include "WalkGame.h"
#include "core/ui/SDialogMessage.h"
#include "foundation/TimeUtil.h"
#include "game/SMonster.h"
#include "world/SMapObjectType.h"

#include <gtest/gtest.h>

namespace {

TEST(TickRules, TheFarThunderIsHeardOnlyWhenAudible) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_out0101", 17, 17, 0));
  SStateGame& s = w.state();
  for (u32 audible : {1u, 0u}) {
    SCOPED_TRACE(audible);
    s.thunderPending = 1;
    s.thunderAudible = audible;
    s.thunderTime = u32(GetLocalTimeSeconds()) - 1;
    w.MarkSounds();
    w.game.frame();
    EXPECT_EQ(w.Played("bsnd_thunderfar"), audible != 0);
    EXPECT_EQ(s.thunderPending, 0u);
  }
  // The flash shows the thunder's sky; the far thunder after it gives the hour's sky back.
  const u16 hoursFog = s.view.fogColor;
  s.thunderPending = 1;
  s.thunderTime = u32(GetLocalTimeSeconds()) + 1;
  s.UpdateSkyAndLight(false);
  ASSERT_NE(s.view.fogColor, hoursFog);
  WalkGame::Clock().Advance(2000);
  w.game.frame();
  EXPECT_EQ(s.thunderPending, 0u);
  EXPECT_EQ(s.view.fogColor, hoursFog);
}

// A voice or a marker's sound is as loud as its cell is near: three cells away in x and two in y, step 5.
TEST(TickRules, AmbientVoicesSoundByTheirDistance) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_out0101", 17, 17, 0));
  SStateGame& s = w.state();
  SMonster* rat = w.core().world.monsters.FindMonster("base_rat");
  SMapObjectType* birds = w.core().world.mapObjectTypes.FindType("base_birds");
  ASSERT_TRUE(rat && birds);
  for (bool voice : {true, false}) {
    SCOPED_TRACE(voice);
    s.soundPick = voice ? rat : nullptr;
    s.ambientMarker = voice ? nullptr : birds;
    s.soundPickX = s.ambientX = 20;
    s.soundPickY = s.ambientY = 15;
    s.lastAmbientSecond = 0;
    w.MarkSounds();
    s.PlayAmbientTick();
    const auto& all = w.game.sounds();
    ASSERT_EQ(all.size(), w.soundMark + 1);
    EXPECT_EQ(all.back().step, 5);
  }
}

// A blow's mark on the view stays while a box is open over the game and runs out once it is closed.
TEST(TickRules, WhatIsUnderWayWaitsUnderABox) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 8, 8, 0));
  SStateGame& s = w.state();
  s.QueueMessage("A draught.", SDialogMessage::kOk, nullptr);
  ASSERT_TRUE(w.game.waitUntil(GameHarness::subModeIs(SStateGame::kMessageBox), 5));
  s.ShowPlayerDamage(3);
  ASSERT_EQ(s.actions.Count(), 1u);
  w.game.frame(60);
  EXPECT_EQ(s.actions.Count(), 1u);
  ASSERT_TRUE(w.Settle());
  EXPECT_EQ(s.actions.Count(), 0u);
}

}  // namespace
