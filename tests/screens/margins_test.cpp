// Margins on every screen and dialog the tour reaches, in every display mode a device selects: texts that share a
// row stand at least a space of their font apart (a label touching its value reads as one word), a count and its
// unit read together, a centred text drawn over a picture keeps clear of the picture's sides, and a button stays
// on the screen, clear of its edges, and inside the frame it stands in without running onto the frame's line.
#include "core/SGameCore.h"
#include "core/ui/SButtonCtrl.h"
#include "core/ui/SCtrl.h"
#include "core/ui/SDialog.h"
#include "core/ui/SGameCtrls.h"
#include "core/ui/SPicCtrl.h"
#include "graphics/SDisplay.h"
#include "graphics/SFont.h"
#include "graphics/SImage.h"
#include "support/BoxGeometry.h"
#include "support/FramePieces.h"
#include "support/ScreenTour.h"
#include "support/TextRecord.h"
#include "world/SImageCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace testbox;

std::string Show(const Box& b) {
  std::ostringstream out;
  out << b.x0 << "," << b.y0 << "-" << b.x1 << "," << b.y1;
  return out.str();
}

std::string Name(const SCtrl& c) { return GameHarness::className(typeid(c)) + " " + std::to_string(c.id); }

// How close a button may come to the screen's edge before it reads as cut by it.
constexpr i32 kScreenMargin = 1;
// How close a centred text drawn over a picture may come to the picture's sides.
constexpr i32 kPictureMargin = 7;
// Dialogs whose buttons keep a pixel clear of their frames' lines: the map's close button stands in its frame's
// corner, where touching the line reads as part of it. (Elsewhere a button may sit on a line, as on a shelf.)
constexpr const char* kClearOfLines[] = {"SDialogGameMap"};

// Pairs of texts of a dialog that read as one phrase, a count and its unit: they stand no further apart than a
// line of their font is high.
struct Phrase {
  const char* dialog;
  u32 first, second;
};
constexpr Phrase kPhrases[] = {{"SDialogRest", 3, 4}};

// The width a blank adds between two words in the font.
i32 SpaceOf(SFont& font, i32 index) {
  font.Select(index, 0, 0);
  i32 spaced = 0, close = 0, lines = 0;
  font.MeasureText("a a", 10000, &spaced, &lines);
  font.MeasureText("aa", 10000, &close, &lines);
  return spaced - close;
}

