// Ship travel through the game state: the travel event opens the voyage with its text, an hour passes at
// once, OK stops the sea sound and lands the player on the position, each voyage at its own, and the
// picture is read only once; the music paused, the sea's volume, a destination kept, the click.
#include "GameDialogs.h"
#include "dialogs/SDialogShipTravel.h"
#include "game/SStateGame.h"
#include "world/SMapArea.h"

namespace {

// To the isle and back: the second voyage lands at its own destination, not at the first one's. The
// positions are the maps' own cells; the joined window holds an outdoor map's cell (x, y) at (x + 7, y + 7).
TEST(ShipTravel, TheVoyageTakesAnHourAndLandsOnThePosition) {
  DialogGame g(true);
  ASSERT_TRUE(g.Enter("base_out0101", 17, 17, 0, 600));
  SDialogShipTravel& ship = g.state().shipTravel;
  const struct {
    const char *destination, *text, *map;
    u32 x, y;
  } voyages[] = {
      {"base_pos_isle", "The ferry crosses the grey water to Gull Isle.", "base_out0302", 6, 12},
      {"base_pos_harbour", "The ferry beats back across the grey water to Duskmire.", "base_out0101", 16, 13},
  };
  for (const auto& v : voyages) {
    SCOPED_TRACE(v.destination);
    const u32 before = g.state().GetClockMinutes();
    g.MarkSounds();
    g.player().QueueTravel(v.destination, v.text);
    ASSERT_TRUE(g.game.waitUntil(GameHarness::subModeIs(SStateGame::kShipTravel), 10));
    EXPECT_EQ(g.state().subDialog, &ship);
    EXPECT_EQ(g.state().GetClockMinutes(), before + 60);
    EXPECT_STREQ(ship.text.text.CStr(), v.text);
    EXPECT_STREQ(ship.destination.CStr(), v.destination);
    EXPECT_TRUE(g.Played("bsnd_shiptravel", "loop"));
    EXPECT_NE(ship.picture.picture, nullptr);
    g.game.frame();
    ship.OnCommand(SDialogShipTravel::kCloseCode);
    EXPECT_FALSE(g.Sounds("stop sounds").empty());  // the sea sound ends
    EXPECT_EQ(g.state().subDialog, nullptr);
    EXPECT_TRUE(ship.shipPicture.IsResident()) << "the picture is kept for the next voyage";
    ASSERT_TRUE(g.Settle());
    EXPECT_STREQ(g.state().window.CurrentArea()->name.Text(), v.map);
    EXPECT_EQ(g.state().window.playerX, v.x + 7);
    EXPECT_EQ(g.state().window.playerY, v.y + 7);
  }
  EXPECT_EQ(ship.pictureReads, 1u);
}

// The voyage pauses the music, loops the sea at volume step 10 and keeps the destination when opened
// without one; OK plays the second click.
TEST(ShipTravel, TheSeaAtFullVolumeTheMusicPausedAndOkClicks) {
  DialogGame g(true);
  ASSERT_TRUE(g.Enter("base_out0101", 17, 17, 0, 600));
  SDialogShipTravel& ship = g.state().shipTravel;
  g.MarkSounds();
  g.player().QueueTravel("base_pos_deep", "The ship sails through the night.");
  ASSERT_TRUE(g.game.waitUntil(GameHarness::subModeIs(SStateGame::kShipTravel), 10));
  EXPECT_FALSE(g.Sounds("pause").empty());
  bool sea = false;
  for (size_t i = g.soundMark; i < g.game.sounds().size(); ++i) {
    const GameHarness::Sound& s = g.game.sounds()[i];
    sea = sea || (s.what == "loop" && s.name == "bsnd_shiptravel" && s.step == 10);
  }
  EXPECT_TRUE(sea);
  ship.Open("The wind turns.", nullptr);
  EXPECT_STREQ(ship.destination.CStr(), "base_pos_deep");
  EXPECT_STREQ(ship.text.text.CStr(), "The wind turns.");
  g.MarkSounds();
  ship.OnCommand(SDialogShipTravel::kCloseCode);
  EXPECT_EQ(g.Sounds(), std::vector<std::string>{"#4032"});
  ASSERT_TRUE(g.Settle());
  EXPECT_STREQ(g.state().window.CurrentArea()->name.Text(), "base_dungeon2");
}

}  // namespace
