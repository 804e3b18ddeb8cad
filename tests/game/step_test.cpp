// The step's rules and the input that starts it, on the real game state: directions by facing, what a
// busy state refuses, the load limit to the unit, paralysis, the trap that holds, the water's regions,
// the window's edge, doors and webs drawn open as they are left, footsteps by floor and boots, and the
// pen's zones and buttons.
#include "WalkGame.h"
#include "game/SSceneTables.h"
#include "player/SPlayer.h"
#include "world/SItemTable.h"
#include "world/SMapObjectType.h"

#include <gtest/gtest.h>

#include <set>

namespace {

constexpr u16 kForward = 1000, kBack = 1002, kTurnLeft = 1004, kSideLeft = 3004, kSideRight = 3005;

TEST(Step, DirectionsFollowTheFacing) {
  WalkGame w;
  const struct {
    i32 facing;
    u16 action;
    i32 dx, dy;
  } cases[] = {{0, kForward, 0, -1},    {0, kSideRight, 1, 0}, {0, kSideLeft, -1, 0}, {0, kBack, 0, 1},
               {90, kForward, -1, 0},   {180, kForward, 0, 1}, {270, kForward, 1, 0}, {270, kSideLeft, 0, -1},
               {270, kSideRight, 0, 1}, {90, kBack, 1, 0}};
  for (const auto& c : cases) {
    ASSERT_TRUE(w.Enter("base_dungeon1", 7, 8, c.facing));
    ASSERT_TRUE(w.Move(c.action)) << c.facing << " " << c.action;
    EXPECT_EQ(w.state().window.playerX, 7 + c.dx) << c.facing << " " << c.action;
    EXPECT_EQ(w.state().window.playerY, 8 + c.dy) << c.facing << " " << c.action;
    EXPECT_EQ(w.state().lastStepDirection, c.dx ? (c.dx > 0 ? 1 : 3) : (c.dy > 0 ? 2 : 0));
  }
}

TEST(Step, TurnsToAQuarterTakeTheShorterWayOrNone) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 8, 8, 0));
  SStateGame& s = w.state();
  const struct {
    i32 from, quarter, step;
  } cases[] = {{0, 1, 10}, {0, 3, -10}, {0, 2, -10}, {270, 0, 10}, {90, 0, -10}};
  for (const auto& c : cases) {
    s.facing = c.from;
    s.StartTurnTo(c.quarter);
    EXPECT_TRUE(s.turning);
    EXPECT_EQ(s.turnStep, c.step) << c.from << " to " << c.quarter;
    ASSERT_TRUE(w.game.waitUntil(GameHarness::gameIdle(), 40));
    EXPECT_EQ(s.facing, c.quarter * 90);
  }
  // A turn to the facing the player has already is none (not a whole spin).
  s.QueueTurnTo(0);
  ASSERT_TRUE(w.game.waitUntil(GameHarness::gameIdle(), 3));
  EXPECT_EQ(s.facing, 0);
  s.StartTurnTo(0);
  EXPECT_FALSE(s.turning);
}

TEST(Step, ABusyStateRefusesInput) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 8, 8, 0));
  SStateGame& s = w.state();
  EXPECT_FALSE(s.IsBusy());
  // A turn key while a step animates does nothing.
  s.OnKey(kForward);
  ASSERT_TRUE(s.stepping);
  EXPECT_TRUE(s.IsBusy());
  s.OnKey(kTurnLeft);
  EXPECT_FALSE(s.turning);
  ASSERT_TRUE(w.game.waitUntil(GameHarness::gameIdle(), 20));
  // A queued message, an action under way, another sub-mode: each makes the state busy.
  s.QueueTurnTo(3);
  EXPECT_TRUE(s.IsBusy());
  s.events.DeleteAll();
  s.ShowPlayerDamage(1);
  EXPECT_TRUE(s.IsBusy());
  s.actions.DeleteAll();
  s.subMode = SStateGame::kTransition;
  EXPECT_TRUE(s.IsBusy());
  s.subMode = SStateGame::kWalking;
  s.fightFlag = 1;
  EXPECT_TRUE(s.IsBusy());
  s.fightFlag = 0;
  EXPECT_FALSE(s.IsBusy());
  // A key in the frame of the last switch is ignored.
  s.ResetInputGuard();
  s.OnKey(kForward);
  EXPECT_FALSE(s.stepping);
}

