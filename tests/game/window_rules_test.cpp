// The window's queries at their edges, on a window filled by hand with the player at (17, 17): where a
// monster put into a full cell goes (never into the player's cell, a blocked cell or another area's),
// a bag put onto a taken cell lying nowhere, and what keeps a monster out of a cell: water, walls and
// their passages, and a centre object by its state; an object found at every place of either layer, and
// which doors and stairs stand between walls.
#include "HandWindow.h"
#include "game/SMonster.h"
#include "world/SItem.h"
#include "world/SItemTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

struct PlaceWindow : HandWindow {
  PlaceWindow() { tree->typeFlags |= MapTypeFlag::kBlocks; }
  // A monster of the hand area with a fresh id, not yet in any cell.
  SMapMonster& Monster() {
    monsters.push_back(std::make_unique<SMapMonster>());
    SMapMonster& m = *monsters.back();
    m.monster = &type;
    m.id = u8(monsters.size() + 10);
    return m;
  }
  void Fill(i32 x, i32 y) {
    Cell(x, y).monsterId[0] = 1;
    Cell(x, y).monsterId[1] = 2;
  }
  // The window cells whose slots hold the monster.
  std::vector<std::pair<i32, i32>> Where(const SMapMonster& m) {
    std::vector<std::pair<i32, i32>> at;
    for (i32 y = 0; y < SMapWindow::kSize; ++y)
      for (i32 x = 0; x < SMapWindow::kSize; ++x)
        if (Cell(x, y).monsterId[0] == m.id || Cell(x, y).monsterId[1] == m.id) at.emplace_back(x, y);
    return at;
  }
  SMapObjectType* tree = Make(26, "tree");
  SMonster type;
  std::vector<std::unique_ptr<SMapMonster>> monsters;
};

// A monster put into a full cell takes a free neighbour; neighbours that are blocked, the player's own
// cell and, on joined maps, cells of another area never take it; with none left it is not placed.
TEST(WindowRules, AMonsterPutIntoAFullCellTakesOnlyAFreeNeighbourOfItsArea) {
  for (u32 seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    PlaceWindow w;
    w.core.random->Seed(&w.core, seed);
    w.Fill(10, 10);
    for (i32 y = 9; y <= 11; ++y)
      for (i32 x = 9; x <= 11; ++x)
        if ((x != 10 || y != 10) && (x != 11 || y != 11)) w.Cell(x, y).centreType = w.tree;
    // The open neighbour holds one monster already: a cell with either slot free takes another.
    w.Cell(11, 11).monsterId[0] = 5;
    SMapMonster& m = w.Monster();
    EXPECT_TRUE(w.state.window.PlaceMonster(*w.area, m, 10, 10));
    EXPECT_EQ(w.Where(m), (std::vector<std::pair<i32, i32>>{{11, 11}}));
    EXPECT_EQ(w.Cell(11, 11).monsterId[0], 5);
    EXPECT_EQ(m.cellX, 11);
    EXPECT_EQ(m.cellY, 11);
    w.Cell(11, 11).centreType = w.tree;
    SMapMonster& none = w.Monster();
    EXPECT_FALSE(w.state.window.PlaceMonster(*w.area, none, 10, 10));
    EXPECT_TRUE(w.Where(none).empty());

    // The player's cell, free as it is, is passed over for a neighbour.
    SMapMonster& beside = w.Monster();
    EXPECT_TRUE(w.state.window.PlaceMonster(*w.area, beside, 17, 17));
    ASSERT_EQ(w.Where(beside).size(), 1u);
    EXPECT_NE(w.Where(beside)[0], std::make_pair(17, 17));
  }
  for (u32 seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    PlaceWindow w;
    w.core.random->Seed(&w.core, seed);
    w.Joined();
    // The centre tile's corner cell (0, 0) is window (7, 7): its neighbours of its own tile are blocked,
    // the others belong to the area around.
    w.Fill(7, 7);
    for (auto [x, y] : {std::pair{8, 7}, std::pair{7, 8}, std::pair{8, 8}}) w.Cell(x, y).centreType = w.tree;
    SMapMonster& m = w.Monster();
    EXPECT_FALSE(w.state.window.PlaceMonster(*w.area, m, 0, 0));
    EXPECT_TRUE(w.Where(m).empty());
  }
}

