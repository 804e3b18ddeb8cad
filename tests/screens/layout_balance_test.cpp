// Every size laid out as one, on every screen the tour reaches in every display mode a device selects: the game
// bar's group stands centred in its panel, its buttons in level rows off the frame at a scale in keeping with
// the face; every face box is a whole multiple of the faces' 32 x 40 (each pixel of a face a whole block, at
// every size); and words stand where they belong: the fame word centred on its gauge, a label a few pixels clear
// of the buttons beside it, the class hint beside "Skills:", the character sheet's values in their labels' column
// and its Xp and Outfit rows together; and the card game's cards off the decks (at their fullest), the message and
// the screen's edges, a card dealt never crossing the message on its way. The tour runs once per mode; each test
// reads its own findings.
#include "core/SGameCore.h"
#include "core/SStateNumbers.h"
#include "core/ui/SButtonCtrl.h"
#include "core/ui/SCardCtrls.h"
#include "core/ui/SCtrl.h"
#include "core/ui/SDialog.h"
#include "core/ui/SPicCtrl.h"
#include "graphics/SDisplay.h"
#include "graphics/SImage.h"
#include "screens/SStateCard.h"
#include "screens/cards/SCardSet.h"
#include "support/BoxGeometry.h"
#include "support/FramePieces.h"
#include "support/Png.h"
#include "support/ScreenTour.h"
#include "support/TextRecord.h"
#include "world/SImageCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace testbox;

std::string Show(const Box& b) {
  std::ostringstream out;
  out << b.x0 << "," << b.y0 << " " << b.x1 - b.x0 << "x" << b.y1 - b.y0;
  return out.str();
}

Box PictureAt(const SImage* picture, i32 x, i32 y) { return {x, y, x + picture->width, y + picture->height}; }

// Where a control draws: a button's picture from its corner at the picture's own size, a card or a pile at
// its pictures' size (a pile's lower layers up and to the left), anything else its place.
Box DrawnOf(const SCtrl& c) {
  Box box = RectOf(c);
  if (const auto* b = dynamic_cast<const SButtonCtrl*>(&c);
      b && b->pictureMode && b->pictures && b->pictures[0] && b->pictures[0]->image) {
    box.x1 = std::max(box.x1, b->left + b->pictures[0]->image->width);
    box.y1 = std::max(box.y1, b->top + b->pictures[0]->image->height);
  }
  if (const auto* card = dynamic_cast<const SCardCtrl*>(&c); card && card->picture)
    box = PictureAt(card->picture, c.left, c.top);
  if (const auto* pile = dynamic_cast<const SDeckCtrl*>(&c)) {
    if (!pile->topPicture) {
      if (pile->empty) box = PictureAt(pile->empty, c.left, c.top);
    } else {
      box = PictureAt(pile->topPicture, c.left, c.top);
      const i32 layers = pile->count == 1 ? 1 : SDeckCtrl::Layers(pile->count, c.core && c.core->IsCompact());
      box = Joined(box, PictureAt(pile->topPicture, c.left - (layers - 1), c.top - (layers - 1)));
    }
  }
  return box;
}

// Where a deck draws at its fullest: its largest deck whole, as it is laid again once drawn empty.
Box FullestPile(const SDeckCtrl& deck) {
  if (!deck.topPicture) return DrawnOf(deck);
  u32 most = 0;
  for (u32 d = 0; d < SCardSet::kDecks; ++d) most = std::max(most, SCardSet::DeckSize(d));
  const i32 below = SDeckCtrl::Layers(i32(most), deck.core && deck.core->IsCompact()) - 1;
  return Joined(PictureAt(deck.topPicture, deck.left, deck.top),
                PictureAt(deck.topPicture, deck.left - below, deck.top - below));
}

// What a tour of one mode found, by the test that judges it: each fault once, with the first stop that shows it.
struct Findings {
  std::vector<std::string> missed;  // stops the tour could not open
  std::map<std::string, std::vector<std::string>> faults;
  std::set<std::string> judged;  // "<check> <stop> <id>": what was measured, so that no check passes by seeing less
};

class Judge {
 public:
  Judge(Findings& findings, i32 mode, const std::string& stop, GameHarness& game)
      : findings_(findings), mode_(mode), stop_(stop), game_(game), shown_(ScreenTour::shownControls(game)) {}

