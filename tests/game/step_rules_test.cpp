// What the step decides and sets off, as a player meets it: a floor switch pressed and let go as the
// player steps on and off it, drawn as it stands, and the way back through deep water to the cell just
// left.
#include "WalkGame.h"
#include "game/SSceneTables.h"
#include "player/SPlayer.h"
#include "world/SItemTable.h"
#include "world/SWorldModule.h"
#include "world/SMapObjectType.h"
#include "world/kinds/SMapObjectDoor.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr u16 kForward = 1000;

constexpr u16 kTouched = 0x4000, kPassage = 0x8000;  // type flags: used by touching it; an open passage

// A type of the class made for the test, kept by the world's type table.
SMapObjectType* MakeType(WalkGame& w, u32 classNumber, u16 extraFlags) {
  SMapObjectTypeTable& table = w.core().world.mapObjectTypes;
  SMapObjectType* t = SMapObjectType::Create(&table, classNumber);
  t->name.Set(classNumber == 5 ? "base_testwall" : "base_testkind");
  t->typeFlags = u16(t->typeFlags | extraFlags);
  table.AddType(t);
  return t;
}

// A placed object of the type in window cell (x, y), with an id its area does not use yet.
SMapObjectInst* PlaceObject(SStateGame& s, SMapObjectType* type, i32 x, i32 y) {
  SMapArea* area = nullptr;
  i32 ax = 0, ay = 0;
  if (!type || !s.window.AreaPosition(x, y, area, ax, ay)) return nullptr;
  u8 id = 250;
  while (id && area->FindObjectById(id)) --id;
  if (!id) return nullptr;
  auto* o = new SMapObjectInst;
  o->id = id;
  o->cellX = u8(ax);
  o->cellY = u8(ay);
  type->InitInstance(o);
  area->objects.Add(o);
  SMapCell* cell = s.window.Cell(x, y);
  cell->centreType = type;
  cell->centreObjectId = id;
  return o;
}

TEST(StepRules, SteppingOffAFloorSwitchLetsItGo) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 8, 8, 0));
  SStateGame& s = w.state();
  SMapObjectType* plate = w.core().world.mapObjectTypes.FindType("base_class31");
  ASSERT_EQ(SMapWindow::TypeNumber(plate), 31);
  // Pictures of its own, pressed and up, so that the drawn cell shows which it is.
  plate->imageIndices.Add(1);
  plate->imageIndices.Add(2);
  SMapObjectInst* o = PlaceObject(s, plate, 8, 7);
  ASSERT_NE(o, nullptr);
  constexpr u8 kUp = 2;
  ASSERT_TRUE(o->state & kUp);
  s.RebuildCell(8, 7);
  // The cell as drawn is the cell as it stands.
  auto drawnAsItStands = [&] {
    u16* record = s.scene.Words(u32(8 + SMapWindow::kSize * 7), 1);
    const std::vector<u16> drawn(record, record + MapRecord::kObjectWords);
    s.RebuildCell(8, 7);
    return drawn == std::vector<u16>(record, record + MapRecord::kObjectWords);
  };

  w.MarkSounds();
  ASSERT_TRUE(w.Move(kForward));
  ASSERT_EQ(s.window.playerY, 7);
  EXPECT_FALSE(o->state & kUp) << "pressed by the player's weight";
  EXPECT_TRUE(w.Played("bsnd_switchflooron"));
  EXPECT_TRUE(drawnAsItStands());

  w.MarkSounds();
  ASSERT_TRUE(w.Move(kForward));
  ASSERT_EQ(s.window.playerY, 6);
  EXPECT_TRUE(o->state & kUp) << "let go as the player steps off";
  EXPECT_TRUE(w.Played("bsnd_switchflooroff"));
  EXPECT_TRUE(drawnAsItStands());
}