TEST(Step, TheLoadLimitCountsToTheUnit) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 8, 8, 0));
  SPlayer& player = w.core().player;
  SItemType* anvil = w.core().world.items.FindType("base_misc_anvil");
  ASSERT_NE(anvil, nullptr);
  const i32 limit = player.GetCarryCapacity() * 3 / 2;
  ASSERT_GT(limit, i32(player.GetInventoryWeight()));
  const i32 saved = anvil->weight;
  anvil->weight = limit - i32(player.GetInventoryWeight());
  player.AddItems(anvil, 1);
  ASSERT_EQ(i32(player.GetInventoryWeight()), limit);
  ASSERT_TRUE(w.Move(kForward));
  EXPECT_EQ(w.state().window.playerY, 7) << "exactly the limit still walks";
  anvil->weight += 1;
  w.state().OnKey(kForward);
  EXPECT_TRUE(w.state().bump);
  ASSERT_EQ(w.state().events.Count(), 1u);
  EXPECT_STREQ(w.state().events[0]->textA.CStr(), "You carry way too much - you can't move.");
  anvil->weight = saved;
}

TEST(Step, AParalysedPlayerBumpsWithoutAWord) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 8, 8, 0));
  w.core().player.AddEffect(kSourceCondition, nullptr, 0, 5, 28, 0, nullptr);
  ASSERT_TRUE(w.core().player.IsParalyzed());
  w.state().events.DeleteAll();  // "You're paralyzed!"
  const u32 clock = w.state().window.minutes;
  ASSERT_TRUE(w.Move(kForward));
  EXPECT_EQ(w.state().window.playerY, 8);
  EXPECT_EQ(w.state().offsetY, 32768);
  EXPECT_EQ(w.state().window.minutes, clock);
  EXPECT_EQ(w.state().events.Count(), 0u);
}

TEST(Step, ASprungTrapHoldsThePlayer) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 4, 2, 270));
  SStateGame& s = w.state();
  w.game.press(kForward);
  ASSERT_TRUE(w.Settle());
  ASSERT_EQ(s.window.playerX, 5);
  SMapObjectInst* trap = s.window.CurrentArea()->FindObjectByName("base_obj_trap");
  ASSERT_NE(trap, nullptr);
  // Any state in its top four bits holds: the spikes still up.
  for (u16 spikes : {u16(0x3000), u16(0x1000), u16(0x8000)}) {
    SCOPED_TRACE(spikes);
    trap->packed = i16((u16(trap->packed) & 0x0FFF) | spikes);
    s.OnKey(kForward);
    EXPECT_FALSE(s.stepping);
    EXPECT_EQ(s.window.playerX, 5);
  }
  trap->packed = i16(u16(trap->packed) & 0x0FFF);
  s.OnKey(kForward);
  EXPECT_TRUE(s.stepping);
}

// The cellar's floor trap says what it is as it springs, before the game reports the hit points it took:
// a player is not left to guess why he was hurt. (Made to bite for sure: a damage level of 1, 10 hit points
// less the armour, against a player who can take them.)
TEST(Step, TheCellarsTrapSaysWhyItHurts) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 4, 2, 270));
  SMapObjectInst* trap = w.state().window.CurrentArea()->FindObjectByName("base_obj_trap");
  ASSERT_NE(trap, nullptr);
  trap->packed = i16((u16(trap->packed) & 0xF0FF) | 0x0100);
  SPlayer& p = w.core().player;
  p.hp = 100;
  const size_t before = w.game.messages().size();
  w.game.press(kForward);
  ASSERT_TRUE(w.Settle());
  ASSERT_EQ(w.state().window.playerX, 5);
  ASSERT_LT(p.hp, 100);
  std::string said;
  for (size_t i = before; i < w.game.messages().size(); ++i) {
    const GameHarness::Message& m = w.game.messages()[i];
    if ((m.source == "queued" || m.source == "appended") && !m.text.empty()) said += m.text + "|";
  }
  EXPECT_EQ(said, "Spikes shoot up from the iron plate under your feet!|Your hp has been decreased by " +
                      std::to_string(100 - p.hp) + ".|");
}

