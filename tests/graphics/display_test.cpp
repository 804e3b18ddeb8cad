// The screen manager: mode sizes, the view rectangle, frame-base tracking, drawing operations, and the
// start-up text drawn with the fonts of the built sample world.
#include "Fixtures.h"
#include "ImageEncode.h"
#include "foundation/SDatabase.h"
#include "graphics/SDisplay.h"
#include "graphics/SFont.h"
#include "graphics/SFontTables.h"
#include "graphics/renderer/SRenderer.h"
#include "platform/video/VideoDetect.h"
#include "support/Png.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

namespace {

struct DisplayFixture {
  FakeHost host;
  std::vector<u16> pixels;
  SDisplay display;
  DisplayFixture(i32 mode, u16 w, u16 h) : pixels(static_cast<size_t>(w) * h, 0) {
    host.mode = mode;
    display.SetGameCore(&host);
    EXPECT_TRUE(display.UseMemory(pixels.data(), w, h));
  }
  u16 at(int x, int y) const { return pixels[static_cast<size_t>(y) * display.Width() + x]; }
};

TEST(Display, ModeSizes) {
  struct Case {
    i32 mode;
    u16 w, h;
  } cases[] = {{6, 320, 240},  {7, 240, 320},  {8, 240, 240},  {9, 640, 480},
               {10, 480, 640}, {14, 800, 480}, {15, 800, 584}, {16, 640, 240}};
  for (const auto& c : cases) {
    u16 w = 0, h = 0;
    EXPECT_TRUE(SDisplay::ModeSize(c.mode, w, h));
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
  u16 w = 1, h = 2;
  EXPECT_FALSE(SDisplay::ModeSize(11, w, h));  // keeps the application's screen size
  EXPECT_EQ(w, 1);
}

TEST(Display, ViewRectangleFollowsTheViewSizeSetting) {
  struct Case {
    i32 mode;
    u32 orientation, setting;
    i32 lw, lh;  // the layout's view size at (0, 0)
    i32 x, y, w, h;
  } cases[] = {
      {9, 0, 2, 640, 400, 130, 40, 380, 320},  // "smallest": a centred 380 x 320 view
      {9, 0, 1, 640, 400, 65, 20, 510, 360},   // "moderate": halfway
      {9, 0, 0, 640, 400, 0, 0, 640, 400},
      {9, 1, 2, 640, 400, 130, 40, 380, 320},  // orientation 1 reads "LViewSize"
      {7, 0, 2, 240, 200, 0, 0, 240, 200},     // small screens take the layout as it is
      {7, 0, 0, 640, 400, 0, 0, 240, 320},     // a view beyond the mode's screen is cut to it
  };
  for (const auto& c : cases) {
    DisplayFixture f(c.mode, 640, 480);
    f.host.vw = c.lw;
    f.host.vh = c.lh;
    f.host.viewSize[c.orientation] = c.setting;
    f.display.SetOrientation(c.orientation);
    f.display.SetViewRect();
    const SWorldView& v = f.display.View();
    EXPECT_EQ(v.viewX, c.x) << c.mode << "/" << c.setting;
    EXPECT_EQ(v.viewY, c.y);
    EXPECT_EQ(v.viewWidth, c.w);
    EXPECT_EQ(v.viewHeight, c.h);
  }
  // A layout wider than the renderer's 800 columns is cut; a missing entry leaves the view as it was.
  DisplayFixture f(14, 800, 480);
  f.host.vw = 1200;
  f.host.vh = 300;
  f.display.SetViewRect();
  EXPECT_EQ(f.display.View().viewWidth, 800);
  f.host.hasView = false;
  f.host.vw = 100;
  f.display.SetViewRect();
  EXPECT_EQ(f.display.View().viewWidth, 800);
}

TEST(Display, ProjectionFollowsAMovedFrameBuffer) {
  DisplayFixture f(7, 240, 320);
  f.host.vw = 240;
  f.host.vh = 200;
  f.display.SetViewRect();
  std::vector<u16> other(240 * 320);
  const u32 before = f.display.ProjectionUpdates();
  f.display.SetFrameBase(f.pixels.data());  // unchanged: nothing to do
  EXPECT_EQ(f.display.ProjectionUpdates(), before);
  f.display.SetFrameBase(other.data());
  EXPECT_EQ(f.display.ProjectionUpdates(), before + 1);
  EXPECT_EQ(f.display.View().frameBuffer, other.data());
  EXPECT_EQ(f.display.Renderer()->screenSurface.base, other.data());
  EXPECT_EQ(f.display.View().pitch, 240);
  EXPECT_EQ(f.display.View().orientation, 0u);
}

TEST(Display, FollowsTheGameStatesWorldViewOnceItExists) {
  DisplayFixture f(7, 240, 320);
  SWorldView game;
  f.host.gameView = &game;
  f.display.SetViewRect();
  EXPECT_EQ(&f.display.View(), &game);
  EXPECT_EQ(f.display.Renderer()->view, &game);
  EXPECT_EQ(game.frameBuffer, f.pixels.data());
  EXPECT_EQ(game.pitch, 240);
  EXPECT_EQ(game.viewWidth, 240);
  EXPECT_EQ(game.viewHeight, 200);
}

TEST(Display, ThumbnailOfTheViewRectangle) {
  DisplayFixture f(9, 640, 480);
  f.host.vx = 0;
  f.host.vy = 0;
  f.host.vw = 640;
  f.host.vh = 400;
  f.host.viewSize[0] = 2;  // a centred 380 x 320 view at (130, 40)
  f.display.SetViewRect();
  f.display.FillRect(0, 0, 640, 480, 0x1111);
  f.display.FillRect(130, 40, 380, 320, 0x07E0);
  std::vector<u16> thumb(80 * 50, 0xFFFF);
  f.display.MakeViewThumbnail(thumb.data());
  for (int x = 0; x < 80; ++x) EXPECT_EQ(thumb[25 * 80 + x], (x < 10 || x >= 69) ? 0 : 0x07E0) << x;
}

TEST(Display, FrameAndFillsAndFlag) {
  DisplayFixture f(7, 240, 320);
  for (auto& p : f.pixels) p = 0xFFFF;
  f.display.View().flags = 0;
  f.display.DrawFrame(10, 10, 5, 3);
  EXPECT_EQ(f.display.View().flags & 2, 2);  // 2D drawing marks the frame
  for (int y = 9; y <= 13; ++y)
    for (int x = 9; x <= 15; ++x) {
      const bool border = (y == 10 || y == 12 || x == 10 || x == 14) && x >= 10 && x <= 14 && y >= 10 && y <= 12;
      EXPECT_EQ(f.at(x, y), border ? 0 : 0xFFFF) << x << "," << y;
    }
  f.display.Clear();
  for (u16 p : f.pixels) ASSERT_EQ(p, 0);
}

TEST(Display, ExplicitPalettesMustCoverTheImage) {
  DisplayFixture f(7, 240, 320);
  Record rec(imageenc::EncodeIndexed(2, 1, {0, 3}, {1, 2, 3, 4}));
  const u16 pal[4] = {0x10, 0x20, 0x30, 0x40};
  f.display.DrawImageOpaquePal(rec.image(), pal, 3, 0, 0);  // index 3 not covered: nothing drawn
  EXPECT_EQ(f.at(1, 0), 0);
  f.display.DrawImageOpaquePal(rec.image(), pal, 4, 0, 0);
  EXPECT_EQ(f.at(0, 0), 0x10);
  EXPECT_EQ(f.at(1, 0), 0x40);
  f.display.DrawImage(rec.image(), 5, 5);
  EXPECT_EQ(f.at(6, 5), 4);
  f.display.DrawImage(nullptr, 0, 0);
  // Icons read the picture with its own size: a 2 x 1 picture is one 5 x 5 block (edges repeated), 4 x 4
  // pixels at 40. Top-left blue: (16 x 1 + 4 x 4 + 4 x 1 + 4) / 25 = 1.
  f.display.DrawIcon40(rec.image(), nullptr, 0, 20, 20);
  EXPECT_EQ(f.at(20, 20), 1);
  EXPECT_EQ(f.at(24, 20), 0);
  EXPECT_EQ(f.at(20, 24), 0);
}

// Areas tiled apart on one grid join as one tiling of the grid's picture: each pixel shows the picture's pixel
// at its distance from the grid's origin, whatever the area's corner, whether the area starts left of or
// above the origin or off the screen, and under a clip (a dialog repainting around one control).
TEST(Display, AreasTiledOnOneGridJoinWithoutASeam) {
  std::vector<u8> indices;
  std::vector<u16> palette{0xFFFF};  // index 0 is the key colour
  for (int i = 1; i < 35; ++i) palette.push_back(static_cast<u16>(0x100 + i));
  for (int i = 0; i < 35; ++i) indices.push_back(static_cast<u8>(i));
  const Record tile(imageenc::EncodeIndexed(7, 5, indices, palette));
  const struct {
    i32 x, y, w, h;
  } areas[] = {{0, 0, 100, 50}, {100, 0, 140, 50}, {-9, 50, 60, 33}, {51, 50, 200, 33},
               {0, 83, 13, 1},  {13, 83, 3, 1},    {16, 83, 224, 1}, {0, 84, 240, 236}};
  for (bool keyed : {false, true})
    for (bool clipped : {false, true}) {
      DisplayFixture f(7, 240, 320);
      for (auto& p : f.pixels) p = 0x1234;
      if (clipped) f.display.SetClip(20, 30, 150, 200);
      for (const auto& a : areas) f.display.TileImageOnGrid(a.x, a.y, a.w, a.h, tile.image(), 3, 2, keyed);
      f.display.ClearClip();
      for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 240; ++x) {
          const bool drawn = !clipped || (x >= 20 && x < 170 && y >= 30 && y < 230);
          const int u = (x - 3 + 700) % 7, v = (y - 2 + 500) % 5, index = u + v * 7;
          const int want = !drawn || (keyed && index == 0) ? 0x1234 : index == 0 ? 0xFFFF : 0x100 + index;
          ASSERT_EQ(f.at(x, y), want) << keyed << clipped << " " << x << "," << y;
        }
    }
}

// Tiles and turned images reach every part of the screen, not only the 3D view's rectangle.
TEST(Display, TilesAndTurnedImagesCoverTheWholeScreen) {
  auto picture = [](int w, int h) {
    std::vector<u8> indices;
    std::vector<u16> palette{0xFFFF};  // index 0 is the key colour
    for (int i = 1; i < w * h; ++i) palette.push_back(static_cast<u16>(0x100 + i));
    for (int i = 0; i < w * h; ++i) indices.push_back(static_cast<u8>(i));
    return Record(imageenc::EncodeIndexed(w, h, indices, palette));
  };
  const Record tile = picture(7, 5), turned = picture(8, 4);
  auto colour = [](int w, int x, int y) { return x + y * w == 0 ? 0xFFFF : 0x100 + x + y * w; };
  for (bool keyed : {false, true}) {
    DisplayFixture f(7, 240, 320);
    f.display.SetViewRect();  // the view covers the top 200 rows only
    ASSERT_EQ(f.display.View().viewHeight, 200);
    for (auto& p : f.pixels) p = 0x1234;
    f.display.View().flags = 0;
    if (keyed)
      f.display.TileImageKeyed(0, 0, 240, 320, tile.image());
    else
      f.display.TileImage(0, 0, 240, 320, tile.image());
    EXPECT_EQ(f.display.View().flags & 2, 2);
    for (int y = 0; y < 320; ++y)
      for (int x = 0; x < 240; ++x) {
        const int want = colour(7, x % 7, y % 5);
        ASSERT_EQ(f.at(x, y), keyed && want == 0xFFFF ? 0x1234 : want) << keyed << " " << x << "," << y;
      }
  }
  // Turned by 0 degrees about (120, 300), below the view: the image axis-aligned around that point; by 90
  // degrees it stands 4 wide and 8 high.
  for (int degrees : {0, 90}) {
    DisplayFixture f(7, 240, 320);
    f.display.SetViewRect();
    f.display.DrawImageRotated(turned.image(), 120, 300, degrees);
    int x0 = 240, x1 = -1, y0 = 320, y1 = -1;
    for (int y = 0; y < 320; ++y)
      for (int x = 0; x < 240; ++x)
        if (f.at(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    if (degrees == 0) {
      for (int y = 298; y < 302; ++y)
        for (int x = 116; x < 124; ++x) {
          const int want = colour(8, x - 116, y - 298);
          EXPECT_EQ(f.at(x, y), want == 0xFFFF ? 0 : want) << x << "," << y;
        }
      EXPECT_EQ(x1 - x0 + 1, 8);
      EXPECT_EQ(y1 - y0 + 1, 4);
    } else {
      EXPECT_EQ(x1 - x0 + 1, 4);
      EXPECT_EQ(y1 - y0 + 1, 8);
    }
  }
}

// The start-up frame: "Starting\rDuskmire..." in font 1, white on black, in the box (30, 40)-(300, 120),
// with the font strips of the built DuskmireData.pdb.
void DrawStartupText(i32 mode, u16 w, u16 h, const char* golden) {
  const std::string data = DUSKMIRE_DATA_DIR;
  ASSERT_TRUE(std::filesystem::exists(data + "/DuskmireData.pdb")) << "build the sample_world target first";
  SFileStore store(data);
  SDatabase db(&store);
  ASSERT_TRUE(db.Open("DuskmireData"));
  DisplayFixture f(mode, w, h);
  SFont font;
  ASSERT_TRUE(font.Create(&f.host, &f.display, &db));
  f.display.FillRect(0, 0, w, h, 0);
  font.Select(1, 0xFFFFFF, 0);
  EXPECT_EQ(font.DrawText(30, 40, 300, 120, "Starting\rDuskmire...", 0), 2);
  EXPECT_EQ(testpng::CompareGolden(golden, f.pixels.data(), w, h, w), "");
}

TEST(Display, StartupTextFromTheSampleWorld) {
  DrawStartupText(7, 240, 320, "graphics_startup_240x320");
  DrawStartupText(9, 640, 480, "graphics_startup_640x480");
}

}  // namespace

namespace {

// The special glyphs the screens use, in each font of a small and a large screen: the coin, the two runs
// of number glyphs, backspace, bullet and the magic-item marks.
TEST(Display, SpecialGlyphsFromTheSampleWorld) {
  const std::string data = DUSKMIRE_DATA_DIR;
  ASSERT_TRUE(std::filesystem::exists(data + "/DuskmireData.pdb")) << "build the sample_world target first";
  SFileStore store(data);
  SDatabase db(&store);
  ASSERT_TRUE(db.Open("DuskmireData"));
  const std::string numbers = "\x09 \x0E\x0F\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D";
  const std::string second = "\xA0\xA1\xA2\xA3\xA4\xA5\xA6\xA7\xA8\xA9\x82\x83\x84\x85\x86\x87 \x91\x94\xB5\xB6";
  for (i32 mode : {7, 11}) {
    DisplayFixture f(mode, 320, 240);
    SFont font;
    ASSERT_TRUE(font.Create(&f.host, &f.display, &db));
    f.display.FillRect(0, 0, 320, 240, 0x2104);
    i32 y = 4;
    for (i32 index = 0; index < 3; ++index) {
      font.Select(index, 0x40E0FF, 0x000000);
      for (const std::string& line : {numbers, second, std::string("Gold: 1,250 Hit points")}) {
        font.DrawText(4, y, 316, 236, line.c_str(), 1);
        y += font.LineHeight();
      }
    }
    EXPECT_EQ(testpng::CompareGolden(mode == 7 ? "graphics_glyphs_small" : "graphics_glyphs_large", f.pixels.data(),
                                     320, 240, 320),
              "");
  }
}

// Every glyph of the sample world's fonts sits in the middle of its cell, and every letter and digit spans
// it: the game sets glyphs one column apart, so blank columns on one side read as a gap inside a word
// ("Gull I sle", "L oad Game"). Then a line of narrow glyphs and a line of wide capitals in each font, as a
// player reads them.
TEST(Display, GlyphsFillTheirCellsInTheSampleWorld) {
  const std::string data = DUSKMIRE_DATA_DIR;
  ASSERT_TRUE(std::filesystem::exists(data + "/DuskmireData.pdb")) << "build the sample_world target first";
  SFileStore store(data);
  SDatabase db(&store);
  ASSERT_TRUE(db.Open("DuskmireData"));
  for (i32 mode : {7, 11}) {
    DisplayFixture f(mode, 320, 240);
    SFont font;
    ASSERT_TRUE(font.Create(&f.host, &f.display, &db));
    for (i32 index = 0; index < 3; ++index) {
      font.Select(index, 0xFFFFFF, 0xFFFFFF);
      const u32 record = font.Current()->recordId;
      const SFontStripInfo* strip = FontStripInfo(record);
      ASSERT_NE(strip, nullptr) << record;
      // The glyphs the strip's table lists, but the coin, the blanks and the line-break mark.
      for (u32 i = 0; i < strip->count; ++i) {
        const u32 code = strip->entries[i].code;
        const i32 width = font.GlyphWidth(code);
        if (!width || code <= 12 || code == 32) continue;
        f.display.FillRect(0, 0, 320, 240, 0);
        const char text[2] = {char(code), 0};
        font.DrawText(10, 10, 300, 200, text, 1);
        std::vector<bool> ink(size_t(width), false);
        for (int y = 0; y < 240; ++y)
          for (int x = 0; x < 320; ++x)
            if (f.at(x, y)) {
              ASSERT_TRUE(x >= 10 && x < 10 + width) << record << " code " << code << " drawn outside its cell";
              ink[size_t(x - 10)] = true;
            }
        const auto first = std::find(ink.begin(), ink.end(), true);
        if (first == ink.end()) continue;
        const int lead = int(first - ink.begin()), trail = int(std::find(ink.rbegin(), ink.rend(), true) - ink.rbegin());
        const std::string glyph = std::to_string(record) + " code " + std::to_string(code) + " (" + text +
                                  "): blank columns " + std::to_string(lead) + " before, " + std::to_string(trail) +
                                  " after, in " + std::to_string(width);
        if (lead + trail >= 2) {
          EXPECT_LE(std::abs(lead - trail), 1) << glyph;
        }
        // Letters and digits span their cells: the cells are wider than the face draws most capitals, and
        // blank columns beside one read as a gap inside the word ("L oad"). The capital I spans it with
        // serifs; i and l are strokes, only centred.
        const bool stroke = code == 'i' || code == 'l' || (code >= 0xEC && code <= 0xEF);
        const bool letter = std::isalnum(int(code)) || (code >= 0xC0 && code != 0xD7 && code != 0xF7);
        if (letter && !stroke) {
          EXPECT_LE(lead + trail, 1) << glyph;
        }
      }
    }
    f.display.FillRect(0, 0, 320, 240, 0x2104);
    i32 y = 4;
    for (i32 index = 0; index < 3; ++index) {
      font.Select(index, 0xFFFFFF, 0x000000);
      for (const char* line : {"Gull Isle. It's closed in the night-time.", "Ill-lit jail: 1 l i j ! . ' ; fit",
                               "Load Game. Exit. Minion Turns, MAW"}) {
        font.DrawText(4, y, 316, 236, line, 1);
        y += font.LineHeight();
      }
    }
    EXPECT_EQ(testpng::CompareGolden(mode == 7 ? "graphics_narrow_glyphs_small" : "graphics_narrow_glyphs_large",
                                     f.pixels.data(), 320, 240, 320),
              "");
  }
}

// In the sans fonts of the small screens, letters whose left side is a stem (b h k m n p r u) start it on the
// same column of their cells, so that a word spaces them alike: a stem drawn in the faintest shade only
// reads as a blank column, and a letter squeezed behind one reads as set apart ("3:08 p m", "war m
// stones"). White on black: the faintest shade is the third.
TEST(Display, StemmedLettersStartOnOneColumnInTheSampleWorld) {
  const std::string data = DUSKMIRE_DATA_DIR;
  ASSERT_TRUE(std::filesystem::exists(data + "/DuskmireData.pdb")) << "build the sample_world target first";
  SFileStore store(data);
  SDatabase db(&store);
  ASSERT_TRUE(db.Open("DuskmireData"));
  constexpr u16 kFaint = 0x52AA;  // the third shade of white toward black
  DisplayFixture f(7, 240, 320);
  SFont font;
  ASSERT_TRUE(font.Create(&f.host, &f.display, &db));
  for (i32 index : {1, 2}) {
    font.Select(index, 0xFFFFFF, 0x000000);
    // The first column of the glyph's cell that holds more than the faintest shade.
    auto firstStem = [&](char c) {
      f.display.FillRect(0, 0, 240, 320, 0);
      const char text[2] = {c, 0};
      font.DrawText(10, 10, 200, 200, text, 1);
      for (int x = 10; x < 10 + font.GlyphWidth(u8(c)); ++x)
        for (int y = 0; y < 320; ++y)
          if (f.at(x, y) && f.at(x, y) != kFaint) return x - 10;
      return -1;
    };
    const int n = firstStem('n');
    EXPECT_GE(n, 0);
    for (const char c : std::string("bhkmpru")) EXPECT_EQ(firstStem(c), n) << "font " << index << ": " << c;
  }
}

// The fonts of the built sample world on a display of the mode, drawn into memory.
struct SampleFonts {
  SFileStore store{DUSKMIRE_DATA_DIR};
  SDatabase db{&store};
  DisplayFixture f;
  SFont font;
  bool ready = false;
  SampleFonts(i32 mode, u16 w, u16 h) : f(mode, w, h) {
    ready = db.Open("DuskmireData") && font.Create(&f.host, &f.display, &db);
  }
};

// One glyph drawn at (10, 10) of a fixture cleared black: its pixels by row and column within its cell,
// 0 blank, 1 to 3 the shades from solid to faint.
std::vector<std::vector<int>> DrawnGlyph(DisplayFixture& f, SFont& font, u8 code) {
  f.display.FillRect(0, 0, f.display.Width(), f.display.Height(), 0);
  const char text[2] = {char(code), 0};
  font.DrawText(10, 10, f.display.Width() - 10, f.display.Height() - 10, text, 1);
  std::vector<std::vector<int>> cell(size_t(font.LineHeight()), std::vector<int>(size_t(font.GlyphWidth(code)), 0));
  for (size_t y = 0; y < cell.size(); ++y)
    for (size_t x = 0; x < cell[y].size(); ++x)
      if (const u16 v = f.at(int(x) + 10, int(y) + 10))
        cell[y][x] = v == font.Shade(0) ? 1 : v == font.Shade(1) ? 2 : 3;
  return cell;
}

// A pixel of a drawn glyph in one of the two stronger shades: the strokes as they read.
bool Solid(int shade) { return shade == 1 || shade == 2; }

// The width in columns of a letter's upright stem: the solid run from the letter's first column, in the rows
// where that column starts the ink, the commonest length winning (bars, bowls and arches meeting the stem
// are longer).
int StemColumns(DisplayFixture& f, SFont& font, char c) {
  const auto cell = DrawnGlyph(f, font, u8(c));
  int left = int(font.GlyphWidth(u8(c)));
  for (const auto& row : cell)
    for (int x = 0; x < int(row.size()); ++x)
      if (Solid(row[size_t(x)])) left = std::min(left, x);
  std::map<int, int> runs;
  for (const auto& row : cell) {
    int run = 0;
    while (left + run < int(row.size()) && Solid(row[size_t(left + run)])) ++run;
    if (run && std::none_of(row.begin(), row.begin() + left, Solid)) ++runs[run];
  }
  if (runs.empty()) return 0;
  return std::max_element(runs.begin(), runs.end(), [](auto a, auto b) { return a.second < b.second; })->first;
}

// Runs `check` with each large font of the built sample world selected, white on black.
void ForEachLargeFont(const std::function<void(DisplayFixture&, SFont&, u32 record)>& check) {
  SampleFonts sample(11, 480, 480);
  ASSERT_TRUE(sample.ready) << "build the sample_world target first";
  for (i32 index : {1, 2}) {
    sample.font.Select(index, 0xFFFFFF, 0x000000);
    check(sample.f, sample.font, sample.font.Current()->recordId);
  }
}

// The large fonts draw every upright stem of a letter the same whole number of columns, capitals as small
// letters: the capitals are stretched into cells half as wide again as the face draws them, and a stretched
// stem made a capital twice as bold as its word ("Wilhelmina Mawmo").
TEST(Display, LargeFontsDrawEvenStemsInTheSampleWorld) {
  ForEachLargeFont([](DisplayFixture& f, SFont& font, u32 record) {
    const int l = StemColumns(f, font, 'l');
    EXPECT_GE(l, 1);
    for (const char c : std::string("DEFHKLMNPRbhkmnpru"))
      EXPECT_EQ(StemColumns(f, font, c), l) << "record " << record << ": " << c;
  });
}

// The parts of a drawn glyph's ink that do not touch (a corner counts), from the top: each its pixels.
std::vector<std::vector<std::pair<int, int>>> InkParts(const std::vector<std::vector<int>>& cell) {
  std::vector<std::vector<std::pair<int, int>>> parts;
  const int height = int(cell.size()), width = height ? int(cell[0].size()) : 0;
  std::vector<std::vector<bool>> seen(size_t(height), std::vector<bool>(size_t(width), false));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (!cell[size_t(y)][size_t(x)] || seen[size_t(y)][size_t(x)]) continue;
      seen[size_t(y)][size_t(x)] = true;
      std::vector<std::pair<int, int>> part, open{{x, y}};
      while (!open.empty()) {
        const auto [px, py] = open.back();
        open.pop_back();
        part.emplace_back(px, py);
        for (int ny = std::max(0, py - 1); ny <= std::min(height - 1, py + 1); ++ny)
          for (int nx = std::max(0, px - 1); nx <= std::min(width - 1, px + 1); ++nx)
            if (cell[size_t(ny)][size_t(nx)] && !seen[size_t(ny)][size_t(nx)])
              seen[size_t(ny)][size_t(nx)] = true, open.emplace_back(nx, ny);
      }
      parts.push_back(part);
    }
  return parts;
}

// The large fonts draw their horizontal strokes as heavy as their stems: bars and arms a row lighter than
// the stems made every word look pulled sideways, and the signs beside them (the hyphen of "night-time", a
// dash, =, the bar of +) as light again. A stroke across is measured as a solid run down one column of the
// glyph; where the column meets a curve (the top and foot of a bowl), a row more or less is the curve's.
// The dots of . : ; ! ? i j and the heads of commas are solid squares a stem on a side, each a part of its
// own, and the uprights of signs are a stem of the strongest shade, as the letters' are. The dot of an i and
// the accents keep a blank row above their letter.
TEST(Display, LargeFontsDrawBarsAsHeavyAsStemsInTheSampleWorld) {
  struct Strokes {
    char letter;
    int eighths;            // the column, in eighths of the cell (8: its last column)
    std::vector<int> runs;  // the runs down that column that are strokes across, from the top (negative: the foot)
    int slack;              // the rows a run may differ from the stem
  };
  const Strokes table[] = {
      {'E', 4, {0, 1, 2}, 0}, {'F', 4, {0, 1}, 0}, {'H', 4, {0}, 0},     {'L', 4, {0}, 0},     {'T', 1, {0}, 0},
      {'Z', 4, {0, -1}, 0},   {'z', 1, {0}, 0},    {'z', 7, {-1}, 0},    {'A', 4, {-1}, 0},    {'t', 8, {0}, 0},
      {'f', 0, {0}, 0},       {'e', 4, {1}, 0},    {'e', 4, {0, -1}, 1}, {'o', 4, {0, -1}, 1}, {'7', 2, {0}, 0},
      {'2', 6, {-1}, 0},      {'-', 4, {0}, 0},    {'=', 4, {0, 1}, 0},  {'+', 2, {0}, 0},     {'_', 4, {0}, 0},
      {'?', 4, {0}, 0},
  };
  struct Dots {
    char sign;
    size_t parts;               // the parts of its ink, from the top
    std::vector<size_t> dots;   // the parts that are a dot
    std::vector<size_t> heads;  // the parts that start with a dot (a comma)
  };
  const Dots dotted[] = {
      {'.', 1, {0}, {}}, {':', 2, {0, 1}, {}}, {';', 2, {0}, {1}}, {',', 1, {}, {0}},
      {'!', 2, {1}, {}}, {'?', 2, {1}, {}},    {'i', 2, {0}, {}},  {'j', 2, {0}, {}},
  };
  ForEachLargeFont([&table, &dotted](DisplayFixture& f, SFont& font, u32 id) {
    const std::string record = "record " + std::to_string(id);
    const int stem = StemColumns(f, font, 'l');
    ASSERT_GE(stem, 2) << record;
    for (const Strokes& s : table) {
      const auto cell = DrawnGlyph(f, font, u8(s.letter));
      const int width = font.GlyphWidth(u8(s.letter)), x = std::min(width - 1, width * s.eighths / 8);
      std::vector<int> runs;
      for (size_t y = 0; y < cell.size(); ++y)
        if (Solid(cell[y][size_t(x)])) {
          if (y == 0 || !Solid(cell[y - 1][size_t(x)])) runs.push_back(0);
          ++runs.back();
        }
      for (const int n : s.runs) {
        const std::string where =
            record + ": " + s.letter + ", run " + std::to_string(n) + " down column " + std::to_string(x);
        ASSERT_LT(n < 0 ? -n - 1 : n, int(runs.size())) << where;
        const int rows = runs[size_t(n < 0 ? int(runs.size()) + n : n)];
        EXPECT_LE(std::abs(rows - stem), s.slack) << where << ": " << rows << " rows, the stem " << stem;
      }
    }
    for (const Dots& d : dotted) {
      const auto cell = DrawnGlyph(f, font, u8(d.sign));
      const auto parts = InkParts(cell);
      ASSERT_EQ(parts.size(), d.parts) << record << ": " << d.sign << " runs a dot into its stroke";
      auto expectSquare = [&](size_t n, bool whole) {
        const std::string where = record + ": " + d.sign + ", part " + std::to_string(n);
        const auto& part = parts[n];
        int top = part[0].second, left = cell[0].size();
        for (const auto& [x, y] : part) left = y == top ? std::min(left, x) : left;
        int square = 0, other = 0;  // its top rows' pixels in a solid square from its first, and the rest
        for (const auto& [x, y] : part)
          if (y < top + stem) ++(x >= left && x < left + stem && cell[size_t(y)][size_t(x)] == 1 ? square : other);
        EXPECT_TRUE(square == stem * stem && other == 0 && (!whole || int(part.size()) == square))
            << where << ": " << square << " pixels of a solid square " << stem << " on a side, " << other
            << " beside it, " << part.size() << " in all";
      };
      for (const size_t n : d.dots) expectSquare(n, true);
      for (const size_t n : d.heads) expectSquare(n, false);
    }
    // The commonest run across of the strongest shade: the weight of a sign's upright strokes.
    for (const char c : std::string("!'\"+")) {
      std::map<int, int> runs;
      for (const auto& row : DrawnGlyph(f, font, u8(c)))
        for (size_t x = 0; x < row.size();) {
          size_t end = x;
          while (end < row.size() && row[end] == 1) ++end;
          if (end > x) ++runs[int(end - x)];
          x = std::max(end, x + 1);
        }
      if (runs.empty()) {
        ADD_FAILURE() << record << ": " << c << " has no ink of the strongest shade";
        continue;
      }
      const int upright =
          std::max_element(runs.begin(), runs.end(), [](auto a, auto b) { return a.second < b.second; })->first;
      EXPECT_EQ(upright, stem) << record << ": the uprights of " << c;
    }
    // The marks over a letter: a blank row between them and it (the bold font has no accented letters).
    for (const char c : std::string(id == 3013 ? "ij\xE9\xFC\xC4\xC9" : "ij")) {
      std::vector<bool> inked;
      for (const auto& row : DrawnGlyph(f, font, u8(c)))
        inked.push_back(std::any_of(row.begin(), row.end(), [](int v) { return v != 0; }));
      const auto top = std::find(inked.begin(), inked.end(), true);
      const auto foot = std::find(inked.rbegin(), inked.rend(), true).base();
      EXPECT_TRUE(std::find(top, foot, false) != foot)
          << record << ": code " << int(u8(c)) << " runs its mark into its letter";
    }
  });
}

// In the large fonts the letters of a word stand one column apart, the fonts' spacing: a letter spans its
// whole cell, no blank column before or after it ("L evel", "D exterity", "M awmo"). Only i and l, bare
// strokes narrower than their cells, are centred in them.
TEST(Display, LargeFontsSetLettersOneColumnApartInTheSampleWorld) {
  SampleFonts sample(11, 480, 120);
  ASSERT_TRUE(sample.ready) << "build the sample_world target first";
  DisplayFixture& f = sample.f;
  SFont& font = sample.font;
  for (i32 index : {1, 2}) {
    font.Select(index, 0xFFFFFF, 0x000000);
    for (const std::string word : {"Level", "Dexterity", "Wilhelmina", "Mawmo", "Strength", "Quickness", "OBAGY"}) {
      f.display.FillRect(0, 0, 480, 120, 0);
      font.DrawText(10, 10, 470, 110, word.c_str(), 1);
      auto inked = [&](int x) {
        for (int y = 0; y < 120; ++y)
          if (f.at(x, y)) return true;
        return false;
      };
      for (size_t i = 0, x = 10; i + 1 < word.size(); x += size_t(font.GlyphWidth(u8(word[i]))) + 1, ++i) {
        if (std::string("il").find(word[i]) != std::string::npos ||
            std::string("il").find(word[i + 1]) != std::string::npos)
          continue;
        const int next = int(x) + font.GlyphWidth(u8(word[i])) + 1;
        EXPECT_TRUE(inked(next - 2) && inked(next)) << "record " << font.Current()->recordId << ": " << word
                                                    << ", between " << word[i] << " and " << word[i + 1];
      }
    }
  }
  // The bold font of the tall screen, as a character sheet shows it.
  SampleFonts tall(10, 480, 100);
  ASSERT_TRUE(tall.ready);
  tall.f.display.FillRect(0, 0, 480, 100, 0x2104);
  tall.font.Select(1, 0xC8C8C8, 0x000000);
  tall.font.DrawText(8, 6, 472, 94, "Wilhelmina Mawmo\rLevel 7 Dexterity 15\rQuick BOLD Hymn: AVOW", 0);
  EXPECT_EQ(testpng::CompareGolden("graphics_bold_line_480x640", tall.f.pixels.data(), 480, 100, 480), "");
}

// The caps-lock mark (character 147) is the capital sign's arrow (146) standing on a bar, one blank row
// apart, in every font that has it; it was a return arrow.
TEST(Display, CapsLockMarkIsTheCapitalArrowOnABarInTheSampleWorld) {
  for (i32 mode : {7, 11}) {
    SampleFonts sample(mode, 240, 240);
    ASSERT_TRUE(sample.ready) << "build the sample_world target first";
    DisplayFixture& f = sample.f;
    SFont& font = sample.font;
    for (i32 index : {1, 2}) {
      font.Select(index, 0xFFFFFF, 0x000000);
      const std::string where = "record " + std::to_string(font.Current()->recordId);
      // Each row's first and one past the last inked column ({0, 0}: none).
      auto rows = [&](u8 code) {
        std::vector<std::pair<int, int>> spans;
        for (const auto& row : DrawnGlyph(f, font, code)) {
          int first = -1, last = 0;
          for (int x = 0; x < int(row.size()); ++x)
            if (row[size_t(x)]) first = first < 0 ? x : first, last = x + 1;
          spans.push_back(first < 0 ? std::make_pair(0, 0) : std::make_pair(first, last));
        }
        while (!spans.empty() && spans.back().second == 0) spans.pop_back();
        spans.erase(spans.begin(), std::find_if(spans.begin(), spans.end(), [](auto s) { return s.second > 0; }));
        return spans;
      };
      const auto lock = rows(147), shift = rows(146);
      ASSERT_GE(lock.size(), 6u) << where;
      // The bar: the lowest rows, solid across, under a blank row.
      size_t bar = lock.size();
      while (bar > 0 && lock[bar - 1].second > 0) --bar;
      ASSERT_GT(bar, 2u) << where << ": no blank row above a bar";
      for (size_t y = bar; y < lock.size(); ++y) {
        EXPECT_GE(lock[y].second - lock[y].first, 2) << where << ": bar row " << y;
        EXPECT_EQ(lock[y], lock.back()) << where << ": bar row " << y;
      }
      // Above it the arrow of the capital sign: its head as wide (a column either way, the cells differ),
      // pointing up.
      ASSERT_GE(shift.size(), 4u) << where;
      int widest = 0;
      for (size_t y = 0; y < 3; ++y) {
        const int width = lock[y].second - lock[y].first;
        EXPECT_LE(std::abs(width - (shift[y].second - shift[y].first)), 1) << where << ": head row " << y;
        widest = std::max(widest, width);
      }
      EXPECT_LT(lock[0].second - lock[0].first, widest) << where << ": the tip";
    }
  }
}

}  // namespace

#include "os/Backend.h"
#include "os/headless/HeadlessWindows.h"

namespace {

Os::LResult PlainProc(Os::WindowId w, u32 m, Os::WParam wp, Os::LParam lp) {
  return Os::Windows().DefWindowProc(w, m, wp, lp);
}

// A window of its own on the headless backend, for a display made through the display layer.
Os::WindowId HeadlessWindow(const char* className, i32 width, i32 height) {
  if (!Os::Windows().RegisterClass(className, PlainProc)) return 0;
  return Os::Windows().CreateWindow(className, "Duskmire", 0, 0, width, height, 0);
}

// The same start-up frame through the display layer of the headless backend: the panel it captures
// matches the frame drawn into plain memory.
TEST(Display, StartupTextThroughTheHeadlessDisplayLayer) {
  const std::string data = DUSKMIRE_DATA_DIR;
  ASSERT_TRUE(std::filesystem::exists(data + "/DuskmireData.pdb")) << "build the sample_world target first";
  const std::string dir = std::string(DUSKMIRE_BIN_DIR) + "/frames";
  std::filesystem::create_directories(dir);
  Os::BackendOptions options;
  options.captureDir = dir;
  std::string error;
  ASSERT_TRUE(Os::UseHeadless(options, &error)) << error;
  {
    const Os::WindowId window = HeadlessWindow("GraphicsTest", 240, 320);
    ASSERT_NE(window, 0u);
    SFileStore store(data);
    SDatabase db(&store);
    ASSERT_TRUE(db.Open("DuskmireData"));
    FakeHost host;
    SDisplay display;
    display.SetGameCore(&host);
    ASSERT_TRUE(display.Init(window, 240, 320));
    EXPECT_EQ(display.Width(), 240);
    EXPECT_EQ(display.Pitch(), 240u);
    SFont font;
    ASSERT_TRUE(font.Create(&host, &display, &db));
    ASSERT_TRUE(display.BeginFrame());
    display.Clear();
    font.Select(1, 0xFFFFFF, 0);
    font.DrawText(30, 40, 300, 120, "Starting\rDuskmire...", 0);
    display.Present();
    ASSERT_TRUE(Os::HeadlessWindowSystem()->Capture("graphics_headless_startup", &error)) << error;
  }
  Os::FinishBackend(&error);
  std::vector<u16> panel, golden;
  int w = 0, h = 0, gw = 0, gh = 0;
  ASSERT_TRUE(testpng::ReadRgb565(dir + "/graphics_headless_startup.png", panel, w, h));
  ASSERT_TRUE(testpng::ReadRgb565(std::string(DUSKMIRE_GOLDEN_DIR) + "/graphics_startup_240x320.png", golden, gw, gh));
  EXPECT_EQ(w, gw);
  EXPECT_EQ(h, gh);
  EXPECT_TRUE(panel == golden) << "the captured panel differs from the frame drawn in memory";
}

// Switching from mode 7 to mode 6 without keeping the display makes a new 320 x 240 display and publishes
// the frame with pitch 320.
TEST(Display, ModeSwitchMakesANewDisplay) {
  Os::BackendOptions options;
  std::string error;
  ASSERT_TRUE(Os::UseHeadless(options, &error)) << error;
  {
    const Os::WindowId window = HeadlessWindow("GraphicsTest2", 240, 320);
    ASSERT_NE(window, 0u);
    FakeHost host;
    host.mode = 7;
    SDisplay display;
    display.SetGameCore(&host);
    ASSERT_TRUE(display.Init(window, 240, 320));
    EXPECT_EQ(display.View().pitch, 240);
    host.mode = 6;
    host.vw = 320;
    host.vh = 176;
    ASSERT_TRUE(display.ApplyScreenMode(false));
    EXPECT_TRUE(display.HasDisplay());
    EXPECT_EQ(display.Width(), 320);
    EXPECT_EQ(display.Height(), 240);
    ASSERT_TRUE(display.BeginFrame());
    EXPECT_EQ(display.View().pitch, 320);
    EXPECT_EQ(display.Screen().width, 320);
    EXPECT_EQ(display.Screen().height, 240);
    EXPECT_EQ(display.View().viewWidth, 480);  // until the game state sets the view on entering
    display.SetViewRect();
    EXPECT_EQ(display.View().viewWidth, 320);
    display.FillRect(0, 0, 320, 240, 0xF800);  // the whole new frame is drawable
    display.Present();
  }
  Os::FinishBackend(&error);
}

// A display that cannot be made again (a quarter turn of an 800 x 600 panel, which offers none) leaves
// nothing to draw into: the old frame buffer went with the old display, so drawing goes nowhere.
TEST(Display, AFailedRemakeDrawsNowhere) {
  Os::BackendOptions options;
  options.screenWidth = 800;
  options.screenHeight = 600;
  std::string error;
  ASSERT_TRUE(Os::UseHeadless(options, &error)) << error;
  Hal::VideoDetect::ResetInstance();  // the device found for this panel, not an earlier test's
  {
    const Os::WindowId window = HeadlessWindow("GraphicsTest3", 800, 600);
    ASSERT_NE(window, 0u);
    FakeHost host;
    host.mode = 15;
    SDisplay display;
    display.SetGameCore(&host);
    ASSERT_TRUE(display.Init(window, 800, 600));
    ASSERT_TRUE(display.BeginFrame());
    display.Present();
    display.SetOrientation(1);
    EXPECT_FALSE(display.ApplyScreenMode(false));
    EXPECT_FALSE(display.HasDisplay());
    EXPECT_EQ(display.Screen().base, nullptr);
    EXPECT_EQ(display.View().frameBuffer, nullptr);
    display.FillRect(0, 0, 800, 584, 0xF800);
    EXPECT_FALSE(display.BeginFrame());
  }
  Os::FinishBackend(&error);
  Hal::VideoDetect::ResetInstance();
}

}  // namespace

namespace {

// The display's clip, which a dialog sets to repaint what lies beneath one control: every drawing operation
// stays inside it (each drawn straddling every edge, and over the whole screen), and a new frame buffer
// ends it, as it was cut from the old one.
TEST(DisplayClip, EveryDrawingStaysInsideItAndANewFrameBufferEndsIt) {
  const std::string data = DUSKMIRE_DATA_DIR;
  SFileStore store(data);
  SDatabase db(&store);
  ASSERT_TRUE(db.Open("DuskmireData"));
  // A 60 x 50 picture without a clear pixel (index 0 is the key colour and is not used).
  std::vector<u8> indices(60 * 50);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = u8(1 + i % 7);
  const Record picture(
      imageenc::EncodeIndexed(60, 50, indices, {0xFFFF, 0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666, 0x7777}));
  const std::vector<u16> raw(60 * 50, 0x0F0F);
  const u16 palette[8] = {0, 0x0101, 0x0202, 0x0303, 0x0404, 0x0505, 0x0606, 0x0707};
  using Draw = std::function<void(SDisplay&, SFont&, i32 x, i32 y)>;
  const SImage* im = picture.image();
  const std::pair<const char*, Draw> operations[] = {
      {"FillRect", [](SDisplay& d, SFont&, i32 x, i32 y) { d.FillRect(x, y, 60, 50, 0x0F00); }},
      {"Clear", [](SDisplay& d, SFont&, i32, i32) { d.Clear(); }},
      {"DrawFrame", [](SDisplay& d, SFont&, i32 x, i32 y) { d.DrawFrame(x, y, 60, 50); }},
      {"DrawText",
       [](SDisplay&, SFont& f, i32 x, i32 y) {
         f.Select(1, 0xFFFFFF, 0x00FF00);
         f.DrawText(x, y, x + 60, y + 50, "WWW MMM WWW MMM WWW MMM", 0);
       }},
      {"DrawImage", [=](SDisplay& d, SFont&, i32 x, i32 y) { d.DrawImage(im, x, y); }},
      {"DrawImageOpaque", [=](SDisplay& d, SFont&, i32 x, i32 y) { d.DrawImageOpaque(im, x, y); }},
      {"DrawImageOpaquePal", [=](SDisplay& d, SFont&, i32 x, i32 y) { d.DrawImageOpaquePal(im, palette, 8, x, y); }},
      {"DrawImagePart", [=](SDisplay& d, SFont&, i32 x, i32 y) { d.DrawImagePart(im, x, y, 0, 0, 60, 50); }},
      {"DrawImagePartPal",
       [=](SDisplay& d, SFont&, i32 x, i32 y) { d.DrawImagePartPal(im, palette, 8, x, y, 0, 0, 60, 50); }},
      {"DrawImagePartOpaque",
       [=](SDisplay& d, SFont&, i32 x, i32 y) { d.DrawImagePartOpaque(im, x, y, 0, 0, 60, 50); }},
      {"DrawImagePartBlended", [=](SDisplay& d, SFont&, i32 x, i32 y) { d.DrawImagePartBlended(im, x, y, 0, 60, 50); }},
      {"DrawImageClipped",
       [=](SDisplay& d, SFont&, i32 x, i32 y) { d.DrawImageClipped(im, x, y, 0, 0, 240, 320, false); }},
      {"DrawImageMirrored", [=](SDisplay& d, SFont&, i32 x, i32 y) { d.DrawImageMirrored(im, x, y); }},
      {"DrawImageScaled", [=](SDisplay& d, SFont&, i32 x, i32 y) { d.DrawImageScaled(im, x, y, 90, 70); }},
      {"DrawImageScaledKeyed", [=](SDisplay& d, SFont&, i32 x, i32 y) { d.DrawImageScaledKeyed(im, x, y, 90, 70); }},
      {"DrawImageRotated", [=](SDisplay& d, SFont&, i32 x, i32 y) { d.DrawImageRotated(im, x + 30, y + 25, 30); }},
      {"TileImageKeyed", [=](SDisplay& d, SFont&, i32 x, i32 y) { d.TileImageKeyed(x, y, 130, 110, im); }},
      {"TileImage", [=](SDisplay& d, SFont&, i32 x, i32 y) { d.TileImage(x, y, 130, 110, im); }},
      {"DrawIcon40", [=](SDisplay& d, SFont&, i32 x, i32 y) { d.DrawIcon40(im, nullptr, 0, x, y); }},
      {"DrawIcon30", [=](SDisplay& d, SFont&, i32 x, i32 y) { d.DrawIcon30(im, nullptr, 0, x, y); }},
      {"DrawIcon20", [=](SDisplay& d, SFont&, i32 x, i32 y) { d.DrawIcon20(im, nullptr, 0, x, y); }},
      {"DrawRaw16", [&raw](SDisplay& d, SFont&, i32 x, i32 y) { d.DrawRaw16(x, y, raw.data(), 60, 50, 0, 0, 60, 50); }},
  };
  // The clip, and places that straddle each of its edges and corners, or hold it whole.
  const i32 cx = 90, cy = 120, cw = 40, ch = 30;
  const std::pair<i32, i32> places[] = {
      {cx - 50, cy - 40}, {cx + cw - 10, cy - 40}, {cx - 50, cy + ch - 10}, {cx + cw - 10, cy + ch - 10},
      {cx - 10, cy - 10}, {cx - 55, cy + 5},       {cx + 5, cy - 45}};
  const u16 ground = 0x0001;
  for (const auto& [name, draw] : operations) {
    DisplayFixture f(7, 240, 320);
    SFont font;
    ASSERT_TRUE(font.Create(&f.host, &f.display, &db));
    u32 inside = 0;
    for (const auto& [x, y] : places) {
      std::fill(f.pixels.begin(), f.pixels.end(), ground);
      f.display.SetClip(cx, cy, cw, ch);
      draw(f.display, font, x, y);
      f.display.ClearClip();
      for (i32 py = 0; py < 320; ++py)
        for (i32 px = 0; px < 240; ++px) {
          const bool in = px >= cx && py >= cy && px < cx + cw && py < cy + ch;
          if (in) {
            inside += f.at(px, py) != ground;
          } else {
            ASSERT_EQ(f.at(px, py), ground)
                << name << " at " << x << "," << y << " drew outside the clip at " << px << "," << py;
          }
        }
    }
    EXPECT_GT(inside, 0u) << name << " drew nothing inside the clip";
  }

  // A new frame buffer, in memory or through the display layer, ends the clip.
  DisplayFixture f(7, 240, 320);
  std::vector<u16> other(240 * 320, ground);
  f.display.SetClip(cx, cy, cw, ch);
  ASSERT_TRUE(f.display.UseMemory(other.data(), 240, 320));
  EXPECT_FALSE(f.display.Clipped());
  f.display.FillRect(0, 0, 240, 320, 0x0F00);
  EXPECT_EQ(std::count(other.begin(), other.end(), u16(0x0F00)), 240 * 320);

  Os::BackendOptions options;
  std::string error;
  ASSERT_TRUE(Os::UseHeadless(options, &error)) << error;
  {
    const Os::WindowId window = HeadlessWindow("GraphicsTestClip", 240, 320);
    ASSERT_NE(window, 0u);
    FakeHost host;
    SDisplay display;
    display.SetGameCore(&host);
    ASSERT_TRUE(display.Init(window, 240, 320));
    ASSERT_TRUE(display.BeginFrame());
    display.SetClip(cx, cy, cw, ch);
    ASSERT_NE(display.FlipAndBegin(), nullptr);
    EXPECT_FALSE(display.Clipped()) << "presenting ends the clip";
    display.FillRect(0, 0, 240, 320, 0x0F00);
    const SSurface& s = display.Screen();
    EXPECT_EQ(*s.Pixel(0, 0), 0x0F00);
    EXPECT_EQ(*s.Pixel(239, 319), 0x0F00);
    display.SetClip(cx, cy, cw, ch);
    ASSERT_TRUE(display.BeginFrame());
    EXPECT_FALSE(display.Clipped()) << "a new frame ends the clip";
    display.Present();
  }
  Os::FinishBackend(&error);
}

}  // namespace