  void Fault(const std::string& check, const std::string& what) {
    std::vector<std::string>& list = findings_.faults[check];
    const std::string line = "mode " + std::to_string(mode_) + " " + what;
    for (const std::string& seen : list)
      if (seen.rfind(line, 0) == 0) return;
    list.push_back(line + " (at " + stop_ + ")");
  }
  void Judged(const std::string& check, u16 id) {
    findings_.judged.insert(check + " " + stop_ + " " + std::to_string(id));
  }

  // The shown control with that id in the deepest dialog that holds one.
  const ScreenTour::Shown* Find(u16 id) const { return FindIn(shown_, id); }
  static const ScreenTour::Shown* FindIn(const std::vector<ScreenTour::Shown>& shown, u16 id) {
    for (auto s = shown.rbegin(); s != shown.rend(); ++s)
      if (s->control->id == id) return &*s;
    return nullptr;
  }
  const std::vector<ScreenTour::Shown>& shown() const { return shown_; }
  GameHarness& game() { return game_; }
  const std::string& stop() const { return stop_; }

 private:
  Findings& findings_;
  i32 mode_;
  std::string stop_;
  GameHarness& game_;
  std::vector<ScreenTour::Shown> shown_;
};

// A fill behind other controls (a tiled picture or a colour).
bool IsFill(const SCtrl& c) {
  const std::string type = GameHarness::className(typeid(c));
  return type == "SFillBmpCtrl" || type == "SFillColorCtrl";
}

std::string Name(const SCtrl& c) { return GameHarness::className(typeid(c)) + " " + std::to_string(c.id); }

// ---- the game bar

constexpr u16 kBarPanels[] = {534, 721};
constexpr u16 kBarGroup[] = {535, 36, 544, 545, 549, 548, 542, 543, 546, 547, 536, 537, 538, 539, 540, 541};
// The buttons' rows, left to right: attack, magic book, then the turns and forward; potions, rest, then the
// side steps and back.
constexpr u16 kBarRows[2][5] = {{542, 543, 536, 537, 538}, {546, 547, 539, 540, 541}};
// How far the group's centre may stand from its panel's.
constexpr i32 kCentreSlack = 2;
// A button as high as at least this share of the face, its neighbour at most this many widths on: beside the
// 19-pixel pictures (the handhelds and 640x240) the face stays at its own 32 x 40, so those buttons stand at most
// 30 pixels apart; beside the 35-pixel ones it is 64 x 80, or 32 x 40 in the bars too low for twice its size.
constexpr double kButtonToFace = 0.3, kPitchToButton = 1.6;

