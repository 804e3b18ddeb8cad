// Column occlusion by walls.
#include "Scene.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// Polygons placed straight into the stores (screen rectangles in whole pixels).
struct CoverFixture : ::testing::Test {
  scene::Scene sc{[] {
    scene::Options o;
    o.rows = {".."};
    o.viewWidth = 200;
    o.viewHeight = 150;
    return o;
  }()};
  SRenderer r;
  void SetUp() override {
    r.view = &sc.view;
    r.SetupProjection();
    r.vertexCount = 0;
    r.drawCount = 0;
  }
  // Adds a trapezoid with vertical sides; entries are added in drawing order (the pass walks backwards).
  i32 Add(i32 kind, i32 cls, i32 x0, i32 x1, i32 top0, i32 bot0, i32 top1, i32 bot1, i32 depth) {
    r.clipOut[0] = {x0 * 16, top0 * 16, depth, 0, 0, 0};
    r.clipOut[1] = {x1 * 16, top1 * 16, depth, 0, 0, 0};
    r.clipOut[2] = {x1 * 16, bot1 * 16, depth, 0, 0, 0};
    r.clipOut[3] = {x0 * 16, bot0 * 16, depth, 0, 0, 0};
    r.preClipCount = -1;
    std::memset(&r.polygons[r.drawCount], 0, sizeof(SRenderPolygon));
    EXPECT_TRUE(r.AddPolygon(4, kind, 2048, cls));
    return r.drawCount - 1;
  }
  bool Visible(i32 i) const { return r.polygons[i].flags & kPolyVisible; }
};
}  // namespace

TEST_F(CoverFixture, FloorBehindAWallIsHidden) {
  const i32 hidden = Add(1, 2, 40, 80, 60, 90, 60, 90, 3000);
  const i32 partly = Add(1, 2, 90, 150, 60, 90, 60, 90, 3000);
  const i32 wall = Add(7, 3, 30, 120, 20, 120, 20, 120, 1500);
  r.ComputeCoverage();
  EXPECT_TRUE(Visible(wall));
  EXPECT_FALSE(Visible(hidden));
  EXPECT_TRUE(Visible(partly));  // sticks out past the wall's right column
  EXPECT_EQ(r.runCount, 1);
}

TEST_F(CoverFixture, HiddenEvenWhenANearerShorterWallOwnsSomeColumns) {
  const i32 floor = Add(1, 2, 50, 90, 50, 80, 50, 80, 4000);
  const i32 far = Add(7, 3, 40, 140, 20, 120, 20, 120, 2500);
  const i32 nearShort = Add(7, 3, 60, 70, 70, 100, 70, 100, 1200);
  r.ComputeCoverage();
  EXPECT_TRUE(Visible(nearShort));
  EXPECT_TRUE(Visible(far));  // rows above the short wall are not covered by it
  EXPECT_FALSE(Visible(floor));
}

TEST_F(CoverFixture, NarrowPolygonAndWallsBehindWalls) {
  const i32 sliver = Add(1, 2, 100, 100, 10, 20, 10, 20, 2000);  // narrower than a pixel
  const i32 behind = Add(7, 3, 50, 90, 40, 80, 40, 80, 3000);
  const i32 front = Add(7, 3, 40, 100, 30, 90, 30, 90, 1000);
  r.ComputeCoverage();
  EXPECT_FALSE(Visible(sliver));
  EXPECT_TRUE(Visible(front));
  EXPECT_FALSE(Visible(behind));
  EXPECT_EQ(r.runCount, 1);
}

TEST_F(CoverFixture, UpperWallStandingOnALowerWallMergesIntoOneRun) {
  const i32 upper = Add(7, 5, 40, 100, 10, 50, 10, 50, 1500);
  const i32 lower = Add(7, 3, 40, 100, 50, 120, 50, 120, 1500);
  r.ComputeCoverage();
  EXPECT_TRUE(Visible(lower));
  EXPECT_TRUE(Visible(upper));
  ASSERT_EQ(r.runCount, 1);
  EXPECT_EQ(r.runs[0].topLeft, 10);
  EXPECT_EQ(r.runs[0].bottomLeft, 120);
  // The sky band behind both is hidden where the merged run covers it.
  r.drawCount = 0;
  r.vertexCount = 0;
  const i32 sky = Add(12, 0, 50, 90, 20, 100, 20, 100, 5000);
  Add(7, 5, 40, 100, 10, 50, 10, 50, 1500);
  Add(7, 3, 40, 100, 50, 120, 50, 120, 1500);
  r.ComputeCoverage();
  EXPECT_FALSE(Visible(sky));
}

TEST_F(CoverFixture, FullRunTableFallsBackToTheOrdinaryTest) {
  // 60 side-by-side walls: 50 claim runs, the rest are tested like any polygon and stay visible.
  std::vector<i32> walls;
  for (i32 i = 0; i < 60; ++i) walls.push_back(Add(7, 3, i * 3, i * 3 + 3, 10, 100, 10, 100, 1000 + i));
  r.ComputeCoverage();
  EXPECT_EQ(r.runCount, SRenderer::kMaxRuns);
  EXPECT_EQ(r.stats.droppedRuns, 10u);
  for (i32 w : walls) EXPECT_TRUE(Visible(w));
}

