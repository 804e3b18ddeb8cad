/*
 * Runs the new-player screen. Enter resets the SNewPlayer record, attaches the dialogs, lays out
 * the controls, builds the sorted face list and shows the face and the six major skills. OnCommand
 * handles the screen's buttons; a button that opens a child dialog records it in subMode, and
 * while a child is open every command goes to ChildAnswered, which closes it and applies an OK
 * answer to newPlayer. Race, class and single-slot changes all pass the skills through RaceSkill,
 * so a Rasvim holds undead magic in place of heal magic and any other race the reverse. OK starts
 * the game through the save system; if that fails, a report is shown and closing it returns to the
 * main menu.
 */
#include "screens/SStateGenerate.h"

#include "core/SGameCore.h"
#include "core/SPictureRoles.h"
#include "core/SStateNumbers.h"
#include "core/ui/SRgb.h"
#include "game/SStateGame.h"
#include "platform/sound/SSoundManager.h"
#include "screens/SStateMain.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Slot numbers in core->pictures. The outer frame uses the small panel set in the compact layout
// and the large set otherwise.
constexpr u32 kSmallPanels = 77, kLargePanels = 16, kOkSlot = 145, kCancelSlot = 143, kPreviousSlot = 135,
              kNextSlot = 137, kPanelUp = PictureRole::kMenuButtonUp, kPanelDown = PictureRole::kMenuButtonDown;
constexpr u32 kLabelColour = RgbWord(0xC8C8C8), kEdgeColour = RgbWord(0x161616), kHighlight = STopicButtonCtrl::kYellow;
constexpr u16 kFrameIds[6] = {19, 551, 552, 553, 558, 559};
constexpr u16 kNameFrame = 155;
// Each label pairs a layout control id with its fixed caption.
constexpr struct {
  u16 id;
  const char* text;
} kLabels[5] = {{139, "Name:"}, {145, "Gender:"}, {142, "Race:"}, {148, "Face:"}, {150, "Skills:"}};

}  // namespace

// The exchange is one-way per race, so applying it twice gives the same skill. For a Rasvim, heal
// magic becomes undead magic and undead magic stays. For any other race, undead magic becomes heal
// magic.
u32 SStateGenerate::RaceSkill(u32 race, u32 skill) {
  if (race == kRasvim && skill == kHealMagic) return kUndeadMagic;
  if (race != kRasvim && skill == kUndeadMagic) return kHealMagic;
  return skill;
}

// The portrait name is "bres_head00_race" followed by the lowercased race name, or "undead" for a
// Rasvim. For example, a race named "Elf" gives "bres_head00_raceelf". A null name adds nothing.
void SStateGenerate::RaceFace(u32 race, const char* raceName, SString& out) {
  out.Assign("bres_head00_race");
  std::string tail = race == kRasvim ? "undead" : (raceName ? raceName : "");
  for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
  out.Append(tail.c_str());
}

void SStateGenerate::Attach(SGameCore* gameCore) {
  SState::Attach(gameCore);
  for (SBorderCtrl& f : frames) f.Attach(this);
  for (SCtrl* c :
       std::initializer_list<SCtrl*>{&title, &hint, &modifyText, &nameText, &raceText, &rename, &female, &male,
                                     &changeRace, &selectClass, &previousFace, &nextFace, &ok, &cancel, &face})
    c->Attach(this);
  for (STextCtrl& l : labels) l.Attach(this);
  for (STopicButtonCtrl& b : skillButtons) b.Attach(this);
}

void SStateGenerate::Enter(u32 w0, u32 w1, u32 w2, u32 w3) {
  SState::Enter(w0, w1, w2, w3);
  // Each entry starts from a fresh record, so names, race, skills and face from an earlier visit
  // do not carry over.
  newPlayer = SNewPlayer{};
  for (SDialog* d :
       std::initializer_list<SDialog*>{&loading, &keyboard, &raceDialog, &classDialog, &skillDialog, &report})
    d->Attach(core);
  reportText.Attach(&report);
  // The controls must exist before BuildFaces, ShowFace and FillSkills fill them, so LayOut comes
  // first.
  LayOut();
  BuildFaces();
  ShowFace();
  FillSkills();
  subMode = kScreen;
  Paint();
  ResetInputGuard();
}