// The cell north of (8, 8) in the cellar is open floor; each case makes it something else. A wall in the
// first base slot stops the step unless the cell is an open passage: a decoration flagged as one, whose
// object is on or missing.
TEST(StepRules, AWallStopsTheStepUnlessItIsAnOpenPassage) {
  WalkGame w;
  const struct {
    const char* what;
    bool decoration;
    u16 flags;
    i32 object;  // its state; -1: none
    bool moves;
  } cases[] = {
      {"a wall", false, 0, -1, false},
      {"an open passage without an object", true, kPassage, -1, true},
      {"an open passage whose object is on", true, kPassage, 1, true},
      {"an open passage whose object is off", true, kPassage, 0, false},
      {"a decoration not flagged as a passage", true, 0, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(w.Enter("base_dungeon1", 8, 8, 0));
    SStateGame& s = w.state();
    SMapCell& cell = *s.window.Cell(8, 7);
    cell.base1Type = MakeType(w, 5, 0);
    if (c.decoration) {
      SMapObjectType* decoration = MakeType(w, 4, c.flags);
      if (c.object >= 0) {
        SMapObjectInst* o = PlaceObject(s, decoration, 8, 7);
        ASSERT_NE(o, nullptr);
        o->state = u8(c.object);
      } else {
        cell.centreType = decoration;
        cell.centreObjectId = 0;
      }
    }
    ASSERT_TRUE(w.Move(kForward));
    EXPECT_EQ(s.window.playerY, c.moves ? 7 : 8);
  }
}

// A switched-off object in the cell never blocks the step, whatever it is: a closed door that is off lets
// the player through.
TEST(StepRules, ASwitchedOffClosedDoorLetsThePlayerThrough) {
  WalkGame w;
  for (u8 on : {u8(1), u8(0)}) {
    SCOPED_TRACE(int(on));
    ASSERT_TRUE(w.Enter("base_dungeon1", 8, 8, 0));
    SStateGame& s = w.state();
    SMapObjectInst* door = PlaceObject(s, w.core().world.mapObjectTypes.FindType("base_door"), 8, 7);
    ASSERT_NE(door, nullptr);
    door->state = u8(SMapObjectDoor::kClosed | on);
    ASSERT_TRUE(w.Move(kForward));
    EXPECT_EQ(s.window.playerY, on ? 8 : 7);
  }
}

// Stepping into a web's cell draws the cell again as the step ends (the player now stands in it).
TEST(StepRules, AWebEnteredIsRebuiltAsTheStepEnds) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 2, 2, 270));
  SStateGame& s = w.state();
  w.game.press(kForward);
  ASSERT_TRUE(s.stepping);
  u16* record = s.scene.Words(u32(3 + SMapWindow::kSize * 2), 1);
  for (u32 i = 0; i < MapRecord::kObjectWords; ++i) record[i] = 0xAAAA;
  ASSERT_TRUE(w.game.waitUntil(GameHarness::gameIdle(), 40));
  ASSERT_EQ(s.window.playerX, 3);
  EXPECT_NE(record[MapRecord::kPick], 0xAAAA);
}

// A hole that is used by touching it takes the touch and lets the step go on into it.
TEST(StepRules, AHoleTouchedOnTheWayLetsThePlayerIn) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 8, 8, 0));
  SStateGame& s = w.state();
  SMapObjectInst* o = PlaceObject(s, MakeType(w, 15, kTouched), 8, 7);
  ASSERT_NE(o, nullptr);
  o->targetText = "base_pos_deep";
  ASSERT_TRUE(w.Move(kForward));
  EXPECT_EQ(s.window.playerY, 7);
}

