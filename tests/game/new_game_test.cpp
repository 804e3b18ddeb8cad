// A new game started after a game that changed everything the player and the game carry: nothing of the
// last game is left in the new one but what the new character is given.
#include "WalkGame.h"
#include "player/SPlayer.h"
#include "script/SGlobalVariables.h"
#include "world/SSpell.h"

#include <gtest/gtest.h>

namespace {

// Enters the dungeon, drives the player's and the game's fields far from a new character's values,
// calls StartNewGame, then checks that each field is back at its starting value.
TEST(NewGame, KeepsNothingOfTheGameBefore) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 5, 6, 180));
  SGameCore& c = w.core();
  SPlayer& p = c.player;
  SStateGame& s = w.state();
  SWorldRules& rules = c.world.rules;
  // These three asserts guard the `[0]` reads below, which need at least one quest, one disease
  // and one global.
  ASSERT_GT(rules.quests.records.Count(), 0);
  ASSERT_GT(rules.diseases.records.Count(), 0);
  ASSERT_GT(c.world.globals.variables.Count(), 0);
  // The names are held in std::string, so the checks after the new game compare against text taken
  // before anything changed.
  const std::string quest = rules.quests.records[0]->name.Text();
  const std::string disease = rules.diseases.records[0]->name.Text();
  SGlobalVariable* global = c.world.globals.variables[0];
  const std::string globalName = global->name.Text();
  // Taken before the global's value is overwritten further down; the final check expects the new
  // game to bring this value back.
  const std::string globalValue = global->value.Text();
  // A spell the default character's kit does not teach.
  SSpell* spell = rules.spells.FindByName("base_spellfeather");
  ASSERT_NE(spell, nullptr);

  p.crime = 40;
  p.fame = -200;
  p.level = 9;
  p.xp = 30000;
  p.peakXp = 40000;
  p.restorableXp = 500;
  p.nextLevelXp = 40000;
  p.permanentPotionTaken = 1;
  p.attributePoints = 5;
  p.skillPoints = 10;
  // The allowance and practice arrays are indexed from 1 here, so index 0 is never set.
  for (u32 a = 1; a <= 5; ++a) p.attributeAllowance[a] = 4;
  for (u32 k = 1; k <= kPlayerSkills; ++k) p.skillAllowance[k] = 4, p.practice[k] = 30;
  p.AddQuest(quest.c_str());
  p.Infect(disease.c_str());
  p.AddReadItemName("base_book_old");
  // Called before slot 0 is set, so that a slot exists for SetMarkedPosition to fill.
  p.GrowMarkedPositions();
  p.SetMarkedPosition(0, c.CurrentWorld(), s.window.CurrentArea(), 5, 6, 2);
  // Effect 5 from a spell source is the one that FindEffect must no longer find after the new
  // game.
  p.AddEffect(kSourceSpell, nullptr, 5, 10, 10, 0, nullptr);
  // This condition-source effect is the one GetPoisonStrength must report as 0 afterwards.
  p.AddEffect(kSourceCondition, nullptr, 3, 0, 26, 0, nullptr);
  p.AddKnownSpell(spell);
  s.imprisoned = 1;
  s.sentenceBegan = 300;
  s.prisonMap.Assign("base_prison");
  global->value.SetText("changed by the last game");

  // StartNewGame with a null argument must report 1 here.
  ASSERT_EQ(c.saveGame.StartNewGame(nullptr), 1);
  EXPECT_EQ(p.crime, 0u);
  EXPECT_EQ(p.fame, 0);
  EXPECT_EQ(p.level, 1);
  EXPECT_EQ(p.xp, 0u);
  EXPECT_EQ(p.peakXp, 0u);
  EXPECT_EQ(p.restorableXp, 0u);
  // A new character's next level needs 400 xp, so this field resets to 400 rather than 0.
  EXPECT_EQ(p.nextLevelXp, 400u);
  EXPECT_EQ(p.permanentPotionTaken, 0);
  EXPECT_EQ(p.attributePoints, 0);
  EXPECT_EQ(p.skillPoints, 0);
  for (u32 a = 1; a <= 5; ++a) EXPECT_EQ(p.attributeAllowance[a], 0) << a;
  for (u32 k = 1; k <= kPlayerSkills; ++k) {
    EXPECT_EQ(p.skillAllowance[k], 0) << k;
    EXPECT_EQ(p.practice[k], 0) << k;
  }
  EXPECT_FALSE(p.HasQuest(quest.c_str()));
  EXPECT_FALSE(p.HasDisease(nullptr));
  EXPECT_FALSE(p.HasReadItem("base_book_old"));
  EXPECT_FALSE(p.HasMarkedPosition());
  EXPECT_EQ(p.GetPoisonStrength(), 0);
  EXPECT_EQ(p.FindEffect(5, nullptr, 0, nullptr), nullptr);  // the spell's fortified mana
  EXPECT_FALSE(p.KnowsSpell("base_spellfeather"));
  EXPECT_EQ(s.imprisoned, 0u);
  EXPECT_EQ(s.sentenceBegan, 0u);
  // ASSERT stops the test on a null result, so the dereference on the next line never runs on
  // null.
  ASSERT_NE(c.world.globals.Find(globalName.c_str()), nullptr);
  EXPECT_STREQ(c.world.globals.Find(globalName.c_str())->value.Text(), globalValue.c_str());
}

}  // namespace