void JudgeGameBar(Judge& j) {
  const std::string check = "bar";
  Box panel{0, 0, 0, 0}, group{0, 0, 0, 0};
  bool anyPanel = false, anyGroup = false;
  std::vector<const SBorderCtrl*> frames;
  for (const ScreenTour::Shown& s : j.shown()) {
    if (std::find(std::begin(kBarPanels), std::end(kBarPanels), s.control->id) != std::end(kBarPanels)) {
      panel = anyPanel ? Joined(panel, RectOf(*s.control)) : RectOf(*s.control);
      anyPanel = true;
      if (const auto* f = dynamic_cast<const SBorderCtrl*>(s.control)) frames.push_back(f);
    }
  }
  for (u16 id : kBarGroup) {
    const ScreenTour::Shown* s = j.Find(id);
    if (!s) {
      j.Fault(check, "control " + std::to_string(id) + " of the bar is not shown");
      continue;
    }
    const Box drawn = DrawnOf(*s->control);
    group = anyGroup ? Joined(group, drawn) : drawn;
    anyGroup = true;
    // Inside the frame's lines, a button a pixel off them.
    const bool button = dynamic_cast<const SButtonCtrl*>(s->control) != nullptr;
    for (const SBorderCtrl* f : frames)
      for (const Box& line : FramePieces(*f))
        if (Meet(Grown(drawn, button ? 1 : 0), line))
          j.Fault(check, Name(*s->control) + " at " + Show(drawn) + (button ? " touches" : " lies on") +
                             " the bar's frame line at " + Show(line));
  }
  if (!anyPanel || !anyGroup) return;
  j.Judged(check, 36);
  const i32 dx = (group.x0 + group.x1) - (panel.x0 + panel.x1), dy = (group.y0 + group.y1) - (panel.y0 + panel.y1);
  if (std::abs(dx) > 2 * kCentreSlack || std::abs(dy) > 2 * kCentreSlack)
    j.Fault(check, "the group at " + Show(group) + " stands " + std::to_string(dx / 2) + "," + std::to_string(dy / 2) +
                       " off the centre of its panel at " + Show(panel));

  const ScreenTour::Shown* face = j.Find(36);
  for (u32 r = 0; r < 2; ++r) {
    std::vector<Box> row;
    for (u16 id : kBarRows[r])
      if (const ScreenTour::Shown* s = j.Find(id)) row.push_back(DrawnOf(*s->control));
    if (row.size() != 5) continue;
    for (size_t i = 1; i < row.size(); ++i) {
      if (row[i].y0 != row[0].y0 || row[i].y1 != row[0].y1)
        j.Fault(check, "button " + std::to_string(kBarRows[r][i]) + " at " + Show(row[i]) + " is not level with " +
                           std::to_string(kBarRows[r][0]) + " at " + Show(row[0]));
      const i32 pitch = row[i].x0 - row[i - 1].x0, width = row[i - 1].x1 - row[i - 1].x0;
      if (pitch > kPitchToButton * width)
        j.Fault(check, "buttons " + std::to_string(width) + " pixels wide stand " + std::to_string(pitch) + " apart");
    }
    if (face && row[0].y1 - row[0].y0 < kButtonToFace * face->control->height)
      j.Fault(check, "buttons " + std::to_string(row[0].y1 - row[0].y0) + " pixels high beside a face " +
                         std::to_string(face->control->height) + " high");
  }
  // The two rows' columns one above the other.
  for (u32 c = 0; c < 5; ++c) {
    const ScreenTour::Shown *up = j.Find(kBarRows[0][c]), *down = j.Find(kBarRows[1][c]);
    if (up && down && up->control->left != down->control->left)
      j.Fault(check, "button " + std::to_string(kBarRows[1][c]) + " is not under " + std::to_string(kBarRows[0][c]));
  }
}

// ---- faces

// Every box a face of the pixel art (32 x 40) is scaled to: (stop, control id).
const std::vector<std::pair<std::string, u16>> kFaceBoxes = {
    {"game/view", 36},             // the bar's face
    {"inventory/sheet-main", 36},  // the character sheet's, on each of its pages
    {"inventory/sheet-skills", 36},
    {"inventory/sheet-abilities", 36},
    {"inventory/sheet-diseases", 36},
    {"inventory/sheet-effects", 36},
    {"screen/new-player", 149},    // the new player's
    {"dialog/face-select", 36},    // the face choice
    {"screen/interior", 288},      // the merchant's portrait
    {"screen/conversation", 288},  // the trainer's
    {"screen/shop", 288},          // the merchant's in his shop
    {"screen/cards", 124},         // the card player's
    {"screen/cards", 109},         // and the player's own across the table
};

void JudgeFaces(Judge& j) {
  const std::string check = "faces";
  for (const auto& [stop, id] : kFaceBoxes) {
    if (stop != j.stop()) continue;
    const ScreenTour::Shown* s = j.Find(id);
    if (!s) {
      j.Fault(check, "no face box " + std::to_string(id));
      continue;
    }
    j.Judged(check, id);
    const Box box = RectOf(*s->control);
    const i32 w = box.x1 - box.x0, h = box.y1 - box.y0;
    const std::string what = GameHarness::className(typeid(*s->dialog)) + " face " + std::to_string(id) + " " +
                             std::to_string(w) + "x" + std::to_string(h);
    // At any other scale some of the picture's pixels come out a pixel wider or taller than their neighbours.
    if (w == 0 || w % 32 || h % 40 || w / 32 != h / 40)
      j.Fault(check, what + " is " + std::to_string(w / 32.0) + " by " + std::to_string(h / 40.0) +
                         " times 32x40, not a whole multiple");
    // Nothing else of its dialog over it but the fills behind it, nor a frame's line.
    for (const ScreenTour::Shown& o : j.shown()) {
      if (o.dialog != s->dialog || o.control == s->control) continue;
      if (const auto* frame = dynamic_cast<const SBorderCtrl*>(o.control)) {
        for (const Box& line : FramePieces(*frame))
          if (Meet(line, box))
            j.Fault(check, what + " at " + Show(box) + " meets the line of " + Name(*frame) + " at " + Show(line));
      } else if (!IsFill(*o.control) && Meet(DrawnOf(*o.control), box)) {
        j.Fault(check, what + " at " + Show(box) + " meets " + Name(*o.control) + " at " + Show(DrawnOf(*o.control)));
      }
    }
  }
}

