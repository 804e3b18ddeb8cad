// Objects, images, ceilings, shapes, decorations and cells outside the map: golden frames of hand-filled
// views (each also drawn from the block formats, which must give the same pixels), and the rules that
// frames show less directly.
#include "Scene.h"
#include "graphics/SDraw2D.h"
#include "graphics/renderer/RenderShapes.h"
#include "support/Png.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

using namespace scene;

// An object render record: render type and shape, up to seven images with positions, the height word
// and more bits of word 0 (bit 8 the plane, bits 10-15 a door's progress).
std::vector<u16> Obj(int type, int shape, std::vector<u16> images, std::vector<u16> xs = {}, std::vector<u16> zs = {},
                     i16 height = 0, u16 extra0 = 0) {
  std::vector<u16> w(31, 0);
  w[0] = u16(type | shape << 8 | extra0);
  for (size_t i = 0; i < images.size() && i < 7; ++i) w[1 + i] = images[i];
  for (size_t i = 0; i < 7; ++i) {
    w[15 + i] = i < xs.size() ? xs[i] : 32768;
    w[22 + i] = i < zs.size() ? zs[i] : 32768;
  }
  w[29] = u16(height);
  return w;
}

// A placement word of a wall decoration: fields 1..31 across, along and up.
u16 Place(int x, int z, int h, bool out = false) { return u16(x | z << 5 | h << 10 | (out ? 0x8000 : 0)); }

struct ObjectScene {
  const char* name;
  std::vector<std::string> rows;
  double x, y, angle;
  i32 width, height;
  bool sky;
  std::function<void(Scene&)> fill;
};

void FillField(Scene& s) {
  // A tree with a shield laid over it, creatures (one mirrored, one with the alternative image over it),
  // items on the floor (some in the camera's own cell), a banner across a cell, four copies, large and
  // raised images, a hanging banner and the cell sprite.
  s.SetCell(3, 5, 1, s.AddObject(Obj(1, 0, {kTree, kShield}, {32768, 20, 0}, {32768, 40, 0})));
  s.SetCell(5, 5, 1, s.AddObject(Obj(5, 0, {kGhost, kGhost, kCreature}, {16000, 50000, 32768}, {20000, 24000, 50000})));
  s.SetCell(4, 6, 9, s.AddCreature({kCreature, 0, 32768, 32768, 0, 2, kGhost}));
  s.SetCell(3, 4, 10, s.AddCreature({kCreature, 0, 12000, 50000, 0, 1, 0}));
  s.SetCell(4, 8, 3, s.AddFloorItems({kItem, kItem, 0, kItem, kItem}));
  s.SetCell(4, 7, 3, s.AddFloorItems({kItem, 0, kItem, 0, 0, kItem, kItem, kItem, kItem, kItem}));
  s.SetCell(2, 3, 1, s.AddObject(Obj(10, 0, {kBanner})));
  s.SetCell(6, 5, 1, s.AddObject(Obj(10, 0, {kBanner}, {}, {}, 0, 0x100)));
  s.SetCell(6, 4, 1, s.AddObject(Obj(4, 0, {kItem})));
  s.SetCell(4, 2, 1, s.AddObject(Obj(12, 0, {kTree})));
  s.SetCell(5, 3, 1, s.AddObject(Obj(13, 0, {kShield, kShield}, {16000, 48000}, {32768, 32768}, 24000)));
  s.SetCell(3, 2, 1, s.AddObject(Obj(7, 0, {kBanner})));
  s.SetCell(5, 6, 4, kShield);
  s.SetCell(5, 6, 6, 10000);
  s.SetCell(5, 6, 7, 20000);
  s.SetCell(5, 6, 8, 30000);
  s.view.altImageB = s.view.images[kGhost];
}

void FillDoors(Scene& s) {
  // A door seen from the cell before it (arch backdrop, leaf and handle), a door seen from inside its own
  // cell with an overlay, an upper-storey gate, a hanging banner, wall decorations flat on the walls,
  // standing out of a wall, standing free, and one drawn in plain white; a ceiling tile with a shape.
  s.SetCell(3, 2, 1, s.AddObject(Obj(3, 0, {0, kDoor, kHandle, kArch}, {0, 32, 80}, {0, 0, 60})));
  s.SetCell(3, 4, 1, s.AddObject(Obj(9, 0, {kDoor, kHandle}, {0, 40}, {0, 60})));
  s.SetSide(3, 3, 0, s.AddObject(Obj(8, 0, {kBanner})));
  s.SetCell(5, 5, 1, s.AddObject(Obj(7, 0, {kBanner})));
  std::vector<u16> west(36, 0), east(36, 0), free(36, 0);
  west[3] = Place(1, 14, 10);
  west[7] = kShield;
  west[11] = kShield;
  east[1] = Place(31, 16, 6);
  east[5] = kBanner;
  east[9] = kBanner;
  east[0] = Place(20, 1, 8, true);
  east[4] = kShield;
  east[8] = kShield;
  east[28] = 0x8000;
  free[0] = Place(16, 16, 1);
  free[4] = kGhost;
  free[17] = Place(24, 10, 1);
  free[21] = kTree;
  s.SetCell(1, 3, 2, s.AddWallFace(west));
  s.SetCell(5, 3, 2, s.AddWallFace(east));
  s.SetCell(2, 5, 2, s.AddWallFace(free));
  s.SetSide(4, 5, 0, s.AddObject(Obj(11, 46, {kFloor2, kFloor3})));
  s.SetSide(3, 5, 0, s.AddObject(Obj(2, 0, {kUpperWall, 0, kCeiling})));
}

void FillShapes(Scene& s) {
  // Shapes standing on the floor (plinth, pyramid, block, ramp, truncated pyramid, gable roof), one on top
  // of a lower wall block, and a ceiling under an upper wall block.
  const int shapes[][3] = {{1, 1, 15}, {3, 1, 12}, {5, 1, 3}, {1, 3, 4}, {5, 3, 45}, {3, 0, 26}, {2, 4, 40}};
  for (const auto& sh : shapes) s.SetCell(sh[0], sh[1], 1, s.AddObject(Obj(11, sh[2], {kFloor2})));
  s.SetCell(4, 4, 1, s.AddObject(Obj(2, 24, {kWall, kFloor3})));
  s.SetSide(4, 3, 0, s.AddObject(Obj(2, 0, {kUpperWall, 0, kCeiling})));
}