TEST(Step, WaterThreeCellsWideAcrossTheStepCannotBeSwumOnInto) {
  WalkGame w;
  // The town's lake (window rows 22 to 25, three to six cells wide) and the river two cells wide at
  // window columns 25 and 26.
  const struct {
    i32 x, y, facing;
    bool moves;
    const char* why;
  } cases[] = {
      {12, 22, 180, true, "from the bank into the lake"},
      {11, 24, 90, false, "on into the lake: three cells of it across the step"},
      {11, 24, 180, false, "on south: the same"},
      {13, 24, 0, true, "north where the lake narrows to its bank"},
      {24, 12, 270, true, "from the bank into the river"},
      {25, 12, 270, false, "on across the river: water beside the target on both sides"},
      {25, 12, 180, true, "along the river by its bank"},
      {26, 12, 270, true, "out of the river onto the far bank"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(w.Enter("base_out0101", c.x, c.y, c.facing));
    w.state().previousX = w.state().previousY = 0;
    ASSERT_TRUE(w.Move(kForward));
    EXPECT_EQ(w.state().window.playerX != c.x || w.state().window.playerY != c.y, c.moves) << c.why;
  }
}

// The rivers are two cells wide wherever a bridge spans them: a walker wades one cell in and no further,
// and goes across by the bridge (its deck is not water). Beside a deck the water would let a wader through
// (the deck is one of the three cells across his step), so piles stand there: nobody wades in from the bank
// beside a bridge, or steps off its deck sideways. The ferry's boat, moored beside its landing, stops a
// walker too.
TEST(Step, ARiverIsCrossedByItsBridgeAndNotWaded) {
  WalkGame w;
  const struct {
    const char* map;
    i32 x, y, facing, toX, toY;
    const char* why;
  } cases[] = {
      {"base_out0101", 24, 19, 270, 25, 19, "wading east two cells off the town's bridge"},
      {"base_out0101", 24, 21, 270, 27, 21, "over the town's bridge by the pier"},
      {"base_out0101", 27, 21, 90, 24, 21, "and back"},
      {"base_out0101", 23, 20, 270, 23, 20, "from the ferry's landing, the boat north-west of the town's bridge"},
      {"base_out0101", 24, 22, 270, 24, 22, "from the bank, the piles south of the town's bridge"},
      {"base_out0101", 27, 20, 90, 27, 20, "from the far bank, the piles north of it"},
      {"base_out0101", 27, 22, 90, 27, 22, "from the far bank, the piles south of it"},
      {"base_out0101", 25, 21, 0, 25, 21, "off the town's deck northward"},
      {"base_out0101", 26, 21, 0, 26, 21, "off the town's deck northward, further on"},
      {"base_out0101", 25, 21, 180, 25, 21, "off the town's deck southward"},
      {"base_out0101", 26, 21, 180, 26, 21, "off the town's deck southward, further on"},
      {"base_out0102", 15, 14, 180, 15, 15, "wading south two cells off the road's bridge"},
      {"base_out0102", 17, 14, 180, 17, 17, "over the road's bridge"},
      {"base_out0102", 16, 14, 180, 16, 14, "from the bank, the piles west of the road's bridge"},
      {"base_out0102", 18, 14, 180, 18, 14, "from the bank, the piles east of it"},
      {"base_out0102", 16, 17, 0, 16, 17, "from the far bank, west of it"},
      {"base_out0102", 18, 17, 0, 18, 17, "from the far bank, east of it"},
      {"base_out0102", 17, 15, 90, 17, 15, "off the road's deck westward"},
      {"base_out0102", 17, 15, 270, 17, 15, "off the road's deck eastward"},
      {"base_out0102", 17, 16, 90, 17, 16, "off the road's deck westward, further on"},
      {"base_out0102", 17, 16, 270, 17, 16, "off the road's deck eastward, further on"},
      {"base_out0302", 17, 22, 180, 17, 23, "off the isle's shore: one cell into the sea and no further"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ASSERT_TRUE(w.Enter(c.map, c.x, c.y, c.facing));
    for (int step = 0; step < 3; ++step) ASSERT_TRUE(w.Move(kForward));
    EXPECT_EQ(w.state().window.playerX, c.toX);
    EXPECT_EQ(w.state().window.playerY, c.toY);
  }
}

// Where no map lies beyond an outdoor map, its land ends inside it: at the sea's edge, which a wader enters
// one cell and no further, as he does a river, or at the road's wood and the posts across it. So along every
// such edge (the isle's are all water), each cell either refuses the step into it from the cell within, or,
// standing on it, the step on outward.
TEST(Step, TheLandEndsInsideEveryMapWhereNoMapLiesBeyond) {
  WalkGame w;
  const struct {
    const char* map;
    std::vector<i32> closed;  // directions 0 north .. 3 west
  } maps[] = {{"base_out0101", {0, 3}},
              {"base_out0201", {0, 1, 2}},
              {"base_out0102", {1, 2, 3}},
              {"base_out0302", {0, 1, 2, 3}}};
  for (const auto& m : maps) {
    ASSERT_TRUE(w.Enter(m.map, 17, 17, 0));
    SStateGame& s = w.state();
    // The step in direction d from window cell (x, y), taken back at once: whether it was refused.
    auto refused = [&s](i32 x, i32 y, i32 d) {
      s.window.playerX = x;
      s.window.playerY = y;
      s.previousX = s.previousY = 0;
      s.StepPlayer(d);
      const bool no = !s.stepping || s.bump;
      s.stepping = s.bump = 0;
      s.bumpMoveFrames = s.bumpPauseFrames = s.stepSpeedX = s.stepSpeedY = 0;
      return no;
    };
    for (const i32 d : m.closed) {
      const i32 dx = SMapWindow::kDx[d], dy = SMapWindow::kDy[d];
      for (i32 k = 0; k < 21; ++k) {
        // The edge's k-th cell (map cells lie at 7..27 of the window), and the cell within it.
        const i32 x = dx ? (dx > 0 ? 27 : 7) : 7 + k, y = dy ? (dy > 0 ? 27 : 7) : 7 + k;
        EXPECT_TRUE(refused(x - dx, y - dy, d) || refused(x, y, d))
            << m.map << ": off its edge " << d << " at map cell " << x - 7 << ", " << y - 7;
      }
    }
  }
}

// The town's fire pit and its fountain stand in the way, as its other things do: a step into either, from
// every side, is refused; each still runs through its frames where it stands and is heard.
TEST(Step, TheFirePitAndTheFountainStandInTheWay) {
  WalkGame w;
  const struct {
    i32 x, y;  // window cell
    const char* type;
    u32 frames;
    const char* sound;
  } things[] = {{10, 10, "base_firepit", 2, "bsnd_fire"}, {24, 10, "base_fountain", 4, "bsnd_water"}};
  for (const auto& t : things) {
    SCOPED_TRACE(t.type);
    for (const i32 facing : {0, 90, 180, 270}) {
      // From the cell on the far side of the facing, looking at the thing.
      const i32 d = facing / 90 == 1 ? 3 : facing / 90 == 3 ? 1 : facing / 90;
      const i32 fromX = t.x - SMapWindow::kDx[d], fromY = t.y - SMapWindow::kDy[d];
      ASSERT_TRUE(w.Enter("base_out0101", fromX, fromY, facing));
      ASSERT_EQ(w.state().window.Cell(t.x, t.y)->centreType, w.core().world.mapObjectTypes.FindType(t.type));
      ASSERT_TRUE(w.Move(kForward));
      EXPECT_EQ(std::make_pair(w.state().window.playerX, w.state().window.playerY), std::make_pair(fromX, fromY))
          << "stepped in, facing " << facing;
    }
    SStateGame& s = w.state();
    SMapCell* cell = s.window.Cell(t.x, t.y);
    std::set<u16> drawn;
    for (int frame = 0; frame < 200 && drawn.size() < t.frames; ++frame) {
      w.game.frame();
      drawn.insert(s.scene.Words(u32(t.x + SMapWindow::kSize * t.y), 1)[1]);
    }
    EXPECT_EQ(drawn.size(), t.frames) << "its frames, drawn in turn";
    EXPECT_STREQ(cell->centreType->GetAmbientSound(nullptr, cell), t.sound);
  }
}

// No outdoor map leaves a cell empty (the automap would draw it as a wall a player walks over): each is
// stored whole, and every cell has its ground.
TEST(Step, EveryOutdoorMapIsStoredWholeWithGroundInEveryCell) {
  WalkGame w;
  for (const char* name : {"base_out0101", "base_out0201", "base_out0102", "base_out0302"}) {
    ASSERT_TRUE(w.Enter(name, 17, 17, 0));
    const SMapArea& map = *w.state().window.CurrentArea();
    EXPECT_EQ(map.storedX + map.storedY, 0) << name;
    EXPECT_EQ(map.storedWidth * map.storedHeight, 21 * 21) << name;
    for (i32 y = 7; y <= 27; ++y)
      for (i32 x = 7; x <= 27; ++x)
        EXPECT_NE(w.state().window.Cell(x, y)->base1Type, nullptr) << name << ": map cell " << x - 7 << ", " << y - 7;
  }
}

// The town's south edge holds nothing unseen that acts: walking out of town down any open column, across
// its last row and onto the road, passes only the steps' minutes.
TEST(Step, TheWayOutOfTownSouthPassesOnlyItsSteps) {
  WalkGame w;
  for (const i32 column : {1, 2, 7, 10, 12, 13, 14, 15, 16, 17}) {  // the open ones, on both maps
    SCOPED_TRACE(column);
    ASSERT_TRUE(w.Enter("base_out0101", column + 7, 25, 180, 9 * 60));
    for (int step = 0; step < 3; ++step) ASSERT_TRUE(w.Move(kForward));
    EXPECT_STREQ(w.core().CurrentWorld()->currentMap->name.Text(), "base_out0102");
    EXPECT_EQ(w.state().window.playerX, column + 7);
    EXPECT_EQ(w.state().window.minutes, 9 * 60 + 3u);
    EXPECT_EQ(w.state().subMode, SStateGame::kWalking) << "no box opens";
  }
}

// The region of water is its base slot's parameter word (the palette), not its second type: the lake's
// water beside the step given a palette of its own is another region, and the step goes on.
TEST(Step, AWatersRegionIsItsSlotsParameterWord) {
  WalkGame w;
  const struct {
    bool palette;
    bool moves;
  } cases[] = {{false, false}, {true, true}};
  for (const auto& c : cases) {
    ASSERT_TRUE(w.Enter("base_out0101", 11, 24, 90));
    SPaletteEntry* other = w.core().world.images.FindPalette("bres_pal-road");
    ASSERT_NE(other, nullptr);
    SMapCell* beside = w.state().window.Cell(10, 23);
    ASSERT_EQ(SMapWindow::TypeNumber(beside->base1Type), 3);
    if (c.palette)
      beside->base1Palette = other;
    else
      beside->base1Type2 = beside->base1Type;  // another second type: the same region
    w.state().previousX = w.state().previousY = 0;
    ASSERT_TRUE(w.Move(kForward));
    EXPECT_EQ(w.state().window.playerX == 10, c.moves) << (c.palette ? "a palette of its own" : "a second type");
  }
}

TEST(Step, TheWindowsEdgeRefusesSilently) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 0, 8, 90));
  w.state().OnKey(kForward);
  EXPECT_FALSE(w.state().stepping);
  EXPECT_FALSE(w.state().bump);
  EXPECT_EQ(w.state().events.Count(), 0u);
}

