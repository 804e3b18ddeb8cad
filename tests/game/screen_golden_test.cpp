// The game screen of the real program, booted headless through the harness on each family of screens:
// the world opened, the player put on the town's start and in a cellar, and the game state entered as on
// loading a game. Every head-up control shows.
#include "app/DuskmireApp.h"
#include "core/SGameCore.h"
#include "game/SStateGame.h"
#include "graphics/SDisplay.h"
#include "graphics/renderer/SRenderer.h"
#include "support/GameHarness.h"
#include "support/Png.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Shot {
  int width, height;
  const char* map;
  i32 x, y, facing;
  const char* golden;
  bool label = false;  // the faced label updated, as the frame's tick does
  // When set: what the game says when the player uses what is ahead of him after the frame ("" nothing).
  const char* used = nullptr;
  i32 minutes = 12 * 60;  // the time of day
  const char* usedGolden = nullptr;  // when set: the frame with the box of what the game says
};

// The game state entered on the shot's map, cell and facing at noon, as on loading a game there.
void Enter(GameHarness& game, const Shot& s) {
  ASSERT_TRUE(game.boot()) << game.startError();
  SGameCore& core = game.core();
  ASSERT_TRUE(core.world.modules.OpenGameArchives(nullptr)) << core.world.modules.LastError();
  core.PrepareWorldTables(nullptr);
  core.BindWorldResources(nullptr);
  SMapArea* map = core.world.modules.FindMap(s.map);
  ASSERT_NE(map, nullptr);
  core.SetCurrentWorld(map->module);
  map->module->SetCurrentMap(map);
  ASSERT_NE(core.stateGame, nullptr);
  SStateGame& state = *core.stateGame;
  state.window.playerX = s.x;
  state.window.playerY = s.y;
  state.facing = s.facing;
  state.window.minutes = s.minutes;
  core.player.portrait.Assign("bres_head34");
  game.setState(kStateGame);
  ASSERT_EQ(game.state(), kStateGame);
}

void Check(const Shot& s) {
  GameHarness::Options o;
  o.width = s.width;
  o.height = s.height;
  GameHarness game(o);
  ASSERT_NO_FATAL_FAILURE(Enter(game, s));
  SStateGame& state = *game.core().stateGame;
  if (s.label) state.UpdateFacedLabel();
  game.frame(2);
  const Os::Panel& panel = game.panel();
  EXPECT_EQ(testpng::CompareGolden(s.golden, panel.pixels.data(), panel.width, panel.height, panel.width), "")
      << s.golden;
  if (!s.used) return;
  game.press(kActionUse);
  game.frame(2);
  std::string said;
  // What reaches a box: a script's message is also recorded on its way there.
  for (const GameHarness::Message& m : game.messages())
    if (m.destination.ends_with("box")) said += m.text;
  EXPECT_EQ(said, s.used) << s.golden;
  if (!s.usedGolden) return;
  game.frame(10);
  const Os::Panel& box = game.panel();
  EXPECT_EQ(testpng::CompareGolden(s.usedGolden, box.pixels.data(), box.width, box.height, box.width), "")
      << s.usedGolden;
}

// The town's start, facing north: the town's sign, a board on two posts, stands on the grass before the wall
// ahead, beside the gate.
TEST(GameScreen, TheStartTileOnEveryScreen) {
  const Shot shots[] = {
      {240, 320, "base_out0101", 17, 17, 0, "game_town_240x320"},
      {480, 640, "base_out0101", 17, 17, 0, "game_town_480x640"},
      {800, 480, "base_out0101", 17, 17, 0, "game_town_800x480"},
      {240, 240, "base_out0101", 17, 17, 0, "game_town_240x240"},
  };
  for (const Shot& s : shots) Check(s);
}