void FillHangingLargeAndCopies(Scene& s) {
  // Seen facing west: a banner hanging under an upper wall block (from its underside) and one in the open
  // (from the upper ceiling), a tree of the double size, and four copies of a creature whose mirrored
  // copies follow the view's sector.
  s.SetCell(4, 2, 1, s.AddObject(Obj(7, 0, {kBanner})));
  s.SetCell(2, 3, 1, s.AddObject(Obj(7, 0, {kBanner})));
  s.SetCell(3, 4, 1, s.AddObject(Obj(12, 0, {kTree})));
  s.SetCell(5, 3, 1, s.AddObject(Obj(4, 0, {kCreature})));
}

void FillRoofs(Scene& s) {
  // Ceiling tiles (render type 11 on the upper storey) carrying shapes: a row of gable roofs, a pyramid and
  // a truncated pyramid. Each stands on the ceiling line, on the tile it belongs to.
  for (int x = 3; x <= 5; ++x) s.SetSide(x, 4, 0, s.AddObject(Obj(11, 24, {kCeiling, kFloor3})));
  s.SetSide(2, 3, 0, s.AddObject(Obj(11, 12, {kCeiling, kFloor3})));
  s.SetSide(6, 3, 0, s.AddObject(Obj(11, 45, {kCeiling, kFloor3})));
}

void FillEdgeTree(Scene& s) {
  // A tree standing on the south-west corner of a cell that lies just outside the field of view; the
  // tree itself reaches into the view's right edge, so the grid scan has to reach its cell.
  s.SetCell(5, 6, 1, s.AddObject(Obj(1, 0, {kTree}, {0}, {65535})));
}

// An object record whose palette words 8 to 14 are set.
std::vector<u16> WithPalettes(std::vector<u16> words, std::vector<u16> palettes) {
  for (size_t i = 0; i < palettes.size() && i < 7; ++i) words[8 + i] = palettes[i];
  return words;
}

void FillDoorBackdrop(Scene& s) {
  // A door seen from the cell before it, every image in a palette of its own: the arch backdrop grey, the
  // leaf with red and blue swapped, the handle inverted. The unused palette words around them hold other
  // palettes, so that an image drawn in its neighbour's palette shows.
  const u16 leaf = s.AddPalette(kDoor, 1), handle = s.AddPalette(kHandle, 3), arch = s.AddPalette(kArch, 2);
  const u16 archSwapped = s.AddPalette(kArch, 1), archInverted = s.AddPalette(kArch, 3);
  s.SetCell(3, 2, 1,
            s.AddObject(WithPalettes(Obj(3, 0, {0, kDoor, kHandle, kArch}, {0, 32, 80}, {0, 0, 60}),
                                     {archInverted, leaf, handle, arch, archSwapped, archInverted, archSwapped})));
}

void FillDoorInside(Scene& s) {
  // Seen from inside its own cell, facing west: a door with a handle and a shield laid over it, each in a
  // palette of its own (the door's red and blue swapped, the handle inverted, the shield grey), the
  // unused palette words holding other palettes.
  const u16 door = s.AddPalette(kDoor, 1), handle = s.AddPalette(kHandle, 3), shield = s.AddPalette(kShield, 2);
  const u16 doorGrey = s.AddPalette(kDoor, 2), shieldInverted = s.AddPalette(kShield, 3);
  s.SetCell(3, 3, 1,
            s.AddObject(WithPalettes(Obj(9, 0, {kDoor, kHandle, kShield}, {0, 44, 16}, {0, 64, 20}),
                                     {door, handle, shield, doorGrey, shieldInverted, doorGrey, shieldInverted})));
}

const ObjectScene kScenes[] = {
    {"renderer_objects_380", std::vector<std::string>(9, "........."), 4.5, 8.6, 0, 380, 240, true, FillField},
    {"renderer_objects_40_240", std::vector<std::string>(9, "........."), 6.7, 8.2, 40, 240, 180, true, FillField},
    {"renderer_doors_380",
     {"#######", "#.....#", "##L.L##", "#.....#", "#.....#", "#..U..#", "#.....#", "#######"},
     3.5,
     6.5,
     0,
     380,
     240,
     false,
     FillDoors},
    {"renderer_doors_45_480",
     {"#######", "#.....#", "##L.L##", "#.....#", "#.....#", "#..U..#", "#.....#", "#######"},
     3.6,
     4.6,
     45,
     480,
     300,
     false,
     FillDoors},
    {"renderer_shapes_380",
     {".......", ".......", ".......", "....U..", ".......", "......."},
     3.5,
     5.5,
     0,
     380,
     240,
     false,
     FillShapes},
    {"renderer_shapes_outside_20_480",
     {".......", ".......", ".......", "....U..", ".......", "......."},
     3.5,
     3.6,
     20,
     480,
     300,
     true,
     FillShapes},
    {"renderer_hanging_large_copies_90_320",
     {".........", ".........", "....U....", ".........", ".........", ".........", "........."},
     7.5,
     3.5,
     90,
     320,
     240,
     false,
     FillHangingLargeAndCopies},
    {"renderer_door_backdrop_palettes_240",
     {"#######", "#.....#", "##L.L##", "#.....#", "#.....#", "#######"},
     3.5,
     4.5,
     0,
     240,
     180,
     false,
     FillDoorBackdrop},
    {"renderer_door_inside_palettes_90_240",
     {"#######", "#.....#", "#.....#", "#.....#", "#.....#", "#######"},
     3.5,
     3.5,
     90,
     240,
     180,
     false,
     FillDoorInside},
    {"renderer_ceiling_tile_roofs_240", std::vector<std::string>(9, "........."), 4.5, 8.6, 0, 240, 180, true,
     FillRoofs},
    {"renderer_tree_at_the_view_edge_36_240", std::vector<std::string>(9, "........."), 4.8, 7.5, 36, 240, 180, true,
     FillEdgeTree},
};

Options OptionsOf(const ObjectScene& d, int format) {
  Options o;
  o.rows = d.rows;
  o.camX = d.x;
  o.camY = d.y;
  o.angleDegrees = d.angle;
  o.viewWidth = d.width;
  o.viewHeight = d.height;
  o.sky = d.sky;
  o.format = format;
  return o;
}

class ObjectFrames : public ::testing::TestWithParam<ObjectScene> {};

}  // namespace

