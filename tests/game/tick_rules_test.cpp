// What the game's frame decides as a player meets it: the far thunder after its flash is heard only when
// it is audible and ends the flash's sky, the ambient voices sound by their distance, and what is under
// way waits while a box is open.
#include "ArrangedRolls.h"
#include "WalkGame.h"
#include "core/ui/SDialogMessage.h"
#include "foundation/TimeUtil.h"
#include "game/SMonster.h"
#include "game/SSceneTables.h"
#include "world/SMapObjectType.h"

#include <gtest/gtest.h>

#include <vector>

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
  // Not in the second of the flash itself: only once that second has passed.
  const u32 second = u32(GetLocalTimeSeconds());
  while (u32(GetLocalTimeSeconds()) == second) WalkGame::Clock().Advance(1);  // at a second's very start
  s.thunderPending = 1;
  s.thunderTime = u32(GetLocalTimeSeconds());
  w.game.frame();
  EXPECT_EQ(s.thunderPending, 1u) << "the flash's own second";
  WalkGame::Clock().Advance(1000);
  w.game.frame();
  EXPECT_EQ(s.thunderPending, 0u) << "the second after";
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

// With both a voice and a marker about, a roll above 50 gives the voice, 50 and below the marker's sound.
TEST(TickRules, TheVoiceOnARollAboveFiftyTheMarkerBelow) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_out0101", 17, 17, 0));
  SStateGame& s = w.state();
  SMonster* rat = w.core().world.monsters.FindMonster("base_rat");
  SMapObjectType* birds = w.core().world.mapObjectTypes.FindType("base_birds");
  ASSERT_TRUE(rat && birds && rat->baseType && rat->baseType->sound4 && birds->texts[1]);
  for (i32 roll : {50, 51}) {
    SCOPED_TRACE(roll);
    s.soundPick = rat;
    s.ambientMarker = birds;
    s.lastAmbientSecond = 0;
    ArrangeRolls(*w.core().random, {roll});
    w.MarkSounds();
    s.PlayAmbientTick();
    EXPECT_EQ(w.Sounds(), std::vector<std::string>{roll > 50 ? rat->baseType->sound4 : birds->texts[1]});
  }
}

// While the player decides on a theft (the stealing prompt's sub-mode) the street stands still: nobody
// walks on or changes frame; after it, people walk again.
TEST(TickRules, WhileAThiefDecidesTheStreetStandsStill) {
  WalkGame w;
  w.withMonsters = true;
  ASSERT_TRUE(w.Enter("base_out0101", 17, 17, 0));
  SStateGame& s = w.state();
  ASSERT_FALSE(s.activeMonsters.IsEmpty()) << "people about the square";
  auto street = [&] {
    std::vector<u16> words;
    for (const SActiveMonster* r : s.activeMonsters)
      if (const u16* d = s.scene.Monster(r->monster->displayIndex)) words.insert(words.end(), d, d + 7);
    return words;
  };
  s.subMode = SStateGame::kStealing;
  w.game.frame();
  const std::vector<u16> held = street();
  w.game.frame(60);
  EXPECT_EQ(street(), held);
  s.subMode = SStateGame::kWalking;
  w.game.frame(60);
  EXPECT_NE(street(), held) << "the street moves again";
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