// ---- words

// How far a label's glyphs keep from a button on their row.
constexpr i32 kLabelClear = 4;
// Labels and the buttons beside them: (stop, text control id).
const std::vector<std::pair<std::string, u16>> kLabels = {
    {"screen/new-player", 139},     // "Name:"
    {"screen/new-player", 145},     // "Gender:"
    {"screen/new-player", 142},     // "Race:"
    {"screen/new-player", 143},     // the race's name
    {"screen/new-player", 150},     // "Skills:"
    {"screen/new-player", 152},     // the class hint
    {"inventory/sheet-main", 358},  // the player's name beside rename and face
};

// The character sheet's Main page: its label and value pairs, and the labels of the rows that stand together.
constexpr u16 kSheetPairs[][2] = {{142, 143}, {367, 368}, {381, 382}, {389, 390}, {391, 392},
                                  {393, 394}, {395, 410}, {398, 399}, {365, 366}, {396, 397}};
constexpr u16 kXpLabel = 365, kOutfitLabel = 396;

void JudgeWords(Judge& j) {
  const std::string check = "words";
  bool fame = j.stop() == "inventory/sheet-main", labels = false;
  for (const auto& l : kLabels) labels = labels || l.first == j.stop();
  if (!fame && !labels) return;
  GameHarness& game = j.game();
  TextRecord texts(game);
  for (SDialog* d : ScreenTour::dialogs(game)) d->SetFullRepaint();
  game.frame();
  auto inkOf = [&](u16 id, const TextRecord::Text*& out) {
    out = nullptr;
    for (const TextRecord::Text& t : texts.texts())
      if (t.controlId == id && t.controlVisible && t.inkRight > t.inkLeft) out = &t;
    return out != nullptr;
  };
  const TextRecord::Text* t = nullptr;
  if (fame) {
    const ScreenTour::Shown* gauge = j.Find(379);
    if (gauge && inkOf(380, t)) {
      j.Judged(check, 380);
      const Box g = RectOf(*gauge->control);
      const i32 off = (t->inkLeft + t->inkRight) - (g.x0 + g.x1);
      if (std::abs(off) > 2 * kCentreSlack)
        j.Fault(check, "the fame word \"" + t->text + "\" drawn " + std::to_string(t->inkLeft) + "-" +
                           std::to_string(t->inkRight) + " stands " + std::to_string(off / 2) +
                           " off the centre of its gauge at " + Show(g));
    }
  }
  if (fame) {
    // The values of the labels that start at one x start at one x, where the first pair's value does; only a
    // label wider than its column reads on to its value, a blank or two after it.
    std::map<i32, i32> column;  // a labels' column (where their lines start) and where its values start
    std::map<u16, const TextRecord::Text*> pairLabels;
    for (const auto& [l, v] : kSheetPairs) {
      const TextRecord::Text *label = nullptr, *value = nullptr;
      if (!inkOf(l, label) || !inkOf(v, value)) continue;
      j.Judged(check, v);
      pairLabels[l] = label;
      const auto [at, first] = column.emplace(label->left, value->left);
      if (first || value->left == at->second) continue;
      const i32 gap = value->inkLeft - label->inkRight;
      if (label->inkRight <= at->second || gap > label->lineHeight)
        j.Fault(check, "the value " + std::to_string(v) + " of \"" + label->text + "\" starts at " +
                           std::to_string(value->left) + ", " + std::to_string(gap) +
                           " pixels after its label, not in its column at " + std::to_string(at->second));
    }
    // Xp and Outfit one under the other in one column, no other row between them.
    if (pairLabels.count(kXpLabel) && pairLabels.count(kOutfitLabel)) {
      j.Judged(check, kOutfitLabel);
      const TextRecord::Text *xp = pairLabels[kXpLabel], *outfit = pairLabels[kOutfitLabel];
      const i32 top = std::min(xp->inkTop, outfit->inkTop), bottom = std::max(xp->inkBottom, outfit->inkBottom);
      if (xp->left != outfit->left)
        j.Fault(check, "\"" + outfit->text + "\" at " + std::to_string(outfit->left) + " stands apart from \"" +
                           xp->text + "\" at " + std::to_string(xp->left));
      for (const auto& [id, other] : pairLabels)
        if (other != xp && other != outfit && other->left == xp->left && other->inkTop > top && other->inkTop < bottom)
          j.Fault(check, "\"" + other->text + "\" stands between \"" + xp->text + "\" and \"" + outfit->text + "\"");
    }
  }
  for (const auto& [stop, id] : kLabels) {
    if (stop != j.stop() || !inkOf(id, t)) continue;
    j.Judged(check, id);
    const Box ink{t->inkLeft, t->inkTop, t->inkRight, t->inkBottom};
    // Buttons either side, and the lines of frames after it (a label's own frame may stand close before it,
    // as every label of its column does).
    std::vector<std::pair<const SCtrl*, Box>> beside;
    for (const ScreenTour::Shown& o : j.shown()) {
      if (o.dialog != t->dialog) continue;
      if (dynamic_cast<const SButtonCtrl*>(o.control)) beside.emplace_back(o.control, DrawnOf(*o.control));
      if (const auto* frame = dynamic_cast<const SBorderCtrl*>(o.control))
        for (const Box& line : FramePieces(*frame))
          if (line.x1 > ink.x0) beside.emplace_back(o.control, line);
    }
    for (const auto& [other, b] : beside) {
      if (b.y0 >= ink.y1 || ink.y0 >= b.y1) continue;  // not on its row
      const i32 gap = std::max(b.x0 - ink.x1, ink.x0 - b.x1);
      if (gap < kLabelClear)
        j.Fault(check, "\"" + t->text + "\" drawn " + Show(ink) + " stands " + std::to_string(gap) + " from " +
                           Name(*other) + " at " + Show(b));
    }
  }
  // The hint reads on from "Skills:", no further than a blank or two on.
  const TextRecord::Text* skills = nullptr;
  if (j.stop() == "screen/new-player" && inkOf(150, skills) && inkOf(152, t)) {
    const i32 gap = t->inkLeft - skills->inkRight;
    if (gap > t->lineHeight)
      j.Fault(check, "\"" + t->text + "\" stands " + std::to_string(gap) + " pixels after \"" + skills->text +
                         "\", more than a line (" + std::to_string(t->lineHeight) + ")");
  }
}