// Repaints the stop whole with the recorder listening and names what breaks a margin, each fault once.
std::vector<std::string> FaultsOf(GameHarness& game, const std::string& where) {
  TextRecord texts(game);
  const std::vector<SDialog*> dialogs = ScreenTour::dialogs(game);
  for (SDialog* d : dialogs) d->SetFullRepaint();
  game.frame();
  std::vector<std::string> faults;
  std::set<std::string> seen;
  auto add = [&](const std::string& key, const std::string& detail) {
    if (seen.insert(key).second) faults.push_back(where + " " + key + ": " + detail);
  };
  SFont& font = *game.core().font;
  std::vector<const TextRecord::Text*> drawn;
  for (const TextRecord::Text& t : texts.texts())
    if (t.control && t.inkRight > t.inkLeft && t.controlVisible) drawn.push_back(&t);

  // Texts of a row: glyphs level (each reaching at least half into the other's height) and a space apart. A
  // topic's bullet is a separator of its own: it may follow the word before it closer.
  for (const TextRecord::Text* a : drawn)
    for (const TextRecord::Text* b : drawn) {
      if (a->control == b->control || a->dialog != b->dialog || a->inkLeft > b->inkLeft) continue;
      if (dynamic_cast<const STopicButtonCtrl*>(b->control) && b->text.size() == 1) continue;
      const i32 level = std::min(a->inkBottom, b->inkBottom) - std::max(a->inkTop, b->inkTop);
      if (2 * level < std::min(a->inkBottom - a->inkTop, b->inkBottom - b->inkTop)) continue;
      const i32 gap = b->inkLeft - a->inkRight, space = SpaceOf(font, a->font);
      if (gap < space)
        add("row " + Name(*a->control) + " / " + Name(*b->control),
            "\"" + a->text + "\" and \"" + b->text + "\" " + std::to_string(gap) + " pixels apart, less than a space (" +
                std::to_string(space) + ")");
    }
  // A count and its unit.
  for (const Phrase& p : kPhrases)
    for (const TextRecord::Text* a : drawn)
      for (const TextRecord::Text* b : drawn)
        if (a->dialog == b->dialog && a->dialogType == p.dialog && a->controlId == p.first &&
            b->controlId == p.second && b->inkLeft - a->inkRight > a->lineHeight)
          add("phrase " + Name(*a->control) + " / " + Name(*b->control),
              "\"" + a->text + "\" and \"" + b->text + "\" " + std::to_string(b->inkLeft - a->inkRight) +
                  " pixels apart, more than a line (" + std::to_string(a->lineHeight) + ")");

  const std::vector<ScreenTour::Shown> shown = ScreenTour::shownControls(game);
  // A centred text whose place lies on a picture keeps clear of the picture's sides (a corner's label may hug
  // them).
  for (const ScreenTour::Shown& s : shown) {
    if (GameHarness::className(typeid(*s.control)) != "SPicCtrl") continue;
    const Box picture = RectOf(*s.control);
    for (const TextRecord::Text* t : drawn)
      if (t->dialog == s.dialog && (t->flags & 4) && Within(RectOf(*t->control), picture) &&
          (t->inkLeft - picture.x0 < kPictureMargin || picture.x1 - t->inkRight < kPictureMargin))
        add("picture " + Name(*t->control) + " / " + Name(*s.control),
            "\"" + t->text + "\" drawn " + std::to_string(t->inkLeft) + "-" + std::to_string(t->inkRight) +
                " on the picture at " + Show(picture));
  }
  // Buttons: on the screen, off its edges, and inside the frames they stand in, off their lines.
  const Box screen{0, 0, game.core().display->Width(), game.core().display->Height()};
  for (const ScreenTour::Shown& s : shown) {
    const auto* button = dynamic_cast<const SButtonCtrl*>(s.control);
    if (!button || !button->width || !button->height) continue;
    const Box drawnAt = DrawnOf(*button);
    if (!Within(Grown(drawnAt, kScreenMargin), screen))
      add("screen " + Name(*button), "drawn at " + Show(drawnAt) + " on a screen of " + Show(screen));
    for (const ScreenTour::Shown& f : shown) {
      const auto* frame = dynamic_cast<const SBorderCtrl*>(f.control);
      if (!frame || f.dialog != s.dialog) continue;
      const Box inside = RectOf(*frame);
      const i32 cx = (drawnAt.x0 + drawnAt.x1) / 2, cy = (drawnAt.y0 + drawnAt.y1) / 2;
      if (cx < inside.x0 || cx >= inside.x1 || cy < inside.y0 || cy >= inside.y1) continue;
      const std::string dialog = GameHarness::className(typeid(*s.dialog));
      const bool clear = std::find(std::begin(kClearOfLines), std::end(kClearOfLines), dialog) != std::end(kClearOfLines);
      // Past a side the frame draws no line on (the game bar's two halves meet so, one fill running on), a
      // button only crosses into the fill beside it.
      const u32 sides = frame->frameSet ? frame->sides : 0;
      bool stuck = ((sides & 1) && drawnAt.y0 < inside.y0) || ((sides & 2) && drawnAt.x0 < inside.x0) ||
                   ((sides & 4) && drawnAt.y1 > inside.y1) || ((sides & 8) && drawnAt.x1 > inside.x1);
      for (const Box& line : FramePieces(*frame)) stuck = stuck || Meet(Grown(drawnAt, clear ? 1 : 0), line);
      if (stuck)
        add("frame " + Name(*button) + " / " + Name(*frame),
            "drawn at " + Show(drawnAt) + " in the frame at " + Show(inside));
    }
  }
  return faults;
}

}  // namespace

TEST(Margins, EveryScreenKeepsItsMargins) {
  for (i32 mode : GameHarness::deviceModes()) {
    ScreenTour tour(mode);
    tour.seasoned();
    std::set<std::string> seen;
    const std::vector<std::string> missed = tour.run([&](const std::string& stop, GameHarness& game) {
      for (const std::string& f : FaultsOf(game, std::to_string(mode) + " " + stop))
        if (seen.insert(f).second) ADD_FAILURE() << f;
    });
    EXPECT_EQ(missed, std::vector<std::string>{}) << "mode " << mode;
  }
}

// On the square 480x480 screen Settings and Additional worlds centre their titles on the screen, with the
// latter's page and close buttons at the row's end (its title once stood centred on x 159, a third of the way).
TEST(Margins, TheOptionTitlesStandCentredOnTheSquareScreen) {
  ScreenTour tour(11);
  tour.only("screen/");
  std::set<std::string> judged;
  const std::vector<std::string> missed = tour.run([&](const std::string& stop, GameHarness& game) {
    if (stop != "screen/settings" && stop != "screen/add-worlds") return;
    TextRecord texts(game);
    ScreenTour::dialogs(game).back()->SetFullRepaint();
    game.frame();
    for (const TextRecord::Text& t : texts.texts())
      if (t.controlId == 16 && t.inkRight > t.inkLeft) {
        judged.insert(stop);
        EXPECT_NEAR(t.inkLeft + t.inkRight, 480, 4) << stop << ": " << t.describe();
      }
  });
  EXPECT_EQ(missed, std::vector<std::string>{});
  EXPECT_EQ(judged, (std::set<std::string>{"screen/settings", "screen/add-worlds"}));
}
