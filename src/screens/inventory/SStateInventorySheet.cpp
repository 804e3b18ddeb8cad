// The character sheet's Main and Skills sub-pages: the player's values, and the attribute and skill points
// spent with raise buttons, which can be taken back with Undo until the page is built again.
#include "core/SGameCore.h"
#include "core/SGameObserver.h"
#include "core/SPictureRoles.h"
#include "core/ui/SPlaceControls.h"
#include "core/ui/SRgb.h"
#include "screens/SStateInventory.h"
#include "screens/inventory/SInventoryPictures.h"
#include "world/SCharacterTables.h"

namespace {

// Colours shared by both pages; kShade is the last colour argument of every styled text and of the
// Undo buttons.
constexpr u32 kLabelColour = RgbWord(0xBEC8D2), kValueColour = RgbWord(0xC8C8C8), kShade = RgbWord(0x161616);

// Modes 5, 7 and 8 take a label's shortText where one is given; the "Available pts:" form is
// chosen separately, by SGameCore::IsCompactMode.
bool IsShortLabelMode(i32 mode) { return mode == 5 || mode == 7 || mode == 8; }

// A layout control id paired with the text the label shows there.
struct SheetLabel {
  u16 id;
  const char* text;
  const char* shortText;  // on modes 5, 7 and 8 (null: the same)
};

// The Main sub-page's labels.
const SheetLabel kMainLabels[] = {
    {142, "Race:", nullptr},
    {367, "Level:", nullptr},
    {365, "Xp:", "Level:"},
    {378, "Fame:", nullptr},
    {381, "Crime:", nullptr},
    {389, "Damage:", nullptr},
    {391, "Ac:", nullptr},
    {393, "Hp:", nullptr},
    {395, "Sp:", nullptr},
    {396, "Outfit:", nullptr},
    {563, "Attributes:", nullptr},
    {369, "Strength:", "Str:"},
    {371, "Dexterity:", "Dex:"},
    {375, "Endurance:", "End:"},
    {383, "Intelligence:", "Int:"},
    {386, "Personality:", "Per:"},
    {398, "Available points:", nullptr},  // "Available pts:" on the compact modes
    {401, "Resistances:", nullptr},
    {402, "Magic:", nullptr},
    {404, "Poison:", nullptr},
    {406, "Paralysis:", nullptr},
    {408, "Diseases:", nullptr},
};
// The attribute points label, whose compact text is set in BuildCharacterPage rather than in the
// table.
constexpr u16 kPointsLabelId = 398;

// The Main sub-page's values, by these indices.
enum MainValue : u32 {
  kRace,
  kLevel,
  kXp,
  kFameWord,
  kCrime,
  kDamage,
  kAc,
  kHp,
  kSp,
  kOutfit,
  // Five consecutive slots follow, one per attribute 1 to 5 at kFirstAttribute + a - 1, so
  // kAttributePoints comes right after the fifth.
  kFirstAttribute,
  kAttributePoints = kFirstAttribute + 5,
  // kMagic to kDiseases are written as kMagic + i, in the same order as RefreshCharacterValues'
  // resistance array.
  kMagic,
  kPoison,
  kParalysis,
  kDiseases,
  // The slot count (20), which also sizes kMainValueIds.
  kMainValues
};
// Layout ids in MainValue order, read by index: kAttributePoints (15) is 399 and kFirstAttribute
// (10) is 370.
constexpr u16 kMainValueIds[kMainValues] = {143, 368, 366, 380, 382, 390, 392, 394, 410, 397,
                                            370, 372, 376, 384, 387, 399, 403, 405, 407, 409};

// The Skills sub-page: its headings and points label, then the skill names and values (primary first).
constexpr u16 kPrimaryHeadingId = 564, kOtherHeadingId = 565, kSkillPointsLabelId = 452, kSkillPointsId = 453;
// The Skills page's row count; a row indexes sheetLabels, sheetValues and raiseButtons alike.
constexpr u32 kSkillRows = SStateInventory::kPrimarySkills + SStateInventory::kOtherSkills;
// Primary rows use even ids from 412 and the others even ids from 424, e.g. row 2 gives 416 and
// the first other row 424; BuildSkillsPage places each value at the id after its name.
constexpr u16 SkillNameId(u32 row) {
  return u16(row < SStateInventory::kPrimarySkills ? 412 + 2 * row : 424 + 2 * (row - SStateInventory::kPrimarySkills));
}
// Primary rows count up from kFirstPrimaryRaiseId and the others from kFirstOtherRaiseId;
// RaisePrimarySkill and RaiseOtherSkill turn a code back into the row.
constexpr u16 SkillRaiseId(u32 row) {
  return u16(row < SStateInventory::kPrimarySkills
                 ? SStateInventory::kFirstPrimaryRaiseId + row
                 : SStateInventory::kFirstOtherRaiseId + row - SStateInventory::kPrimarySkills);
}

// A number in the first glyph set, or the second when the value holds a bonus.
void AppendNumber(SString& out, const char* format, i32 value, bool bonus) {
  SString part;
  part.Format(format, value);
  if (bonus) {
    SGameCore::ConvertNumberGlyphsAlt(part);
  } else {
    SGameCore::ConvertNumberGlyphs(part);
  }
  out.Append(part.CStr());
}

// Replaces the control's whole text with one converted number.
void SetNumber(STextCtrl& c, const char* format, i32 value, bool bonus) {
  SString text;
  AppendNumber(text, format, value, bonus);
  c.SetText(text.CStr());
}

// The Undo button of a page, hidden until a raise is made.
void PlaceUndoButton(SDialog& page, STopicButtonCtrl& undo, u16 id) {
  // A layout without this id leaves the button unset and out of the page; the refresh methods test
  // IsInDialog before showing it.
  if (!page.AddLayoutControl(&undo, id)) return;
  undo.fontNumber = 1;
  undo.SetText("Undo", id, RgbWord(0x64C8C8), STopicButtonCtrl::kYellow, kShade);
  // RefreshCharacterValues or RefreshSkillValues shows it again once their undo count is above
  // zero.
  undo.Hide();
}

}  // namespace