// ---- the card game

constexpr u16 kCards[] = {108, 111, 112, 113, 114, 115, 116, 117, 118, 119};

void JudgeCardPlaces(Judge& j, const std::string& when) {
  const std::string check = "cards";
  const Box screen{0, 0, j.game().core().display->Width(), j.game().core().display->Height()};
  const ScreenTour::Shown* message = j.Find(SStateCard::kTextFrameId);
  std::vector<const SCtrl*> cards, piles, portraits;
  for (u16 id : kCards)
    if (const ScreenTour::Shown* s = j.Find(id)) cards.push_back(s->control);
  for (u16 id : {SStateCard::kDeckIds[0], SStateCard::kDeckIds[1], SStateCard::kTableId})
    if (const ScreenTour::Shown* s = j.Find(id)) piles.push_back(s->control);
  for (u16 id : SStateCard::kPortraitIds)
    if (const ScreenTour::Shown* s = j.Find(id)) portraits.push_back(s->control);
  if (!message || cards.size() != std::size(kCards) || piles.size() != 3 || portraits.size() != 2) {
    j.Fault(check, "the card screen's controls are not all shown " + when);
    return;
  }
  j.Judged(check, SStateCard::kTextFrameId);
  const Box text = RectOf(*message->control);
  // The decks at their fullest.
  auto drawnOf = [](const SCtrl* c) {
    const auto* deck = dynamic_cast<const SDeckCtrl*>(c);
    return deck && c->id != SStateCard::kTableId ? FullestPile(*deck) : DrawnOf(*c);
  };
  std::vector<const SCtrl*> all = cards;
  all.insert(all.end(), piles.begin(), piles.end());
  for (const SCtrl* c : all) {
    const Box drawn = drawnOf(c);
    if (!Within(Grown(drawn, 1), screen))
      j.Fault(check, Name(*c) + " drawn at " + Show(drawn) + " reaches the screen's edge " + when);
    if (Meet(drawn, text))
      j.Fault(check, Name(*c) + " drawn at " + Show(drawn) + " lies over the message at " + Show(text) + " " + when);
  }
  for (const SCtrl* c : cards)
    for (const SCtrl* p : piles)
      if (Meet(DrawnOf(*c), drawnOf(p)))
        j.Fault(check, Name(*c) + " drawn at " + Show(DrawnOf(*c)) + " lies over " + Name(*p) + " at " +
                           Show(drawnOf(p)) + " " + when);
  for (const SCtrl* p : portraits)
    if (Meet(DrawnOf(*p), text))
      j.Fault(check, "the message at " + Show(text) + " lies over " + Name(*p) + " at " + Show(DrawnOf(*p)));
}

