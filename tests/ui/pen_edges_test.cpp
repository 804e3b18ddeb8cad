// Where each control takes the pen: a tap on the first and the last pixel of its place, on every side,
// is taken; a tap on the pixel just past any side is not. One table covers every control that answers a
// tap, with the place each one measures (its rectangle, its drawn picture, its first row, cell or slot).
#include "GridRig.h"
#include "UiRig.h"
#include "core/ui/SButtonCtrl.h"
#include "core/ui/SCardCtrls.h"
#include "core/ui/SDialogListCtrl.h"
#include "core/ui/SDialogMessage.h"
#include "core/ui/SFaceCtrl.h"
#include "core/ui/SGameCtrls.h"
#include "core/ui/SPicCtrl.h"
#include "core/ui/SPlayerEquipCtrl.h"
#include "core/ui/SSceneTextCtrl.h"
#include "game/SGameMapCtrl.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr u16 kL = 20, kT = 30, kW = 16, kH = 12;
constexpr u16 kId = 41;

struct Place {
  i32 x, y, w, h;
};

// A tap at (x, y) in the form the control takes it (down, or down and up); true when it took it.
using Tap = std::function<bool(i32 x, i32 y)>;

// The eight probes around a place: on its first and last column and row, and one pixel past each.
std::string ProbeEdges(const Place& p, const Tap& tap) {
  const i32 midX = p.x + p.w / 2, midY = p.y + p.h / 2, right = p.x + p.w - 1, bottom = p.y + p.h - 1;
  const struct {
    const char* name;
    i32 x, y;
    bool takes;
  } probes[] = {
      {"left edge", p.x, midY, true},     {"left of it", p.x - 1, midY, false},
      {"right edge", right, midY, true},  {"right of it", right + 1, midY, false},
      {"top edge", midX, p.y, true},      {"above it", midX, p.y - 1, false},
      {"bottom edge", midX, bottom, true}, {"below it", midX, bottom + 1, false},
  };
  std::string wrong;
  for (const auto& probe : probes)
    if (tap(probe.x, probe.y) != probe.takes) wrong += std::string(wrong.empty() ? "" : ", ") + probe.name;
  return wrong;
}

template <class C>
void Place16x12(C& c) {
  c.SetRect(kL, kT, kW, kH);
  c.id = kId;
  c.flags = SCtrl::kPlaced;
}

// A control that reports on a press and its release at one point.
template <class C>
bool PressAndLift(C& c, u32 code, i32 x, i32 y) {
  const u32 down = c.OnPen(x, y, 1, 0);
  const u32 up = c.OnPen(x, y, 0, 0);
  return down == 0 && up == code;
}