void SStateGenerate::LayOut() {
  ClearControls();
  SetLayout(kLayout);
  SetPos(0, 0);
  SetBackgroundPicture(core ? core->Picture(0) : nullptr);
  const bool compact = core && core->IsCompact();
  SImageEntry* const* small = core ? &core->pictures[kSmallPanels] : nullptr;
  if (AddLayoutControl(&frames[0], kFrameIds[0]))
    frames[0].SetFrame(core ? &core->pictures[compact ? kSmallPanels : kLargePanels] : nullptr, 0, 0, 15);
  for (u32 i = 1; i < 6; ++i)
    if (AddLayoutControl(&frames[i], kFrameIds[i])) frames[i].SetFrame(small, 0, 0, 15);
  if (AddLayoutControl(&frames[6], kNameFrame)) frames[6].SetFrame(small, 0, 0, 15);
  if (AddLayoutControl(&title, 16))
    title.SetTextStyled("Create new player", STextCtrl::kCentred, 1, RgbWord(0xFFFFFF), kEdgeColour);
  for (u32 i = 0; i < 5; ++i)
    if (AddLayoutControl(&labels[i], kLabels[i].id))
      labels[i].SetTextStyled(kLabels[i].text, STextCtrl::kLeft, 1, kLabelColour, kEdgeColour);
  const i32 mode = core ? core->displayMode : 0;
  // These display modes get the shorter hint text.
  const bool shortHint = mode == 5 || mode == 6 || mode == 7 || mode == 8 || mode == 12 || mode == 13 || mode == 16;
  if (AddLayoutControl(&hint, 152))
    hint.SetTextStyled(shortHint ? "a pre-defined class," : "select a pre-defined class:", STextCtrl::kLeft, 1,
                       kLabelColour, kEdgeColour);
  if (AddLayoutControl(&modifyText, 156))
    modifyText.SetTextStyled("and/or modify the primary skills:", STextCtrl::kLeft, 1, kLabelColour, kEdgeColour);
  // After the reset in Enter, this shows the fresh record's name.
  if (AddLayoutControl(&nameText, kNameText))
    nameText.SetTextStyled(newPlayer.name.CStr(), STextCtrl::kLeft, 1, kLabelColour, 0);
  if (AddLayoutControl(&raceText, kRaceText))
    raceText.SetTextStyled(newPlayer.raceName.CStr(), STextCtrl::kLeft, 1, kHighlight, 0);
  SImageEntry* const* up = core ? &core->pictures[kPanelUp] : nullptr;
  SImageEntry* const* down = core ? &core->pictures[kPanelDown] : nullptr;
  // Each panel button takes the down and up pictures and its own id as its command.
  for (auto [button, id, text] : {std::tuple{&rename, kRename, "Rename"}, std::tuple{&female, kFemale, "Female"},
                                  std::tuple{&male, kMale, "Male"}, std::tuple{&changeRace, kChangeRace, "Change"},
                                  std::tuple{&selectClass, kSelectClass, "Select"}})
    if (AddLayoutControl(button, id))
      button->CreatePanel(down, up, text, id, 1, kLabelColour, kEdgeColour, kHighlight, kEdgeColour, 0);
  // The face control starts empty; ShowFace sets the portrait afterwards.
  if (AddLayoutControl(&face, kFace)) face.ClearFace();
  if (AddLayoutControl(&previousFace, kPreviousFace))
    previousFace.SetPicture(core ? &core->pictures[kPreviousSlot] : nullptr, kPreviousFace, 0);
  if (AddLayoutControl(&nextFace, kNextFace))
    nextFace.SetPicture(core ? &core->pictures[kNextSlot] : nullptr, kNextFace, 0);
  // Skill buttons are placed with empty captions; FillSkills writes the skill names.
  for (u32 i = 0; i < 6; ++i)
    if (AddLayoutControl(&skillButtons[i], u16(kFirstSkill + i)))
      skillButtons[i].SetText("", kFirstSkill + i, RgbWord(0x64C8C8), kHighlight, kEdgeColour);
  if (AddLayoutControl(&ok, kOk)) ok.SetPicture(core ? &core->pictures[kOkSlot] : nullptr, kOk, 0);
  if (AddLayoutControl(&cancel, kCancel)) cancel.SetPicture(core ? &core->pictures[kCancelSlot] : nullptr, kCancel, 0);
  ShowGender();
  SetFullRepaint();
}

