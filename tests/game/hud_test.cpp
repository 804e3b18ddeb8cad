// The game view's ten buttons on every device's screen: each takes its whole layout place, which is its
// picture's size, so a tap anywhere on the place presses it. The movement and attack buttons come back
// up, and are drawn up, after the shop, the inventory or a talk.
#include "WalkGame.h"
#include "core/SPictureRoles.h"
#include "graphics/SImage.h"
#include "screens/SStateInventory.h"
#include "screens/ServicesScreen.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

TEST(GameButtons, EachFillsItsPlaceAndATapAtThePlacesCornerPressesIt) {
  for (i32 mode : GameHarness::deviceModes()) {
    SCOPED_TRACE(mode);
    WalkGame w(GameHarness::forMode(mode));
    ASSERT_TRUE(w.Enter("base_out0101", 17, 17, 0));
    ASSERT_TRUE(w.game.waitUntil(GameHarness::gameIdle(), 40));
    SStateGame& state = w.state();
    for (u32 i = 0; i < SStateGame::kButtonCount; ++i) {
      const SButtonCtrl& b = state.buttons[i];
      const SLayoutItem* place = w.core().GetLayoutItem(SLayoutTable::kGameScreen, b.id);
      const SImage* picture = w.core().Picture(PictureRole::kHudButtons + 2 * i);
      ASSERT_TRUE(place && picture) << b.id;
      // The button on its place, the place its picture's size.
      EXPECT_EQ(
          (std::vector<i32>{b.left, b.top, b.width, b.height, place->w, place->h}),
          (std::vector<i32>{place->x, place->y, picture->width, picture->height, picture->width, picture->height}))
          << b.id;
    }
    // Turn left from the place's top-left corner, back again from its bottom-right one (the stylus reaches
    // the even pixels).
    const SLayoutItem* left = w.core().GetLayoutItem(SLayoutTable::kGameScreen, SStateGame::kTurnLeftId);
    const SLayoutItem* right = w.core().GetLayoutItem(SLayoutTable::kGameScreen, SStateGame::kTurnRightId);
    const struct {
      i32 x, y, facing;
    } taps[] = {{(left->x + 1) & ~1, (left->y + 1) & ~1, 90},
                {(right->x + right->w - 1) & ~1, (right->y + right->h - 1) & ~1, 0}};
    for (const auto& t : taps) {
      w.game.penDown(t.x, t.y);
      w.game.penUp(t.x, t.y);
      ASSERT_TRUE(w.game.waitUntil(GameHarness::gameIdle(), 40));
      EXPECT_EQ(state.facing, t.facing);
    }
  }
}

// A screen opened over the game takes the pen-up of a held button, so the game never sees the button let
// go: on its return every movement and attack button must stand up again, on screen as well.
TEST(GameButtons, MovementAndAttackButtonsAreUpAgainAfterTheShopTheInventoryAndATalk) {
  ServicesScreen s;
  ASSERT_TRUE(s.entered);
  ASSERT_TRUE(s.game.waitUntil(GameHarness::gameIdle(), 40));
  SStateGame& state = s.state();
  std::vector<SButtonCtrl*> held;
  for (u32 i = 0; i < SStateGame::kButtonCount; ++i) {
    const u16 id = SStateGame::kButtonIds[i];
    if (id == SStateGame::kAttackId || (id >= SStateGame::kTurnLeftId && id <= SStateGame::kSideRightId))
      held.push_back(&state.buttons[i]);
  }
  ASSERT_EQ(held.size(), 7u);
  // A button's place on the screen as the player sees it.
  auto look = [&](const SButtonCtrl& b) {
    std::vector<u16> pixels;
    for (i32 y = b.top; y < b.top + b.height; ++y)
      for (i32 x = b.left; x < b.left + b.width; ++x) pixels.push_back(s.game.panel().At(x, y));
    return pixels;
  };
  std::vector<std::vector<u16>> up;
  for (const SButtonCtrl* b : held) up.push_back(look(*b));

  auto leaveBy = [&](u32 control, i32 back) {
    s.game.tapControl(control);
    return s.game.waitUntil(GameHarness::stateIs(back), 5);
  };
  const struct {
    const char* name;
    std::function<testing::AssertionResult()> trip;
  } trips[] = {
      {"shop",
       [&] {
         if (auto in = s.Visit("base_merchant"); !in) return in;
         s.Tap(SStateDialogInterior::kBuySell);
         if (auto in = s.game.waitUntil(GameHarness::stateIs(kStateShop), 5); !in) return in;
         s.game.frame();
         if (auto out = leaveBy(SStateShop::kLeave, kStateDialogInterior); !out) return out;
         s.game.frame();
         return leaveBy(SStateDialogInterior::kLeave, kStateGame);
       }},
      {"inventory",
       [&] {
         s.game.tapControl(SStateGame::kPortraitId);
         if (auto in = s.game.waitUntil(GameHarness::stateIs(kStateInventory), 5); !in) return in;
         s.game.frame();
         return leaveBy(SStateInventory::kCloseId, kStateGame);
       }},
      {"talk",
       [&] {
         if (auto in = s.Call("base_talker"); !in) return in;
         return leaveBy(SStateDialog::kExit, kStateGame);
       }},
  };
  for (const auto& t : trips) {
    SCOPED_TRACE(t.name);
    for (SButtonCtrl* b : held) b->SetPressed(true);
    s.game.frame();
    for (size_t i = 0; i < held.size(); ++i)
      ASSERT_TRUE(look(*held[i]) != up[i]) << held[i]->id << " shows no pressed look";
    ASSERT_TRUE(t.trip());
    ASSERT_TRUE(s.game.waitUntil(GameHarness::gameIdle(), 20));
    s.game.frame();
    for (size_t i = 0; i < held.size(); ++i) {
      EXPECT_FALSE(held[i]->IsPressed()) << held[i]->id;
      EXPECT_TRUE(look(*held[i]) == up[i]) << held[i]->id << " is drawn pressed";
    }
  }
}

}  // namespace