// The town's sign hangs on the wall by the gate, above the grass: boards shaped as arrows, the inn's pointing
// west and the shop's and the ferry's east. A player reads it standing before it, facing the wall, as he pulls
// a lever.
TEST(GameScreen, TheTownSignIsReadStandingBeforeItsWall) {
  Check({240, 320, "base_out0101", 17, 15, 0, "game_sign_240x320", false,
         "Duskmire. The inn lies a few steps to the west; Hobb's shop lies through the gate, to the north-east; the "
         "ferry's pier is east, by the river, and the bridge beside it leads to the East Fields."});
  Check({480, 640, "base_out0101", 17, 15, 0, "game_sign_480x640"});
}

// Where no map lies the world's sea lies, and the land ends inside its map: from near the town's north edge
// a player sees the grass end at the shore of its last row, on each family of screens and turned.
TEST(GameScreen, TheSeaBeyondTheLandsEdge) {
  Check({240, 320, "base_out0101", 17, 9, 0, "game_sea_north_240x320"});
  Check({480, 640, "base_out0101", 17, 9, 0, "game_sea_north_480x640"});
  Check({320, 240, "base_out0101", 17, 9, 0, "game_sea_north_320x240"});
  // From the East Fields' west end looking south: the fields' sea, the open sea beyond and the South Road's
  // corner of it to the right read as one sea.
  Check({240, 320, "base_out0201", 8, 26, 180, "game_sea_south_fields_240x320"});
}

// The South Road ends inland: a row of trees along its last row, and posts roped across the road itself.
TEST(GameScreen, TheSouthRoadEndsAtAWoodAndPostsAcrossTheRoad) {
  Check({240, 320, "base_out0102", 17, 25, 180, "game_road_end_240x320"});
  Check({480, 640, "base_out0102", 17, 25, 180, "game_road_end_480x640"});
}

// From the bank beside a bridge: the river two cells wide, the bridge spanning it whole, and the piles in the
// water beside its deck, which stop a wader there (the town's south of the pier, the road's on the way
// south).
TEST(GameScreen, TheRiversBesideTheirBridges) {
  Check({240, 320, "base_out0101", 24, 22, 270, "game_river_bridge_240x320"});
  Check({240, 320, "base_out0102", 16, 14, 180, "game_road_bridge_240x320"});
}

// The cellar's lever, which a player is told is on the north wall, in the middle of it at the height of a
// hand, clear of the fists, from the cell before it, where Enter pulls it; from the cell to its west it stands
// out of its wall beside him, but is not used from there (a wall's object is used facing it). The East
// Fields' hut over the stairs stands on its cell, a cell wide, straight ahead of a player come up from the
// cellars, and Enter asks to go down; a cell further back it stands two cells off.
TEST(GameScreen, TheCellarsLeverWhereItIsPulledAndTheFieldsHutOnItsCell) {
  Check({240, 320, "base_dungeon1", 10, 1, 0, "game_lever_240x320", false, "Pull the rusty lever?"});
  Check({480, 640, "base_dungeon1", 10, 1, 0, "game_lever_480x640", false, "Pull the rusty lever?"});
  Check({240, 320, "base_dungeon1", 9, 1, 270, "game_lever_beside_240x320", false, ""});
  Check({240, 320, "base_out0201", 8, 21, 270, "game_hut_240x320", false, "Go down into the cellars?"});
  Check({480, 640, "base_out0201", 8, 21, 270, "game_hut_480x640", false, "Go down into the cellars?"});
  Check({240, 320, "base_out0201", 7, 21, 270, "game_hut_far_240x320"});
}

// Come down the stairs into the Old Cellars, a player faces east along the hall, and the wand of fire that
// Mara tells of lies on the floor ahead of him, past the torn web.
TEST(GameScreen, TheWandOfFireLiesAheadOfAPlayerComeDownTheStairs) {
  Check({240, 320, "base_dungeon1", 2, 2, 270, "game_wand_240x320"});
}

// The viper of the East Fields (its cell 13, 18 of the fields' map), coiled in the grass, drawn as itself.
TEST(GameScreen, TheViperInFront) { Check({240, 320, "base_out0201", 20, 24, 180, "game_viper_240x320", true}); }

