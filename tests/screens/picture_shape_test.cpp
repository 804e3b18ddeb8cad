// Every picture a screen draws scaled keeps near its own shape, on every screen the game runs on: a face,
// a ship or a shop stretched by more than a fifth either way reads as squashed. Checked at every stop of the
// screen tour, over every control that draws a picture scaled (pictures, portraits and animations), with a
// table of the pictures that must be among those seen, so that the check never passes by seeing less. Stored
// frames show the faces, the inn and the ship as a player sees them on the sizes where they were stretched.
#include "ServicesScreen.h"
#include "core/ui/SAnimCtrl.h"
#include "core/ui/SDialog.h"
#include "core/ui/SFaceCtrl.h"
#include "core/ui/SPicCtrl.h"
#include "game/SStateGame.h"
#include "graphics/SImage.h"
#include "support/Png.h"
#include "support/ScreenTour.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A picture as drawn: the size it is drawn at and its own size.
struct Drawn {
  i32 width, height, pictureWidth, pictureHeight;
};

// The size the control draws its picture at, and the picture's own; false when it draws none. A picture drawn
// at its own size, at a whole multiple of it or shrunk keeping its shape counts as drawn at its own size.
bool DrawsPicture(const SCtrl& c, Drawn& out) {
  if (auto* p = dynamic_cast<const SPicCtrl*>(&c)) {
    if (!p->picture || p->rawPixels || p->picture->width <= 0 || p->picture->height <= 0) return false;
    const bool scaled = p->stretch && !p->keyed;
    out = {scaled ? p->drawWidth : p->picture->width, scaled ? p->drawHeight : p->picture->height,
           p->picture->width, p->picture->height};
    return true;
  }
  if (auto* f = dynamic_cast<const SFaceCtrl*>(&c)) {
    // Scaled to the control when it fits; one larger is shrunk keeping its shape.
    const i32 pw = f->pictureWidth, ph = f->pictureHeight;
    if (!f->picture || pw <= 0 || ph <= 0) return false;
    const bool fits = pw <= i32(c.width) && ph <= i32(c.height);
    out = {fits ? i32(c.width) : pw, fits ? i32(c.height) : ph, pw, ph};
    return true;
  }
  if (auto* a = dynamic_cast<const SAnimCtrl*>(&c)) {
    if (a->sourceWidth <= 0 || a->sourceHeight <= 0) return false;
    out = {a->stretch ? i32(c.width) : a->sourceWidth, a->stretch ? i32(c.height) : a->sourceHeight, a->sourceWidth,
           a->sourceHeight};
    return true;
  }
  return false;
}

// How far the drawn shape strays from the picture's: (drawn width / height) over (picture width / height),
// or its inverse, whichever is larger.
double Stray(const Drawn& d) {
  const double ratio = double(d.width) * d.pictureHeight / (double(d.height) * d.pictureWidth);
  return ratio >= 1 ? ratio : 1 / ratio;
}

// The pictures that every screen size shows on the tour, scaled or not: (stop, control id).
const std::vector<std::pair<std::string, u16>> kExpected = {
    {"screen/main", 10},           // the sky
    {"screen/main", 13},           // the watchtower
    {"screen/main", 14},           // the reeds
    {"game/view", 36},             // the face in the bar
    {"dialog/ship-travel", 227},   // the ship
    {"screen/interior", 295},      // the shop's picture
    {"dialog/inn-rest", 295},      // the inn's, beneath the night's rest
    {"screen/interior", 288},      // the merchant's portrait
    {"screen/conversation", 288},  // the trainer's portrait
    {"inventory/sheet-main", 36},  // the character sheet's portrait
    {"screen/new-player", 149},    // the new player's face
    {"dialog/face-select", 36},    // the face choice
};

std::string Describe(const SDialog& d, const SCtrl& c, const Drawn& drawn) {
  std::ostringstream out;
  out << GameHarness::className(typeid(d)) << " " << GameHarness::className(typeid(c)) << " " << c.id << ": "
      << drawn.pictureWidth << "x" << drawn.pictureHeight << " drawn " << drawn.width << "x" << drawn.height
      << " (out by " << Stray(drawn) << ")";
  return out.str();
}

class PictureShape : public testing::TestWithParam<i32> {};

TEST_P(PictureShape, EveryScaledPictureKeepsNearItsShape) {
  const i32 mode = GetParam();
  std::set<std::pair<std::string, u16>> seen;
  std::map<std::string, std::vector<std::string>> faults;  // each fault once, with the stops that show it
  const std::vector<std::string> missed = ScreenTour(mode).run([&](const std::string& stop, GameHarness& game) {
    for (SDialog* d : ScreenTour::dialogs(game))
      for (u32 i = 0; i < d->controls.Count(); ++i) {
        const SCtrl* c = d->controls.At(i32(i));
        Drawn drawn{};
        if (!c || !c->IsVisible() || !DrawsPicture(*c, drawn)) continue;
        seen.insert({stop, c->id});
        if (Stray(drawn) > 1.2) faults[Describe(*d, *c, drawn)].push_back(stop);
      }
  });
  EXPECT_EQ(missed, std::vector<std::string>{});
  for (const auto& [fault, stops] : faults)
    ADD_FAILURE() << "mode " << mode << " " << fault << " at " << stops.front()
                  << (stops.size() > 1 ? " and " + std::to_string(stops.size() - 1) + " more stops" : "");
  for (const auto& [stop, id] : kExpected)
    EXPECT_TRUE(seen.count({stop, id})) << "mode " << mode << ": no picture " << id << " seen at " << stop;
}

INSTANTIATE_TEST_SUITE_P(EveryDeviceMode, PictureShape, testing::ValuesIn(GameHarness::deviceModes()),
                         [](const testing::TestParamInfo<i32>& p) { return "mode" + std::to_string(p.param); });

std::string Golden(GameHarness& game, const std::string& name) {
  game.frame(2);
  const Os::Panel& panel = game.panel();
  return testpng::CompareGolden(name, panel.pixels.data(), panel.width, panel.height, panel.width);
}

// The bar's face on the handhelds' own screen and on the largest; the inn's hall and the innkeeper on the
// largest screen and the widest; the ship on the widest.
TEST(PictureShapeFrames, TheFacesTheInnAndTheShip) {
  const struct {
    i32 mode;
    const char* size;
    bool view, inn, ship;
  } kScreens[] = {{7, "240x320", true, false, false},
                  {15, "800x600", true, true, false},
                  {16, "640x240", false, true, true}};
  for (const auto& screen : kScreens) {
    SCOPED_TRACE(screen.size);
    if (screen.view) {
      ServicesScreen s(screen.mode);
      ASSERT_TRUE(s.entered);
      EXPECT_EQ(Golden(s.game, std::string("picture_shape_view_") + screen.size), "");
    }
    if (screen.inn) {
      ServicesScreen s(screen.mode);
      ASSERT_TRUE(s.entered);
      ASSERT_TRUE(s.Visit("base_innkeeper"));
      EXPECT_EQ(Golden(s.game, std::string("picture_shape_inn_") + screen.size), "");
    }
    if (screen.ship) {
      ServicesScreen s(screen.mode);
      ASSERT_TRUE(s.entered);
      s.core().player.QueueTravel("base_pos_deep", "The ship sails through the night.");
      ASSERT_TRUE(s.game.waitUntil(GameHarness::subModeIs(SStateGame::kShipTravel), 10));
      EXPECT_EQ(Golden(s.game, std::string("picture_shape_ship_") + screen.size), "");
    }
  }
}

}  // namespace
