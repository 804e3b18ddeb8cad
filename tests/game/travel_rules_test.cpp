// What a teleport decides as the player arrives: the weather outdoors after a while below ground.
#include "WalkGame.h"
#include "world/SWorldModule.h"

#include <gtest/gtest.h>

namespace {

// Weather 90 makes rain of (90 - 60) * 25 when the weather is drawn anew.
TEST(TravelRules, ArrivingOutdoorsFromBelowAfterAnHourDrawsTheWeather) {
  WalkGame w;
  const struct {
    const char* what;
    const char* from;
    u32 sinceVisit;
    i32 rain;
  } cases[] = {
      {"from the cellar, an hour and a minute after the last visit", "base_dungeon1", 61, 750},
      {"from the cellar, an hour after the last visit", "base_dungeon1", 60, 0},
      {"from the town's own streets", "base_out0101", 600, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(w.Enter(c.from, 10, 10, 0, 3 * 1440));
    SStateGame& s = w.state();
    SMapArea* town = w.core().world.modules.FindMap("base_out0101");
    ASSERT_NE(town, nullptr);
    town->lastVisit = s.window.minutes - c.sinceVisit;
    s.weather = 90;
    s.rainIntensity = 0;
    s.TeleportToPosition("base_pos_start", 0);
    ASSERT_EQ(w.core().CurrentWorld()->currentMap, town);
    EXPECT_EQ(s.rainIntensity, c.rain);
  }
}

}  // namespace
