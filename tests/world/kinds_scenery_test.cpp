// Standing scenery, groups and markers: flowers picked once, groups drawing their spots, bushes sized anew,
// tables' messages, stands and trees, and ambient-sound markers by day and night.
#include "kinds_fake.h"
#include "world/SImageCache.h"
#include "world/kinds/SMapObjectScenery.h"

#include <gtest/gtest.h>

namespace {

u16 gLight = 256;

struct FlowerFixture : KindFixture {
  SItemTable items;
  SMapObjectFlower* flower = nullptr;
  SPaletteEntry blue;
  SMapCell cell;

  FlowerFixture(u32 images = 2) {
    flower = static_cast<SMapObjectFlower*>(Make("bluebell", 13, images));
    flower->texts[0] = "petal";
    auto* herb = new SItemType;  // same name, another class
    herb->name.Set("petal");
    herb->itemClass = 3;
    items.types.Add(herb);
    auto* petal = new SItemType;
    petal->name.Set("petal");
    petal->itemClass = 7;
    items.types.Add(petal);
    game.itemPalettes["petal"] = "blue";
    blue.name.Set("blue");
    cell.centreType = flower;
    cell.centrePalette = &blue;
    game.items = &items;
  }
};

TEST(KindsScenery, FlowerIsPickedOnce) {
  FlowerFixture f;
  SMapObjectInst inst;
  bool changed = false;
  f.flower->OnEvent(MapEvent::kUse, nullptr, &inst, &f.cell, 0, 0, changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(f.game.Log(), "add petal 1\nsound bsnd_tearflower 10\nmessage You have found petal. |1 none\n");
  u16 record[MapRecord::kObjectWords] = {};
  f.flower->BuildCell(&inst, &f.cell, record, gLight);
  EXPECT_EQ(record[1], 101);
  EXPECT_EQ(record[30], 18);
  f.game.log.clear();
  changed = false;
  f.flower->OnEvent(MapEvent::kUse, nullptr, &inst, &f.cell, 0, 0, changed);
  EXPECT_EQ(f.game.Log(), "");
  EXPECT_FALSE(changed);
}

TEST(KindsScenery, FlowerYieldsOnlyAMatchingItem) {
  {
    FlowerFixture f(1);  // one image: nothing to pick
    SMapObjectInst inst;
    bool changed = false;
    f.flower->OnEvent(MapEvent::kUse, nullptr, &inst, &f.cell, 0, 0, changed);
    EXPECT_EQ(f.game.Log(), "");
    inst.state = 3;
    u16 record[MapRecord::kObjectWords] = {};
    f.flower->BuildCell(&inst, &f.cell, record, gLight);
    EXPECT_EQ(record[1], 100);
  }
  // Only an ingredient of the flower's own colour: both palettes named alike, or neither.
  struct Case {
    const char* itemPalette;
    bool flowerPalette;
    bool yields;
  } cases[] = {
      {"blue", true, true},   {"red", true, false},   {nullptr, false, true},
      {"blue", false, false}, {nullptr, true, false},
  };
  for (const Case& c : cases) {
    FlowerFixture f;
    f.game.itemPalettes.clear();
    if (c.itemPalette) f.game.itemPalettes["petal"] = c.itemPalette;
    if (!c.flowerPalette) f.cell.centrePalette = nullptr;
    SItemType* found = f.flower->FindHarvestItem(&f.cell);
    EXPECT_EQ(found != nullptr, c.yields) << (c.itemPalette ? c.itemPalette : "-") << " " << c.flowerPalette;
    if (found) {
      EXPECT_EQ(found->itemClass, 7);  // the ingredient, not the like-named armour before it
    }
  }
}

TEST(KindsScenery, GroupDrawsAtMostFourSpots) {
  KindFixture f;
  SMapObjectType* group = f.Make("grove", 27);
  SMapObjectType* tree = f.Make("tree", 26, 1);
  for (u32 s = 0; s < 7; ++s) {
    f.game.spots[0][s] = i16(10 + s);
    f.game.spots[1][s] = i16(20 + s);
  }
  SMapCell cell;
  cell.centreType = tree;
  cell.cellFlags = 0x7F;
  u16 record[MapRecord::kObjectWords] = {};
  group->BuildCell(nullptr, &cell, record, gLight);
  EXPECT_EQ(record[0], 5);
  for (u32 j = 0; j < 4; ++j) {
    EXPECT_EQ(record[1 + j], 100);
    EXPECT_EQ(record[15 + j], 10 + j);
    EXPECT_EQ(record[22 + j], 20 + j);
  }
  EXPECT_EQ(record[5], 0);

  // Spots 1, 4 and 6 of an animated fire, each a frame further on.
  SMapObjectType* fire = f.Make("fire", 41, 3, 300);
  fire->frameCountA = 3;
  cell.centreType = fire;
  cell.cellFlags = 0x52;
  f.game.counters[0] = 1;
  f.game.night = true;
  u16 fires[MapRecord::kObjectWords] = {};
  group->BuildCell(nullptr, &cell, fires, gLight);
  EXPECT_EQ(fires[1], 301);
  EXPECT_EQ(fires[2], 302);
  EXPECT_EQ(fires[3], 300);
  EXPECT_EQ(fires[16], 14);
  EXPECT_EQ(fires[17], 16);
  group->texts[1] = "bsnd_fire";
  EXPECT_STREQ(group->GetAmbientSound(nullptr, &cell), "bsnd_fire");
  cell.centreType = tree;
  EXPECT_EQ(group->GetAmbientSound(nullptr, &cell), nullptr);
}

TEST(KindsScenery, StandingObjects) {
  KindFixture f;
  SMapObjectType* bush = f.Make("bush", 38, 1);
  SMapObjectType* table = f.Make("table", 19, 1);
  SMapObjectType* stand = f.Make("stand", 32, 2);
  SMapCell cell;
  u16 record[MapRecord::kObjectWords] = {};
  f.game.randoms = {0, 999, 500, 1};
  bush->BuildCell(nullptr, &cell, record, gLight);
  EXPECT_EQ(record[15], 32268);
  EXPECT_EQ(record[22], 32268 + 999);
  bush->BuildCell(nullptr, &cell, record, gLight);
  EXPECT_EQ(record[15], 32268 + 500);
  EXPECT_EQ(record[22], 32268 + 1);
  EXPECT_FALSE(bush->IsBlocking(nullptr));  // without the blocking flag

  SMapObjectInst inst;
  inst.targetText = "A note for %PCName%";
  bool changed = false;
  table->OnEvent(MapEvent::kUse, nullptr, &inst, &cell, 0, 0, changed);
  EXPECT_EQ(f.game.Log(), "message A note for Ayla |1 click\n");
  EXPECT_TRUE(table->IsBlocking(&inst));

  stand->BuildCell(&inst, &cell, record, gLight);
  EXPECT_EQ(record[1], 101);  // full
  inst.state = 3;
  stand->BuildCell(&inst, &cell, record, gLight);
  EXPECT_EQ(record[1], 100);
  EXPECT_EQ(record[30], 35);
}

TEST(KindsScenery, AmbientMarkersByDayAndNight) {
  KindFixture f;
  auto* owl = static_cast<SMapObjectAmbientSound*>(f.Make("owl", 43));
  owl->placement[1] = 1;
  EXPECT_FALSE(owl->PlaysAt(false));
  EXPECT_TRUE(owl->PlaysAt(true));
  auto* lark = static_cast<SMapObjectAmbientSound*>(f.Make("lark", 43));
  lark->placement[0] = 1;
  EXPECT_TRUE(lark->PlaysAt(false));
  EXPECT_FALSE(lark->PlaysAt(true));
  u16 record[MapRecord::kObjectWords] = {};
  SMapCell cell;
  owl->BuildCell(nullptr, &cell, record, gLight);
  EXPECT_EQ(record[0], 0);
}

// What each upright kind writes: its render kind, image, palette, size and pick code; the footbridge only on
// the upper storey.
TEST(KindsScenery, UprightWordsOfEachKind) {
  KindFixture f;
  SPaletteEntry green;
  green.slot = 7;
  SPaletteEntry grey;
  grey.slot = 9;
  struct Case {
    u32 classNumber;
    u16 kind, pick;
    bool sized;
  };
  const Case cases[] = {{19, 1, 36, true}, {32, 1, 35, true}, {29, 4, 28, false}, {26, 1, 40, true},
                        {38, 1, 2, false}, {13, 1, 18, true}};
  for (const Case& c : cases) {
    SMapObjectType* t = f.Make("thing", c.classNumber, 2);
    SMapCell cell;
    cell.centreType = t;
    cell.centrePalette = &green;
    u16 r[MapRecord::kObjectWords] = {};
    t->BuildCell(nullptr, &cell, r, gLight);
    EXPECT_EQ(r[0], c.kind) << c.classNumber;
    EXPECT_EQ(r[1], 100) << c.classNumber;  // without an instance a stand shows its empty image
    EXPECT_EQ(r[8], 7) << c.classNumber;
    EXPECT_EQ(r[30], c.pick) << c.classNumber;
    if (c.sized) {
      EXPECT_EQ(r[15], 32768) << c.classNumber;
    }
  }
  // Tables and stands without an instance block; trees and bushes only with their flag.
  EXPECT_TRUE(f.Make("table", 19)->IsBlocking(nullptr));
  EXPECT_TRUE(f.Make("stand", 32)->IsBlocking(nullptr));
  SMapObjectType* oak = f.Make("oak", 26);
  EXPECT_FALSE(oak->IsBlocking(nullptr));
  oak->typeFlags |= MapTypeFlag::kBlocks;
  EXPECT_TRUE(oak->IsBlocking(nullptr));

  SMapObjectType* bridge = f.Make("bridge", 24, 1);
  SMapObjectType* planks = f.Make("planks", 1, 1, 600);
  SMapCellFaces upper;
  upper.centreType = planks;
  upper.centrePalette = &grey;
  upper.palette0 = &green;
  u16 r[MapRecord::kObjectWords] = {};
  SMapCell ground;
  bridge->BuildCell(nullptr, &ground, r, gLight);
  EXPECT_EQ(r[0], 0);
  bridge->BuildCellLayer2(nullptr, &upper, r, gLight);
  EXPECT_EQ(r[0], 8);
  EXPECT_EQ(r[1], 600);
  EXPECT_EQ(r[8], 9);
}

// A group of fires refreshes its frames per spot; a group of picked flowers shows them picked, of anything
// else not; by day a night-only fire is dark, a plain one burns; its crackle is night-only and stops
// when the instance is removed.
TEST(KindsScenery, GroupsRefreshPickedFlowersAndNightFires) {
  KindFixture f;
  SMapObjectType* group = f.Make("grove", 27);
  for (u32 s = 0; s < 7; ++s) {
    f.game.spots[0][s] = i16(10 + s);
    f.game.spots[1][s] = i16(20 + s);
  }
  SPaletteEntry red;
  red.slot = 5;
  SMapObjectType* fire = f.Make("fire", 41, 3, 300);
  fire->frameCountA = 3;
  SMapCell cell;
  cell.centreType = fire;
  cell.centrePalette = &red;
  cell.cellFlags = 0x7A;  // spots 1, 3, 4, 5, 6: only the first four are drawn
  f.game.counters[0] = 1;
  u16 r[MapRecord::kObjectWords] = {};
  group->BuildCell(nullptr, &cell, r, gLight);  // by day, but not a night-only fire
  EXPECT_EQ(r[1], 301);
  EXPECT_EQ(r[8], 5);
  f.game.counters[0] = 2;
  group->RefreshCell(nullptr, &cell, r, gLight);
  const u16 frames[4] = {302, 300, 301, 302};
  const u16 spots[4] = {1, 3, 4, 5};
  for (u32 j = 0; j < 4; ++j) {
    EXPECT_EQ(r[1 + j], frames[j]) << j;
    EXPECT_EQ(r[8 + j], 5) << j;
    EXPECT_EQ(r[15 + j], 10 + spots[j]) << j;
    EXPECT_EQ(r[22 + j], 20 + spots[j]) << j;
  }
  EXPECT_EQ(r[5], 0);
  EXPECT_EQ(r[12], 0);

  fire->typeFlags = MapTypeFlag::kNightLight;
  group->BuildCell(nullptr, &cell, r, gLight);
  EXPECT_EQ(r[1], 0);
  group->texts[1] = "bsnd_fire";
  group->typeFlags = MapTypeFlag::kNightLight;
  f.game.dayNight = true;
  SMapObjectInst inst;
  EXPECT_EQ(group->GetAmbientSound(&inst, &cell), nullptr);
  f.game.night = true;
  EXPECT_STREQ(group->GetAmbientSound(&inst, &cell), "bsnd_fire");
  inst.state = 3;
  EXPECT_EQ(group->GetAmbientSound(&inst, &cell), nullptr);

  // Refreshing a group of anything but fires leaves it alone.
  SMapObjectType* tree = f.Make("tree", 26, 2, 700);
  cell.centreType = tree;
  u16 trees[MapRecord::kObjectWords] = {};
  group->RefreshCell(nullptr, &cell, trees, gLight);
  EXPECT_EQ(trees[1], 0);
  // Picked: a flower group shows the picked image, a tree group its own.
  SMapObjectType* poppy = f.Make("poppy", 13, 2, 800);
  for (SMapObjectType* t : {poppy, tree}) {
    cell.centreType = t;
    group->BuildCell(&inst, &cell, trees, gLight);
    EXPECT_EQ(trees[1], t == poppy ? 801 : 700);
  }
}

}  // namespace