// A rat of the East Fields ahead (its cell 3, 9 of the fields' map), by day, on both families of screens.
TEST(GameScreen, TheRatInFront) {
  Check({240, 320, "base_out0201", 11, 16, 90, "game_rat_240x320", true});
  Check({480, 640, "base_out0201", 11, 16, 90, "game_rat_480x640", true});
}

TEST(GameScreen, ACellarWithItsMonstersAndTheirLabels) {
  Check({240, 320, "base_dungeon1", 5, 5, 180, "game_cellar_240x320"});
  Check({480, 640, "base_dungeon1", 5, 7, 180, "game_cellar_label_480x640", true});
}

// The cellar's hall two cells off its north wall, facing it: the ceiling runs over both cells to the top of
// the wall, and nothing shows above the wall.
TEST(GameScreen, TheCellarsCeilingMeetsItsWall) {
  Check({240, 320, "base_dungeon1", 7, 2, 0, "game_cellar_north_240x320"});
}

// The cellar's wooden ceiling runs on over the blue flame's cell (ahead, two cells on) as over every other.
TEST(GameScreen, TheCellarsCeilingRunsOverTheBlueFlame) {
  Check({240, 320, "base_dungeon1", 15, 5, 0, "game_cellar_flame_240x320"});
}

// Every view of the Old Cellars, from each cell a player can stand on and at every eighth of a turn (a turn
// passes through them), fits the renderer's frame: no polygon is dropped, and a tenth of the 300 is left for
// what moves into view. The cellar's light is chosen for it: a sight of twelve cells fills the frame while
// the player turns in its halls, and at thirteen the farthest polygons are dropped.
TEST(GameScreen, EveryViewOfTheCellarFitsAFrame) {
  GameHarness game;
  ASSERT_NO_FATAL_FAILURE(Enter(game, {240, 320, "base_dungeon1", 2, 2, 270, nullptr}));
  SStateGame& state = *game.core().stateGame;
  const SMapArea& cellar = *state.window.CurrentArea();
  const SRenderer& renderer = *game.core().display->Renderer();
  u32 views = 0, dropped = 0, most = 0;
  std::string where;  // the view with the most polygons
  for (i32 y = 0; y < cellar.storedHeight; ++y)
    for (i32 x = 0; x < cellar.storedWidth; ++x) {
      if (state.window.IsSolidWall(x, y)) continue;
      for (i32 facing = 0; facing < 360; facing += 45) {
        state.window.playerX = x;
        state.window.playerY = y;
        state.facing = facing;
        game.frame();
        ++views;
        dropped += renderer.stats.droppedPolygons;
        if (renderer.stats.polygonsEmitted <= most) continue;
        most = renderer.stats.polygonsEmitted;
        where = std::to_string(x) + ", " + std::to_string(y) + " facing " + std::to_string(facing);
      }
    }
  EXPECT_GT(views, 1000u);
  EXPECT_EQ(dropped, 0u);
  EXPECT_LE(most, 270u) << where;
}

}  // namespace

// From the west, along the town wall: the wall's end stands on the grass, and no part of the gate sticks
// out of its cell (a gate picture that did not fit the door's layout once hung a post below the wall). A shut
// door stands flush with the wall beside it, on the face of its cell, from two cells off and from the cell
// before it: the town's gate, and the door of the hut on Gull Isle.
TEST(GameScreen, TheTownGateFromTheWest) {
  Check({240, 320, "base_out0101", 14, 14, 270, "game_gate_west_240x320"});
  Check({240, 320, "base_out0101", 18, 16, 0, "game_gate_south_240x320"});
  Check({240, 320, "base_out0101", 18, 15, 0, "game_gate_near_240x320"});
  Check({240, 320, "base_out0302", 19, 17, 0, "game_isle_door_240x320"});
  Check({480, 640, "base_out0302", 19, 16, 0, "game_isle_door_480x640"});
  Check({240, 320, "base_dungeon1", 10, 3, 180, "game_cellar_door_240x320"});
}