// A bag put onto a cell that holds one already lies nowhere, whatever place it had. The weight of a floor
// object's bag is its own bag's, or without one the bag lying in its cell.
TEST(WindowRules, ABagPutOntoATakenCellLiesNowhereAndWeighsWhereItLies) {
  SItemType heavy, light;
  heavy.weight = 300;
  light.weight = 25;
  PlaceWindow w;
  SItemContainer* first = w.area->AddContainer();
  SItemContainer* second = w.area->AddContainer();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(w.state.window.PlaceBagInCell(*w.area, *first, 4, 4));
  EXPECT_TRUE(w.state.window.PlaceBagInCell(*w.area, *second, 5, 4));
  w.Cell(5, 4).bagId = 0;
  EXPECT_FALSE(w.state.window.PlaceBagInCell(*w.area, *second, 4, 4));
  EXPECT_EQ(second->cellX, 255);
  EXPECT_EQ(second->cellY, 255);
  EXPECT_EQ(w.Cell(4, 4).bagId, first->id);

  for (SItemType* t : {&heavy, &light}) {
    auto* item = new SItem;
    item->type = t;
    first->AddItem(item);
  }
  auto* item = new SItem;
  item->type = &light;
  second->AddItem(item);
  SMapObjectInst* chest = w.AddObject(7, 4, 4);
  EXPECT_EQ(w.state.window.GetContainerWeight(w.area, chest, &w.Cell(4, 4)), 325) << "the bag in its cell";
  chest->containerId = second->id;
  EXPECT_EQ(w.state.window.GetContainerWeight(w.area, chest, &w.Cell(4, 4)), 25) << "its own bag";
}

// Walls keep monsters out unless a passage (a decoration whose passable word is 32768 or more, its object
// absent or switched on) opens them, also over deep water; a centre object counts only while it is on.
TEST(WindowRules, WallsPassagesAndCentreObjectsInTheMonsterEntryTest) {
  PlaceWindow w;
  SMapObjectType* water = w.Make(3, "water");
  SMapObjectType* wall = w.Make(5, "wall");
  SMapObjectType* arch = w.Make(4, "arch");
  arch->typeFlags = 0x8000;
  SMapObjectType* low = w.Make(4, "lowarch");
  low->typeFlags = 0x7FFF;
  SMonster walker;
  SMapMonster m;
  m.monster = &walker;
  // A river three cells wide on rows 10..12; at (15, 11) a bridge: a walled cell with an arch over the water.
  for (i32 y = 10; y <= 12; ++y)
    for (i32 x = 0; x < 35; ++x) w.Cell(x, y).base1Type = water;
  w.Cell(15, 11).base1Type = wall;
  w.Cell(15, 11).base2Type = water;
  w.Cell(15, 11).centreType = arch;
  // A channel two cells wide running north-south on columns 20 and 21, rows 0..8: walked along, it is
  // narrower than three across.
  for (i32 y = 0; y <= 8; ++y) w.Cell(20, y).base1Type = w.Cell(21, y).base1Type = water;
  // Walls on row 20: an arch, an arch too low, a plain wall.
  for (i32 x : {4, 5, 6}) w.Cell(x, 20).base1Type = wall;
  w.Cell(4, 20).centreType = arch;
  w.Cell(5, 20).centreType = low;
  // A tree at (8, 8) whose object is switched off, and one at (9, 8) whose object is on.
  w.Cell(8, 8).centreType = w.tree;
  w.Cell(8, 8).centreObjectId = 5;
  w.AddObject(5, 8, 8, 0);
  w.Cell(9, 8).centreType = w.tree;
  w.Cell(9, 8).centreObjectId = 6;
  w.AddObject(6, 9, 8, 1);
  // Stairs always block, but only while their object is on: at (10, 9) switched off.
  w.Cell(10, 9).centreType = w.Make(33, "stairs");
  w.Cell(10, 9).centreObjectId = 7;
  w.AddObject(7, 10, 9, 0);
  const struct {
    i32 x, y;
    bool blocked;
    const char* why;
  } cases[] = {
      {15, 11, false, "the bridge over the river"},
      {14, 11, true, "the river beside it"},
      {20, 5, false, "along a channel two wide"},
      {21, 5, false, "along its other half"},
      {4, 20, false, "an arch in a wall"},
      {5, 20, true, "an arch too low to pass"},
      {6, 20, true, "a wall"},
      {8, 8, false, "a tree whose object is off"},
      {9, 8, true, "a tree whose object is on"},
      {10, 9, false, "stairs whose object is off"},
  };
  for (const auto& c : cases) EXPECT_EQ(w.state.window.IsMonsterBlocked(m, 2, c.x, c.y), c.blocked) << c.why;
  // A wall of the centre layer stands (for sight and light) only while its object is absent or on.
  w.Cell(8, 8).centreType = w.Cell(9, 8).centreType = wall;
  w.Cell(10, 8).centreType = wall;
  EXPECT_FALSE(w.state.window.IsSolidWall(8, 8));
  EXPECT_TRUE(w.state.window.IsSolidWall(9, 8));
  EXPECT_TRUE(w.state.window.IsSolidWall(10, 8));
}