TEST_P(ObjectFrames, MatchesStoredImageInEveryFormat) {
  const ObjectScene& d = GetParam();
  auto r = std::make_unique<SRenderer>();
  Scene sc(OptionsOf(d, 0));
  d.fill(sc);
  sc.Render(*r);
  EXPECT_EQ(r->stats.droppedPolygons, 0u);
  const std::vector<u16> frame = sc.Viewport();
  EXPECT_EQ(testpng::CompareGolden(d.name, frame.data(), d.width, d.height, d.width), "");
  for (int format = 1; format <= 2; ++format) {
    Scene other(OptionsOf(d, format));
    d.fill(other);
    other.Render(*r);
    ASSERT_EQ(other.Viewport(), frame) << "format " << format;
  }
}

INSTANTIATE_TEST_SUITE_P(Renderer, ObjectFrames, ::testing::ValuesIn(kScenes),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(RendererObjects, ThumbnailOfAKnownView) {
  // A 380 x 240 view is 380 x 50 / 240 = 79 columns wide in the thumbnail: one black column on the right.
  const ObjectScene& d = kScenes[0];
  auto r = std::make_unique<SRenderer>();
  Scene sc(OptionsOf(d, 0));
  d.fill(sc);
  sc.Render(*r);
  std::vector<u16> thumb(80 * 50, 0xF81F);
  SDraw2D::MakeViewThumbnail(thumb.data(), sc.screen.Pixel(0, 0), sc.pitch, d.width, d.height);
  EXPECT_EQ(testpng::CompareGolden("renderer_thumbnail_80x50", thumb.data(), 80, 50, 80), "");
}

TEST(RendererObjects, RandomObjectWordsAreDrawnSafely) {
  // Object records, creatures, floor items and wall faces as careless data might hold them: any render
  // type and shape number, image and palette ids past their tables, any positions, heights, flags and foot
  // values, with rain falling, at any camera. Nothing outside the frame may be touched (the sanitizer build
  // checks that).
  Options o;
  o.rows.assign(10, std::string(10, '.'));
  o.viewWidth = 800;
  o.viewHeight = 600;
  Scene sc(o);
  u32 seed = 777;
  auto next = [&](u32 n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  // Image ids: any drawable image of the scene, none, or past the table. (The floor masks are not images
  // with colour tables of their own; the image cache hands out only checked records.)
  auto image = [&]() -> u16 {
    const u16 id = u16(next(kImageCount + 3));
    return id == kMask1 || id == kMask2 ? u16(kTree) : id;
  };
  auto word = [&]() -> u16 {
    switch (next(4)) {
      case 0: return image();
      case 1: return u16(next(65536));
      case 2: return 0;
      default: return 32768;
    }
  };
  for (int i = 0; i < 24; ++i) {
    std::vector<u16> w(31);
    for (u16& x : w) x = word();
    w[0] = u16(next(16) | next(70) << 8 | (next(2) << 8) | (next(64) << 10));
    for (int k = 1; k <= 7; ++k) w[size_t(k)] = image();
    for (int k = 8; k <= 14; ++k) w[size_t(k)] = u16(next(3));
    sc.AddObject(w);
    std::vector<u16> f(36);
    for (u16& x : f) x = word();
    for (int k = 4; k < 12; ++k) f[size_t(k)] = image();
    sc.AddWallFace(f);
    std::vector<u16> c(14);
    for (u16& x : c) x = word();
    c[0] = image();
    sc.AddCreature(c);
    std::vector<u16> items(10);
    for (u16& x : items) x = image();
    sc.AddFloorItems(items);
  }
  for (i8& f : sc.feet) f = i8(next(256));
  sc.view.altImageA = sc.view.images[kGhost];
  SRandom rng;
  rng.Seed(nullptr, 5);
  auto r = std::make_unique<SRenderer>();
  r->random = &rng;
  for (int frame = 0; frame < 150; ++frame) {
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        sc.SetCell(x, y, 1, u16(next(30)));
        sc.SetCell(x, y, 2, u16(next(30)));
        for (int k : {3, 9, 10}) sc.SetCell(x, y, k, u16(next(3) ? 0 : next(30)));
        sc.SetCell(x, y, 4, u16(next(4) ? 0 : image()));
        for (int k : {5, 6, 7, 8}) sc.SetCell(x, y, k, word());
        sc.SetSide(x, y, 0, u16(next(30)));
        sc.SetSide(x, y, 1, u16(next(30)));
      }
    sc.view.cameraX = i32(next(14 << 16)) - (2 << 16);
    sc.view.cameraY = i32(next(14 << 16)) - (2 << 16);
    sc.view.angle = i32(next(360 << 16));
    sc.view.far = i32(next(4000)) + 100;
    sc.view.flags = u16(next(2) | 4);
    sc.view.viewWidth = i32(next(800)) + 1;
    sc.view.viewHeight = i32(next(600)) + 1;
    sc.view.handRightImage = image();
    sc.view.handLeftImage = image();
    sc.view.handSecondFollows = u8(next(2));
    sc.view.handSecondDx = i16(next(400)) - 200;
    sc.view.handSecondDy = i16(next(400)) - 200;
    sc.view.handLeftMirrored = u8(next(2));
    r->view = &sc.view;
    if (frame % 10 == 0) r->ResetRain(i32(next(1200)), 0x6B4D);
    r->UpdateRain(i32(next(1 << 16)));
    sc.view.handRightWidthPct = u16(next(150));
    sc.view.handLeftHeightPct = u16(next(150));
    sc.Render(*r);
  }
  EXPECT_LE(r->rainCount, SRenderer::kMaxRaindrops);
}

TEST(RendererObjects, DecorationFlatOnAWallIsDrawnOverItFromEveryPosition) {
  // The overlay lies in the wall's own plane: seen straight on, its depths equal the wall's. It must still
  // be drawn over the wall (and not be hidden by it) whatever the camera's place in the cell.
  struct Case {
    double y, angle;
    u16 image;
  } const cases[] = {{3.5, 0, kShield}, {4.5, 0, kShield}, {6.5, 0, kShield}, {3.5, 270, kBanner}};
  const ObjectScene& d = kScenes[2];
  auto r = std::make_unique<SRenderer>();
  for (const Case& c : cases) {
    int seen = 0;
    for (int step = 0; step < 19; ++step) {
      Options o = OptionsOf(d, 0);
      o.camX = c.angle == 0 ? 5.05 + step * 0.05 : 3.05 + step * 0.05;
      o.camY = c.y;
      o.angleDegrees = c.angle;
      Scene sc(o);
      d.fill(sc);
      sc.Render(*r);
      for (i32 i = 0; i < r->drawCount; ++i) {
        const SRenderPolygon& p = r->polygons[r->drawList[i].polygon];
        if (p.kind != 14 || p.textures[0] != c.image || r->drawList[i].maxDepth != r->drawList[i].minDepth) continue;
        ++seen;
        EXPECT_TRUE(p.flags & kPolyVisible) << o.camX << ", " << o.camY << " at " << c.angle;
      }
    }
    EXPECT_GT(seen, 0) << c.y << " at " << c.angle;
  }
}

TEST(RendererObjects, AWallPictureInACornerLiesOnItsOwnSidesWall) {
  // A narrow picture placed at the end of its wall has both fields on an edge: it belongs to the wall of
  // the side that holds it. Seen straight on, facing that wall, it lies flat across the view (all its
  // depths equal); on the other wall it would recede from the viewer.
  struct Case {
    int side;
    u16 placement;
    double x, y, angle;
  } const cases[] = {
      {0, Place(1, 1, 10), 3.5, 5.5, 0},     {0, Place(31, 1, 10), 3.5, 5.5, 0},   {2, Place(1, 31, 10), 3.5, 1.5, 180},
      {2, Place(31, 31, 10), 3.5, 1.5, 180}, {1, Place(31, 1, 10), 1.5, 3.5, 270}, {3, Place(1, 31, 10), 5.5, 3.5, 90},
  };
  auto r = std::make_unique<SRenderer>();
  for (const Case& c : cases) {
    Options o;
    o.rows = {"#######", "#.....#", "#.....#", "#.....#", "#.....#", "#.....#", "#######"};
    o.camX = c.x;
    o.camY = c.y;
    o.angleDegrees = c.angle;
    Scene sc(o);
    std::vector<u16> face(36, 0);
    face[c.side] = c.placement;
    face[4 + c.side] = kShield;
    face[8 + c.side] = kShield;
    sc.SetCell(3, 3, 2, sc.AddWallFace(face));
    sc.Render(*r);
    int seen = 0;
    for (i32 i = 0; i < r->drawCount; ++i) {
      if (r->polygons[r->drawList[i].polygon].textures[0] != kShield) continue;
      ++seen;
      EXPECT_EQ(r->drawList[i].maxDepth, r->drawList[i].minDepth) << "side " << c.side << " at " << c.placement;
    }
    EXPECT_EQ(seen, 1) << "side " << c.side << " at " << c.placement;
  }
}

TEST(RendererObjects, LaidImagesAndCreatureOverlaysAreDrawnOverTheirBase) {
  // A shield laid over a tree and a creature's alternative image share their base's depths: from every
  // position they must still be drawn after it.
  auto r = std::make_unique<SRenderer>();
  int shields = 0, overlays = 0;
  for (int step = 0; step < 24; ++step) {
    Options o = OptionsOf(kScenes[0], 0);
    o.camX = 2.05 + step * 0.2;
    o.camY = 8.6;
    o.angleDegrees = (step % 3) * 15 - 15;
    Scene sc(o);
    sc.SetCell(3, 5, 1, sc.AddObject(Obj(1, 0, {kTree, kShield}, {32768, 20, 0}, {32768, 40, 0})));
    sc.SetCell(5, 5, 9, sc.AddCreature({kCreature, 0, 32768, 32768, 0, 0, kGhost}));
    sc.Render(*r);
    auto entry = [&](i32 i) -> const SRenderPolygon& { return r->polygons[r->drawList[i].polygon]; };
    for (i32 i = 0; i < r->drawCount; ++i) {
      const SRenderPolygon& top = entry(i);
      const bool shield = top.textures[0] == kShield;
      const bool overlay = top.textures[0] == kCreature && (top.flags & kPolyAltImageA);
      if (!shield && !overlay) continue;
      (shield ? shields : overlays)++;
      // No part of its base of the same draw class comes after it.
      for (i32 k = i + 1; k < r->drawCount; ++k) {
        const SRenderPolygon& later = entry(k);
        if (r->drawList[k].drawClass != r->drawList[i].drawClass) continue;
        const bool base =
            shield ? later.textures[0] == kTree : later.textures[0] == kCreature && !(later.flags & kPolyAltImageA);
        EXPECT_FALSE(base) << (shield ? "shield" : "overlay") << " under its base at " << o.camX << " turned "
                           << o.angleDegrees;
      }
    }
  }
  EXPECT_GT(shields, 0);
  EXPECT_GT(overlays, 0);
}

TEST(RendererObjects, AShapesFacesSeenFromBehindAreNotStored) {
  // A plinth two cells ahead lies wholly in view. Its faces seen from behind, stored, would be drawn over
  // what lies before them; only those facing the viewer are added.
  Options o;
  o.rows.assign(5, ".....");
  o.camX = 2.5;
  o.camY = 4.5;
  Scene sc(o);
  sc.SetCell(2, 2, 1, sc.AddObject(Obj(11, 15, {kFloor2})));
  auto r = std::make_unique<SRenderer>();
  sc.Render(*r);
  u32 faces = 0;
  for (i32 i = 0; i < r->drawCount; ++i) {
    const SRenderPolygon& p = r->polygons[r->drawList[i].polygon];
    if (p.kind != 10) continue;
    ++faces;
    const SRenderVertex* v = r->vertices + p.firstVertex;
    const i64 turn = i64(v[1].x - v[0].x) * (v[2].y - v[1].y) - i64(v[1].y - v[0].y) * (v[2].x - v[1].x);
    EXPECT_GE(turn, 0) << "face " << faces;
  }
  EXPECT_GT(faces, 0u);
  EXPECT_LT(faces, RenderShapes::Get().shapes[15].faceCount);
}

TEST(RendererObjects, UprightImageSplitAtTheCeilingLineAndKeptWithinTheDistances) {
  Options o;
  o.rows = {".....", ".....", ".....", ".....", "....."};
  o.camX = 2.5;
  o.camY = 4.5;
  Scene sc(o);
  auto r = std::make_unique<SRenderer>();
  r->view = &sc.view;
  r->SetupProjection();
  r->SetupCamera();
  auto reset = [&] { r->vertexCount = r->coordCount = r->lightCount = 0, r->drawCount = 0; };
  i32 x, z;
  r->ViewPoint(0, -4, 512, 512, x, z);
  const i32 q = r->projScale / z;
  const i32 c = i32((-(i64(213) * q)) >> 15) - r->negEyeRow;  // the ceiling line at the image's depth
  // Raised step by step from the floor to the upper ceiling: split into a class-3 part below the ceiling
  // line and a class-5 part above while the line lies strictly inside it, the texture cut at the line.
  const i32 h16 = sc.view.images[kCreature]->height * 16;
  int splits = 0, above = 0;
  for (i32 height = -518; height <= 944; height += 3) {
    for (bool closed : {false, true}) {
      reset();
      SScreenRect rect;
      if (!r->EmitUprightImage(0, -4, 512, height, 512, 0, false, closed, kCreature, 0, 2048, &rect)) {
        ASSERT_LE(rect.bottom, 0) << height;  // wholly above the viewport
        continue;
      }
      const bool split = !closed && rect.top < c && c < rect.bottom;
      ASSERT_EQ(r->drawCount, split ? 2 : 1) << height << " " << closed;
      if (!split) {
        EXPECT_EQ(r->drawList[0].drawClass, !closed && c >= rect.bottom ? 5 : 3) << height << " " << closed;
        above += !closed && c >= rect.bottom;
        continue;
      }
      ++splits;
      EXPECT_EQ(r->drawList[0].drawClass, 3) << height;
      EXPECT_EQ(r->drawList[1].drawClass, 5) << height;
      const SRenderPolygon& lower = r->polygons[0];
      int atLine = 0;
      for (i32 k = 0; k < lower.vertexCount; ++k) {
        if (r->vertices[lower.firstVertex + k].y != c) continue;
        ++atLine;
        EXPECT_EQ(r->coords[lower.firstCoord + k].v, i32((i64(c - rect.top) * h16) / (rect.bottom - rect.top)))
            << height;
      }
      EXPECT_EQ(atLine, 2) << height;
    }
  }
  EXPECT_GT(splits, 10);
  EXPECT_GT(above, 10);
  // Hanging, the image's foot rows lie above its anchor instead of below.
  for (i32 height : {213, 600}) {
    SScreenRect standing, hanging;
    reset();
    ASSERT_TRUE(r->EmitUprightImage(0, -4, 512, height, 512, 0, false, true, kCreature, 0, 2048, &standing));
    ASSERT_TRUE(r->EmitUprightImage(0, -4, 512, height, 512, 0, true, true, kCreature, 0, 2048, &hanging));
    const i32 ay = i32((-(i64(height) * q)) >> 15) - r->negEyeRow;
    EXPECT_EQ(ay - hanging.top, standing.bottom - ay) << height;
    EXPECT_EQ(hanging.bottom - ay, ay - standing.top) << height;
    EXPECT_NE(standing.bottom - ay, ay - standing.top);  // the foot is not half the image
  }
  // An anchor at the near or the far distance emits nothing; one unit inside, it does.
  i32 cx, cz;
  r->ViewPoint(0, -1, 512, 0, cx, cz);
  for (const auto& [depth, drawn] : {std::pair{r->nearDist, false}, std::pair{r->nearDist + 1, true},
                                     std::pair{r->farDist, false}, std::pair{r->farDist - 1, true}}) {
    reset();
    r->ViewPoint(0, -1, 512, cz - depth, cx, z);
    ASSERT_EQ(z, depth);
    EXPECT_EQ(r->EmitUprightImage(0, -1, 512, 0, cz - depth, 0, false, false, kItem, 0, 2048), drawn) << depth;
  }
}

namespace {
// Emits the wall decorations of cell (3, 3) of an open 7 x 7 field, the camera `back` cells behind the
// cell's middle looking at it along `angle`, with one decoration on side 0.
struct DecorationView {
  std::unique_ptr<SRenderer> r = std::make_unique<SRenderer>();
  std::unique_ptr<Scene> sc;
  void Emit(double angle, double back, u16 placement, u16 image, u16 overlay) {
    Options o;
    o.rows = std::vector<std::string>(7, ".......");
    const double a = angle * 3.14159265358979 / 180;
    o.camX = 3.5 + back * std::sin(a);
    o.camY = 3.5 + back * std::cos(a);
    o.angleDegrees = angle;
    sc = std::make_unique<Scene>(o);
    std::vector<u16> face(36, 0);
    face[0] = placement;
    face[4] = image;
    face[8] = overlay;
    sc->SetCell(3, 3, 2, sc->AddWallFace(face));
    r->view = &sc->view;
    r->SetupProjection();
    r->SetupCamera();
    ClearEmitted(*r);
    r->EmitCellLayer(3, 3, 0);
  }
};
}  // namespace

TEST(RendererObjects, StandingDecorationIsMirroredWhenSeenFromBehind) {
  // Mirrored in the sector of view angles 315..45 degrees when it stands west of the cell's middle (x < 512),
  // 45..135 south of it (z > 512), 135..225 east (x > 512), 225..315 north (z < 512). Fields 15, 16 and 17
  // lie just before, on and just past the middle.
  DecorationView v;
  for (double angle : {0.0, 44.0, 45.0, 90.0, 134.0, 135.0, 180.0, 224.0, 225.0, 270.0, 314.0, 315.0})
    for (int fx : {15, 16, 17})
      for (int fz : {15, 16, 17}) {
        v.Emit(angle, 2.5, Place(fx, fz, 1), kTree, 0);
        const i32 px = (fx - 1) * 1024 / 30, pz = (fz - 1) * 1024 / 30;
        const int deg = int(angle);
        const bool mirrored = deg >= 315 || deg < 45 ? px < 512
                              : deg < 135            ? pz > 512
                              : deg < 225            ? px > 512
                                                     : pz < 512;
        ASSERT_GE(v.r->drawCount, 1) << angle << " " << fx << " " << fz;
        const SRenderPolygon& p = v.r->polygons[0];
        ASSERT_EQ(p.kind, 11);
        // The top-left corner starts the texture, or ends it when mirrored.
        const i32 w16 = v.sc->view.images[kTree]->width * 16;
        EXPECT_EQ(v.r->coords[p.firstCoord].u, mirrored ? w16 - 1 : 0)
            << "angle " << angle << " at " << fx << "," << fz;
      }
}

TEST(RendererObjects, OverlayOnEachEdgeLiesFlatOnItsWall) {
  // A decoration with an overlay image placed on any of the cell's four edges is drawn flat on that wall
  // (a kind-13 quad), seen from inside the cell facing the wall; placed off the edges it stands free.
  struct Case {
    int fx, fz;
    double angle;
    int kind;
  };
  const Case cases[] = {{16, 1, 0, 13}, {31, 16, 270, 13}, {16, 31, 180, 13}, {1, 16, 90, 13}, {16, 2, 0, 11}};
  DecorationView v;
  for (const Case& c : cases) {
    v.Emit(c.angle, 2.0, Place(c.fx, c.fz, 8), kTree, kShield);
    ASSERT_GE(v.r->drawCount, 1) << c.fx << "," << c.fz;
    EXPECT_EQ(v.r->polygons[0].kind, c.kind) << c.fx << "," << c.fz;
  }
}

TEST(RendererObjects, OverlayFlatOnAWallIsClippedLinearlyAtTheViewsEdges) {
  // A wide overlay flat on the north wall, seen at a grazing angle: it recedes steeply and runs off the
  // left or the right edge of the view. It is filled linearly on the screen (kind 13), so the vertices that
  // clipping adds on the edge take the coordinates lying linearly between the projected corners; the
  // perspective-correct ones would lie a tenth of the image away.
  struct Case {
    double angle, x, y;
    bool left;
  } const cases[] = {{280, 3.1, 3.65, true}, {80, 3.9, 3.65, false}};
  auto r = std::make_unique<SRenderer>();
  for (const Case& c : cases) {
    Options o;
    o.rows = std::vector<std::string>(7, ".......");
    o.camX = c.x;
    o.camY = c.y;
    o.angleDegrees = c.angle;
    Scene sc(o);
    std::vector<u16> face(36, 0);
    face[0] = Place(16, 1, 4);
    face[4] = kTree;
    face[8] = kArch;
    sc.SetCell(3, 3, 2, sc.AddWallFace(face));
    sc.PrepareToEmit(*r);
    r->EmitCellLayer(3, 3, 0);
    ASSERT_EQ(r->drawCount, 1) << c.angle;
    const SRenderPolygon& p = r->polygons[0];
    ASSERT_EQ(p.kind, 13) << c.angle;
    // The quad's top corners before clipping, projected: the edge's crossing lies at fraction s between them.
    SRenderer::ClipVertex a, b;
    r->Project(r->clipIn[0], a);
    r->Project(r->clipIn[1], b);
    const i32 edge = c.left ? 0 : r->viewRight;
    const double s = double(edge - a.x) / double(b.x - a.x);
    const double linear = a.u + s * (b.u - a.u);
    const double perspective = ((1 - s) * a.u / a.z + s * b.u / b.z) / ((1 - s) / a.z + s / b.z);
    ASSERT_GT(std::abs(linear - perspective), 100.0) << c.angle;
    int onEdge = 0;
    for (u32 k = 0; k < p.vertexCount; ++k) {
      if (r->vertices[p.firstVertex + k].x != edge) continue;
      ++onEdge;
      EXPECT_NEAR(r->coords[p.firstCoord + k].u, linear, 2.0) << c.angle << " vertex " << k;
    }
    EXPECT_EQ(onEdge, 2) << c.angle;
  }
}

TEST(RendererObjects, CeilingsAndShapesTakeTheLightOfTheirStorey) {
  // Cell (3, 1) of a field seen from eight cells south: its cell word 11 is 1024, its cell-side word 2 (the
  // upper storey's light) 3000. The upper ceiling and a shape on an upper wall block take the upper light;
  // the underside of an upper block, a shape on the floor and one on a ceiling tile (which stands on the
  // ceiling, not the upper ceiling) take the cell's. A lower wall block still has the upper ceiling over it.
  // Each object's palette words 8, 9 and 10 name different palettes, so that each polygon shows which it took.
  struct Case {
    const char* name;
    bool upperBlock;  // the upper object is a wall block (render type 2) with images 2 and 3
    bool floorShape;  // the lower object is a shape on the floor (render type 11)
    int kind, drawClass;
    i32 light;
    bool ceilingTile = false;  // the upper object is a ceiling tile (render type 11) with a shape
    int paletteWord = -1;      // the object's palette word the polygons take (-1: the view's sky palette)
    bool lowerBlock = false;   // the cell is a wall block of the lower storey
  };
  const Case cases[] = {
      {"upper ceiling", false, false, 6, 6, 3000},
      {"underside of an upper block", true, false, 6, 3, 1024, false, 10},
      {"shape on an upper block", true, false, 10, 5, 3000, false, 9},
      {"shape on the floor", false, true, 10, 4, 1024, false, 8},
      {"shape on a ceiling tile", false, false, 10, 5, 1024, true, 9},
      {"ceiling tile", false, false, 6, 3, 1024, true, 8},
      {"upper ceiling over a lower block", false, false, 6, 6, 3000, false, -1, true},
  };
  for (const Case& c : cases) {
    Options o;
    o.rows = std::vector<std::string>(10, ".......");
    if (c.lowerBlock) o.rows[1][3] = 'L';
    o.camX = 3.5;
    o.camY = 9.5;
    o.sky = false;
    o.far = 4000;
    o.fogStart = 1000;
    Scene sc(o);
    const std::vector<u16> palettes = {sc.AddPalette(kShield, 1), sc.AddPalette(kShield, 2), sc.AddPalette(kShield, 3)};
    auto add = [&](const std::vector<u16>& words) { return sc.AddObject(WithPalettes(words, palettes)); };
    if (c.upperBlock) sc.SetSide(3, 1, 0, add(Obj(2, 1, {kUpperWall, kShield, kShield})));
    if (c.floorShape) sc.SetCell(3, 1, 1, add(Obj(11, 1, {kShield})));
    if (c.ceilingTile) sc.SetSide(3, 1, 0, add(Obj(11, 1, {kCeiling, kShield})));
    sc.SetCell(3, 1, 11, 1024);
    sc.SetSide(3, 1, 2, 3000);
    auto r = std::make_unique<SRenderer>();
    sc.PrepareToEmit(*r);
    r->EmitCellExtra(3, 1);
    r->EmitCellKind10(3, 1);
    int found = 0;
    for (i32 i = 0; i < r->drawCount; ++i) {
      const SRenderPolygon& p = r->polygons[i];
      if (p.kind != c.kind || r->drawList[i].drawClass != c.drawClass) continue;
      ++found;
      for (i32 k = 0; k < p.vertexCount; ++k)
        EXPECT_EQ(r->lights[p.firstLight + k], r->VertexLight(r->vertices[p.firstVertex + k].z, c.light))
            << c.name << " vertex " << k;
      EXPECT_EQ(p.palettes[0], c.paletteWord < 0 ? sc.view.skyPalette : palettes[size_t(c.paletteWord - 8)]) << c.name;
    }
    EXPECT_GT(found, 0) << c.name;
  }
}

TEST(RendererObjects, DecorationsOfBothStoreysAreEmittedWithTheirCell) {
  // The lower storey's decorations come from the wall-face record of cell word 2 (class 3, standing on the
  // floor), the upper storey's from that of cell-side word 1 (class 5, standing on the ceiling, lit by the
  // upper light).
  Options o;
  o.rows = std::vector<std::string>(7, ".......");
  o.camX = 3.5;
  o.camY = 6.0;
  Scene sc(o);
  std::vector<u16> lower(36, 0), upper(36, 0);
  lower[0] = Place(16, 16, 1);
  lower[4] = kTree;
  upper[0] = Place(16, 16, 1);
  upper[4] = kShield;
  sc.SetCell(3, 3, 2, sc.AddWallFace(lower));
  sc.SetSide(3, 3, 1, sc.AddWallFace(upper));
  sc.SetSide(3, 3, 2, 1000);
  auto r = std::make_unique<SRenderer>();
  sc.PrepareToEmit(*r);
  r->EmitCell(3, 3);
  int trees = 0, shields = 0;
  for (i32 i = 0; i < r->drawCount; ++i) {
    const SRenderPolygon& p = r->polygons[i];
    if (p.kind != 11) continue;
    if (p.textures[0] == kTree) {
      ++trees;
      EXPECT_EQ(r->drawList[i].drawClass, 3);
    } else if (p.textures[0] == kShield) {
      ++shields;
      EXPECT_EQ(r->drawList[i].drawClass, 5);
      for (i32 k = 0; k < p.vertexCount; ++k)
        EXPECT_EQ(r->lights[p.firstLight + k], r->VertexLight(r->vertices[p.firstVertex + k].z, 1000));
    }
  }
  EXPECT_GE(trees, 1);
  EXPECT_EQ(shields, 1);
}

TEST(RendererObjects, DoorLeafFadeAndPlaneOfDoorsAndUpperBackdrops) {
  // A door (render type 3) in cell (3, 3): its backdrop, frame and leaf lie across the cell in a plane that
  // runs north-south only when the cells north and south are both lower wall blocks (the upper-storey
  // image of render type 8 likewise with upper wall blocks, lit by the upper light). The leaf is left out
  // once fully open (progress 63); bit 0 of word 29 fades the door to white.
  struct Case {
    const char* name;
    bool upper;         // render type 8 on the upper storey instead of a door
    const char* north;  // cell (3, 2) and (3, 4): '.' or a wall block
    const char* south;
    bool northSouth;  // the plane's direction
    int progress;
    bool fade;
  };
  const Case cases[] = {
      {"door between blocks", false, "L", "L", true, 0, false},
      {"door beside one block", false, "L", ".", false, 0, false},
      {"door nearly open", false, ".", ".", false, 62, true},
      {"door open", false, ".", ".", false, 63, false},
      {"upper image between blocks", true, "U", "U", true, 0, false},
      {"upper image beside one block", true, ".", "U", false, 0, false},
  };
  for (const Case& c : cases) {
    for (double angle : {0.0, 90.0}) {
      Options o;
      o.rows = std::vector<std::string>(7, ".......");
      o.rows[2][3] = c.north[0];
      o.rows[4][3] = c.south[0];
      o.camX = angle == 0 ? 3.5 : 6.6;
      o.camY = angle == 0 ? 6.6 : 3.5;
      o.angleDegrees = angle;
      o.far = 3000;
      Scene sc(o);
      if (c.upper) {
        sc.SetSide(3, 3, 0, sc.AddObject(Obj(8, 0, {kArch})));
        sc.SetSide(3, 3, 2, 1000);
      } else {
        sc.SetCell(3, 3, 1,
                   sc.AddObject(Obj(3, 0, {kShield, kHandle, 0, kArch}, {0, 10, 0}, {0, 10, 0}, c.fade ? 1 : 0,
                                    u16(c.progress << 10))));
      }
      auto r = std::make_unique<SRenderer>();
      sc.PrepareToEmit(*r);
      r->EmitCellObject(3, 3);
      r->EmitCellObjectType8(3, 3);
      const std::string at = std::string(c.name) + (angle == 0 ? " from the south" : " from the east");
      // Seen across its plane the backdrop is a wide quad; seen along it, a sliver or nothing.
      i32 x0 = 1 << 30, x1 = -(1 << 30);
      int leaves = 0;
      for (i32 i = 0; i < r->drawCount; ++i) {
        const SRenderPolygon& p = r->polygons[i];
        leaves += p.textures[0] == kHandle;
        EXPECT_EQ((p.flags & kPolyFadeToWhite) != 0, c.fade) << at;
        if (c.upper) {
          EXPECT_EQ(r->drawList[i].drawClass, 5) << at;
          for (i32 k = 0; k < p.vertexCount; ++k)
            EXPECT_EQ(r->lights[p.firstLight + k], r->VertexLight(r->vertices[p.firstVertex + k].z, 1000)) << at;
        }
        if (p.textures[0] != kArch) continue;
        for (i32 k = 0; k < p.vertexCount; ++k) {
          x0 = std::min(x0, r->vertices[p.firstVertex + k].x);
          x1 = std::max(x1, r->vertices[p.firstVertex + k].x);
        }
      }
      const bool across = c.northSouth == (angle == 90);
      if (across) {
        EXPECT_GT(x1 - x0, 16 * 20) << at;
      } else {
        EXPECT_TRUE(x1 < x0 || x1 - x0 < 16 * 12) << at << " " << x1 - x0;
      }
      if (!c.upper && across) {
        EXPECT_EQ(leaves > 0, c.progress < 63) << at;
      }
    }
  }
}

TEST(RendererObjects, ImageAcrossACellSortsJustInFrontOfItsPlane) {
  // Render type 10: the quad's draw entry keeps its min depth and has its max depth lowered by 10, so that
  // it sorts in front of what stands at the same depths.
  for (u16 plane : {u16(0), u16(0x100)}) {
    Options o;
    o.rows = std::vector<std::string>(7, ".......");
    o.camX = 3.3;
    o.camY = 6.4;
    o.angleDegrees = 10;
    Scene sc(o);
    sc.SetCell(3, 3, 1, sc.AddObject(Obj(10, 0, {kBanner}, {}, {}, 0, plane)));
    auto r = std::make_unique<SRenderer>();
    sc.PrepareToEmit(*r);
    r->EmitCellObject(3, 3);
    ASSERT_EQ(r->drawCount, 1) << plane;
    i32 zMax = r->clipIn[0].z, zMin = r->clipIn[0].z;
    for (int k = 1; k < 4; ++k) zMax = std::max(zMax, r->clipIn[k].z), zMin = std::min(zMin, r->clipIn[k].z);
    EXPECT_EQ(r->drawList[0].maxDepth, zMax - 10) << plane;
    EXPECT_EQ(r->drawList[0].minDepth, zMin) << plane;
  }
}

TEST(RendererObjects, EveryImageOfAnObjectAndACreaturesPaletteAreUsed) {
  // Render types 5 and 13 stand each of images 1 to 6 at its own spot; type 1 lays images 2 to 6 over image
  // 1. A creature keeps its palette.
  struct Case {
    int type;
    int images;  // kind-11 polygons expected
  };
  for (const Case& c : {Case{5, 6}, Case{13, 6}, Case{1, 6}}) {
    Options o;
    o.rows = std::vector<std::string>(7, ".......");
    o.camX = 3.5;
    o.camY = 6.2;
    Scene sc(o);
    const std::vector<u16> images = {kShield, kItem, kItem, kItem, kItem, kItem};
    const std::vector<u16> xs = {12000, 20000, 28000, 36000, 44000, 52000};
    const std::vector<u16> spots = c.type == 1 ? std::vector<u16>{0, 1, 5, 9, 13, 17} : xs;
    sc.SetCell(3, 3, 1, sc.AddObject(Obj(c.type, 0, images, spots, {32768, 2, 6, 10, 14, 18}, 0)));
    sc.SetCell(3, 3, 9, sc.AddCreature({kCreature, 7, 32768, 32768, 0, 0, 0}));
    auto r = std::make_unique<SRenderer>();
    sc.PrepareToEmit(*r);
    r->EmitCellObject(3, 3);
    int n = 0;
    for (i32 i = 0; i < r->drawCount; ++i) n += r->polygons[i].kind == 11 && r->polygons[i].textures[0] != kCreature;
    EXPECT_EQ(n, c.images) << "type " << c.type;
    r->drawCount = 0;
    r->EmitCellWord9(3, 3);
    ASSERT_GE(r->drawCount, 1);
    EXPECT_EQ(r->polygons[0].textures[0], kCreature);
    EXPECT_EQ(r->polygons[0].palettes[0], 7);
  }
}

TEST(RendererObjects, ImageOfRenderTypeOneStandsAtItsHeightWord) {
  // Word 29, signed, raises (or lowers) image 1 above the floor: its polygons are those of the upright image
  // standing at floor + ((word x 731) >> 16).
  for (i16 word : {i16(20000), i16(-6000)}) {
    Options o;
    o.rows = std::vector<std::string>(7, ".......");
    o.camX = 3.5;
    o.camY = 7.5;
    Scene sc(o);
    sc.SetCell(3, 3, 1, sc.AddObject(Obj(1, 0, {kTree}, {32768}, {32768}, word)));
    sc.SetCell(3, 3, 11, 1500);
    auto r = std::make_unique<SRenderer>();
    sc.PrepareToEmit(*r);
    r->EmitCellObject(3, 3);
    std::vector<SRenderVertex> got(r->vertices, r->vertices + r->vertexCount);
    const i32 parts = r->drawCount;
    ClearEmitted(*r);
    ASSERT_TRUE(r->EmitUprightImage(3 - r->eyeCellX, 3 - r->eyeCellY, 512, -518 + ((word * 731) >> 16), 512, 512, false,
                                    false, kTree, 0, 1500));
    ASSERT_EQ(parts, r->drawCount) << word;
    ASSERT_EQ(got.size(), size_t(r->vertexCount)) << word;
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].x, r->vertices[k].x) << word << " vertex " << k;
      EXPECT_EQ(got[k].y, r->vertices[k].y) << word << " vertex " << k;
    }
  }
}

