// The faced label on the screens that turn: a player turns the device in the settings while someone stands in
// view, and later turns away from him. The label stands in the view as it is drawn (also when the view size
// makes the view smaller than its place), and goes with the view: the frame shown always equals the game
// painted whole.
#include "WalkGame.h"
#include "core/SStateNumbers.h"
#include "graphics/SDisplay.h"
#include "screens/SStateSettings.h"
#include "support/RepaintCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A cell of the current map with open ground and nothing on it, and the same north of it.
bool FindOpenPair(SStateGame& s, i32& x, i32& y) {
  auto open = [&](i32 cx, i32 cy) {
    const SMapCell* c = s.window.Cell(cx, cy);
    return c && s.window.BlockArea(cx, cy) && !c->centreType && !c->monsterId[0] && !c->monsterId[1];
  };
  for (y = 8; y < SMapWindow::kSize - 8; ++y)
    for (x = 8; x < SMapWindow::kSize - 8; ++x)
      if (open(x, y) && open(x, y - 1) && open(x, y - 2)) return true;
  return false;
}

std::string Stale(GameHarness& game) {
  std::string out;
  for (const std::string& fault : RepaintCheck::Stale(game)) out += fault + "\n";
  return out;
}

TEST(FacedLabel, OnATurnedScreenItStandsInTheViewAndGoesWithIt) {
  struct Case {
    int width, height;
    u32 orientation;  // 1 left landscape, 2 right landscape
    u32 viewSize;     // of the turned screen (the large screens only)
  };
  const Case cases[] = {{240, 320, 1, 0}, {240, 320, 2, 0}, {480, 640, 1, 0},
                        {480, 640, 2, 0}, {480, 640, 1, 2}, {480, 640, 2, 1}};
  for (const Case& c : cases) {
    const std::string where = std::to_string(c.width) + "x" + std::to_string(c.height) + " turned " +
                              std::to_string(c.orientation) + ", view size " + std::to_string(c.viewSize);
    SCOPED_TRACE(where);
    GameHarness::Options options;
    options.width = c.width;
    options.height = c.height;
    options.settings["LViewSize"] = c.viewSize;
    options.settings["RViewSize"] = c.viewSize;
    WalkGame w(options);
    ASSERT_TRUE(w.Enter("base_out0101", 17, 17, 0));
    SStateGame& s = w.state();
    i32 x = 0, y = 0;
    ASSERT_TRUE(FindOpenPair(s, x, y));
    s.window.playerX = x;
    s.window.playerY = y;
    ASSERT_NE(w.PlaceMonster("base_guard", x, y - 2, 20), nullptr);
    s.monstersChanged = 1;
    ASSERT_TRUE(w.game.waitUntil(GameHarness::gameIdle(), 40));
    w.game.frame(2);
    ASSERT_TRUE(s.labels[0].shown) << "the guard is named upright";

    // The device turned in the settings, over the menu, and the game taken up again.
    s.keep = 1;
    w.game.setState(kStateMain);
    w.core().currentState->keep = 1;
    w.game.setState(kStateSettings);
    w.game.tapControl(SStateSettings::kOrientationIds[c.orientation]);
    w.game.setState(kStateReturn);
    w.game.setState(kStateReturn);
    ASSERT_EQ(w.game.state(), kStateGame);
    ASSERT_EQ(w.core().display->Orientation(), c.orientation);
    for (int frame = 0; frame < 3; ++frame) {
      w.game.frame();
      EXPECT_EQ(Stale(w.game), "") << "the guard in view, frame " << frame;
    }
    const SLabelPanel& p = s.labels[0];
    ASSERT_TRUE(p.shown);
    const SWorldView& v = s.view;
    EXPECT_TRUE(p.x >= v.viewX && p.y >= v.viewY && p.x + p.width <= v.viewX + v.viewWidth &&
                p.y + p.height <= v.viewY + v.viewHeight)
        << "the panel " << p.x << "," << p.y << " " << p.width << "x" << p.height << " in the view " << v.viewX
        << "," << v.viewY << " " << v.viewWidth << "x" << v.viewHeight;

    ASSERT_TRUE(w.Move(kActionTurnLeft));
    w.game.frame(2);
    EXPECT_FALSE(s.labels[0].shown);
    EXPECT_EQ(Stale(w.game), "") << "the guard out of view";
  }
}

}  // namespace