TEST(PenEdges, EveryControlTakesItsFirstAndLastPixelAndNoneBeyond) {
  const Place rect{kL, kT, kW, kH};
  std::vector<std::pair<std::string, std::string>> wrong;  // control, the probes it got wrong
  auto check = [&](const char* name, const Place& p, const Tap& tap) {
    if (std::string w = ProbeEdges(p, tap); !w.empty()) wrong.push_back({name, w});
  };

  SButtonCtrl button;
  button.CreatePanel(nullptr, nullptr, "Go", 7, 1, 0, 0, 0, 0, 0);
  Place16x12(button);
  check("button", rect, [&](i32 x, i32 y) { return PressAndLift(button, 7, x, y); });

  SButtonCtrl onPress;
  onPress.CreatePanel(nullptr, nullptr, "Go", 7, 1, 0, 0, 0, 0, 0);
  Place16x12(onPress);
  onPress.fireOnPress = 1;
  check("fire-on-press button", rect, [&](i32 x, i32 y) {
    const bool took = onPress.OnPen(x, y, 1, 0) == 7;
    onPress.OnPen(x, y, 0, 0);
    return took;
  });

  SCtrlMessageButton message;
  message.SetTextWithPanels("Ok", 1, nullptr, nullptr);
  Place16x12(message);
  check("message button", rect, [&](i32 x, i32 y) { return PressAndLift(message, 1, x, y); });

  STopicButtonCtrl topic;
  topic.Setup("Rumours", 9, kL, kT, kW, kH, 0, 0, 0);
  Place16x12(topic);
  check("topic button", rect, [&](i32 x, i32 y) { return PressAndLift(topic, 9, x, y); });

  // The picture answers over what it draws, which here lies inside a larger place.
  SPicCtrl picture;
  picture.SetRect(kL - 5, kT - 5, kW + 10, kH + 10);
  picture.id = kId;
  picture.drawX = kL;
  picture.drawY = kT;
  picture.drawWidth = kW;
  picture.drawHeight = kH;
  check("picture", rect, [&](i32 x, i32 y) { return picture.OnPen(x, y, 1, 0) == kId; });

  // A clickable fill's accepted range starts one pixel left of its rectangle and ends on its last column.
  SFillColorCtrl fill;
  Place16x12(fill);
  check("colour fill", {kL - 1, kT, kW + 1, kH}, [&](i32 x, i32 y) { return fill.OnPen(x, y, 1, 0) == kId; });

  SFaceCtrl face;
  Place16x12(face);
  check("portrait", rect, [&](i32 x, i32 y) { return face.OnPen(x, y, 1, 0) == 0 && face.OnPen(x, y, 0, 0) == kId; });

  SDeckCtrl deck;
  SCardCtrl card;
  SCardSignCtrl cardPlace;
  Place16x12(deck);
  Place16x12(card);
  Place16x12(cardPlace);
  check("deck", rect, [&](i32 x, i32 y) { return deck.OnPen(x, y, 1, 0) == kId; });
  check("card", rect, [&](i32 x, i32 y) { return card.OnPen(x, y, 1, 0) == kId; });
  check("card place", rect, [&](i32 x, i32 y) { return cardPlace.OnPen(x, y, 1, 0) == kId; });

  SSceneTextCtrl scene;
  Place16x12(scene);
  check("scene text", rect, [&](i32 x, i32 y) { return scene.OnPen(x, y, 1, 0) == kId; });

  SGameMapCtrl automap;
  Place16x12(automap);
  check("automap", rect, [&](i32 x, i32 y) { return automap.OnPen(x, y, 1, 0) == 0 && automap.OnPen(x, y, 0, 0) == kId; });
  SGameMapCtrl dragged;
  Place16x12(dragged);
  dragged.SetDragMode();
  check("dragged automap", rect, [&](i32 x, i32 y) {
    dragged.OnPen(x, y, 1, 0);
    const bool took = dragged.dragging == 1;
    dragged.OnPen(x, y, 0, 0);
    return took;
  });

  // The world map tells its dialog of a touch inside it.
  EventLog log;
  LogDialog mapOwner("owner", &log);
  SGameWorldMapCtrl worldMap;
  worldMap.Attach(&mapOwner);
  Place16x12(worldMap);
  check("world map", rect, [&](i32 x, i32 y) {
    worldMap.OnPen(x, y, 1, 0);
    worldMap.OnPen(x, y, 0, 0);
    return log.Take() == "owner command " + std::to_string(kId);
  });

  // The paper doll's slot 1 (its place on a screen of no listed family: 40 pixels at (66, 4)).
  SPlayerEquipCtrl doll;
  Place16x12(doll);
  doll.LayoutSlots();
  const i32 s = doll.SlotSize();
  check("paper doll slot", {kL + doll.slotX[1], kT + doll.slotY[1], s, s}, [&](i32 x, i32 y) {
    doll.selected = 0;
    return doll.OnPen(x, y, 1, 0) == kId && doll.selected == 1;
  });

  // A list of one row exactly one row high: its row is the place.
  SDialogListCtrl list;
  Place16x12(list);
  list.rowHeight = kH;
  list.AddRow(100, "Only");
  list.ResetView(false);
  list.selected = -1;
  check("list row", rect, [&](i32 x, i32 y) {
    list.selected = -1;
    return list.OnPen(x, y, 1, 0) == kId && list.selected == 0;
  });

  for (const auto& [control, probes] : wrong) ADD_FAILURE() << control << ": wrong at " << probes;
}

// The message box without buttons closes on a lift inside its own rectangle only.
TEST(PenEdges, AMessageBoxWithoutButtonsClosesOnALiftInsideItsRectangle) {
  CoreRig rig;
  SDialogMessage box;
  box.Attach(&rig.core);
  box.left = kL;
  box.top = kT;
  box.width = kW;
  box.height = kH;
  rig.core.frameCounter = 5;
  EXPECT_EQ(ProbeEdges({kL, kT, kW, kH},
                       [&](i32 x, i32 y) { return box.OnPen(x, y, 1, 0) == 0 && box.OnPen(x, y, 0, 0) == 1; }),
            "");
}

// An item grid cell: the first cell of a page, past which lie the separators and the border.
TEST(PenEdges, AnItemCellTakesItsOwnPixelsOnly) {
  GridRig r;
  ASSERT_TRUE(r.loaded);
  for (const char* name : {"base_armor_leather", "base_acc_ring", "base_book_swords", "base_potion_heal"})
    r.Add(name);
  r.Layout(10, 10, 42, 42, 2, 2, 10, 0);
  r.Fill();
  SItemsCtrl& g = r.grid;
  // The second cell of the second row: its right and bottom neighbours are the grid's border.
  const Place cell{g.gridX + g.cellWidth + g.separatorWidth, g.gridY + g.cellHeight + g.separatorHeight, g.cellWidth,
                   g.cellHeight};
  EXPECT_EQ(ProbeEdges(cell,
                       [&](i32 x, i32 y) {
                         g.Select(0);
                         return g.OnPen(x, y, 1, 0) == 30u && g.selected == 3;
                       }),
            "");
}

}  // namespace
