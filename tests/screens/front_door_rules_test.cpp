// The rules of the front door's screens that a player meets, through the real program: what the maker's
// logo leaves on the screen while it holds.
#include "core/SGameCore.h"
#include "screens/SStateCorvanth.h"
#include "support/GameHarness.h"
#include "support/Png.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool LogoHolds(const GameHarness& game) {
  return static_cast<const SStateCorvanth*>(game.core().states[kStateCorvanth])->phase == SStateCorvanth::kHolding;
}

}  // namespace

// Once the strokes are done the finished logo stands at its origin and the second picture at its own place,
// on black, for the whole hold: a compact and a large screen.
TEST(LogoRules, TheHeldLogoShowsTheFinishedLogoAndTheSecondPicture) {
  for (i32 mode : {7, 10}) {
    GameHarness game(GameHarness::forMode(mode));
    ASSERT_TRUE(game.boot()) << game.startError();
    ASSERT_EQ(game.state(), kStateCorvanth);
    ASSERT_TRUE(game.waitUntil({"the logo holds", LogoHolds}, 300));
    game.frame(10);
    ASSERT_EQ(game.state(), kStateCorvanth);
    const Os::Panel& panel = game.panel();
    EXPECT_EQ(testpng::CompareGolden("logo_held_mode" + std::to_string(mode), panel.pixels.data(), panel.width,
                                     panel.height, panel.width),
              "");
  }
}