TEST_F(CoverFixture, APolygonReachingOneRowOrColumnPastAWallStaysVisible) {
  // The wall covers columns 30..119 and rows 20..119 (its edges at whole pixels). A polygon behind it is
  // hidden only when every row and column it draws lies inside; a single row or column outside (also a
  // row whose centre its edge passes exactly, 19.5 pixels) keeps it.
  struct Case {
    const char* name;
    i32 kind, cls;
    i32 x0, x1, top0, top1, bot;  // 28.4 units
    bool visible;
  };
  const i32 P = 16;
  const Case cases[] = {
      {"floor inside", 1, 2, 30 * P, 120 * P, 20 * P, 20 * P, 120 * P, false},
      {"floor one row above", 1, 2, 30 * P, 120 * P, 19 * P, 19 * P, 120 * P, true},
      {"floor one row below", 1, 2, 30 * P, 120 * P, 20 * P, 20 * P, 121 * P, true},
      {"floor one column left", 1, 2, 29 * P, 120 * P, 20 * P, 20 * P, 120 * P, true},
      {"floor one column right", 1, 2, 30 * P, 121 * P, 20 * P, 20 * P, 120 * P, true},
      {"floor top on a row centre", 1, 2, 30 * P, 120 * P, 19 * P + 8, 19 * P + 8, 120 * P, true},
      {"floor top past a row centre", 1, 2, 30 * P, 120 * P, 19 * P + 9, 19 * P + 9, 120 * P, false},
      {"wall inside", 7, 3, 40 * P, 100 * P, 20 * P, 20 * P, 120 * P, false},
      {"wall one row above", 7, 3, 40 * P, 100 * P, 19 * P, 19 * P, 120 * P, true},
      {"wall sloping above at its left", 7, 3, 40 * P, 100 * P, 10 * P, 25 * P, 110 * P, true},
      {"wall sloping above at its right", 7, 3, 40 * P, 100 * P, 25 * P, 10 * P, 110 * P, true},
  };
  for (const Case& c : cases) {
    r.drawCount = 0;
    r.vertexCount = 0;
    r.clipOut[0] = {c.x0, c.top0, 3000, 0, 0, 0};
    r.clipOut[1] = {c.x1, c.top1, 3000, 0, 0, 0};
    r.clipOut[2] = {c.x1, c.bot, 3000, 0, 0, 0};
    r.clipOut[3] = {c.x0, c.bot, 3000, 0, 0, 0};
    r.preClipCount = -1;
    std::memset(&r.polygons[0], 0, sizeof(SRenderPolygon));
    ASSERT_TRUE(r.AddPolygon(4, c.kind, 2048, c.cls));
    Add(7, 3, 30, 120, 20, 120, 20, 120, 1500);
    r.ComputeCoverage();
    EXPECT_EQ(Visible(0), c.visible) << c.name;
    EXPECT_TRUE(Visible(1)) << c.name;
  }
  // At the viewport's right edge (200 columns): a floor or wall reaching past it, behind a wall that leaves
  // only the last column free, shows in that column.
  for (i32 kind : {1, 7}) {
    r.drawCount = 0;
    r.vertexCount = 0;
    const i32 behind = Add(kind, kind == 1 ? 2 : 3, 30, 230, 20, 120, 20, 120, 3000);
    Add(7, 3, 20, 199, 10, 130, 10, 130, 1500);
    r.ComputeCoverage();
    EXPECT_TRUE(Visible(behind)) << kind;
  }
}

TEST_F(CoverFixture, UpperWallMergesOnlyOntoTheWallItStandsOn) {
  // A lower wall on columns 40..99 with its top at row 50. An upper wall merges into its run only when it
  // has the same columns and its bottom meets that top; otherwise the sky behind (columns 85..94, rows
  // 20..99) shows where neither wall covers it.
  struct Case {
    const char* name;
    i32 x0, x1, top, bottom;  // the upper wall
    bool merged, skyVisible;
  };
  const Case cases[] = {
      {"standing on it", 40, 100, 10, 50, true, false},
      {"narrower", 40, 80, 10, 50, false, true},
      {"with a gap under it", 40, 100, 10, 45, false, true},
  };
  for (const Case& c : cases) {
    r.drawCount = 0;
    r.vertexCount = 0;
    const i32 sky = Add(12, 0, 85, 95, 20, 100, 20, 100, 5000);
    const i32 upper = Add(7, 5, c.x0, c.x1, c.top, c.bottom, c.top, c.bottom, 1500);
    const i32 lower = Add(7, 3, 40, 100, 50, 120, 50, 120, 1500);
    r.ComputeCoverage();
    EXPECT_TRUE(Visible(upper)) << c.name;
    EXPECT_TRUE(Visible(lower)) << c.name;
    EXPECT_EQ(r.runCount, c.merged ? 1 : 2) << c.name;
    EXPECT_EQ(Visible(sky), c.skyVisible) << c.name;
  }
  // A farther upper wall one row taller than a nearer one over the same columns shows in that row.
  r.drawCount = 0;
  r.vertexCount = 0;
  const i32 far = Add(7, 5, 50, 90, 19, 50, 19, 50, 3000);
  const i32 nearer = Add(7, 5, 40, 100, 20, 50, 20, 50, 1500);
  r.ComputeCoverage();
  EXPECT_TRUE(Visible(nearer));
  EXPECT_TRUE(Visible(far));
}