// A bump goes out a quarter of a cell in three frames, waits three and comes back in three (two, one and
// two on the large screens), ending at the cell's centre.
TEST(StepRules, ABumpGoesOutWaitsAndComesBack) {
  for (i32 mode : {7, 10}) {
    SCOPED_TRACE(mode);
    WalkGame w(GameHarness::forMode(mode));
    ASSERT_TRUE(w.Enter("base_dungeon1", 8, 8, 0));
    SStateGame& s = w.state();
    s.window.Cell(8, 7)->base1Type = MakeType(w, 5, 0);
    ASSERT_TRUE(w.game.waitUntil(GameHarness::gameIdle(), 10));
    s.OnKey(kForward);
    ASSERT_TRUE(s.bump);
    std::vector<i32> offsets;
    while (s.stepping && offsets.size() < 20) {
      w.game.frame();
      offsets.push_back(s.offsetY);
    }
    const std::vector<i32> small = {28672, 24576, 20480, 20480, 20480, 20480, 24576, 28672, 32768};
    const std::vector<i32> large = {28672, 24576, 24576, 28672, 32768};
    EXPECT_EQ(offsets, mode == 10 ? large : small);
    EXPECT_EQ(s.window.playerY, 8);
  }
}

// A step that bumps still counts as the last step's direction: a step back then leads away from the wall.
TEST(StepRules, AStepBackAfterABumpLeadsAwayFromTheWall) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 8, 8, 0));
  SStateGame& s = w.state();
  ASSERT_TRUE(w.Move(3004));  // west, to (7, 8)
  ASSERT_EQ(s.window.playerX, 7);
  s.window.Cell(7, 7)->base1Type = MakeType(w, 5, 0);
  ASSERT_TRUE(w.Move(kForward));  // north: a bump
  ASSERT_EQ(s.window.playerY, 8);
  s.QueueStepBack();
  ASSERT_TRUE(w.Settle());
  EXPECT_EQ(s.window.playerX, 7);
  EXPECT_EQ(s.window.playerY, 9);
}

// Footsteps: on a stand-alone map the quiet second step follows two frames after the first; water splashes
// under bare feet too; planks whose object is switched off are not the floor.
TEST(StepRules, FootstepsTheirEchoAndTheirFloor) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 8, 8, 0));
  ASSERT_TRUE(w.game.waitUntil(GameHarness::gameIdle(), 10));
  SStateGame& s = w.state();
  w.MarkSounds();
  s.OnKey(kForward);
  u32 frames = 0;
  while (w.Sounds().empty() && frames < 20) {
    w.game.frame();
    ++frames;
  }
  ASSERT_EQ(w.Sounds().size(), 1u);
  w.game.frame();
  EXPECT_EQ(w.Sounds().size(), 1u);
  w.game.frame();
  EXPECT_EQ(w.Sounds(), (std::vector<std::string>{"bsnd_stepbarefoot-left", "bsnd_stepbarefoot-left"}))
      << "the echo two frames later";
  std::vector<i32> volumes;
  for (size_t i = w.soundMark; i < w.game.sounds().size(); ++i)
    if (w.game.sounds()[i].what == "sound") volumes.push_back(w.game.sounds()[i].step);
  EXPECT_EQ(volumes, (std::vector<i32>{10, 6})) << "the echo is quieter";

  // Bare feet in the lake.
  ASSERT_TRUE(w.Enter("base_out0101", 12, 22, 180));
  w.MarkSounds();
  ASSERT_TRUE(w.Move(kForward));
  EXPECT_EQ(w.Sounds(), std::vector<std::string>{"bsnd_splash"});
  // With boots, planks sound as wood while their object is on, and as the grass beneath when it is off.
  SItem* boots = w.core().player.AddItems(w.core().world.items.FindType("base_armor_boots"), 1);
  w.core().player.EquipItem(boots, false);
  for (u8 on : {u8(1), u8(0)}) {
    SCOPED_TRACE(int(on));
    ASSERT_TRUE(w.Enter("base_out0101", 17, 17, 0));
    SMapObjectInst* planks = PlaceObject(w.state(), w.core().world.mapObjectTypes.FindType("base_planks"), 17, 16);
    ASSERT_NE(planks, nullptr);
    planks->state = on;
    w.MarkSounds();
    ASSERT_TRUE(w.Move(kForward));
    EXPECT_EQ(w.Sounds(), std::vector<std::string>{on ? "bsnd_stepwood-left" : "bsnd_stepgrass-left"});
  }
}