// The places at rest, then a card played and the hands dealt again, every frame watched: a card dealt never
// crosses the message on its way from the deck.
void JudgeCards(Judge& j) {
  if (j.stop() != "screen/cards") return;
  GameHarness& game = j.game();
  if (game.state() != kStateCard) return j.Fault("cards", "the card game is not the screen shown");
  auto* cards = static_cast<SStateCard*>(game.core().states[kStateCard]);
  const GameHarness::Condition still{"the cards at rest", [cards](const GameHarness&) {
                                       return cards->flights.IsEmpty() && !cards->waiting &&
                                              cards->turn == SStateCard::kTurnPlayer;
                                     }};
  if (!game.waitUntil(still, 200)) return j.Fault("cards", "the deal did not end");
  JudgeCardPlaces(j, "at rest");
  const ScreenTour::Shown* message = j.Find(SStateCard::kTextFrameId);
  if (!message) return;
  const Box text = RectOf(*message->control);
  std::set<std::string> crossed;
  game.onPresent = [&](const Os::Panel&) {
    for (u32 i = 0; i < cards->flights.Count(); ++i) {
      const SCardFlight* f = cards->flights.At(i32(i));
      if (!f->playOnArrival && f->delay == 0 && f->control->IsShown() && Meet(DrawnOf(*f->control), text))
        crossed.insert("a card dealt (" + Name(*f->control) + ")");
    }
  };
  game.tapControl(SStateCard::kHandIds[SStateCard::kPlayer][0]);
  game.tapControl(SStateCard::kHandIds[SStateCard::kPlayer][0]);
  const testing::AssertionResult dealt = game.waitUntil(still, 2000);
  game.onPresent = nullptr;
  if (!dealt) return j.Fault("cards", "the hands were not dealt again: " + std::string(dealt.message()));
  for (const std::string& c : crossed) j.Fault("cards", c + " crosses the message at " + Show(text));
  JudgeCardPlaces(j, "after a card played");
}

const Findings& FindingsFor(i32 mode) {
  static std::map<i32, Findings> all;
  if (auto f = all.find(mode); f != all.end()) return f->second;
  Findings& findings = all[mode];
  ScreenTour tour(mode);
  tour.seasoned();
  findings.missed = tour.run([&](const std::string& stop, GameHarness& game) {
    Judge j(findings, mode, stop, game);
    if (stop == "game/view") JudgeGameBar(j);
    JudgeFaces(j);
    JudgeWords(j);
    JudgeCards(j);
  });
  return findings;
}

class LayoutBalance : public testing::TestWithParam<i32> {
 protected:
  void Report(const std::string& check) {
    const Findings& f = FindingsFor(GetParam());
    EXPECT_EQ(f.missed, std::vector<std::string>{});
    if (const auto it = f.faults.find(check); it != f.faults.end())
      for (const std::string& fault : it->second) ADD_FAILURE() << fault;
  }
  bool Judged(const std::string& what) { return FindingsFor(GetParam()).judged.count(what) > 0; }
};