// ---- building

void SStateInventory::BuildCharacterPage() {
  // Without a core the mode is 0, which is not one of the short-label modes.
  const i32 mode = core ? core->displayMode : 0;
  // n moves on for every table row even when the control is missing, so each label keeps its own
  // slot in sheetLabels.
  u32 n = 0;
  for (const SheetLabel& l : kMainLabels) {
    STextCtrl& c = sheetLabels[n++];
    if (!AddLayoutControl(&c, l.id)) continue;
    const char* text = IsShortLabelMode(mode) && l.shortText ? l.shortText : l.text;
    // Overrides the table text on compact modes, whether or not the mode also uses short labels.
    if (l.id == kPointsLabelId && SGameCore::IsCompactMode(mode)) text = "Available pts:";
    c.SetTextStyled(text, STextCtrl::kLeft | STextCtrl::kMiddle, 1, kLabelColour, kShade);
  }
  for (u32 i = 0; i < kMainValues; ++i) {
    if (!AddLayoutControl(&sheetValues[i], kMainValueIds[i])) continue;
    // The fame word reads as its gauge's caption, centred under it whatever its length.
    const u32 align = i == kFameWord ? STextCtrl::kCentred : STextCtrl::kLeft;
    sheetValues[i].SetTextStyled("", align | STextCtrl::kMiddle, 1, kValueColour, kShade);
  }
  // The gauge's value is set later by RefreshCharacterValues.
  if (AddLayoutControl(&fameGauge, kFameGaugeId)) {
    fameGauge.SetDefaults();  // -100 to 100 through 0
  }
  // A compact mode takes the 'S' border picture, any other mode the 'M' one.
  if (AddLayoutControl(&attributesFrame, kAttributesFrameId))
    attributesFrame.SetFrame(InventoryPicture::Border(core, SGameCore::IsCompactMode(mode) ? 'S' : 'M'), 0, 0, 15);
  // The attribute buttons take slots 0 to 4 of raiseButtons, the array the Skills page fills by
  // row; keyed is set only on buttons that were placed.
  for (u32 a = 0; a < 5; ++a)
    if (PlaceButton(*this, raiseButtons[a], kAttributeRaiseIds[a], PictureRole::kRaise)) raiseButtons[a].keyed = 1;
  PlaceUndoButton(*this, undoButton, kAttributeUndoId);
  // Fills every value at once, which also decides whether each raise button and Undo show.
  RefreshCharacterValues();
}

