// The player struck, and the other records that move the view or the hands, as a player sees them: the
// view reels from a blow and comes back, the shield rises to meet a monster's blow and sinks half as
// fast, a paralysed swing nudges the view and ends with the fight going on, the drinking hand shows a
// frame each 80 ms with its sound once, a last thrown weapon is gone once it has landed, and a monster's
// missile loses its force outdoors in rain and dark.
#include "MonsterWindow.h"
#include "WalkGame.h"
#include "core/SGameCore.h"
#include "player/SPlayer.h"
#include "ui/UiRig.h"
#include "world/SItem.h"
#include "world/SItemTable.h"
#include "world/SSpell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct HitWindow : VirtualTime, MonsterWindow {
  HitWindow() { core.player.Attach(&core); }
  // One pass of the action list, 41 ms on.
  void Pass() {
    state.RunActions();
    clock.Advance(41);
  }
};

// A blow from the north pushes the view south by 4000, then 400 a step, and from the fourth step brings
// it back 400 a step, until the seventh step centres it; damage without a blow leaves the view alone.
TEST(HitRules, TheViewReelsFromABlowAndComesBack) {
  HitWindow w;
  SStateGame& s = w.state;
  s.ShowPlayerHit(5, 0);
  std::vector<i32> seen;
  for (int i = 0; i < 10 && s.actions.Count(); ++i) {
    w.Pass();
    seen.push_back(s.offsetY);
    EXPECT_EQ(s.offsetX, 32768);
  }
  EXPECT_EQ(seen, (std::vector<i32>{36768, 37168, 37568, 37168, 36768, 36368, 32768}));
  EXPECT_EQ(s.actions.Count(), 0u);
  s.offsetY = 30000;
  s.ShowPlayerDamage(4);
  for (int i = 0; i < 10 && s.actions.Count(); ++i) w.Pass();
  EXPECT_EQ(s.offsetY, 30000);
}

// After the blow's delay (twice the distance) the shield rises a quarter of its way to the centre each
// phase from 6 to 9, sinks half a step each phase from 19 to 25, and goes back to rest at 26.
TEST(HitRules, TheShieldRisesToMeetAMonstersBlowAndSinksHalfAsFast) {
  HitWindow w;
  SStateGame& s = w.state;
  SMapMonster* m = w.Place(w.Template(), 17, 16);
  ASSERT_NE(m, nullptr);
  s.SetHandView(false, false);
  const u16 rest = s.handInputX[1];
  s.handInputX[1] = 20;
  s.StartMonsterAttack(*m, 0, 3);
  std::vector<u16> x;
  for (int pass = 0; pass < 40 && s.actions.Count(); ++pass) {
    w.Pass();
    x.push_back(s.handInputX[1]);
  }
  ASSERT_EQ(x.size(), 33u) << "6 of delay, 27 of phases";
  EXPECT_EQ(x[11], 20) << "still before phase 6";
  EXPECT_EQ(x[12], 40);
  EXPECT_EQ(x[15], 100);
  EXPECT_EQ(x[24], 100);
  EXPECT_EQ(x[25], 90);
  EXPECT_EQ(x[31], 30);
  EXPECT_EQ(x[32], rest) << "back at rest";
}

// A paralysed swing nudges the view ahead by 0, 2000, 4000, 4000 and 2000, then centres it and asks for
// the monsters' turn.
TEST(HitRules, AParalysedSwingNudgesTheViewAndTheFightGoesOn) {
  HitWindow w;
  SStateGame& s = w.state;
  w.Place(w.Template(), 18, 17);
  w.Number();
  s.facing = 0;
  w.core.player.TryParalyze(5);
  ASSERT_TRUE(w.core.player.IsParalyzed());
  s.Attack();
  ASSERT_EQ(s.actions.Count(), 1u);
  std::vector<i32> seen;
  for (int i = 0; i < 10 && s.actions.Count(); ++i) {
    w.Pass();
    seen.push_back(s.offsetY);
  }
  EXPECT_EQ(seen, (std::vector<i32>{32768, 30768, 28768, 28768, 30768, 32768}));
  EXPECT_EQ(s.fightFlag, 1u) << "a turn is asked for";
}

