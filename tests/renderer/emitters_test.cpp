// Cell emitters: which polygons a cell adds for its floor, pit and wall words.
#include "Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {
struct Emitted {
  std::unique_ptr<SRenderer> r = std::make_unique<SRenderer>();
  // Sets up the camera of the scene and emits the one cell at (x, y).
  void Cell(scene::Scene& sc, i32 x, i32 y, bool floor, bool walls) {
    sc.PrepareToEmit(*r);
    if (floor) r->EmitCellSolidOrFloor(x, y);
    if (walls) r->EmitCellThinWalls(x, y);
  }
  int Count(int kind, int cls = -1) const {
    int n = 0;
    for (i32 i = 0; i < r->drawCount; ++i)
      n += r->polygons[i].kind == kind && (cls < 0 || r->drawList[i].drawClass == cls);
    return n;
  }
};

scene::Options Looking(std::vector<std::string> rows, double x, double y, double angle) {
  scene::Options o;
  o.rows = std::move(rows);
  o.camX = x;
  o.camY = y;
  o.angleDegrees = angle;
  return o;
}
}  // namespace

TEST(RendererEmitters, WallFacesBetweenBlocksAndFromBehindAreNotEmitted) {
  // Seen from the south, two lower blocks side by side show their two south faces only: the faces
  // between them are never built, the outer side faces and the north faces look away.
  scene::Scene sc(Looking({".....", ".LL..", ".....", "....."}, 2.0, 3.5, 0));
  Emitted e;
  e.Cell(sc, 1, 1, false, true);
  EXPECT_EQ(e.Count(7, 3), 1);
  e.Cell(sc, 2, 1, false, true);
  EXPECT_EQ(e.Count(7, 3), 1);
  // The upper storey's blocks give class 5 faces between 213 and 944.
  scene::Scene up(Looking({".....", ".UU..", ".....", "....."}, 2.0, 3.5, 0));
  e.Cell(up, 1, 1, true, true);
  EXPECT_EQ(e.Count(7, 5), 1);
  EXPECT_EQ(e.Count(1, 2), 1);  // and its floor
  for (i32 i = 0; i < e.r->drawCount; ++i) {
    if (e.r->drawList[i].drawClass != 5) continue;
    for (i32 k = 0; k < e.r->polygons[i].vertexCount; ++k)
      EXPECT_LT(e.r->vertices[e.r->polygons[i].firstVertex + k].y, e.r->viewBottom);
  }
}

TEST(RendererEmitters, TwoLayerWallTakesItsSecondTextureFromTheFacingCell) {
  // The 'w' cell south of the block names a wall-face record whose north wall has a second layer.
  scene::Scene sc(Looking({".....", "..L..", "..w..", "....."}, 2.5, 3.5, 0));
  Emitted e;
  e.Cell(sc, 2, 1, false, true);
  ASSERT_EQ(e.Count(9, 3), 1);
  EXPECT_EQ(e.r->polygons[0].textures[1], scene::kWindow);
  scene::Scene plain(Looking({".....", "..L..", "..4..", "....."}, 2.5, 3.5, 0));
  e.Cell(plain, 2, 1, false, true);
  EXPECT_EQ(e.Count(7, 3), 1);
}

TEST(RendererEmitters, PitSidesOnlyTowardCellsThatAreNotPits) {
  // Looking east at a pit: its far (east) side shows unless the cell beyond is a pit too. Deep pits
  // give every side two quads; the bottom is one flat fill.
  Emitted e;
  scene::Scene single(Looking({"..........", "....p.....", ".........."}, 0.5, 1.5, 270));
  e.Cell(single, 4, 1, true, false);
  const int sides = e.Count(8, 1);
  EXPECT_EQ(e.Count(0, 1), 1);
  scene::Scene twin(Looking({"..........", "....pp....", ".........."}, 0.5, 1.5, 270));
  e.Cell(twin, 4, 1, true, false);
  EXPECT_EQ(e.Count(8, 1), sides - 2);
  // The two quads of a deep side meet at the same light.
  e.Cell(single, 4, 1, true, false);
  const SRenderPolygon* top = nullptr;
  const SRenderPolygon* bottom = nullptr;
  for (i32 i = 0; i < e.r->drawCount; ++i) {
    const SRenderPolygon& p = e.r->polygons[i];
    if (p.kind != 8) continue;
    (e.r->vertices[p.firstVertex].y < e.r->vertices[p.firstVertex + 2].y && !top ? top : bottom) = &p;
  }
  ASSERT_TRUE(top && bottom);
  // Light factors of 0.763 at the seam, 1.0 and 0 at the ends: the seam's light lies strictly between.
  const u16 seamUpper = e.r->lights[top->firstLight + 2], topLight = e.r->lights[top->firstLight];
  EXPECT_GT(topLight, seamUpper);
  EXPECT_GT(seamUpper, 0);
  // Exactly: the vertex light of its depth, times the factor (1.0 at the top, 50000 / 65536 at the seam).
  ASSERT_EQ(top->vertexCount, 4);
  const i32 span = e.r->farDist - e.r->fogStartDist;
  for (i32 k = 0; k < 4; ++k) {
    const i32 z = e.r->vertices[top->firstVertex + k].z;
    const i64 f = (i64(e.r->farDist - z) << 10) / span;
    const i64 light = k < 2 ? e.r->VertexLight(z, 2048) : (((f * 50000) >> 16) * 2048) >> 11;
    EXPECT_EQ(e.r->lights[top->firstLight + k], light) << k;
  }
  // The lower quad runs from the seam's 50000 down to 0.
  ASSERT_EQ(bottom->vertexCount, 4);
  for (i32 k = 0; k < 4; ++k) {
    const i32 z = e.r->vertices[bottom->firstVertex + k].z;
    const i64 f = (i64(e.r->farDist - z) << 10) / span;
    EXPECT_EQ(e.r->lights[bottom->firstLight + k], k < 2 ? (((f * 50000) >> 16) * 2048) >> 11 : 0) << k;
  }
  // The bottom of a deep pit lies two storeys down (-1980): every corner projects from that height.
  int bottoms = 0;
  for (i32 i = 0; i < e.r->drawCount; ++i) {
    const SRenderPolygon& p = e.r->polygons[i];
    if (p.kind != 0) continue;
    ++bottoms;
    for (i32 k = 0; k < p.vertexCount; ++k) {
      const SRenderVertex& v = e.r->vertices[p.firstVertex + k];
      EXPECT_EQ(v.y, i32((1980 * i64(e.r->projScale / v.z)) >> 15) - e.r->negEyeRow) << k;
    }
  }
  EXPECT_EQ(bottoms, 1);
}

