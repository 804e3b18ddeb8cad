// The faced label: what the player looks at (a person beside them, a townsperson at a wall, the first
// monsters ahead) shown in two small panels over the bottom of the view with a health bar.
#include "core/SGameCore.h"
#include "core/SPictureRoles.h"
#include "foundation/TimeUtil.h"
#include "game/SStateGame.h"
#include "graphics/SDisplay.h"
#include "graphics/SFont.h"
#include "world/SMapObjectType.h"

namespace {

// Font 1 is selected with this colour both when FitLabelText measures and when DrawLabelPanels
// draws, so the measured line breaks are the ones drawn.
constexpr u32 kTextColour = 25600;      // colour word of the label texts
// Fill for the bar of a panel whose monster IsAggressive reported; every other bar uses
// kNormalBar.
constexpr u16 kHostileBar = 63488;      // RGB565
constexpr u16 kNormalBar = 800;         // RGB565
constexpr i32 kIconFallbackWidth = 12;  // when the attack icon is missing

// Returns a non-empty label first, then the name text; it never returns null, so callers can pass
// its result on unchecked.
const char* MonsterName(const SMapMonster& m) {
  if (!m.monster) return "";
  if (m.monster->label && *m.monster->label) return m.monster->label;
  return m.monster->name.Text() ? m.monster->name.Text() : "";
}

}  // namespace

// The view rectangle comes from the state's fields, then the layout table, then the drawn view
// when it has a size. Each panel is 9/20 of that width, 2 px in from the left or right edge and
// sitting on the bottom. With vw 400 and a line height of 12, a one-line panel is 180 by 22 and
// ends 1 px above the view's bottom.
void SStateGame::LayoutLabelPanels() {
  i32 vx = viewX, vy = viewY, vw = viewWidth, vh = viewHeight;
  if (core)
    if (const SLayoutItem* v = core->GetLayoutItem(SLayoutTable::kGameScreen, SLayoutTable::kViewControl)) {
      vx = v->x;
      vy = v->y;
      vw = v->w;
      vh = v->h;
    }
  // The panels stand in the view as the display draws it. A smaller view size leaves a framed band of the
  // view's place around it that only a full repaint draws: a panel there would stay after it is gone.
  if (view.viewWidth > 0 && view.viewHeight > 0) {
    vx = view.viewX;
    vy = view.viewY;
    vw = view.viewWidth;
    vh = view.viewHeight;
  }
  // Without font 1 the line height is 0, leaving panels 10 or 11 px tall.
  const i32 h = font ? font->Font(1) ? font->Font(1)->lineHeight : 0 : 0;
  for (u32 k = 0; k < 2; ++k) {
    SLabelPanel& p = labels[k];
    p.width = vw * 9 / 20;
    p.height = p.lines == 2 ? 2 * h + 11 : h + 10;
    p.x = k == 0 ? vx + 2 : vx + vw - 2 - p.width;
    p.y = vy + vh - (p.lines == 2 ? 2 : 1) - p.height;
  }
}

void SStateGame::RefitLabelPanels() {
  for (SLabelPanel& p : labels) {
    if (!p.shown) continue;
    // The text is copied first because FitLabelText reassigns panel.text from the pointer it gets,
    // and that pointer must not point into the same string.
    const SString text = p.text;
    FitLabelText(p, text.CStr());
  }
  LayoutLabelPanels();
}

// Lays out once so the panel width is current, then measures in that width less the icon and 3 px
// on each side, which is the same box DrawLabelPanels writes into. It lays out again at the end
// because the height and y follow the line count.
void SStateGame::FitLabelText(SLabelPanel& panel, const char* name) {
  panel.text.Assign(name ? name : "");
  panel.lines = 1;
  if (!font || panel.text.IsEmpty()) {
    LayoutLabelPanels();
    return;
  }
  const SImage* icon = core ? core->Picture(PictureRole::kLabelAttackIcon) : nullptr;
  const i32 iconWidth = icon ? icon->width : kIconFallbackWidth;
  LayoutLabelPanels();
  const i32 textWidth = panel.width - iconWidth - 6;
  font->Select(1, kTextColour, 0);
  i32 widest = 0, lines = 0;
  font->MeasureText(panel.text.CStr(), textWidth, &widest, &lines);
  // Past two lines, the text is cut where FitText stops on one line and then trimmed; a negative
  // end keeps nothing.
  if (lines > 2) {
    // Too long for two lines: the first line only.
    i32 fitted = 0, stop = 0;
    const i32 end = font->FitText(panel.text.CStr(), 0, textWidth, &fitted, true, &stop);
    SString first;
    first.AppendN(panel.text.CStr(), u32(end > 0 ? end : 0));
    first.Trim();
    panel.text = first;
    lines = 1;
  }
  panel.lines = lines >= 2 ? 2 : 1;
  LayoutLabelPanels();
}

