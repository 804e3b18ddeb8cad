// The clock's rules a player meets: the sky and light turn at the day's four turning hours and at no
// other, and the minutes that pass reach the monsters near the player, but not people nor monsters bound
// to a switched-off object, nor those farther than seven cells.
#include "ArrangedRolls.h"
#include "MonsterWindow.h"
#include "WalkGame.h"
#include "foundation/TimeUtil.h"
#include "game/SSceneTables.h"
#include "graphics/SDisplay.h"
#include "graphics/renderer/SRenderer.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(ClockRules, TheSkyAndTheLightTurnAtSixEightTwentyAndTwentyTwoOnly) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_out0101", 17, 17, 0));
  SStateGame& s = w.state();
  // A cell far from the player that only a rebuild of every cell writes again.
  u16* far = s.scene.Cell(0);
  const u16 built = far[RenderCell::kObject];
  ASSERT_NE(built, 0);
  for (u32 hour = 0; hour < 24; ++hour) {
    SCOPED_TRACE(hour);
    s.window.minutes = 2 * 1440 + hour * 60 - 1;
    s.skyImage = 0xBEEF;
    far[RenderCell::kObject] = 0;
    s.PassMinute();
    ASSERT_EQ(s.GetHour(), hour);
    const bool turns = hour == 6 || hour == 8 || hour == 20 || hour == 22;
    EXPECT_EQ(s.skyImage != 0xBEEF, turns) << "the sky chosen again";
    EXPECT_EQ(far[RenderCell::kObject] == built, turns) << "every cell rebuilt";
  }
  // Within the hour nothing turns.
  s.window.minutes = 8 * 60;
  s.skyImage = 0xBEEF;
  s.PassMinute();
  EXPECT_EQ(s.skyImage, 0xBEEF);
}

// A span passed at once (a script's "passtime") always turns the sky and rebuilds the cells, even within
// the day, and a span into the next day resets the day's marks.
TEST(ClockRules, ASpanPassedAtOnceAlwaysTurnsTheSkyAndANewDayResetsTheMarks) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_out0101", 17, 17, 0, 9 * 60));
  SStateGame& s = w.state();
  SMapObjectInst* table = s.window.CurrentArea()->FindObjectByName("base_obj_table");
  ASSERT_NE(table, nullptr);
  u16* far = s.scene.Cell(0);
  const u16 built = far[RenderCell::kObject];
  s.skyImage = 0xBEEF;
  far[RenderCell::kObject] = 0;
  table->state |= 0x80;
  s.PassTime(0, 1, 30);
  EXPECT_EQ(s.GetHour(), 10u);
  EXPECT_NE(s.skyImage, 0xBEEF);
  EXPECT_EQ(far[RenderCell::kObject], built);
  EXPECT_EQ(table->state & 0x80, 0x80) << "the same day";
  s.PassTime(1, 0, 0);
  EXPECT_EQ(table->state & 0x80, 0) << "a new day";
}

// Thunder on an outdoor map: rain of 500 or more, more than ten seconds after the last, a roll above 80;
// a second roll of 50 or less is the close thunder heard at once, above 50 a far one heard later.
TEST(ClockRules, ThunderInHeavyRainAfterTenSecondsOnARollAboveEighty) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_out0101", 17, 17, 0));
  SStateGame& s = w.state();
  SRandom& random = *s.window.Random();
  const struct {
    const char* what;
    i32 intensity;
    i32 secondsSince;
    i32 roll, second;
    bool thunder, close;
  } cases[] = {
      {"a roll of 80", 500, 11, 80, 10, false, false},
      {"a roll of 81, then 50", 500, 11, 81, 50, true, true},
      {"a roll of 81, then 51", 999, 11, 81, 51, true, false},
      {"rain of 499", 499, 11, 99, 10, false, false},
      {"ten seconds after the last", 500, 10, 99, 10, false, false},
      // The last thunder's second goes back with the clock: ten seconds from now again.
      {"the wall clock set back an hour", 500, -3600, 99, 10, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    s.rainIntensity = s.rainTarget = c.intensity;
    s.rainStep = 0;
    s.rainCountdown = 1000;
    s.thunderPending = 0;
    s.thunderAudible = 7;
    s.thunderTime = u32(i64(GetLocalTimeSeconds()) - c.secondsSince);
    ArrangeRolls(random, {c.roll, c.second});
    w.MarkSounds();
    s.UpdateWeather(false);
    EXPECT_EQ(s.thunderPending, c.thunder ? 1u : 0u);
    EXPECT_EQ(w.Played("bsnd_thunderclose"), c.close);
    if (c.thunder) {
      EXPECT_EQ(s.thunderAudible, c.close ? 0u : 1u);
    }
    if (c.thunder || c.secondsSince < 0) {
      EXPECT_EQ(s.thunderTime, u32(GetLocalTimeSeconds()));
    }
  }
}