void SStateInventory::BuildSkillsPage() {
  const i32 mode = core ? core->displayMode : 0;
  const bool compact = SGameCore::IsCompactMode(mode);
  // Two headings and the points label, placed after the skill rows in sheetLabels.
  const struct {
    u16 id;
    const char* text;
    u32 colour;
  } headings[] = {{kPrimaryHeadingId, "Primary skills:", RgbWord(0xFFFFFF)},
                  {kOtherHeadingId, "Other skills:", RgbWord(0xFFFFFF)},
                  {kSkillPointsLabelId, compact ? "Available pts:" : "Available points:", kLabelColour}};
  // The skill table gives each name in one of three lengths.
  const SSkillTable* table = core ? &core->world.rules.skills : nullptr;
  for (u32 row = 0; row < kSkillRows; ++row) {
    STextCtrl& name = sheetLabels[row];
    if (AddLayoutControl(&name, SkillNameId(row))) {
      const u32 skill = row < kPrimarySkills ? core->player.majorSkills[row] : core->player.minorSkills[row - 6];
      // Mode 14 takes the full name, modes 3, 5, 7, 8 and 10 the short one, any other mode the
      // medium one.
      const char* text = mode == 14                                                       ? table->FullName(skill)
                         : mode == 3 || mode == 5 || mode == 7 || mode == 8 || mode == 10 ? table->ShortName(skill)
                                                                                          : table->MediumName(skill);
      SString label;
      // A missing name leaves only the colon.
      label.Format("%s:", text ? text : "");
      // Primary names and the other names differ in colour only.
      name.SetTextStyled(label.CStr(), STextCtrl::kLeft | STextCtrl::kMiddle, 1,
                         RgbWord(row < kPrimarySkills ? 0x64C8C8 : 0xB4BEC8), kShade);
    }
    // The value control sits at the id after its name's.
    if (AddLayoutControl(&sheetValues[row], u16(SkillNameId(row) + 1)))
      sheetValues[row].SetTextStyled("", STextCtrl::kLeft | STextCtrl::kMiddle, 1, kValueColour, kShade);
    if (PlaceButton(*this, raiseButtons[row], SkillRaiseId(row), PictureRole::kRaise)) raiseButtons[row].keyed = 1;
  }
  // Headings take the sheetLabels slots from kSkillRows on, after the skill names.
  u32 n = kSkillRows;
  for (const auto& h : headings) {
    STextCtrl& c = sheetLabels[n++];
    if (AddLayoutControl(&c, h.id)) c.SetTextStyled(h.text, STextCtrl::kLeft | STextCtrl::kMiddle, 1, h.colour, kShade);
  }
  // The slot after the last row holds the skill points value, which RefreshSkillValues writes.
  if (AddLayoutControl(&sheetValues[kSkillRows], kSkillPointsId))
    sheetValues[kSkillRows].SetTextStyled("", STextCtrl::kLeft | STextCtrl::kMiddle, 1, kValueColour, kShade);
  PlaceUndoButton(*this, undoButton, kSkillUndoId);
  // Fills every value, the button pictures and whether Undo shows.
  RefreshSkillValues();
}

// ---- the Main sub-page's values

