// What the step decides and sets off, as a player meets it: a floor switch that lets go when the player
// steps off it, and the way back through deep water to the cell just left.
#include "WalkGame.h"
#include "world/SMapObjectType.h"

#include <gtest/gtest.h>

namespace {

constexpr u16 kForward = 1000;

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
  SMapObjectInst* o = PlaceObject(s, plate, 8, 7);
  ASSERT_NE(o, nullptr);
  constexpr u8 kUp = 2;
  ASSERT_TRUE(o->state & kUp);

  w.MarkSounds();
  ASSERT_TRUE(w.Move(kForward));
  ASSERT_EQ(s.window.playerY, 7);
  EXPECT_FALSE(o->state & kUp) << "pressed by the player's weight";
  EXPECT_TRUE(w.Played("bsnd_switchflooron"));

  w.MarkSounds();
  ASSERT_TRUE(w.Move(kForward));
  ASSERT_EQ(s.window.playerY, 6);
  EXPECT_TRUE(o->state & kUp) << "let go as the player steps off";
  EXPECT_TRUE(w.Played("bsnd_switchflooroff"));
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