TEST(Step, AWebLeftBehindIsRebuiltAsTheStepStarts) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 2, 2, 270));
  SStateGame& s = w.state();
  ASSERT_TRUE(w.Move(kForward));
  ASSERT_EQ(s.window.playerX, 3) << "the torn web lets the player in";
  u16* record = s.scene.Words(u32(3 + SMapWindow::kSize * 2), 1);
  // The web as a player who is not in its cell sees it.
  s.window.playerX = 2;
  s.RebuildCell(3, 2);
  s.window.playerX = 3;
  const std::vector<u16> seen(record, record + MapRecord::kObjectWords);
  ASSERT_NE(record[MapRecord::kPick], 0) << "a web is drawn";
  for (u32 i = 0; i < MapRecord::kObjectWords; ++i) record[i] = 0xAAAA;
  s.OnKey(kForward);
  ASSERT_TRUE(s.stepping);
  EXPECT_EQ(std::vector<u16>(record, record + MapRecord::kObjectWords), seen) << "rebuilt at once, as left";
}

TEST(Step, FootstepsByFloorAndBoots) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 8, 8, 0));
  w.MarkSounds();
  ASSERT_TRUE(w.Move(kForward));
  // A stand-alone map repeats the step quietly two frames later.
  EXPECT_EQ(w.Sounds(), (std::vector<std::string>{"bsnd_stepbarefoot-left", "bsnd_stepbarefoot-left"}));
  SItem* boots = w.core().player.AddItems(w.core().world.items.FindType("base_armor_boots"), 1);
  w.core().player.EquipItem(boots, false);
  w.MarkSounds();
  ASSERT_TRUE(w.Move(kForward));
  EXPECT_EQ(w.Sounds(), (std::vector<std::string>{"bsnd_stepstone-right", "bsnd_stepstone-right"}));
  // Outdoors once; water splashes, boots or not; the planks have their own.
  const struct {
    i32 x, y, facing;
    const char* sound;
  } cases[] = {{17, 17, 0, "bsnd_stepgrass-left"}, {12, 22, 180, "bsnd_splash"}, {24, 21, 270, "bsnd_stepwood-right"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(w.Enter("base_out0101", c.x, c.y, c.facing));
    w.MarkSounds();
    ASSERT_TRUE(w.Move(kForward));
    EXPECT_EQ(w.Sounds(), std::vector<std::string>{c.sound}) << c.x << "," << c.y;
  }
}