void SStateInventory::RefreshCharacterValues() {
  // Without a core nothing is written and no repaint is asked for.
  if (!core) return;
  SPlayer& p = core->player;
  SWorldRules& rules = core->world.rules;
  const i32 mode = core->displayMode;
  SString text, xp, next;

  // An unknown race shows an empty text.
  const SRaceRow* race = rules.races.Row(p.race);
  sheetValues[kRace].SetText(race ? race->name.CStr() : "");
  SetNumber(sheetValues[kLevel], "%d", p.level, false);
  FormatMoneyText(p.xp, xp);
  FormatMoneyText(p.nextLevelXp, next);
  // On modes 5, 7 and 8 the Xp line starts with the level, as its label there reads "Level:"; mode
  // 16 breaks the line before "(next lvl:", and other compact modes shorten "level" to "lvl".
  if (mode == 5 || mode == 7 || mode == 8) {
    text.Format("%u, xp: %s (next lvl: %s)", u32(p.level), xp.CStr(), next.CStr());
  } else if (mode == 16) {
    text.Format("%s\r(next lvl: %s)", xp.CStr(), next.CStr());
  } else if (SGameCore::IsCompactMode(mode)) {
    text.Format("%s (next lvl: %s)", xp.CStr(), next.CStr());
  } else {
    text.Format("%s (next level: %s)", xp.CStr(), next.CStr());
  }
  // The whole line is converted with the first glyph set, so the Xp line never marks a bonus.
  SGameCore::ConvertNumberGlyphs(text);
  sheetValues[kXp].SetText(text.CStr());

  // Marked dirty so the gauge redraws with the new fame.
  fameGauge.SetValue(p.fame);
  fameGauge.MarkDirty();
  sheetValues[kFameWord].SetText(p.GetFameWord());
  FormatMoneyText(p.crime, text);
  SGameCore::ConvertNumberGlyphs(text);
  sheetValues[kCrime].SetText(text.CStr());

  i32 low = 0, high = 0;
  p.GetWeaponDamageRange(low, high, false);
  // Negative bounds print as 0, e.g. a range of -2 to 5 reads "0-5".
  text.Format("%u-%u", u32(low > 0 ? low : 0), u32(high > 0 ? high : 0));
  SGameCore::ConvertNumberGlyphs(text);
  sheetValues[kDamage].SetText(text.CStr());
  // One flag is handed to each getter in turn; each result is formatted before the next getter
  // reuses it.
  bool bonus = false;
  const i32 ac = p.GetArmorClass(&bonus, 1);
  // A negative armour class shows as 0.
  SetNumber(sheetValues[kAc], "%d", ac > 0 ? ac : 0, bonus);

  // Hit and spell points: the current value in the second set above the maximum.
  const i32 maxHp = p.GetMaxHpForDisplay(&bonus);
  text = "";
  // The current value takes the second set only when it exceeds the maximum, e.g. hp 25 of 20
  // converts "25/" that way, while "20" follows the maximum's own bonus flag.
  AppendNumber(text, "%d/", p.hp, p.hp > maxHp);
  AppendNumber(text, "%d", maxHp > 0 ? maxHp : 0, bonus);
  sheetValues[kHp].SetText(text.CStr());
  const i32 maxSp = p.GetMaxManaForDisplay(&bonus);
  text = "";
  AppendNumber(text, "%d/", p.mana, p.mana > maxSp);
  AppendNumber(text, "%d", maxSp > 0 ? maxSp : 0, bonus);
  sheetValues[kSp].SetText(text.CStr());

  const i32 outfit = p.GetOutfitScore(&bonus);
  text = "";
  // Modes 5 and 8 show the score alone; others show the outfit word with the score in brackets,
  // e.g. "word (12)".
  if (mode != 5 && mode != 8) {
    text.Append(p.GetOutfitWord());
    text.Append(" (");
  }
  AppendNumber(text, "%d", outfit > 0 ? outfit : 0, bonus);
  if (mode != 5 && mode != 8) text.Append(")");
  sheetValues[kOutfit].SetText(text.CStr());

  // a counts attributes from 1 as the player's arrays are indexed; the value slot is
  // kFirstAttribute + a - 1 and the button raiseButtons[a - 1].
  for (u32 a = 1; a <= 5; ++a) {
    // The value with load modifiers (drink included): that form always reports a bonus, so the value
    // takes the second glyph set and the base the first.
    i32 base = 0;
    const i32 value = p.GetAttribute(a, &bonus, &base, true);
    text = "";
    AppendNumber(text, "%d", value, bonus);
    text.AppendChar(11);
    AppendNumber(text, "(%d)", base, false);
    sheetValues[kFirstAttribute + a - 1].SetText(text.CStr());
    SButtonCtrl& b = raiseButtons[a - 1];
    // The same test that guards RaiseAttribute: points left and a nonzero allowance for this
    // attribute.
    if (b.IsInDialog()) b.Show(p.attributePoints > 0 && p.attributeAllowance[a] > 0);
  }
  SetNumber(sheetValues[kAttributePoints], "%d", p.attributePoints, false);
  // Each resistance prints with a percent sign, e.g. 15 reads "15%", in its own glyph set.
  bool bonuses[4] = {};
  const i32 resistances[4] = {p.GetMagicResistance(&bonuses[0]), p.GetPoisonResistance(&bonuses[1]),
                              p.GetParalysisResistance(&bonuses[2]), p.GetDiseaseResistance(&bonuses[3])};
  for (u32 i = 0; i < 4; ++i) SetNumber(sheetValues[kMagic + i], "%d%%", resistances[i], bonuses[i]);
  // Undo shows after at least one raise since the last build or undo.
  if (undoButton.IsInDialog()) undoButton.Show(attributeUndoCount > 0);
  SetFullRepaint();
}

