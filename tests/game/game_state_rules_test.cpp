// The game state's own rules as a player meets them: a new game starts dry on its start position, the
// large screens turn in bigger steps, and the rain goes on from where it was after a pause.
#include "WalkGame.h"
#include "foundation/TimeUtil.h"
#include "graphics/SDisplay.h"
#include "graphics/renderer/SRenderer.h"
#include "player/SPlayer.h"

#include <gtest/gtest.h>

namespace {

constexpr u16 kTurnLeft = 1004;

// The game before ended at night in the town where the new one begins at noon.
TEST(GameStateRules, ANewGameStartsDryOnItsStartPositionUnderItsHoursSky) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_out0101", 10, 10, 180, 12 * 60));
  SStateGame& s = w.state();
  const u16 noonFog = s.view.fogColor;
  const i32 noonFar = s.farDistance;
  ASSERT_TRUE(w.Enter("base_out0101", 10, 10, 180, 23 * 60));
  ASSERT_NE(s.farDistance, noonFar);
  s.rainIntensity = 600;
  s.rainCountdown = 7;
  s.rainTarget = 420;
  s.rainStep = 1;
  s.window.minutes = 12 * 60;
  w.core().player.startPosition.Assign("base_pos_start");
  w.game.setState(kStateGame, 1);
  SMapArea* map = nullptr;
  const SMapObjectInst* start = w.core().CurrentWorld()->FindObjectByName("base_pos_start", map);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(s.window.CurrentArea(), map);
  EXPECT_EQ(s.window.playerX, start->cellX + 7) << "on the start position, in the joined window";
  EXPECT_EQ(s.window.playerY, start->cellY + 7);
  EXPECT_EQ(s.rainIntensity, 0);
  EXPECT_EQ(s.rainCountdown, 65535);
  EXPECT_EQ(s.rainTarget, 420) << "target and step keep their values";
  EXPECT_EQ(s.rainStep, 1);
  EXPECT_EQ(s.farDistance, noonFar) << "the noon's sky and light";
  EXPECT_EQ(s.view.fogColor, noonFog);
}

// Nothing of the game before carries into a new one: the facing, the day, the weather and its sky, a
// prison sentence, a transition or actions under way, the fight's danger. Two new games, one after a
// game left as it began and one after a game left in the middle of everything, start alike. (Both start
// on a spot that does not turn the arriving player, so that the facing is the game state's own.)
TEST(GameStateRules, ANewGameKeepsNothingOfTheGameBefore) {
  WalkGame w;
  SStateGame& s = w.state();
  SGameCore& core = w.core();
  struct Start {
    i32 facing;
    u32 minutes;
  };
  auto newGame = [&](bool untidy) {
    EXPECT_TRUE(w.Enter("base_out0101", 10, 10, untidy ? 270 : 0, untidy ? 9 * 1440 + 13 * 60 : 0));
    if (untidy) {
      s.weather = 95;
      s.forcedSky.Assign("bres_sky-thunder");
      s.imprisoned = 1;
      s.sentenceBegan = 9 * 1440 + 12 * 60;
      s.prisonMap.Assign("base_out0101_jail");
      s.dangerCountdown = 4;
      auto* hit = new SActionRecord;
      hit->kind = kActionHitIndicator;
      s.actions.Add(hit);
      s.subMode = SStateGame::kTransition;
    }
    EXPECT_EQ(core.saveGame.StartNewGame(nullptr), 1);
    core.player.startPosition.Assign("base_obj_bell");
    // The game state entered for the new game, as its first frame is drawn.
    EXPECT_TRUE(core.BeginFrame());
    s.Leave(kStateGame);
    s.Enter(1, 0, 0, 0);
    core.Present();
    EXPECT_EQ(s.subMode, SStateGame::kWalking);
    EXPECT_EQ(s.actions.Count(), 0u);
    w.game.frame(2);
    return Start{s.facing, s.window.minutes};
  };
  const Start tidy = newGame(false);
  ASSERT_EQ(s.window.CurrentArea(), core.CurrentWorld()->FindMap("base_out0101")) << "the bell's map";
  const Start after = newGame(true);
  EXPECT_EQ(after.facing, tidy.facing);
  EXPECT_EQ(after.minutes, tidy.minutes);
  EXPECT_EQ(s.GetDay(), 1u);
  EXPECT_EQ(s.weather, 0);
  EXPECT_STREQ(s.forcedSky.CStr(), "");
  EXPECT_EQ(s.imprisoned, 0u);
  EXPECT_EQ(s.sentenceBegan, 0u);
  EXPECT_STREQ(s.prisonMap.CStr(), "");
  EXPECT_EQ(s.dangerCountdown, 0);
  EXPECT_STRNE(s.musicName.CStr(), "bmus_fight");
  EXPECT_TRUE(w.Settle()) << "nothing left under way";
}

// A quarter turn takes 5 frames of 18 degrees on the large screens (modes 9, 10, 11, 14, 15 and 16), 9 of
// 10 on the others.
TEST(GameStateRules, TheLargeScreensTurnInFiveSteps) {
  for (i32 mode : GameHarness::deviceModes()) {
    SCOPED_TRACE(mode);
    WalkGame w(GameHarness::forMode(mode));
    ASSERT_TRUE(w.Enter("base_dungeon1", 8, 8, 0));
    const bool large = mode == 9 || mode == 10 || mode == 11 || mode == 14 || mode == 15 || mode == 16;
    w.game.press(kTurnLeft);
    EXPECT_EQ(w.state().turnStep, large ? 18 : 10);
    u32 frames = 1;
    while (w.state().turning && frames < 20) {
      w.game.frame();
      ++frames;
    }
    EXPECT_EQ(w.state().facing, 90);
    EXPECT_EQ(frames, large ? 5u : 9u);
  }
}

// After a long pause (another screen, a slow frame) the rain moves as for 50 ms, not the whole time.
TEST(GameStateRules, AfterAPauseTheRainMovesAsForFiftyMilliseconds) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_out0101", 15, 20, 180));
  SStateGame& s = w.state();
  s.rainIntensity = 700;
  s.SetRainView(false);
  SRenderer& renderer = *w.core().display->Renderer();
  ASSERT_GT(renderer.rainCount, 0);
  for (u32 pause : {50u, 5000u}) {
    SCOPED_TRACE(pause);
    std::vector<SRaindrop> before(renderer.raindrops, renderer.raindrops + renderer.rainCount);
    s.lastRainTick = GetTicks() - pause;
    s.Paint();
    const i32 step = i32((u64(50) << 16) / 1000) >> 6;
    u32 compared = 0;
    for (size_t i = 0; i < before.size(); ++i) {
      const SRaindrop& d = renderer.raindrops[i];
      const i32 y = before[i].y + (before[i].vy >> 10) * step;
      if (d.vy != before[i].vy || (y >> 16) >= s.view.viewHeight) continue;  // fell out and came back
      EXPECT_EQ(d.y, y) << i;
      ++compared;
    }
    EXPECT_GT(compared, 0u);
  }
}

}  // namespace