TEST_P(LayoutBalance, TheGameBarStandsCentredInItsPanel) {
  Report("bar");
  EXPECT_TRUE(Judged("bar game/view 36"));
}

TEST_P(LayoutBalance, FacesKeepTheirShapeAtWholeScales) {
  Report("faces");
  for (const auto& [stop, id] : kFaceBoxes)
    EXPECT_TRUE(Judged("faces " + stop + " " + std::to_string(id))) << stop << " " << id;
}

TEST_P(LayoutBalance, WordsStandWhereTheyBelong) {
  Report("words");
  for (u16 id : {380, 399, 397, 396}) EXPECT_TRUE(Judged("words inventory/sheet-main " + std::to_string(id))) << id;
  for (const auto& [stop, id] : kLabels)
    EXPECT_TRUE(Judged("words " + stop + " " + std::to_string(id))) << stop << " " << id;
}

TEST_P(LayoutBalance, CardsKeepOffTheDecksTheMessageAndTheEdges) {
  Report("cards");
  EXPECT_TRUE(Judged("cards screen/cards 132"));
}

// Stored frames of what these sizes show as a player sees it: the game bar's panel at 800x480 and 800x600 (its
// group centred, the buttons level and off the frame), at 640x240 and 240x320 (the small pictures beside the face
// at its own size); the character sheet's header at 480x640 (the face at twice its size, the name clear of the
// buttons beside it) and the whole sheet at 480x480 (the face at twice its size, the values in one column); and
// the title row of the additional worlds at 800x480, the OK button clear of the description. Only the region
// itself, so that the view above the bar and the pages below the header do not enter.
TEST(LayoutBalanceFrames, TheGameBarsTheSheetsAndTheWorldsTitle) {
  const struct {
    i32 mode;
    const char* stop;
    std::vector<u16> region;  // the controls whose places together make the region
    const char* golden;
  } kFrames[] = {{14, "game/view", {534, 721}, "layout_balance_bar_800x480"},
                 {15, "game/view", {534, 721}, "layout_balance_bar_800x600"},
                 {16, "game/view", {534, 721}, "layout_balance_bar_640x240"},
                 {7, "game/view", {534, 721}, "layout_balance_bar_240x320"},
                 {10, "inventory/sheet-main", {357}, "layout_balance_sheet_face_480x640"},
                 {11, "inventory/sheet-main", {357, 557}, "layout_balance_sheet_480x480"},
                 {14, "screen/add-worlds", {16, 25, 664}, "layout_balance_add_worlds_800x480"}};
  for (const auto& f : kFrames) {
    SCOPED_TRACE(f.golden);
    ScreenTour tour(f.mode);
    tour.only(f.stop);
    bool shot = false;
    const std::vector<std::string> missed = tour.run([&](const std::string& stop, GameHarness& game) {
      if (stop != f.stop) return;
      for (SDialog* d : ScreenTour::dialogs(game)) d->SetFullRepaint();
      game.frame(2);
      const std::vector<ScreenTour::Shown> shown = ScreenTour::shownControls(game);
      Box region{0, 0, 0, 0};
      for (size_t i = 0; i < f.region.size(); ++i) {
        const ScreenTour::Shown* s = Judge::FindIn(shown, f.region[i]);
        ASSERT_NE(s, nullptr) << f.region[i];
        region = i ? Joined(region, RectOf(*s->control)) : RectOf(*s->control);
      }
      const Os::Panel& panel = game.panel();
      ASSERT_TRUE(Within(region, {0, 0, panel.width, panel.height}));
      EXPECT_EQ(testpng::CompareGolden(f.golden, panel.pixels.data() + region.y0 * panel.width + region.x0,
                                       region.x1 - region.x0, region.y1 - region.y0, panel.width),
                "");
      shot = true;
    });
    EXPECT_EQ(missed, std::vector<std::string>{});
    EXPECT_TRUE(shot);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryDeviceMode, LayoutBalance, testing::ValuesIn(GameHarness::deviceModes()),
                         [](const testing::TestParamInfo<i32>& p) { return "mode" + std::to_string(p.param); });

}  // namespace