// Only the five attribute raise ids do anything; any other code returns without a change.
void SStateInventory::RaiseAttribute(u16 code) {
  if (!core) return;
  SPlayer& p = core->player;
  for (u32 a = 1; a <= 5; ++a) {
    if (code != kAttributeRaiseIds[a - 1]) continue;
    // The button shows only when the raise is allowed; a code from elsewhere changes nothing.
    if (p.attributePoints == 0 || p.attributeAllowance[a] == 0) return;
    p.RaiseAttribute(a);
    // Each raise is booked as one point and one step of attribute a, exactly what UndoAttributes
    // gives back.
    ++attributeUndoCount;
    ++attributeUndo[a];
    RefreshCharacterValues();
    return;
  }
}

// Reverses every booked raise at once, e.g. two raises of attribute 3 add 2 to the points and to
// allowance 3 and take 2 from attribute 3.
void SStateInventory::UndoAttributes() {
  if (!core) return;
  SPlayer& p = core->player;
  p.attributePoints = u16(p.attributePoints + attributeUndoCount);
  for (u32 a = 1; a <= 5; ++a) {
    p.attributeAllowance[a] = u16(p.attributeAllowance[a] + attributeUndo[a]);
    p.attributes[a] = u16(p.attributes[a] - attributeUndo[a]);
  }
  // Cleared so a second Undo changes nothing.
  ClearAttributeUndo();
  RefreshCharacterValues();
}

// After this call the raises made so far can no longer be undone.
void SStateInventory::ClearAttributeUndo() {
  attributeUndoCount = 0;
  for (u32& n : attributeUndo) n = 0;
}

// ---- the Skills sub-page's values

void SStateInventory::RefreshSkillValues() {
  if (!core) return;
  SPlayer& p = core->player;
  const SSkillTable& table = core->world.rules.skills;
  for (u32 row = 0; row < kSkillRows; ++row) {
    const bool primary = row < kPrimarySkills;
    const u32 skill = primary ? p.majorSkills[row] : p.minorSkills[row - kPrimarySkills];
    // A skill number outside 1 to kPlayerSkills leaves its row at 0 with no button.
    const bool known = skill >= 1 && skill <= kPlayerSkills;
    const bool barred = known && skill == BarredSkill(p.race);
    STextCtrl& value = sheetValues[row];
    SButtonCtrl& b = raiseButtons[row];
    // A barred primary skill keeps its button, which then takes the cannot-raise picture; a barred
    // other skill gets none.
    bool shown = known && !(!primary && barred);
    if (!known || barred) {
      // Unknown and barred skills read 0; only a barred other skill's 0 takes the second glyph
      // set.
      SetNumber(value, "%d", 0, !primary && barred);
    } else {
      bool bonus = false;
      // The base value plus fortify effects, e.g. base 20 with +5 reads 25 in the second set when
      // SumEffects reports a bonus.
      const i32 sum = p.skills[skill] + p.SumEffects(kCategoryFortifySkill, skill, nullptr, &bonus);
      SetNumber(value, "%d", sum, bonus);
    }
    if (known) {
      // A primary raise needs one point and an other raise two, as RaiseSkillRow asks, plus a
      // nonzero allowance and a base below 100.
      shown = shown && (primary ? p.skillPoints > 0 : p.skillPoints >= 2) && p.skillAllowance[skill] > 0 &&
              p.skills[skill] < 100;
    }
    // A row whose button the layout lacks gets no picture choice.
    if (!b.IsInDialog()) continue;
    b.Show(shown);
    if (shown) {
      const u32 attribute = table.Attribute(skill);
      // The limit is twice the governing attribute's base, e.g. 15 gives 30 and a skill at 30
      // takes the cannot-raise picture; an attribute outside 1 to 5 gives 0, so the raise is
      // always refused.
      const u32 limit = attribute >= 1 && attribute <= 5 ? 2u * p.attributes[attribute] : 0;
      const bool refused = barred || p.skills[skill] >= limit;
      // Only the picture changes; the button stays shown, and pressing it goes through
      // RaiseSkillRow, where CanRaiseSkill decides.
      b.pictures = InventoryPicture::Set(core, refused ? PictureRole::kCannotRaise : PictureRole::kRaise);
      b.MarkDirty();
    }
  }
  SetNumber(sheetValues[kSkillRows], "%d", p.skillPoints, false);
  if (undoButton.IsInDialog()) undoButton.Show(skillUndoCount > 0);
  SetFullRepaint();
}