// Something landing on a floor sounds by the floor's landing sound, quieter with the distance.
TEST(StepRules, ALandingSoundsByItsDistance) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 8, 8, 0));
  const SMapCell& c = *w.state().window.Cell(8, 5);
  SMapObjectType* floor = c.base2Type ? c.base2Type : c.base1Type ? c.base1Type : w.state().window.DefaultBase(8, 5);
  ASSERT_NE(floor, nullptr);
  floor->texts[3] = "bsnd_splash";
  w.MarkSounds();
  w.state().PlayFloorSoundAt(8, 5);
  const auto& all = w.game.sounds();
  ASSERT_EQ(all.size(), w.soundMark + 1);
  EXPECT_EQ(all.back().name, "bsnd_splash");
  EXPECT_EQ(all.back().step, 7);
}

// A step on the joined outdoor maps tells the world where the player stands, as its map shows him.
TEST(StepRules, AStepOutdoorsMovesThePlayersPlaceOnTheWorldMap) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_out0101", 17, 17, 0));
  const SWorldModule& world = *w.core().CurrentWorld();
  const i32 x = world.worldX, y = world.worldY;
  ASSERT_TRUE(w.Move(kForward));
  EXPECT_EQ(world.worldX, x);
  EXPECT_EQ(world.worldY, y - 1);
}

// A step over a tile's edge (window cell 27 going east or south, 7 going west or north) moves the window
// to the neighbouring tile, where the player lands on the cell by the other edge; one cell short of the
// edge the window stays. The town (01, 01) has the fields (02, 01) east and the road (01, 02) south.
TEST(StepRules, TheTilesEdgeIsCrossedFromItsLastCellEachWay) {
  WalkGame w;
  const struct {
    const char* from;
    i32 x, y, facing;
    const char* to;
    i32 toX, toY;
  } cases[] = {
      {"base_out0101", 27, 7, 270, "base_out0201", 7, 7},  {"base_out0201", 7, 7, 90, "base_out0101", 27, 7},
      {"base_out0101", 8, 27, 180, "base_out0102", 8, 7},  {"base_out0102", 8, 7, 0, "base_out0101", 8, 27},
      {"base_out0101", 26, 7, 270, "base_out0101", 27, 7}, {"base_out0201", 8, 7, 90, "base_out0201", 7, 7},
      {"base_out0101", 8, 26, 180, "base_out0101", 8, 27}, {"base_out0102", 8, 8, 0, "base_out0102", 8, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " (" << c.x << ", " << c.y << ") facing " << c.facing);
    ASSERT_TRUE(w.Enter(c.from, c.x, c.y, c.facing));
    ASSERT_TRUE(w.Move(kForward));
    EXPECT_STREQ(w.state().window.CurrentArea()->name.Text(), c.to);
    EXPECT_EQ(w.state().window.playerX, c.toX);
    EXPECT_EQ(w.state().window.playerY, c.toY);
  }
}

// In the town's lake the water is three cells wide across a step west from (12, 24): the player swims
// there only back to the cell just left.
TEST(StepRules, DeepWaterLetsThePlayerBackToTheCellJustLeft) {
  WalkGame w;
  const struct {
    const char* what;
    i32 previousX, previousY;
    bool moves;
  } cases[] = {
      {"the cell just left", 11, 24, true},
      {"another cell", 12, 23, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(w.Enter("base_out0101", 12, 24, 90));
    SStateGame& s = w.state();
    s.previousX = c.previousX;
    s.previousY = c.previousY;
    ASSERT_TRUE(w.Move(kForward));
    EXPECT_EQ(s.window.playerX, c.moves ? 11 : 12);
  }
}

}  // namespace