void SStateGenerate::BuildFaces() {
  // Only non-null face records marked selectable enter the list, and only their name pointers are
  // kept.
  faces.clear();
  if (core)
    for (const SFace* f : core->world.faces.records)
      if (f && f->selectable) faces.push_back(f->name.Text());
  // Byte order; a face without a name goes last.
  std::stable_sort(faces.begin(), faces.end(), [](const char* a, const char* b) {
    // A non-null name sorts before a null one, and two nulls compare equal. stable_sort keeps such
    // ties in their record order.
    if (!a || !b) return a && !b;
    return std::strcmp(a, b) < 0;
  });
  // The index stays -1 when the current portrait is not in the list. If the name occurs more than
  // once, the last match wins.
  faceIndex = -1;
  for (size_t i = 0; i < faces.size(); ++i)
    if (faces[i] && newPlayer.portrait.Equals(faces[i])) faceIndex = i32(i);
}

void SStateGenerate::ShowFace() {
  face.SetFace(newPlayer.portrait.CStr());
  face.MarkDirty();
}

void SStateGenerate::FillSkills() {
  for (u32 i = 0; i < 6; ++i) {
    // A slot whose skill has no medium name, or a missing core, shows an empty caption.
    const char* name = core ? core->world.rules.skills.MediumName(newPlayer.majorSkills[i]) : nullptr;
    // The topic button draws its bullet glyph before the caption itself.
    skillButtons[i].SetCaption(name ? name : "");
    skillButtons[i].MarkDirty();
  }
}

void SStateGenerate::ApplyRaceExchange() {
  // Runs RaceSkill over all six slots for the current race.
  for (u32& s : newPlayer.majorSkills) s = RaceSkill(newPlayer.race, s);
}

void SStateGenerate::ShowGender() {
  // Sex 0 latches Female and 1 latches Male; any other value latches neither.
  female.SetLatched(newPlayer.sex == 0);
  male.SetLatched(newPlayer.sex == 1);
  female.MarkDirty();
  male.MarkDirty();
}

void SStateGenerate::Click(u32 which) {
  // The sound plays only when a sound manager exists and a click sound is loaded at that index.
  if (core && core->soundManager && core->clickSounds[which])
    core->soundManager->PlaySound(core->clickSounds[which], 10);
}

u32 SStateGenerate::OnCommand(u16 code) {
  // While a child dialog is open, its commands are routed to ChildAnswered rather than to the
  // screen's buttons.
  if (subMode != kScreen) return ChildAnswered(code);
  switch (code) {
    case kRename:
      Click(0);
      keyboard.Create();
      keyboard.SetText(newPlayer.name.CStr());
      OpenChild(&keyboard);
      subMode = kKeyboard;
      return 0;
    case kFemale:
    case kMale:
      Click(0);
      newPlayer.sex = code == kMale ? 1 : 0;
      ShowGender();
      return 0;
    case kChangeRace:
      Click(0);
      raceDialog.Open(newPlayer.race);
      OpenChild(&raceDialog);
      subMode = kRaceDialog;
      return 0;
    case kSelectClass:
      Click(0);
      classDialog.Open();
      OpenChild(&classDialog);
      subMode = kClassDialog;
      return 0;
    case kPreviousFace:
    case kNextFace: {
      Click(0);
      // With no faces, last is -1 and no portrait is assigned. From index -1, Previous does
      // nothing and Next moves to 0. With 3 faces at index 2, Next keeps 2, and nextFace is
      // disabled because 2 < 2 fails. After any Next, previousFace is enabled again.
      const i32 last = i32(faces.size()) - 1;
      if (code == kPreviousFace && faceIndex > 0) --faceIndex;
      if (code == kNextFace && faceIndex < last) ++faceIndex;
      if (faceIndex >= 0 && faceIndex <= last && faces[size_t(faceIndex)])
        newPlayer.portrait.Assign(faces[size_t(faceIndex)]);
      ShowFace();
      previousFace.Enable(code == kNextFace || faceIndex != 0);
      nextFace.Enable(code == kPreviousFace || faceIndex < last);
      previousFace.MarkDirty();
      nextFace.MarkDirty();
      return 0;
    }
    case kOk: Click(1); return StartGame();
    case kCancel:
      Click(1);
      // A cancelled creation returns to the main menu with word 0 set to 1 and keep cleared.
      params[0] = 1;
      params[1] = params[2] = params[3] = 0;
      keep = 0;
      return kStateMain;
    default:
      // The six skill buttons have consecutive ids from kFirstSkill. editedSlot records which one
      // opened the dialog so ChildAnswered knows the slot to change.
      if (code >= kFirstSkill && code < kFirstSkill + 6) {
        Click(0);
        editedSlot = code - kFirstSkill;
        skillDialog.Open(newPlayer.majorSkills[editedSlot]);
        OpenChild(&skillDialog);
        subMode = kSkillDialog;
      }
      return 0;
  }
}