// A code maps to its row by offset, e.g. kFirstPrimaryRaiseId + 2 raises row 2; codes out of range
// are ignored.
void SStateInventory::RaisePrimarySkill(u16 code) {
  if (code >= kFirstPrimaryRaiseId && code < kFirstPrimaryRaiseId + kPrimarySkills)
    RaiseSkillRow(code - kFirstPrimaryRaiseId);
}

// Other rows follow the primary ones, e.g. kFirstOtherRaiseId + 1 raises row kPrimarySkills + 1.
void SStateInventory::RaiseOtherSkill(u16 code) {
  if (code >= kFirstOtherRaiseId && code < kFirstOtherRaiseId + kOtherSkills)
    RaiseSkillRow(kPrimarySkills + code - kFirstOtherRaiseId);
}

void SStateInventory::RaiseSkillRow(u32 row) {
  if (!core || row >= kSkillRows) return;
  SPlayer& p = core->player;
  const bool primary = row < kPrimarySkills;
  const u32 skill = primary ? p.majorSkills[row] : p.minorSkills[row - kPrimarySkills];
  if (skill < 1 || skill > kPlayerSkills) return;
  // Tested before points and allowance, so a refused skill brings up the message even when points
  // are short.
  if (!p.CanRaiseSkill(skill)) return RefuseSkillRaise(skill);
  // The button shows only when the raise is allowed; a code from elsewhere changes nothing.
  if (p.skillPoints < (primary ? 1 : 2) || p.skillAllowance[skill] == 0 || p.skills[skill] >= 100) return;
  // The points spent go to skillUndoCount and to the skill's skillUndoPoints, and each raise
  // counts one step in skillUndoRaises.
  const u32 spent = p.RaiseSkill(skill);
  skillUndoCount += spent;
  skillUndoPoints[skill] += spent;
  ++skillUndoRaises[skill];
  RefreshSkillValues();
}

// The observer is told before the box is opened with raiseText, raiseBox and this; afterwards the
// input guard is reset and the page repainted.
void SStateInventory::RefuseSkillRaise(u32 skill) {
  if (!core) return;
  SWorldRules& rules = core->world.rules;
  const char* skillName = rules.skills.FullName(skill);
  const char* attributeName = rules.attributes.Name(rules.skills.Attribute(skill));
  SString text;
  text.Format(
      "You can't improve this skill.\rThe %s skill's base value cannot be higher than the double of its governing "
      "attribute's base value (%s).",
      skillName ? skillName : "", attributeName ? attributeName : "");
  if (core->observer) core->observer->OnMessage("inventory", "message box", text.CStr(), SDialogMessage::kOk);
  core->ShowMessageBox(text.CStr(), SDialogMessage::kOk, &raiseText, &raiseBox, this);
  ResetInputGuard();
  SetFullRepaint();
}

// Points come back as the total spent, while each skill and its allowance move by the raise count,
// e.g. one raise that spent 2 points returns 2 points, takes 1 off the skill and adds 1 to its
// allowance.
void SStateInventory::UndoSkills() {
  if (!core) return;
  SPlayer& p = core->player;
  p.skillPoints = u16(p.skillPoints + skillUndoCount);
  for (u32 s = 1; s <= kPlayerSkills; ++s) {
    p.skills[s] = u16(p.skills[s] - skillUndoRaises[s]);
    p.skillAllowance[s] = u16(p.skillAllowance[s] + skillUndoRaises[s]);
  }
  ClearSkillUndo();
  RefreshSkillValues();
}

// Clears all three counters, so the raises made so far stay.
void SStateInventory::ClearSkillUndo() {
  skillUndoCount = 0;
  for (u32& n : skillUndoPoints) n = 0;
  for (u32& n : skillUndoRaises) n = 0;
}