TEST(Step, PenZonesAndButtons) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 8, 8, 0));
  SStateGame& s = w.state();
  // A pen-up whose pen-down landed on another screen is ignored.
  s.ResetInputGuard();
  w.game.frame();
  EXPECT_EQ(s.OnPen(s.viewX + 5, s.viewY + 5, 0, 0), 0u);
  // The forward button steps; a tap on the view uses a hand on what is ahead.
  w.game.tap(SLayoutTable::kGameScreen, SStateGame::kForwardId);
  ASSERT_TRUE(w.game.waitUntil(GameHarness::gameIdle(), 20));
  EXPECT_EQ(s.window.playerY, 7);
  w.game.tap(SLayoutTable::kGameScreen, SStateGame::kTurnRightId);
  ASSERT_TRUE(w.game.waitUntil(GameHarness::gameIdle(), 20));
  EXPECT_EQ(s.facing, 270);
  // With a box open the pen goes to the box only.
  s.QueueMessage("Hello.", 1, nullptr);
  ASSERT_TRUE(w.game.waitUntil(GameHarness::subModeIs(SStateGame::kMessageBox), 3));
  w.game.frame();
  w.game.penDown(s.viewX + 3, s.viewY + s.viewHeight / 2);
  w.game.penUp(s.viewX + 3, s.viewY + s.viewHeight / 2);
  EXPECT_EQ(s.subMode, SStateGame::kMessageBox);
  EXPECT_EQ(s.window.playerX, 8);
}

}  // namespace