u32 SStateGenerate::ChildAnswered(u16 code) {
  // subMode is read before it is reset, because the answer is applied according to the dialog that
  // was open.
  const u32 mode = subMode;
  subMode = kScreen;
  CloseChild();
  SetFullRepaint();
  // The race dialog is reset after every close, OK or not.
  if (mode == kRaceDialog) raceDialog.Reset();
  if (mode == kReport) {
    // The game did not start: back to the menu, with no game.
    params[0] = 1;
    params[1] = params[2] = params[3] = 0;
    keep = 0;
    return kStateMain;
  }
  // Any answer other than kOk leaves newPlayer unchanged.
  if (code != kOk) return 0;
  switch (mode) {
    case kKeyboard:
      newPlayer.name.Assign(keyboard.GetText());
      nameText.SetText(newPlayer.name.CStr());
      break;
    case kRaceDialog:
      // Only race numbers 1 to 5 are accepted; anything else leaves the race as it was.
      if (raceDialog.chosenRace >= 1 && raceDialog.chosenRace <= 5) {
        newPlayer.race = raceDialog.chosenRace;
        const SRaceRow* row = core ? core->world.rules.races.Row(newPlayer.race) : nullptr;
        newPlayer.raceName.Assign(row && row->name.CStr() ? row->name.CStr() : "");
        raceText.SetText(newPlayer.raceName.CStr());
        // A race change replaces the portrait with that race's default head, then swaps the
        // existing skills to match the new race.
        RaceFace(newPlayer.race, newPlayer.raceName.CStr(), newPlayer.portrait);
        ShowFace();
        ApplyRaceExchange();
        FillSkills();
      }
      break;
    case kClassDialog:
      if (const SClassRow* row = core ? core->world.rules.classes.Row(classDialog.chosenClass) : nullptr) {
        // The class row's six skills are copied, then exchanged for the current race.
        for (u32 i = 0; i < 6; ++i) newPlayer.majorSkills[i] = row->skills[i];
        ApplyRaceExchange();
        FillSkills();
      }
      break;
    case kSkillDialog: {
      // The exchange is applied before the range check, so a Rasvim choosing heal magic stores
      // undead magic. A choice of 0 or anything past kSkills is ignored.
      const u32 chosen = RaceSkill(newPlayer.race, skillDialog.selectedSkill);
      if (chosen < 1 || chosen > SDialogSelectSkill::kSkills) break;
      // The six stay distinct: a slot that holds the choice takes the edited slot's old skill.
      for (u32 i = 0; i < 6; ++i)
        if (i != editedSlot && newPlayer.majorSkills[i] == chosen)
          newPlayer.majorSkills[i] = newPlayer.majorSkills[editedSlot];
      newPlayer.majorSkills[editedSlot] = chosen;
      FillSkills();
      break;
    }
    default: break;
  }
  return 0;
}

u32 SStateGenerate::StartGame() {
  // The game state's music stops before the loading dialog opens.
  if (core->stateGame) core->stateGame->StopMusic();
  loading.Layout();
  OpenChild(&loading);
  // StartNewGame reports progress through the loading dialog; only a return of 1 counts as
  // started.
  const i32 started = core->saveGame.StartNewGame(&loading);
  // The game state's keep word is cleared whether or not the start succeeded.
  if (core->stateGame) core->stateGame->keep = 0;
  CloseChild();
  ResetInputGuard();
  if (started != 1) {
    // No half-built world is kept; the player is told, and the menu follows. The face's picture went with
    // the world: this screen repaints under the report without it.
    face.SetPicture(nullptr);
    SStateMain::KeepOnlyMusic(core);
    if (core->stateGame) core->stateGame->SelectMusic();
    subMode = kReport;
    // subMode is set to kReport first, so closing the message box reaches ChildAnswered's report
    // branch and goes to the main menu.
    core->ShowMessageBox("The world could not be loaded.", SDialogMessage::kOk, &reportText, &report, this);
    return 0;
  }
  // On success, the game state is entered with word 0 set to 1 and this screen's keep cleared.
  params[0] = 1;
  params[1] = params[2] = params[3] = 0;
  keep = 0;
  return kStateGame;
}
