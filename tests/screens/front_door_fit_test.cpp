// The front door's screens on every screen the game runs on: the death screen's and the menu's pictures keep
// near their own shapes (they are scaled to their places), the epitaph stands clear of the grave's stars, the
// longest name the keyboard takes shows whole in the new player's name field, and the menu's questions stand
// over its list.
#include "MenuScreen.h"
#include "app/DuskmireApp.h"
#include "core/SGameCore.h"
#include "core/SStateNumbers.h"
#include "core/ui/SDialogTextEdit.h"
#include "graphics/SFont.h"
#include "graphics/SImage.h"
#include "screens/SStateDeath.h"
#include "screens/SStateGenerate.h"
#include "screens/SStateMain.h"
#include "support/GameHarness.h"
#include "support/Png.h"
#include "support/TextRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// How far a place's shape (width / height) may stray from its picture's, either way, before the picture
// reads as stretched: a fifth.
bool NearShape(i32 placeW, i32 placeH, i32 pictureW, i32 pictureH, double slack) {
  const double ratio = double(placeW) * pictureH / (double(placeH) * pictureW);
  return ratio <= 1 + slack && 1 / ratio <= 1 + slack;
}

void ToNewPlayer(GameHarness& game) {
  ASSERT_TRUE(game.boot()) << game.startError();
  game.press(kActionUse);
  const auto& menu = *static_cast<const SStateMain*>(game.core().states[kStateMain]);
  game.press(kActionBack);
  while (menu.list.SelectedCode() != SStateMain::kNewGame) game.press(kActionForward);
  game.press(kActionUse);
  for (int page = 0; page < 5 && game.state() == kStateScene; ++page) game.press(kActionForward);
  ASSERT_EQ(game.state(), kStateGenerate);
}

// Whether the message box stands over the menu's list: its middle within the list's middle half across and
// within the list down (on 640x240 the box is placed a quarter of the screen right of the centre, where the
// list must be).
testing::AssertionResult OverTheList(const SStateMain& menu) {
  const SDialog& box = menu.prompt;
  const SDialogListCtrl& list = menu.list;
  const i32 boxX = box.left + i32(box.width) / 2, boxY = box.top + i32(box.height) / 2;
  const i32 listX = list.left + i32(list.width) / 2;
  if (std::abs(boxX - listX) <= i32(list.width) / 4 && boxY >= list.top && boxY < list.top + i32(list.height))
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the box at " << box.left << "," << box.top << " " << box.width << "x"
                                     << box.height << " stands off the list at " << list.left << "," << list.top
                                     << " " << list.width << "x" << list.height;
}

}  // namespace

TEST(FrontDoorFit, PicturesKeepTheirShapeOnEveryScreen) {
  for (i32 mode : GameHarness::deviceModes()) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    GameHarness game(GameHarness::forMode(mode));
    ASSERT_TRUE(game.boot()) << game.startError();
    game.press(kActionUse);
    ASSERT_EQ(game.state(), kStateMain);
    const SStateMain& menu = Menu(game);
    for (u32 i = 0; i < 3; ++i) {  // the sky, the watchtower, the reeds
      const SPicCtrl& p = menu.pictures[i];
      ASSERT_NE(p.picture, nullptr) << p.id;
      EXPECT_TRUE(NearShape(p.width, p.height, p.picture->width, p.picture->height, 0.2))
          << "menu picture " << p.id << ": " << p.picture->width << "x" << p.picture->height << " in " << p.width
          << "x" << p.height;
    }
    game.setState(kStateDeath);
    const auto& death = *static_cast<const SStateDeath*>(game.core().states[kStateDeath]);
    for (u32 i = 0; i < 3; ++i) {
      const SPicCtrl& p = death.pictures[i];
      ASSERT_NE(p.picture, nullptr) << p.id;
      EXPECT_TRUE(NearShape(p.width, p.height, p.picture->width, p.picture->height, 0.2))
          << "death picture " << p.id << ": " << p.picture->width << "x" << p.picture->height << " in " << p.width
          << "x" << p.height;
    }
  }
}

// Each bright pixel of the grave (its stars, and the lit edge of its stone), at the place its scaling draws it
// (at least a pixel), lies outside every pixel of the epitaph.
TEST(FrontDoorFit, TheEpitaphKeepsClearOfTheGravesStars) {
  for (i32 mode : GameHarness::deviceModes()) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    GameHarness game(GameHarness::forMode(mode));
    ASSERT_TRUE(game.boot()) << game.startError();
    TextRecord texts(game);
    game.setState(kStateDeath);
    game.frame(2);
    const auto& death = *static_cast<const SStateDeath*>(game.core().states[kStateDeath]);
    const std::vector<TextRecord::Text> drawn = texts.byControl(&death.epitaph);
    ASSERT_FALSE(drawn.empty());
    const TextRecord::Text& t = drawn.back();
    ASSERT_GT(t.inkRight, t.inkLeft);
    const SPicCtrl& grave = death.pictures[1];
    const SImage* image = grave.picture;
    ASSERT_NE(image, nullptr);
    u32 stars = 0;
    for (i32 y = 0; y < image->height; ++y)
      for (i32 x = 0; x < image->width; ++x) {
        const u16 c = SImage::Texel(image->format, image->Pixels(), image->GetPalette(), image->IndexStride(), x, y);
        const u32 r = (c >> 11) * 255 / 31, g = ((c >> 5) & 63) * 255 / 63, b = (c & 31) * 255 / 31;
        if (r * 3 + g * 6 + b < 1700) continue;  // darker than light grey
        ++stars;
        const i32 x0 = grave.drawX + x * grave.drawWidth / image->width,
                  y0 = grave.drawY + y * grave.drawHeight / image->height;
        const i32 x1 = std::max(x0 + 1, grave.drawX + (x + 1) * grave.drawWidth / image->width),
                  y1 = std::max(y0 + 1, grave.drawY + (y + 1) * grave.drawHeight / image->height);
        EXPECT_FALSE(x0 < t.inkRight && t.inkLeft < x1 && y0 < t.inkBottom && t.inkTop < y1)
            << "the grave's pixel " << x << "," << y << " at " << x0 << "," << y0 << " lies in the epitaph "
            << t.describe();
      }
    EXPECT_GT(stars, 10u) << "the grave has its stars";
  }
}