// Each minute steps the rain on; hours passed bring new weather.
TEST(ClockRules, EachMinuteStepsTheRainAndHoursBringNewWeather) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_out0101", 17, 17, 0, 12 * 60));
  SStateGame& s = w.state();
  s.rainIntensity = s.rainTarget = 300;
  s.rainCountdown = 5;
  s.PassMinute();
  EXPECT_EQ(s.rainCountdown, 4);
  s.weather = 100;
  s.PassHours(1);
  EXPECT_EQ(s.rainIntensity, 999);
  EXPECT_GE(s.rainCountdown, 300);
  EXPECT_LT(s.rainCountdown, 600);
}

// Underground a thunder still pending from outdoors is over at the next minute: no thunder sky there.
TEST(ClockRules, UndergroundAPendingThunderIsOverAtTheNextMinute) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 5, 6, 180));
  SStateGame& s = w.state();
  s.thunderPending = 1;
  s.UpdateWeather(false);
  EXPECT_EQ(s.thunderPending, 0u);
}

// Forced weather shows at once; the rain falls pale by day and dark by night.
TEST(ClockRules, ForcedWeatherShowsAtOnceAndTheRainTakesTheColourOfTheHour) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_out0101", 17, 17, 0, 12 * 60));
  SStateGame& s = w.state();
  s.skyImage = 0xBEEF;
  s.SetWeather(nullptr, 100);
  EXPECT_NE(s.skyImage, 0xBEEF) << "the sky is chosen again";
  SRenderer* renderer = w.core().display->Renderer();
  ASSERT_NE(renderer, nullptr);
  for (const auto& [hour, colour] : {std::pair{12u, 42292}, std::pair{23u, 27469}}) {
    s.window.minutes = hour * 60;
    s.UpdateWeather(true);
    EXPECT_GT(renderer->rainWanted, 0) << hour;
    EXPECT_EQ(renderer->rainColour, colour) << hour;
  }
}

struct NearbyMonsters : MonsterWindow {
  // A monster of the template at (x, y) under an effect of 100 minutes.
  SMapMonster* Sleeper(SMonster& t, i32 x, i32 y) {
    SMapMonster* m = Place(t, x, y);
    if (m) area->AddMonsterEffect(m->id, 5, 100, 2, 1, nullptr);
    return m;
  }
  i32 Left(const SMapMonster* m) {
    const SMonsterEffect* e = area->FindMonsterEffect(m->id, 2, 1, nullptr);
    return e ? e->duration : -1;
  }
};

TEST(ClockRules, TimeReachesOnlyTheMonstersAwakeNearThePlayer) {
  NearbyMonsters w;
  SMonster& rat = w.Template();
  SMonster& person = w.Template(4);
  w.AddObject(7, 3, 3, 0);  // switched off
  w.AddObject(8, 3, 4, 1);  // switched on
  SMapMonster* near = w.Sleeper(rat, 17, 15);
  SMapMonster* edge = w.Sleeper(rat, 24, 10);  // seven cells on both axes
  SMapMonster* beyond = w.Sleeper(rat, 17, 25);
  SMapMonster* beyondEast = w.Sleeper(rat, 25, 17);
  SMapMonster* townsman = w.Sleeper(person, 16, 17);
  SMapMonster* asleep = w.Sleeper(rat, 18, 18);
  SMapMonster* awake = w.Sleeper(rat, 16, 16);
  SMapMonster* unbound = w.Sleeper(rat, 18, 16);  // bound to an object the area lacks
  for (SMapMonster* m : {near, edge, beyond, beyondEast, townsman, asleep, awake, unbound}) ASSERT_NE(m, nullptr);
  asleep->objectId = 7;
  awake->objectId = 8;
  unbound->objectId = 9;

  w.state.PassMinute();
  const struct {
    const char* what;
    const SMapMonster* monster;
    i32 left;
  } minute[] = {{"near", near, 99},          {"seven cells off", edge, 99}, {"eight rows off", beyond, 100},
                {"eight columns off", beyondEast, 100},
                {"a person", townsman, 100}, {"switched off", asleep, 100}, {"switched on", awake, 99},
                {"bound to nothing", unbound, 99}};
  for (const auto& c : minute) EXPECT_EQ(w.Left(c.monster), c.left) << c.what;

  // Hours pass for the monsters too, sixty minutes each.
  w.state.PassHours(1);
  EXPECT_EQ(w.Left(near), 39);
  EXPECT_EQ(w.Left(asleep), 100);
  EXPECT_EQ(w.Left(townsman), 100);
}

}  // namespace