TEST(RendererEmitters, FloorKindFollowsTheLayersOfItsFloorType) {
  struct Case {
    char cell;
    int kind;
  };
  for (Case c : {Case{'.', 1}, Case{'m', 2}, Case{'3', 3}, Case{'4', 4}, Case{'5', 5}}) {
    scene::Scene sc(Looking({"...", std::string(".") + c.cell + ".", "..."}, 1.5, 2.9, 0));
    Emitted e;
    e.Cell(sc, 1, 1, true, false);
    EXPECT_EQ(e.Count(c.kind, 2), 1) << c.cell;
  }
  // The overlay object (render type 6) gives its image (word 1) and that image's palette (word 8): as the
  // second layer of a kind 4 floor, the third of a kind 5. Its other image and palette words hold decoys.
  for (Case c : {Case{'4', 4}, Case{'5', 5}}) {
    scene::Scene sc(Looking({"...", std::string(".") + c.cell + ".", "..."}, 1.5, 2.9, 0));
    std::vector<u16> overlay(31, 0);
    overlay[0] = 6;
    overlay[1] = scene::kOverlay;
    overlay[2] = scene::kWindow;
    for (int w = 8; w <= 14; ++w) overlay[size_t(w)] = u16(30 + w);
    sc.SetCell(1, 1, 1, sc.AddObject(overlay));
    Emitted e;
    e.Cell(sc, 1, 1, true, false);
    ASSERT_EQ(e.Count(c.kind, 2), 1) << c.cell;
    const int layer = c.kind - 3;
    EXPECT_EQ(e.r->polygons[0].textures[layer], scene::kOverlay) << c.cell;
    EXPECT_EQ(e.r->polygons[0].palettes[layer], 38) << c.cell;
  }
  // A third layer without a second one still makes kind 3; no floor type, or a wall block, no floor.
  scene::Scene sc(Looking({"...", "...", "..."}, 1.5, 2.9, 0));
  std::vector<u16> types(sc.view.floorTypes, sc.view.floorTypes + 5 * RenderWords::kFloorTypeWords);
  types[1 * RenderWords::kFloorTypeWords + 2] = scene::kFloor3;
  sc.view.floorTypes = types.data();
  Emitted e;
  e.Cell(sc, 1, 1, true, false);
  EXPECT_EQ(e.Count(3, 2), 1);
  scene::Scene none(Looking({"...", ". .", "..."}, 1.5, 2.9, 0));
  e.Cell(none, 1, 1, true, false);
  EXPECT_EQ(e.r->drawCount, 0);
}

TEST(RendererEmitters, PitBesideAPitOnTheMapsEdgeHasNoSideBetweenThem) {
  // The pit one cell in from each edge of the map, its neighbour on the edge a pit or a floor; the camera
  // on the far side looks at the side they share.
  struct Case {
    const char* name;
    std::vector<std::string> rows;  // 'e' marks the edge cell
    i32 px, py;
    double cx, cy, angle;
  };
  const Case cases[] = {
      {"west", {".....", "ep...", "....."}, 1, 1, 4.5, 1.5, 90},
      {"east", {".....", "...pe", "....."}, 3, 1, 0.5, 1.5, 270},
      {"north", {".e.", ".p.", "...", "...", "..."}, 1, 1, 1.5, 4.5, 0},
      {"south", {"...", "...", "...", ".p.", ".e."}, 1, 3, 1.5, 0.5, 180},
  };
  Emitted e;
  for (const Case& c : cases) {
    auto rows = [&](char edge) {
      std::vector<std::string> r = c.rows;
      for (std::string& s : r)
        for (char& ch : s)
          if (ch == 'e') ch = edge;
      return r;
    };
    scene::Scene open(Looking(rows('.'), c.cx, c.cy, c.angle)), twin(Looking(rows('p'), c.cx, c.cy, c.angle));
    e.Cell(open, c.px, c.py, true, false);
    const int withSide = e.Count(8, 1);
    e.Cell(twin, c.px, c.py, true, false);
    EXPECT_EQ(e.Count(8, 1), withSide - 2) << c.name;  // both quads of the deep side are left out
  }
}