// An object on a side of the second layer has that layer's side type; a bag put at a position no slot of
// the window shows is left as it was; with the player outside the window only "no cell" is the player's.
TEST(WindowRules, SecondLayerSidesUnshownBagsAndThePlayerOutside) {
  PlaceWindow w;
  SMapObjectType* banner = w.Make(15, "banner");
  w.state.window.Faces(5, 5)->sideType[1] = banner;
  w.state.window.Faces(5, 5)->sideObjectId[1] = 4;
  SMapObjectInst* o = w.AddObject(4, 5, 5);
  EXPECT_EQ(w.state.window.GetPlacedObjectType(*w.area, *o), banner);

  SMapArea* around = w.Joined();
  SItemContainer* bag = around->AddContainer();
  ASSERT_NE(bag, nullptr);
  bag->cellX = bag->cellY = 10;
  EXPECT_TRUE(w.state.window.PlaceBagInCell(*around, *bag, 10, 10)) << "the middle of a neighbour is not shown";
  EXPECT_EQ(bag->cellX, 10);

  w.state.window.playerX = -1;
  EXPECT_TRUE(w.state.window.IsPlayerCell(nullptr));
  EXPECT_FALSE(w.state.window.IsPlayerCell(&w.Cell(0, 0)));
}

// Every place an object can have is found, as a script looks its object up: the centre and each of the
// four sides, in either layer, with the type that stands there.
TEST(WindowRules, AnObjectIsFoundAtEveryPlaceOfEitherLayer) {
  PlaceWindow w;
  u8 id = 20;
  for (i32 layer = 1; layer <= 2; ++layer)
    for (i32 side = -1; side < 4; ++side) {
      SCOPED_TRACE("layer " + std::to_string(layer) + ", side " + std::to_string(side));
      const i32 x = 3 + side, y = 2 + 3 * layer;
      SMapObjectType* type = w.Make(15, ("placed" + std::to_string(id)).c_str());
      SMapCell& cell = w.Cell(x, y);
      SMapCellFaces& faces = w.Faces(x, y);
      if (side < 0) {
        (layer == 1 ? cell.centreType : faces.centreType) = type;
        (layer == 1 ? cell.centreObjectId : faces.centreObjectId) = id;
      } else {
        (layer == 1 ? cell.sideType[side] : faces.sideType[side]) = type;
        (layer == 1 ? cell.sideObjectId[side] : faces.sideObjectId[side]) = id;
      }
      SMapObjectInst* o = w.AddObject(id++, u8(x), u8(y));
      SMapWindow::SPlace place;
      ASSERT_TRUE(w.state.window.LocateObject(*w.area, *o, place));
      EXPECT_EQ((std::vector<i32>{place.x, place.y, place.side, place.layer}), (std::vector<i32>{x, y, side, layer}));
      EXPECT_EQ(w.state.window.GetPlacedObjectType(*w.area, *o), type);
    }
}

// A door or a stair takes the automap's between-walls picture only with a wall on both its east and its
// west side; a wall on one side only, walls north and south, or the window's edge give the other one.
TEST(WindowRules, DoorsAndStairsBetweenWallsEastAndWest) {
  PlaceWindow w;
  SMapObjectType* wall = w.Make(5, "wall");
  SMapObjectType* door = w.Make(20, "door");
  SMapObjectType* stair = w.Make(33, "stair");
  const struct {
    i32 x, y;
    bool east, west, northSouth;
    bool between;
  } cases[] = {
      {5, 3, true, true, false, true},     {10, 3, true, false, false, false},
      {15, 3, false, true, false, false},  {20, 3, false, false, true, false},
      {25, 3, false, false, false, false}, {0, 8, true, false, false, false},  // on the window's west edge
      {34, 8, false, true, false, false},                                      // on its east edge
  };
  for (SMapObjectType* t : {door, stair})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(t == door ? "door" : "stair") + " at " + std::to_string(c.x) + "," +
                   std::to_string(c.y));
      w.Cell(c.x, c.y).centreType = t;
      if (c.east) w.Cell(c.x + 1, c.y).centreType = wall;
      if (c.west) w.Cell(c.x - 1, c.y).centreType = wall;
      if (c.northSouth) w.Cell(c.x, c.y - 1).centreType = w.Cell(c.x, c.y + 1).centreType = wall;
      EXPECT_EQ(w.state.window.LacksWallsEastWest(c.x, c.y), !c.between);
      w.state.RebuildCell(c.x, c.y);
      const u16 pick = w.state.scene.Words(u32(c.x + 35 * c.y), 1)[MapRecord::kPick];
      if (t == door)
        EXPECT_EQ(pick, c.between ? 16 : 15);
      else
        EXPECT_EQ(pick, c.between ? 33 : 34);
    }
}

}  // namespace