// The town's gate on the first frame of a turn, where the gateway and its leaf are drawn column by column:
// every colour of both pictures shows, and none lets the wall or the sky behind through.
TEST(GameScreen, TheTownGateWhileTurning) {
  GameHarness::Options o;
  GameHarness game(o);
  ASSERT_NO_FATAL_FAILURE(Enter(game, {240, 320, "base_out0101", 18, 16, 0, ""}));
  game.frame(2);
  game.press(kActionTurnRight);
  const Os::Panel& panel = game.panel();
  EXPECT_EQ(testpng::CompareGolden("game_gate_turning_240x320", panel.pixels.data(), panel.width, panel.height,
                                   panel.width),
            "");
}

// What stands against a wall stands on the ground, centred and of its own size: the shop's door with its
// sign on the large screen, and the cellar's chest against the west wall, a cell away.
TEST(GameScreen, ThingsAgainstAWall) {
  Check({480, 640, "base_out0101", 21, 10, 0, "game_shopdoor_480x640"});
  Check({240, 320, "base_dungeon1", 2, 12, 90, "game_cellarchest_240x320"});
}

// The ferry's pier in town, from a cell back and from its landing (the harbour), and the isle's from its
// landing: a wooden landing at the water's edge, and the boat on the water beside it (no water drawn on the
// grass), which a player on the landing uses for the ferry.
TEST(GameScreen, TheFerrysPier) {
  Check({480, 640, "base_out0101", 22, 20, 270, "game_pier_480x640"});
  Check({240, 320, "base_out0101", 22, 20, 270, "game_pier_240x320"});
  Check({240, 320, "base_out0101", 23, 20, 270, "game_pier_landing_240x320", false, "Take the ferry for 20 gold?"});
  Check({320, 240, "base_out0101", 23, 20, 270, "game_pier_landing_320x240"});
  Check({240, 320, "base_out0302", 13, 19, 90, "game_isle_pier_240x320", false, "Take the ferry for 20 gold?"});
  Check({480, 640, "base_out0302", 13, 19, 90, "game_isle_pier_480x640"});
}

// The town's shrine: stones a player sees, off the way south, that pass the day to the evening when used;
// what it says, in the small font.
TEST(GameScreen, TheTownsShrine) {
  Check({240, 320, "base_out0101", 20, 23, 180, "game_shrine_240x320", false,
         "You doze on the shrine's warm stones until the evening.", 12 * 60, "game_shrine_used_240x320"});
  Check({480, 640, "base_out0101", 20, 23, 180, "game_shrine_480x640", false,
         "You doze on the shrine's warm stones until the evening."});
}

// What a player uses stands as what it is, each from the cell before it, and does its own when used: the bell
// post, the weather stone and the storyteller by the town's south edge, the rat-bane in the East Fields, the
// fog-stone and the nailed crate in the Old Cellars.
TEST(GameScreen, ThingsAPlayerUsesStandAsThemselves) {
  const Shot shots[] = {
      {240, 320, "base_out0101", 11, 26, 180, "game_bellpost_240x320"},
      {240, 320, "base_out0101", 13, 26, 180, "game_weatherstone_240x320", false, "Clouds gather over the town."},
      {240, 320, "base_out0101", 15, 26, 180, "game_storyteller_240x320"},
      {480, 640, "base_out0101", 15, 26, 180, "game_storyteller_480x640"},
      {240, 320, "base_out0201", 19, 14, 0, "game_ratbane_240x320", false, "The rats from the nest flee the smell."},
      {480, 640, "base_out0201", 19, 14, 0, "game_ratbane_480x640"},
      {240, 320, "base_dungeon1", 12, 11, 0, "game_fogstone_240x320", false, "A cold fog rises from the stone."},
      {240, 320, "base_dungeon1", 12, 13, 180, "game_crate_240x320", false,
       "The crate is nailed shut. A hammer would prise it open."},
  };
  for (const Shot& s : shots) Check(s);
}