// Hides both panels, then shows the first thing found. That is either a kind 4 monster in the
// player's own cell standing ahead, or, walking along the facing up to visibleCells cells, a
// person at a blocking centre or the monsters of the nearest occupied cell.
void SStateGame::UpdateFacedLabel() {
  for (SLabelPanel& p : labels) {
    p.shown = 0;
    p.text.Assign("");
    p.percent = 0;
    p.hostile = 0;
    p.lines = 1;
  }
  const i32 px = window.playerX, py = window.playerY;
  SMapCell* own = window.Cell(px, py);
  if (!own || !window.CurrentArea()) return;
  auto show = [this](u32 k, const char* name, i32 percent, bool hostile) {
    SLabelPanel& p = labels[k];
    p.shown = 1;
    p.percent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    p.hostile = hostile ? 1 : 0;
    FitLabelText(p, name);
  };
  const i32 a = PositiveMod(facing, 360);
  // A person sharing the player's cell, standing in front of the player.
  for (u32 slot = 0; slot < 2; ++slot) {
    SMapMonster* m = own->monsterId[slot] ? window.FindBlockMonsterById(px, py, u8(own->monsterId[slot])) : nullptr;
    if (!m || !m->monster || m->monster->kind != 4) continue;
    const u16* record = scene.IsAllocated() ? scene.Monster(m->displayIndex) : nullptr;
    const i32 mx = record ? record[MonsterDraw::kX] : 32768, my = record ? record[MonsterDraw::kY] : 32768;
    // Only the four exact facings can match. A missing draw record puts the monster at 32768,
    // which no test counts as ahead.
    const bool ahead =
        (a == 0 && my < 32768) || (a == 90 && mx < 32768) || (a == 180 && my >= 32769) || (a == 270 && mx >= 32769);
    if (!ahead) continue;
    SMapArea* area = window.BlockArea(px, py);
    show(0, MonsterName(*m), area ? i32(area->GetHealthPercent(*m)) : 0, false);
    return;
  }
  const i32 d = SMapWindow::DirectionOfFacing(facing);
  // This is the side of each cell ahead that faces back toward the player.
  const i32 side = (d + 2) % 4;
  for (i32 k = 1; k <= visibleCells; ++k) {
    const i32 x = px + SMapWindow::kDx[d] * k, y = py + SMapWindow::kDy[d] * k;
    SMapCell* c = window.Cell(x, y);
    SMapArea* area = window.BlockArea(x, y);
    if (!c || !area) return;
    const u8 n = SMapWindow::TypeNumber(c->centreType);
    // A centre of type 5, 20 or 22 ends the walk when it is active or has no object. Only type 5
    // with an active type 12 object on the near side shows a name: that of the people entry found
    // by its target text, or else the text itself.
    if (n == 5 || n == 20 || n == 22) {
      const SMapObjectInst* o = window.FindBlockObjectById(x, y, c->centreObjectId);
      if (!o || o->IsActive()) {
        if (n == 5 && SMapWindow::TypeNumber(c->sideType[side]) == 12) {
          const SMapObjectInst* person = window.FindBlockObjectById(x, y, c->sideObjectId[side]);
          if (person && person->IsActive()) {
            const SNpc* npc =
                core && person->targetText ? core->world.rules.people.FindByName(person->targetText) : nullptr;
            const char* name = npc && npc->texts[0] ? npc->texts[0] : person->targetText;
            show(0, name ? name : "", 100, false);
          }
        }
        return;
      }
    }
    bool met = false;
    // The first monster found takes panel 0 and a second takes panel 1, whichever cell slots they
    // fill.
    for (u32 slot = 0; slot < 2; ++slot) {
      SMapMonster* m = c->monsterId[slot] ? window.FindBlockMonsterById(x, y, u8(c->monsterId[slot])) : nullptr;
      if (!m || !m->monster) continue;
      show(met ? 1 : 0, MonsterName(*m), i32(area->GetHealthPercent(*m)), area->IsAggressive(*m));
      met = true;
    }
    if (met) return;
  }
}

// The attack icon is drawn only on a hostile panel whose index equals selectedHand.
void SStateGame::DrawLabelPanels() {
  if (!display || !core) return;
  const SImage* background = core->Picture(PictureRole::kLabelBackground);
  const SImage* icon = core->Picture(PictureRole::kLabelAttackIcon);
  const i32 iconWidth = icon ? icon->width : kIconFallbackWidth;
  for (u32 k = 0; k < 2; ++k) {
    const SLabelPanel& p = labels[k];
    if (!p.shown || p.width <= 2 || p.height <= 2) continue;
    display->TileImage(p.x, p.y, p.width, p.height, background);
    display->DrawFrame(p.x, p.y, p.width, p.height);
    if (font) {
      font->Select(1, kTextColour, 0);
      font->DrawText(p.x + iconWidth + 3, p.y + 3, p.x + p.width - 3, p.y + p.height - 3, p.text.CStr(), 0);
    }
    const i32 barHeight = p.lines == 2 ? 3 : 4;
    // Two px of frame are left out, so a width of 180 at 50 percent fills 89 px.
    const i32 barWidth = (p.width - 2) * p.percent / 100;
    if (barWidth > 0)
      display->FillRect(p.x + 1, p.y + p.height - 1 - barHeight, barWidth, barHeight,
                        p.hostile ? kHostileBar : kNormalBar);
    if (p.hostile && i32(k) == selectedHand) display->DrawImage(icon, p.x + 2, p.y + 2);
  }
}