TEST(RendererEmitters, WallFacesTakeTheLightAndSecondLayerOfTheCellTheyLookInto) {
  // A block in the middle of the map, seen from each side in turn: the face looks into the neighbour on
  // that side, whose wall-face record's wall toward the block (its south wall for the block's north face,
  // and so on) gives the second layer, and whose light scale (the upper storey's: its cell-side word 2)
  // lights the face.
  struct Case {
    const char* name;
    i32 nx, ny;
    int facing;  // the neighbour's side that looks at the block: north 0, east 1, south 2, west 3
    double cx, cy, angle;
  };
  const Case cases[] = {
      {"north face", 2, 1, 2, 2.5, 0.5, 180},
      {"west face", 1, 2, 1, 0.5, 2.5, 270},
      {"south face", 2, 3, 0, 2.5, 4.5, 0},
      {"east face", 3, 2, 3, 4.5, 2.5, 90},
  };
  Emitted e;
  for (const Case& c : cases)
    for (int storey = 0; storey < 2; ++storey)
      for (bool onItsSide : {true, false}) {
        scene::Scene sc(Looking({".....", ".....", storey ? "..U.." : "..L..", ".....", "....."}, c.cx, c.cy, c.angle));
        std::vector<u16> face(36, 0);
        for (int s = 0; s < 4; ++s)
          if ((s == c.facing) == onItsSide) {
            face[size_t(16 + s)] = 0x8000;
            face[size_t(20 + s)] = scene::kWindow;
          }
        const u16 id = sc.AddWallFace(face);
        const u16 lit = 1024;
        if (storey) {
          sc.SetSide(c.nx, c.ny, 1, id);
          sc.SetSide(c.nx, c.ny, 2, lit);
          sc.SetSide(2, 2, 2, 3000);
          sc.SetCell(c.nx, c.ny, 11, 4000);
        } else {
          sc.SetCell(c.nx, c.ny, 2, id);
          sc.SetCell(c.nx, c.ny, 11, lit);
          sc.SetCell(2, 2, 11, 3000);
          sc.SetSide(c.nx, c.ny, 2, 4000);
        }
        e.Cell(sc, 2, 2, false, true);
        const std::string what = std::string(c.name) + (storey ? " upper" : " lower") + (onItsSide ? "" : " other");
        const int cls = storey ? 5 : 3;
        EXPECT_EQ(e.Count(9, cls), onItsSide ? 1 : 0) << what;
        int checked = 0;
        for (i32 i = 0; i < e.r->drawCount; ++i) {
          const SRenderPolygon& p = e.r->polygons[i];
          if (p.kind != (onItsSide ? 9 : 7) || e.r->drawList[i].drawClass != cls || p.vertexCount < 3) continue;
          i32 x0 = 1 << 30, x1 = -(1 << 30);
          for (i32 k = 0; k < p.vertexCount; ++k) {
            x0 = std::min(x0, e.r->vertices[p.firstVertex + k].x);
            x1 = std::max(x1, e.r->vertices[p.firstVertex + k].x);
          }
          if (x1 - x0 < 16) continue;  // a side face seen edge-on
          for (i32 k = 0; k < p.vertexCount; ++k, ++checked)
            EXPECT_EQ(e.r->lights[p.firstLight + k], e.r->VertexLight(e.r->vertices[p.firstVertex + k].z, lit))
                << what << " vertex " << k;
        }
        EXPECT_GT(checked, 0) << what;
      }
}

TEST(RendererEmitters, WallFaceOnTheMapsEdgeTakesTheBlocksOwnLight) {
  // Nothing lies beyond the map: a face looking out of it is lit by its own block's light scale (the upper
  // storey's by the block's cell-side word 2) and has one layer.
  Emitted e;
  for (int storey = 0; storey < 2; ++storey) {
    scene::Scene sc(Looking({"...", storey ? "U.." : "L..", "..."}, -2.5, 1.5, 270));
    sc.SetCell(0, 1, 11, storey ? 3000 : 1024);
    sc.SetSide(0, 1, 2, storey ? 1024 : 3000);
    e.Cell(sc, 0, 1, false, true);
    const int cls = storey ? 5 : 3;
    ASSERT_EQ(e.Count(7, cls), 1) << storey;
    const SRenderPolygon& p = e.r->polygons[e.r->drawCount - 1];
    for (i32 k = 0; k < p.vertexCount; ++k)
      EXPECT_EQ(e.r->lights[p.firstLight + k], e.r->VertexLight(e.r->vertices[p.firstVertex + k].z, 1024))
          << storey << " vertex " << k;
  }
}