// The town's fire pit and its fountain standing on the square, from the cell before each: logs burning in a
// ring of stones, and a round basin of water with a bowl on a pillar in its middle.
TEST(GameScreen, TheFirePitAndTheFountainOnTheSquare) {
  Check({240, 320, "base_out0101", 10, 11, 0, "game_firepit_240x320"});
  Check({480, 640, "base_out0101", 10, 11, 0, "game_firepit_480x640"});
  Check({240, 320, "base_out0101", 24, 11, 0, "game_fountain_240x320"});
  Check({480, 640, "base_out0101", 24, 11, 0, "game_fountain_480x640"});
}

// The head-up strip is two framed fills side by side (one above the other on none of the screens): on
// every screen neither frame draws the side the two share, and the bands along the strip run on across
// the join without a notch, so no seam shows between the halves.
TEST(GameScreen, TheHeadUpStripHasNoSeam) {
  for (i32 mode : GameHarness::deviceModes()) {
    GameHarness::Options o = GameHarness::forMode(mode);
    o.newGame = true;
    GameHarness game(o);
    ASSERT_TRUE(game.boot()) << game.startError();
    ASSERT_TRUE(game.waitUntil(GameHarness::gameIdle(), 40)) << mode;
    game.frame(2);
    const SStateGame& state = *game.core().stateGame;
    const SBorderCtrl &a = state.leftFrame, &b = state.rightFrame;
    ASSERT_EQ(a.left + a.width, b.left) << mode << ": the halves meet side by side";
    ASSERT_EQ(a.top, b.top) << mode;
    EXPECT_EQ(a.sides, 1u | 2u | 4u) << mode;
    EXPECT_EQ(b.sides, 1u | 4u | 8u) << mode;
    const Os::Panel& panel = game.panel();
    for (i32 y : {i32(a.top), i32(a.top + a.height - 1)})
      for (i32 x = b.left - 4; x < b.left + 4; ++x)
        EXPECT_EQ(panel.At(x, y), panel.At(b.left - 8, y)) << "mode " << mode << " at " << x << ", " << y;
  }
}

// Ysolde on Gull Isle (her cell 10, 11 of the isle's map, 17, 18 of the window around it) as her portrait
// shows her, grey hair and a blue gown with a cream front: from the north, two cells away and one.
TEST(GameScreen, TheIslesHermitInFront) {
  Check({240, 320, "base_out0302", 17, 16, 180, "game_ysolde_240x320", true});
  Check({480, 640, "base_out0302", 17, 17, 180, "game_ysolde_480x640", true});
}

// The night sky from the ferry's pier at three in the morning, turned a quarter from north to the east:
// the sky is as wide as the panorama it scrolls over, so its stars stand round and spread in every
// direction, on the frame right after the turn starts as on the frame after it ends.
TEST(GameScreen, TheNightSkyTurnedAQuarter) {
  for (const auto& [width, height] : {std::pair{240, 320}, std::pair{480, 640}}) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    GameHarness::Options o;
    o.width = width;
    o.height = height;
    GameHarness game(o);
    Shot s{width, height, "base_out0101", 23, 20, 0, ""};
    s.minutes = 3 * 60;
    ASSERT_NO_FATAL_FAILURE(Enter(game, s));
    SStateGame& state = *game.core().stateGame;
    game.frame(2);
    game.press(kActionTurnRight);
    const Os::Panel& panel = game.panel();
    EXPECT_EQ(testpng::CompareGolden("game_night_sky_turning_" + size, panel.pixels.data(), panel.width,
                                     panel.height, panel.width),
              "");
    ASSERT_TRUE(game.waitUntil({"a quarter turned", [&](const GameHarness&) { return state.facing == 270; }}, 40));
    ASSERT_TRUE(game.waitUntil(GameHarness::gameIdle(), 40));
    game.frame();
    EXPECT_EQ(testpng::CompareGolden("game_night_sky_east_" + size, panel.pixels.data(), panel.width, panel.height,
                                     panel.width),
              "");
  }
}