TEST(RendererObjects, DoorSeenFromInsideItsCell) {
  // Render type 9: the image stands in the cell's west and east edge planes, or its north and south ones
  // when the cells north and south are both lower wall blocks; its foot rows lie below the floor.
  for (bool between : {false, true}) {
    for (const char* north : {"L", "."}) {
      Options o;
      o.rows = std::vector<std::string>(7, ".......");
      o.rows[2][3] = north[0];
      if (between) o.rows[4][3] = 'L';
      o.camX = 3.5;
      o.camY = 3.5;
      Scene sc(o);
      sc.SetCell(3, 3, 1, sc.AddObject(Obj(9, 0, {kTree})));
      auto r = std::make_unique<SRenderer>();
      sc.PrepareToEmit(*r);
      r->EmitCellObject(3, 3);
      // The last quad built: the image on the second edge (view space, facing 0: x east, z north).
      const bool alongX = between && north[0] == 'L';
      const auto& q = r->clipIn;
      if (alongX)
        EXPECT_TRUE(q[0].z == q[1].z && q[0].x != q[1].x) << between << north;
      else
        EXPECT_TRUE(q[0].x == q[1].x && q[0].z != q[1].z) << between << north;
      const SImage* tree = sc.view.images[kTree];
      const i32 f = sc.feet[kTree], h = tree->height;
      ASSERT_NE(f, 0);
      EXPECT_EQ(std::max(q[0].y, q[2].y), -518 + ((h - f) * 731) / 240);
      EXPECT_EQ(std::min(q[0].y, q[2].y), -518 - (f * 731) / 240);
    }
  }
}

TEST(RendererObjects, ImagesUnderAClosedUpperStoreyAreNotSplit) {
  // An upper object of render type 11 (a ceiling tile) closes the storey above the cell like an upper wall
  // block: a tall cell sprite crossing the ceiling line stays one class-3 polygon.
  for (bool closed : {false, true}) {
    Options o;
    o.rows = std::vector<std::string>(7, ".......");
    o.camX = 3.5;
    o.camY = 6.5;
    Scene sc(o);
    if (closed) sc.SetSide(3, 3, 0, sc.AddObject(Obj(11, 0, {kShield})));
    sc.SetCell(3, 3, 4, kTree);
    sc.SetCell(3, 3, 6, 32768);
    sc.SetCell(3, 3, 7, 32768);
    sc.SetCell(3, 3, 8, 40000);  // raised: the image crosses the ceiling line
    auto r = std::make_unique<SRenderer>();
    sc.PrepareToEmit(*r);
    r->EmitCellSprite(3, 3);
    ASSERT_EQ(r->drawCount, closed ? 1 : 2) << closed;
    EXPECT_EQ(r->drawList[0].drawClass, 3) << closed;
  }
}
