// Walls, blocks, surfaces and wall-mounted objects: the two placement rules, blocks' render kinds and
// blocking, flames by night, wall decorations' messages, travel and light, and townspeople's reactions.
#include "kinds_fake.h"
#include "world/SImageCache.h"
#include "world/kinds/SMapObjectWall.h"

#include <gtest/gtest.h>

namespace {

u16 gLight = 256;

TEST(KindsWalls, PlacementRules) {
  KindFixture f;
  SMapObjectType* t = f.Make("decor", 9, 2);
  f.game.imageSizes[1] = {400, 300};
  f.game.imageSizes[2] = {120, 120};
  f.game.imageSizes[3] = {336, 300};
  struct Case {
    bool floor;
    u32 sidePrime;
    u16 image, overlay;
    i32 x, y;
    u16 word;
  };
  const Case cases[] = {
      {false, 0, 1, 0, 3, 5, 16 | 1 << 5 | 5 << 10},  // wide image: centred
      {false, 0, 3, 0, 3, 5, 16 | 1 << 5 | 5 << 10},  // exactly 336 wide: centred as well
      {false, 1, 2, 0, 8, 10, 31 | 11 << 5 | 6 << 10},
      {false, 2, 2, 0, 16, 1, 16 | 31 << 5 | 1 << 10},
      {false, 3, 2, 0, 8, 10, 1 | 21 << 5 | 6 << 10},
      {true, 0, 1, 0, 8, 10, 1057},
      {true, 0, 3, 0, 8, 10, 1057},
      {true, 0, 2, 0, 8, 10, 11 | 12 << 5 | 0x400},
      {true, 1, 2, 0, 8, 10, 20 | 11 << 5 | 0x400},
      {true, 2, 2, 7, 8, 10, 21 | 22 << 5 | 0x400},  // with an overlay v = y
      {true, 3, 2, 0, 8, 10, 12 | 21 << 5 | 0x400},
      {false, 1, 9, 0, 0, 1, 31 | 31 << 5 | 1 << 10},  // unknown image: -1 kept to its field
  };
  for (const Case& c : cases) {
    const u16 got = c.floor ? t->FloorPlacement(c.sidePrime, c.image, c.overlay, c.x, c.y)
                            : t->WallPlacement(c.sidePrime, c.image, c.x, c.y);
    EXPECT_EQ(got, c.word) << (c.floor ? "floor" : "wall") << " s'" << c.sidePrime << " image " << c.image;
  }
}

TEST(KindsWalls, BlocksRenderKindBlockingAndFlame) {
  KindFixture f;
  SMapObjectType* block = f.Make("block", 7, 1);
  SMapObjectType* flame = f.Make("flame", 3, 3, 300);
  flame->frameCountA = 3;
  SMapCell cell;
  cell.styleType = flame;
  SMapObjectInst inst;
  u16 record[MapRecord::kObjectWords] = {};
  EXPECT_FALSE(block->IsBlocking(&inst));  // no blocking flag
  block->typeFlags |= 0x8000 | MapTypeFlag::kFlat | MapTypeFlag::kBlocks;
  EXPECT_TRUE(block->IsBlocking(&inst));
  EXPECT_TRUE(block->IsBlocking(nullptr));
  block->BuildCell(&inst, &cell, record, gLight);
  EXPECT_EQ(record[0], 12);  // 0x8000 wins over 0x0800
  block->typeFlags = MapTypeFlag::kBlockDepth | MapTypeFlag::kNightLight;
  f.game.dayNight = true;
  f.game.counters[0] = 4;
  u16 light = 256;
  u16 day[MapRecord::kObjectWords] = {};
  block->BuildCell(&inst, &cell, day, light);
  EXPECT_EQ(day[0], 1);
  EXPECT_EQ(day[29], 10000);
  EXPECT_EQ(day[2], 0);  // the flame burns only at night
  EXPECT_EQ(light, 256);
  f.game.night = true;
  block->BuildCell(&inst, &cell, day, light);
  EXPECT_EQ(day[2], 301);
  EXPECT_EQ(light, 512 + 16);
  block->texts[1] = "bsnd_fire";
  EXPECT_STREQ(block->GetAmbientSound(&inst, &cell), "bsnd_fire");
  inst.state = 3;
  EXPECT_EQ(block->GetAmbientSound(&inst, &cell), nullptr);
}

// A night-only flame refreshed every frame goes out at dawn even when its cell is not rebuilt.
TEST(KindsWalls, NightFlamesGoOutAtDawnOnRefresh) {
  for (u32 classNumber : {7u, 41u}) {
    KindFixture f;
    SMapObjectType* block = f.Make("block", classNumber, 2);
    SMapObjectType* flame = f.Make("flame", 3, 3, 300);
    flame->frameCountA = 3;
    block->frameCountA = 2;
    block->typeFlags |= MapTypeFlag::kNightLight;
    block->linkedTypeName = "flame";
    SMapCell cell;
    cell.styleType = flame;
    SMapObjectInst inst;
    f.game.dayNight = f.game.night = true;
    f.game.counters[0] = 4;
    u16 record[MapRecord::kObjectWords] = {};
    u16 light = 256;
    block->BuildCell(&inst, &cell, record, light);
    EXPECT_EQ(record[2], 301) << classNumber;
    f.game.night = false;
    block->RefreshCell(&inst, &cell, record, light);
    EXPECT_EQ(record[2], 0) << classNumber;
  }
}

TEST(KindsWalls, AnimatedBlockWithoutImagesShowsFrameZero) {
  KindFixture f;
  SMapObjectType* fire = f.Make("fire", 41, 0);
  SMapCell cell;
  SMapObjectInst inst;
  u16 record[MapRecord::kObjectWords] = {};
  f.game.counters[0] = 9;
  fire->BuildCell(&inst, &cell, record, gLight);
  EXPECT_EQ(record[1], 0);
  EXPECT_EQ(record[30], 1);
}

TEST(KindsWalls, WallDecorationMessagesTravelAndLight) {
  KindFixture f;
  SMapObjectType* plaque = f.Make("plaque", 9, 16);
  SMapObjectInst inst;
  inst.targetText = "Welcome, %PCName%.";
  bool changed = false;
  plaque->OnEvent(MapEvent::kUse, nullptr, &inst, nullptr, 0, 0, changed);
  EXPECT_EQ(f.game.Log(), "message Welcome, Ayla. |0 click\n");
  f.game.log.clear();
  plaque->typeFlags |= MapTypeFlag::kTravels;
  inst.targetText = "hall#Leave?";
  inst.packed = 5;
  plaque->OnEvent(MapEvent::kUse, nullptr, &inst, nullptr, 0, 0, changed);
  EXPECT_EQ(f.game.Log(), "transition hall Leave? 5 0\n");

  // Light needs both frame counts on a wall decoration; a floor decoration needs only A.
  SMapObjectType* floor = f.Make("brazier", 40, 16);
  SMapCell cell;
  for (SMapObjectType* t : {plaque, floor}) {
    t->frameCountA = 3;
    t->frameCountB = 0;
    u16 face[MapRecord::kFaceWords] = {};
    u16 light = 256;
    t->BuildSide(&inst, &cell, 0, face, light);
    EXPECT_EQ(face[MapRecord::kSideImage + 2], 100);
    EXPECT_EQ(face[MapRecord::kSideOverlay + 2], 108);
    t->LightSide(&inst, &cell, 0, face, light);
    EXPECT_EQ(face[MapRecord::kSideImage + 2], t == floor ? 101 : 100) << t->name.Text();
  }
}

TEST(KindsWalls, TownspeopleContainersAndShelves) {
  KindFixture f;
  SSpellTable spells;
  f.game.spells = &spells;
  SMapObjectType* smith = f.Make("smith", 12, 1);
  SMapObjectType* chest = f.Make("chest", 14, 1);
  SMapObjectType* shelf = f.Make("shelf", 17, 2);
  SMapObjectInst inst;
  inst.containerId = 4;
  bool changed = false;
  smith->OnEvent(MapEvent::kStruck, nullptr, &inst, nullptr, 0, 0, changed);
  smith->OnEvent(MapEvent::kUse, nullptr, &inst, nullptr, 0, 0, changed);
  f.game.spell = "Light";  // not harmful
  smith->OnEvent(MapEvent::kSpellHit, nullptr, &inst, nullptr, 0, 0, changed);
  EXPECT_EQ(f.game.Log(),
            "message You've tried to attack peaceful people! |0 click\ncrime 5 1000\n"
            "line You have committed a crime.\nservice smith\n");
  f.game.log.clear();
  chest->OnEvent(MapEvent::kUse, nullptr, &inst, nullptr, 0, 0, changed);
  EXPECT_TRUE(changed);
  changed = false;
  shelf->OnEvent(MapEvent::kUse, nullptr, &inst, nullptr, 0, 0, changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(f.game.Log(), "openbag 4\nopenbag 4\n");

  SMapCell cell;
  u16 face[MapRecord::kFaceWords] = {};
  smith->BuildSide(&inst, &cell, 2, face, gLight);
  chest->BuildSide(&inst, &cell, 3, face, gLight);
  shelf->BuildSide(&inst, &cell, 1, face, gLight);
  EXPECT_EQ(face[MapRecord::kSidePick + 0], 24);
  EXPECT_EQ(face[MapRecord::kSidePick + 1], 12);
  EXPECT_EQ(face[MapRecord::kSidePick + 3], 32);
  EXPECT_EQ(face[MapRecord::kSideOverlay + 3], 101);
}

TEST(KindsWalls, SignPicksItsLayerAndWallsBuild) {
  KindFixture f;
  SMapObjectType* sign = f.Make("sign", 18, 1);
  SMapObjectType* wall = f.Make("wall", 5, 1, 400);
  SMapCell cell;
  cell.sideType[0] = sign;
  u16 face[MapRecord::kFaceWords] = {};
  sign->BuildSide(nullptr, &cell, 0, face, gLight);
  EXPECT_EQ(face[MapRecord::kSideImage + 2], 100);
  cell.sideType[0] = wall;
  cell.side2Type[0] = sign;
  sign->BuildSide(nullptr, &cell, 0, face, gLight);
  EXPECT_EQ(face[MapRecord::kSide2Image + 2], 100);

  u16 record[MapRecord::kObjectWords] = {};
  wall->BuildCell(nullptr, &cell, record, gLight);
  EXPECT_EQ(record[0], 2);
  EXPECT_EQ(record[1], 400);
  EXPECT_EQ(record[30], 41);
  // The upper storey: its own pairs, and the fallback wall where the first pair names none.
  SMapObjectType* fallback = f.Make("fallback", 5, 1, 500);
  f.game.fallbackWall = fallback;
  SMapCellFaces upper;
  upper.centreType = wall;
  u16 record2[MapRecord::kObjectWords] = {};
  wall->BuildCellLayer2(nullptr, &upper, record2, gLight);
  EXPECT_EQ(record2[0], 2);
  EXPECT_EQ(record2[1], 400);
  EXPECT_EQ(record2[3], 500);
  EXPECT_EQ(upper.type0, fallback);

  SMapObjectInst hidden;
  hidden.state = 0;
  EXPECT_TRUE(wall->IsBlocking(nullptr));
  EXPECT_FALSE(wall->IsBlocking(&hidden));
}

}  // namespace

namespace {

// Palettes told apart by their slot, which is the id the renderer gets.
struct Palettes {
  SPaletteEntry p[6];
  Palettes() {
    for (u16 i = 0; i < 6; ++i) p[i].slot = u16(11 * (i + 1));
  }
};

TEST(KindsWalls, SurfacesWallsAndWallLinesWriteTheirWords) {
  KindFixture f;
  Palettes pal;
  SMapObjectType* floor = f.Make("floor", 1, 1, 100);
  SMapObjectType* stone = f.Make("stone", 1, 1, 200);
  SMapObjectType* moss = f.Make("moss", 4, 3, 300);
  SMapObjectType* wall = f.Make("wall", 5, 1, 400);
  SMapObjectType* frieze = f.Make("frieze", 5, 1, 500);

  // A floor texture; on the upper storey its first and second pairs.
  SMapCell cell;
  cell.centrePalette = &pal.p[0];
  u16 r[MapRecord::kObjectWords] = {};
  floor->BuildCell(nullptr, &cell, r, gLight);
  EXPECT_EQ(r[0], 11);
  EXPECT_EQ(r[1], 100);
  EXPECT_EQ(r[8], 11);
  SMapCellFaces upper;
  upper.type0 = floor;
  upper.palette0 = &pal.p[1];
  upper.centreType = stone;
  upper.centrePalette = &pal.p[2];
  u16 u[MapRecord::kObjectWords] = {};
  floor->BuildCellLayer2(nullptr, &upper, u, gLight);
  EXPECT_EQ(u[0], 11);
  EXPECT_EQ(u[1], 100);
  EXPECT_EQ(u[8], 22);
  EXPECT_EQ(u[2], 200);
  EXPECT_EQ(u[9], 33);

  // An animated floor decoration runs its frames from two on, stands still when removed, and hums only
  // while it has more than one frame.
  moss->frameCountA = 2;
  moss->texts[1] = "bsnd_drip";
  f.game.counters[0] = 3;
  SMapObjectInst inst;
  u16 d[MapRecord::kObjectWords] = {};
  moss->BuildCell(&inst, &cell, d, gLight);
  EXPECT_EQ(d[0], 6);
  EXPECT_EQ(d[1], 301);
  EXPECT_EQ(d[8], 11);
  EXPECT_EQ(d[30], 38);
  EXPECT_STREQ(moss->GetAmbientSound(&inst, &cell), "bsnd_drip");
  inst.state = 3;
  moss->RefreshCell(&inst, &cell, d, gLight);
  EXPECT_EQ(d[1], 300);
  EXPECT_EQ(moss->GetAmbientSound(&inst, &cell), nullptr);
  inst.state = 1;
  moss->frameCountA = 1;
  moss->RefreshCell(&inst, &cell, d, gLight);
  EXPECT_EQ(d[1], 300);
  EXPECT_EQ(moss->GetAmbientSound(&inst, &cell), nullptr);

  // A wall with a second layer draws it with its own palette.
  cell.styleType = frieze;
  cell.stylePalette = &pal.p[3];
  u16 w[MapRecord::kObjectWords] = {};
  wall->BuildCell(nullptr, &cell, w, gLight);
  EXPECT_EQ(w[2], 500);
  EXPECT_EQ(w[9], 44);

  // A wall line hangs the cell's second side object on side s' = side + 2, marked as drawn on top.
  auto* line = f.Make("line", 6);
  SMapCell sides;
  sides.side2Type[1] = frieze;
  sides.side2Palette[1] = &pal.p[4];
  SMapCellFaces upperSides;
  upperSides.side2Type[1] = stone;
  upperSides.side2Palette[1] = &pal.p[5];
  u16 face[MapRecord::kFaceWords] = {};
  line->BuildSide(nullptr, &sides, 1, face, gLight);
  EXPECT_EQ(face[MapRecord::kSide2Place + 3], 32768);
  EXPECT_EQ(face[MapRecord::kSide2Image + 3], 500);
  EXPECT_EQ(face[MapRecord::kSide2Palette + 3], 55);
  u16 face2[MapRecord::kFaceWords] = {};
  line->BuildSideLayer2(nullptr, &upperSides, 1, face2, gLight);
  EXPECT_EQ(face2[MapRecord::kSide2Place + 3], 32768);
  EXPECT_EQ(face2[MapRecord::kSide2Image + 3], 200);
  EXPECT_EQ(face2[MapRecord::kSide2Palette + 3], 66);
  EXPECT_FALSE(line->IsBlocking(nullptr));
}

TEST(KindsWalls, BlockWordsStateAndTravel) {
  KindFixture f;
  Palettes pal;
  SMapObjectType* block = f.Make("crate", 7, 1, 100);
  SMapObjectType* flame = f.Make("flame", 3, 3, 300);
  flame->frameCountA = 3;
  block->defaultState = 0x20;
  block->placement[0] = 7;
  block->placement[1] = 9;
  SMapObjectInst inst;
  inst.packed = 0x03;
  block->InitInstance(&inst);
  EXPECT_EQ(inst.packed, 0x23);

  // A flat block with depth: kind 7, no depth word. A plain one with depth: kind 1 and word 29.
  SMapCell cell;
  cell.centrePalette = &pal.p[0];
  cell.styleType = flame;
  cell.stylePalette = &pal.p[1];
  f.game.counters[0] = 4;
  block->typeFlags = MapTypeFlag::kFlat | MapTypeFlag::kBlockDepth;
  u16 r[MapRecord::kObjectWords] = {};
  block->BuildCell(&inst, &cell, r, gLight);
  EXPECT_EQ(r[0], 7);
  EXPECT_EQ(r[29], 0);
  EXPECT_EQ(r[1], 100);
  EXPECT_EQ(r[8], 11);
  EXPECT_EQ(r[15], 32768);
  EXPECT_EQ(r[22], 32768);
  EXPECT_EQ(r[30], 1);
  EXPECT_EQ(r[2], 301);  // the flame from the second layer, with its own palette and spot
  EXPECT_EQ(r[9], 22);
  EXPECT_EQ(r[16], 7);
  EXPECT_EQ(r[23], 9);

  // A removed block draws no flame.
  inst.state = 3;
  u16 gone[MapRecord::kObjectWords] = {};
  block->BuildCell(&inst, &cell, gone, gLight);
  EXPECT_EQ(gone[2], 0);
  EXPECT_EQ(gone[16], 0);

  // Use travels only with the travel flag, with the kind from the instance's low three bits.
  inst.state = 1;
  inst.targetText = "crypt#Go down?";
  inst.packed = 0x0E;
  bool changed = false;
  block->OnEvent(MapEvent::kUse, nullptr, &inst, &cell, 0, 0, changed);
  EXPECT_EQ(f.game.Log(), "");
  block->typeFlags |= MapTypeFlag::kTravels;
  block->OnEvent(MapEvent::kUse, nullptr, &inst, &cell, 0, 0, changed);
  EXPECT_EQ(f.game.Log(), "transition crypt Go down? 6 0\n");
}

// An animated block: by day a night-only type stands at frame 0, and its linked flame goes out only on a
// map with a day/night cycle; its hum is night-only too.
TEST(KindsWalls, AnimatedBlockByDayAndNight) {
  KindFixture f;
  Palettes pal;
  SMapObjectType* brazier = f.Make("brazier", 41, 3, 100);
  SMapObjectType* flame = f.Make("flame", 3, 2, 300);
  brazier->frameCountA = 3;
  flame->frameCountA = 2;
  brazier->linkedTypeName = "flame";
  brazier->placement[0] = 5;
  brazier->placement[1] = 6;
  brazier->texts[1] = "bsnd_fire";
  brazier->typeFlags = MapTypeFlag::kNightLight | MapTypeFlag::kFlat | MapTypeFlag::kBlockDepth;
  SMapCell cell;
  cell.centrePalette = &pal.p[0];
  SMapObjectInst inst;
  f.game.counters[0] = 5;

  u16 r[MapRecord::kObjectWords] = {};
  brazier->BuildCell(&inst, &cell, r, gLight);  // by day, no cycle
  EXPECT_EQ(r[0], 7);
  EXPECT_EQ(r[1], 100);
  EXPECT_EQ(r[8], 11);
  EXPECT_EQ(r[29], 10000);
  EXPECT_EQ(r[2], 301);
  EXPECT_EQ(r[9], 0);  // the linked flame has no palette of its own
  EXPECT_EQ(r[16], 5);
  EXPECT_EQ(r[23], 6);
  EXPECT_EQ(r[30], 1);

  f.game.dayNight = true;
  brazier->typeFlags = MapTypeFlag::kNightLight | MapTypeFlag::kBlockDepth;
  u16 day[MapRecord::kObjectWords] = {};
  brazier->BuildCell(&inst, &cell, day, gLight);
  EXPECT_EQ(day[0], 1);
  EXPECT_EQ(day[1], 100);
  EXPECT_EQ(day[2], 0);
  EXPECT_EQ(brazier->GetAmbientSound(&inst, &cell), nullptr);
  f.game.night = true;
  brazier->BuildCell(&inst, &cell, day, gLight);
  EXPECT_EQ(day[1], 102);
  EXPECT_EQ(day[2], 301);
  EXPECT_STREQ(brazier->GetAmbientSound(&inst, &cell), "bsnd_fire");

  // A removed one writes nothing at all.
  inst.state = 3;
  u16 gone[MapRecord::kObjectWords] = {};
  brazier->BuildCell(&inst, &cell, gone, gLight);
  EXPECT_EQ(gone[0], 0);
  EXPECT_EQ(gone[30], 0);
  EXPECT_EQ(brazier->GetAmbientSound(&inst, &cell), nullptr);
}

// A wall decoration's side entries: its own spot, the mark for drawing on top, its pick code, and a light
// whose frames step with the second counter and the side.
TEST(KindsWalls, WallDecorationSidesAndLight) {
  KindFixture f;
  Palettes pal;
  SMapObjectType* torch = f.Make("torch", 9, 16, 100);
  f.game.imageSizes[100] = {120, 120};
  torch->defaultState = 0x10;
  torch->decalX = 8;
  torch->placement[2] = 4;
  torch->placement[3] = 10;
  torch->typeFlags = MapTypeFlag::kDecalMark;
  torch->frameCountA = 3;
  torch->frameCountB = 2;
  torch->texts[1] = "bsnd_torch";
  SMapObjectInst inst;
  torch->InitInstance(&inst);
  EXPECT_EQ(inst.packed, 0x10);
  SMapCell cell;
  cell.sidePalette[1] = &pal.p[2];
  u16 face[MapRecord::kFaceWords] = {};
  torch->BuildSide(&inst, &cell, 1, face, gLight);  // side 1 is drawn as s' = 3
  const u16 spot = u16(torch->WallPlacement(3, 100, 8, 10) | 0x8000);
  EXPECT_EQ(spot >> 10 & 31, 6);
  EXPECT_EQ(face[MapRecord::kSidePlace + 3], spot);
  EXPECT_EQ(face[MapRecord::kSideImage + 3], 100);
  EXPECT_EQ(face[MapRecord::kSideOverlay + 3], 108);
  EXPECT_EQ(face[MapRecord::kSidePalette + 3], 33);
  EXPECT_EQ(face[MapRecord::kSidePick + 3], 45);

  f.game.counters[0] = 0;
  f.game.counters[1] = 4;  // + s' 3 = 7: frame 7 mod 3 = 1, overlay 7 mod 2 = 1
  u16 light = 256;
  torch->LightSide(&inst, &cell, 1, face, light);
  EXPECT_EQ(light, 512 + 16);
  EXPECT_EQ(face[MapRecord::kSideImage + 3], 102);
  EXPECT_EQ(face[MapRecord::kSideOverlay + 3], 110);
  EXPECT_EQ(face[MapRecord::kSidePlace + 3], u16(torch->WallPlacement(3, 102, 8, 10) | 0x8000));

  // Night-only: on a day/night map by day no light and no sound.
  torch->typeFlags |= MapTypeFlag::kNightLight;
  f.game.dayNight = true;
  u16 dark[MapRecord::kFaceWords] = {};
  light = 256;
  torch->LightSide(&inst, &cell, 1, dark, light);
  EXPECT_EQ(light, 256);
  EXPECT_EQ(dark[MapRecord::kSideImage + 3], 0);
  EXPECT_EQ(torch->GetAmbientSound(&inst, &cell), nullptr);
  f.game.night = true;
  EXPECT_STREQ(torch->GetAmbientSound(&inst, &cell), "bsnd_torch");
}

TEST(KindsWalls, FloorDecorationSidesAndLight) {
  KindFixture f;
  Palettes pal;
  SMapObjectType* urn = f.Make("urn", 40, 16, 100);
  f.game.imageSizes[100] = {120, 120};
  urn->decalX = 8;
  urn->decalY = 20;
  urn->frameCountA = 3;
  SMapObjectInst inst;
  SMapCell cell;
  cell.sidePalette[0] = &pal.p[1];
  u16 face[MapRecord::kFaceWords] = {};
  urn->BuildSide(&inst, &cell, 0, face, gLight);  // s' = 2; an overlay is drawn on top
  EXPECT_EQ(face[MapRecord::kSidePlace + 2], u16(urn->FloorPlacement(2, 100, 108, 8, 20) | 0x8000));
  EXPECT_EQ(face[MapRecord::kSideOverlay + 2], 108);
  EXPECT_EQ(face[MapRecord::kSidePalette + 2], 22);
  EXPECT_EQ(face[MapRecord::kSidePick + 2], 48);

  // Frames by the second counter alone, no overlay without B, no flicker without the night flag.
  f.game.counters[1] = 3;
  u16 light = 256;
  urn->LightSide(&inst, &cell, 0, face, light);
  EXPECT_EQ(light, 256);
  EXPECT_EQ(face[MapRecord::kSideImage + 2], 101);
  EXPECT_EQ(face[MapRecord::kSideOverlay + 2], 0);
  EXPECT_EQ(face[MapRecord::kSidePlace + 2], urn->FloorPlacement(2, 101, 0, 8, 20));
  urn->typeFlags = MapTypeFlag::kDecalMark;
  urn->LightSide(&inst, &cell, 0, face, light);
  EXPECT_EQ(face[MapRecord::kSidePlace + 2], u16(urn->FloorPlacement(2, 101, 0, 8, 20) | 0x8000));

  urn->typeFlags = MapTypeFlag::kNightLight;
  f.game.dayNight = true;
  u16 dark[MapRecord::kFaceWords] = {};
  urn->LightSide(&inst, &cell, 0, dark, light);
  EXPECT_EQ(dark[MapRecord::kSideImage + 2], 0);
  f.game.night = true;
  urn->LightSide(&inst, &cell, 0, dark, light);
  EXPECT_EQ(light, 512 + 16);

  // Its text is no message: without the travel flag a use does nothing.
  inst.targetText = "Hello";
  bool changed = false;
  urn->OnEvent(MapEvent::kUse, nullptr, &inst, &cell, 0, 0, changed);
  EXPECT_EQ(f.game.Log(), "");
}

// City windows light up only at night on a day/night map, and only with both frame counts; a night-lit
// window raises the base light to 384 on the first layer and 512 on the second.
TEST(KindsWalls, CityWindowsLightAtNight) {
  KindFixture f;
  Palettes pal;
  SMapObjectType* window = f.Make("window", 10, 8, 100);
  window->frameCountA = 3;
  window->frameCountB = 2;
  SMapObjectInst inst;
  SMapCell cell;
  cell.sidePalette[2] = &pal.p[0];
  u16 face[MapRecord::kFaceWords] = {};
  window->BuildSide(&inst, &cell, 2, face, gLight);  // s' = 0
  EXPECT_EQ(face[MapRecord::kSideImage + 0], 100);
  EXPECT_EQ(face[MapRecord::kSideOverlay + 0], 101);
  EXPECT_EQ(face[MapRecord::kSidePick + 0], 7);

  f.game.dayNight = true;
  u16 light = 256;
  f.game.randoms = {1, 1};
  window->LightSide(&inst, &cell, 2, face, light);  // by day: nothing
  EXPECT_EQ(light, 256);
  EXPECT_EQ(face[MapRecord::kSideImage + 0], 100);
  f.game.night = true;
  window->LightSide(&inst, &cell, 2, face, light);  // f = 1: light + 16 << 2
  EXPECT_EQ(light, 256 + 64);
  EXPECT_EQ(face[MapRecord::kSideImage + 0], 103);
  EXPECT_EQ(face[MapRecord::kSideOverlay + 0], 106);

  window->typeFlags = MapTypeFlag::kNightLight;
  struct Case {
    bool upper;
    u16 light;
  };
  for (const Case& c : {Case{false, 384 + 128}, Case{true, 512 + 128}}) {
    f.game.randoms = {0, 0};
    light = 256;
    SMapCellFaces faces;
    if (c.upper)
      window->LightSideLayer2(&inst, &faces, 2, face, light);
    else
      window->LightSide(&inst, &cell, 2, face, light);
    EXPECT_EQ(light, c.light) << c.upper;
    EXPECT_EQ(face[MapRecord::kSideImage + 0], 102);
    EXPECT_EQ(face[MapRecord::kSideOverlay + 0], 105);
  }
  window->frameCountB = 0;
  light = 256;
  window->LightSide(&inst, &cell, 2, face, light);
  EXPECT_EQ(light, 256);
}

// Townspeople and chests stand on the floor at their decal spot; a shelf is drawn on top; a sign on the
// second side layer takes that layer's palette.
TEST(KindsWalls, TownspeopleShelvesAndSignsInPlace) {
  KindFixture f;
  Palettes pal;
  SMapObjectType* smith = f.Make("smith", 12, 1, 100);
  SMapObjectType* shelf = f.Make("shelf", 17, 2, 200);
  SMapObjectType* sign = f.Make("sign", 18, 1, 300);
  SMapObjectType* chest = f.Make("chest", 14, 1, 400);
  f.game.imageSizes[100] = {120, 120};
  smith->decalX = 4;
  smith->decalY = 28;
  SMapCell cell;
  cell.sidePalette[0] = &pal.p[0];
  cell.side2Palette[0] = &pal.p[1];
  u16 face[MapRecord::kFaceWords] = {};
  smith->BuildSide(nullptr, &cell, 0, face, gLight);
  EXPECT_EQ(face[MapRecord::kSidePlace + 2], smith->FloorPlacement(2, 100, 0, 4, 28));
  EXPECT_NE(smith->FloorPlacement(2, 100, 0, 4, 28), smith->FloorPlacement(2, 100, 0, 4, 4));
  shelf->BuildSide(nullptr, &cell, 0, face, gLight);
  EXPECT_EQ(face[MapRecord::kSidePlace + 2], u16(shelf->WallPlacement(2, 200, 0, 0) | 0x8000));
  cell.sideType[0] = shelf;
  sign->BuildSide(nullptr, &cell, 0, face, gLight);
  EXPECT_EQ(face[MapRecord::kSide2Image + 2], 300);
  EXPECT_EQ(face[MapRecord::kSide2Palette + 2], 22);

  // A chest is used ("changed") even where no instance holds its bag.
  bool changed = false;
  chest->OnEvent(MapEvent::kUse, nullptr, nullptr, &cell, 0, 0, changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(f.game.Log(), "");
}

}  // namespace
