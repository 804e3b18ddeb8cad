// Raw pixels and fills: raw pixels larger than their control show their centre, a keyed tiled fill leaves
// its transparent pixels to what lies beneath while an opaque one covers them, a panel fill is keyed as
// set, and a picture's fill is black.
#include "ImageEncode.h"
#include "UiRig.h"
#include "core/ui/SPicCtrl.h"
#include "graphics/SImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The fill placed, set and painted over a dark blue screen.
void PaintOverBlue(UiRig& rig, SFillBmpCtrl& fill, u16 x, u16 y, u16 w, u16 h, u32 tileMode, u32 keyed) {
  fill.SetRect(x, y, w, h);
  fill.tileMode = tileMode;
  fill.keyed = keyed;
  rig.core.display->FillRect(0, 0, 240, 320, 0x0010);
  fill.Paint();
}

}  // namespace

TEST(PictureFills, RawPixelsLargerThanTheControlShowTheirCentre) {
  UiRig rig(7, 240, 320);
  ASSERT_TRUE(rig.ready);
  SDialog owner;
  owner.Attach(&rig.core);
  std::vector<u16> raw(12 * 8);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = u16(i + 1);
  SPicCtrl p;
  p.Attach(&owner);
  p.SetRect(20, 30, 4, 4);
  p.SetRawPixels(raw.data(), 12, 8);
  rig.core.display->Clear();
  p.Paint();
  // The 4 x 4 part from (4, 2) of the 12 x 8 pixels.
  for (const auto& [x, y] : std::vector<std::pair<i32, i32>>{{0, 0}, {3, 0}, {0, 3}, {3, 3}})
    EXPECT_EQ(rig.Pixel(20 + x, 30 + y), raw[size_t((2 + y) * 12 + 4 + x)]) << x << "," << y;
  // Smaller than its control: whole at the control's corner.
  p.SetRect(20, 30, 16, 16);
  p.SetRawPixels(raw.data(), 12, 8);
  rig.core.display->Clear();
  p.Paint();
  EXPECT_EQ(rig.Pixel(20, 30), raw[0]);
  EXPECT_EQ(rig.Pixel(31, 37), raw.back());
}

TEST(PictureFills, AKeyedTileLeavesItsClearPixels) {
  UiRig rig(7, 240, 320);
  ASSERT_TRUE(rig.ready);
  SDialog owner;
  owner.Attach(&rig.core);
  // Each 8 x 8 tile clear on its left half, solid on its right half.
  imageenc::Picture tile(8, 8, kColorKey565);
  for (int y = 0; y < 8; ++y)
    for (int x = 4; x < 8; ++x) tile.pixels[size_t(y * 8 + x)] = 0x8000;
  const std::vector<u8> record = imageenc::Encode(tile, 1);
  const SImage* image = SImage::FromRecord(record.data(), u32(record.size()));
  ASSERT_NE(image, nullptr);
  for (const u32 keyed : {1u, 0u}) {
    SFillBmpCtrl fill;
    fill.Attach(&owner);
    fill.SetPicture(image);
    PaintOverBlue(rig, fill, 40, 40, 20, 10, 1, keyed);
    EXPECT_EQ(rig.Pixel(41, 41), keyed ? 0x0010 : kColorKey565) << keyed;  // a clear pixel of the first tile
    EXPECT_EQ(rig.Pixel(49, 41), keyed ? 0x0010 : kColorKey565) << keyed;  // of the second, tiled on
    EXPECT_EQ(rig.Pixel(45, 41), 0x8000) << keyed;
    EXPECT_EQ(rig.Pixel(55, 49), 0x8000) << keyed;  // the second tile's last row
    EXPECT_EQ(rig.Pixel(57, 49), keyed ? 0x0010 : kColorKey565) << keyed;  // the third tile's part
    EXPECT_EQ(rig.Pixel(60, 41), 0x0010) << keyed;  // nothing past the rectangle
  }
}

// A new picture fills with black whatever fill colour was set before.
TEST(PictureFills, ANewPictureFillsWithBlack) {
  UiRig rig(7, 240, 320);
  ASSERT_TRUE(rig.ready);
  SDialog owner;
  owner.Attach(&rig.core);
  const std::vector<u8> record = imageenc::Encode(imageenc::Picture(20, 10, 0x001F), 0);
  const SImage* image = SImage::FromRecord(record.data(), u32(record.size()));
  ASSERT_NE(image, nullptr);
  SPicCtrl p;
  p.Attach(&owner);
  p.SetRect(100, 100, 40, 30);
  p.keepAspect = 1;  // 40 x 20: the last 10 rows are the fill's
  p.fillColour = 0xFF0000;
  p.SetPicture(image, 0, 1);
  rig.core.display->FillRect(0, 0, 240, 320, 0x07E0);
  p.Paint();
  EXPECT_EQ(rig.Pixel(110, 105), 0x001F);
  EXPECT_EQ(rig.Pixel(110, 125), 0);
}

// A panel fill draws its three pieces keyed or opaque as set: keyed, the background shows through the
// pieces' clear pixels, as the core's own panel drawing leaves it.
TEST(PictureFills, APanelFillIsKeyedAsSet) {
  UiRig rig(7, 240, 320);
  ASSERT_TRUE(rig.ready);
  SDialog owner;
  owner.Attach(&rig.core);
  SImageEntry* const* set = &rig.core.pictures[1];
  auto screen = [&] {
    std::vector<u16> out;
    for (i32 y = 40; y < 110; ++y)
      for (i32 x = 20; x < 110; ++x) out.push_back(rig.Pixel(x, y));
    return out;
  };
  std::vector<u16> drawn[2];
  for (const u32 keyed : {0u, 1u}) {
    SFillBmpCtrl fill;
    fill.Attach(&owner);
    fill.SetPanel(set);
    PaintOverBlue(rig, fill, 20, 40, 90, 70, 0, keyed);
    drawn[keyed] = screen();
    rig.core.display->FillRect(0, 0, 240, 320, 0x0010);
    rig.core.DrawPanel3H(set, keyed, 20, 40, 90, 70);
    EXPECT_EQ(drawn[keyed], screen()) << keyed;
  }
  EXPECT_NE(drawn[0], drawn[1]);  // the pieces have clear pixels
}