// The widest letter typed until the keyboard takes no more: accepted, the name shows inside its field, which
// keeps clear of "Rename". Any name the keyboard takes (3 pixels narrower than its edit line) fits the field.
// Stored frames: the smallest screen and the largest.
TEST(FrontDoorFit, TheLongestNameTheKeyboardTakesFitsItsField) {
  for (i32 mode : GameHarness::deviceModes()) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    GameHarness game(GameHarness::forMode(mode));
    ToNewPlayer(game);
    if (HasFatalFailure()) return;
    const auto& screen = *static_cast<const SStateGenerate*>(game.core().states[kStateGenerate]);
    game.tapControl(SStateGenerate::kRename);
    ASSERT_EQ(game.openChild(), &screen.keyboard);
    SFont* font = game.core().font;
    font->Select(1, 0, 0);
    char widest = 'W';
    for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")) {
      const char one[2] = {c, 0}, best[2] = {widest, 0};
      if (font->TextWidth(one) > font->TextWidth(best)) widest = c;
    }
    game.typeText(std::string(6, '\b'));
    size_t length = 0;
    for (;;) {
      game.typeText(std::string(1, widest));
      const size_t now = std::string(screen.keyboard.GetText()).size();
      if (now == length) break;
      length = now;
    }
    ASSERT_GT(length, 2u);
    const std::string name = screen.keyboard.GetText();
    EXPECT_LE(i32(screen.keyboard.edit.width) - 3, i32(screen.nameText.width))
        << "a name the keyboard takes is wider than the field";
    game.tapControl(SDialogTextEdit::kAccept);
    ASSERT_EQ(game.openChild(), nullptr);
    ASSERT_EQ(std::string(screen.newPlayer.name.CStr()), name);
    font->Select(1, 0, 0);
    EXPECT_LE(font->TextWidth(name.c_str()), i32(screen.nameText.width)) << name;
    const SCtrl& f = screen.nameText;
    const SCtrl& r = screen.rename;
    EXPECT_FALSE(f.left < r.left + r.width && r.left < f.left + f.width && f.top < r.top + r.height &&
                 r.top < f.top + f.height)
        << "the field runs under \"Rename\"";
    if (mode == 8 || mode == 15) {
      game.frame(2);
      const Os::Panel& panel = game.panel();
      EXPECT_EQ(testpng::CompareGolden("frontdoor_long_name_mode" + std::to_string(mode), panel.pixels.data(),
                                       panel.width, panel.height, panel.width),
                "");
    }
  }
}

// Both questions of the menu, the auto-saved game's (asked on entry, the list hidden behind it) and Exit's,
// stand over the menu's list on every screen. Stored frame: the exit question at 640x240, whose box stands a
// quarter of the screen right of the centre.
TEST(FrontDoorFit, TheMenusQuestionsStandOverItsList) {
  std::string folder;
  {
    GameHarness::Options o;
    o.copyData = o.newGame = true;
    GameHarness game(o);
    ASSERT_TRUE(game.boot()) << game.startError();
    ASSERT_TRUE(game.waitUntil(GameHarness::gameIdle(), 40));
    ASSERT_EQ(game.core().saveGame.Write(0), 1);
    folder = GameHarness::makeDataFolder("menu-questions", nullptr);
    std::filesystem::copy_file(game.dataFolder() + "/DuskmireSave0.pdb", folder + "/DuskmireSave0.pdb");
  }
  for (i32 mode : GameHarness::deviceModes()) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    GameHarness::Options o = GameHarness::forMode(mode);
    o.dataFolder = folder;
    GameHarness game(o);
    ASSERT_TRUE(game.boot()) << game.startError();
    game.press(kActionUse);
    ASSERT_EQ(game.state(), kStateMain);
    const SStateMain& menu = Menu(game);
    ASSERT_EQ(game.openChild(), &menu.prompt) << "the auto-saved game's question";
    EXPECT_TRUE(OverTheList(menu)) << "the auto-saved game's question";
    game.tapLabel("No");
    ASSERT_EQ(game.openChild(), nullptr);
    game.press(kActionBack);
    while (menu.list.SelectedCode() != SStateMain::kExit) game.press(kActionForward);
    game.press(kActionUse);
    ASSERT_EQ(game.openChild(), &menu.prompt) << "the exit question";
    EXPECT_TRUE(OverTheList(menu)) << "the exit question";
    if (mode == 16) {
      game.frame(2);
      const Os::Panel& panel = game.panel();
      EXPECT_EQ(testpng::CompareGolden("menu_exit_question_mode16", panel.pixels.data(), panel.width, panel.height,
                                       panel.width),
                "");
    }
  }
}