// A monster's missile of 100 outdoors loses rain intensity / 20 percent, and 50 more at night (hours
// outside 6 to 21); in a map below ground or indoors it keeps its force.
TEST(HitRules, AMonstersMissileLosesItsForceOutdoorsInRainAndDark) {
  const struct {
    bool outdoor;
    u32 minutes;
    i32 rain, lost;
  } cases[] = {
      {true, 12 * 60, 0, 100},  {true, 12 * 60, 19, 100},     {true, 12 * 60, 20, 99}, {true, 12 * 60, 400, 80},
      {true, 12 * 60, 999, 51}, {true, 23 * 60, 0, 50},       {true, 23 * 60, 999, 1}, {true, 5 * 60 + 59, 0, 50},
      {true, 6 * 60, 0, 100},   {true, 21 * 60 + 59, 0, 100}, {true, 22 * 60, 40, 48}, {false, 23 * 60, 999, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.outdoor ? "outdoors" : "indoors") << " at minute " << c.minutes << ", rain "
                                    << c.rain);
    HitWindow w;
    w.core.stateGame = &w.state;
    if (c.outdoor) w.Joined();
    SMonster& t = w.Template();
    t.minDamage = t.maxDamage = 100;
    SMapMonster* m = w.Place(t, 17, 16);
    ASSERT_NE(m, nullptr);
    w.state.window.minutes = c.minutes;
    w.state.rainIntensity = c.rain;
    SPlayer& p = w.core.player;
    p.attributes[2] = 0;  // no armour class
    p.attributes[3] = 100;
    p.hp = 400;
    p.TakeMonsterHit(w.area, m, nullptr, 2, true);
    EXPECT_EQ(400 - p.hp, c.lost);
  }
}

struct HitGame : WalkGame {
  HitGame() { EXPECT_TRUE(Enter("base_out0101", 17, 17, 0)); }
  void Pass() {
    state().RunActions();
    Clock().Advance(41);
  }
  int Plays(const char* name) {
    const std::vector<std::string> all = Sounds();
    return int(std::count(all.begin(), all.end(), name));
  }
};

// The shield that meets the blow rings: the sound of the picture of the blow on its way from that side.
TEST(HitRules, TheShieldThatMeetsTheBlowRings) {
  HitGame w;
  SStateGame& s = w.state();
  SPlayer& p = w.core().player;
  SItem* shield = p.AddItems(w.core().world.items.FindType("base_armor_shield"), 1);
  p.EquipItem(shield, true);
  s.SetHandView(false, false);
  SMapMonster m;
  m.id = 9;
  s.StartMonsterAttack(m, 2, 0);
  ASSERT_EQ(s.actions.Count(), 1u);
  const SFpsItem* picture = s.actions[0]->firstPicture;
  ASSERT_TRUE(picture && picture->sound && *picture->sound);
  w.MarkSounds();
  s.ShowPlayerHit(5, 2);
  EXPECT_EQ(w.Plays(picture->sound), 1);
}

// The drinking hand: the potion's sound once, a frame every 80 ms, then the hands as they were; a potion
// without a picture only sounds.
TEST(HitRules, TheDrinkingHandShowsItsFramesEveryEightiethOfASecond) {
  HitGame w;
  SStateGame& s = w.state();
  SSpellEffect* picture = nullptr;
  for (SSpellEffect* e : w.core().world.rules.spellEffects.records)
    if (!picture && e && e->frames.Count() >= 2) picture = e;
  ASSERT_NE(picture, nullptr);
  w.MarkSounds();
  s.ShowDrinkPotion(nullptr, 0, "bsnd_drink");
  EXPECT_EQ(w.Plays("bsnd_drink"), 1);
  EXPECT_EQ(s.actions.Count(), 0u);

  w.MarkSounds();
  s.ShowDrinkPotion(picture, 0, "bsnd_drink");
  ASSERT_EQ(s.actions.Count(), 1u);
  s.RunActions();
  EXPECT_EQ(s.view.handRightImage, picture->frames[0]);
  WalkGame::Clock().Advance(80);
  s.RunActions();
  EXPECT_EQ(s.view.handRightImage, picture->frames[0]) << "not yet";
  WalkGame::Clock().Advance(1);
  s.RunActions();
  EXPECT_EQ(s.view.handRightImage, picture->frames[1]);
  for (int i = 0; i < 40 && s.actions.Count(); ++i) {
    WalkGame::Clock().Advance(81);
    s.RunActions();
  }
  EXPECT_EQ(s.actions.Count(), 0u);
  EXPECT_EQ(w.Plays("bsnd_drink"), 1);
}

TEST(HitRules, TheLastThrownDaggerIsGoneOnceItHasLanded) {
  HitGame w;
  SStateGame& s = w.state();
  SPlayer& p = w.core().player;
  SItem* daggers = p.AddItems(w.core().world.items.FindType("base_weap_daggers"), 1);
  ASSERT_NE(daggers, nullptr);
  p.EquipItem(daggers, false);
  daggers->count = 1;
  s.SetHandView(false, false);
  s.Attack();
  for (int i = 0; i < 200 && s.actions.Count(); ++i) w.Pass();
  EXPECT_EQ(s.actions.Count(), 0u);
  EXPECT_LT(p.inventory.items.IndexOf(daggers), 0);
}

}  // namespace
