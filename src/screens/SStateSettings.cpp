/*
 * Runs the settings screen: it lays out controls from a layout, shows sound and music volume as
 * rows of level boxes, orientation radio buttons, a view-size stepper and nine key rows, and
 * writes each change straight into core->settings, saving after each one. Key bindings and view
 * size are stored once per orientation (portrait, left landscape, right landscape), except that
 * keyboard display modes share the single `keys` table. Enter reads the display's orientation,
 * then BuildPage and Paint; OnCommand dispatches button ids to the setters, and each setter
 * updates settings, saves, and refreshes the controls it affects. A failed orientation change
 * restores the previous orientation and mode and opens a message box, which then takes every
 * command until OK closes it.
 */
#include "screens/SStateSettings.h"

#include "app/DuskmireApp.h"
#include "core/SGameCore.h"
#include "core/SGameObserver.h"
#include "core/ui/SRgb.h"
#include "foundation/SSettings.h"
#include "graphics/SDisplay.h"
#include "platform/sound/SSoundManager.h"

namespace {

constexpr u32 kTextColour = RgbWord(0xC8C8C8), kEdgeColour = RgbWord(0x161616), kValueColour = RgbWord(0x64C8C8);
constexpr u32 kRadioColour = RgbWord(0x64C8C8), kRadioHighlight = STopicButtonCtrl::kYellow,
              kRadioShade = RgbWord(0x161616);
constexpr u32 kLitColour = RgbWord(0xC8C8C8), kDarkColour = RgbWord(0x585858);
constexpr char kUnsupported[] = "The screen resolution isn't supported.";

// Pairs the text shown in a value column with the code stored in settings for it.
struct SNamedCode {
  const char* name;
  u32 code;
};

// The actions a hardware key can be bound to, in the order Previous and Next step through them;
// entry 0, "none" with code 0, is also where unknown codes land.
constexpr SNamedCode kActionTable[SStateSettings::kActions] = {
    {"none", 0},           {"forward", 1000},      {"back", 1002},  {"turn left", 1004}, {"turn right", 1006},
    {"strafe left", 3004}, {"strafe right", 3005}, {"spell", 3001}, {"hit", 3000},       {"use", 3006}};

// Shared by the Use, Spell and Hit rows: Use and Hit take the first six entries, while Spell takes
// all eight, adding "s" and "c".
constexpr SNamedCode kModifierChoices[] = {{"none", 0},   {"space", 32},  {"return", 13}, {"tab", 9},
                                           {"ctrl", 162}, {"shift", 160}, {"s", 115},     {"c", 99}};
// Choices for one key row in keyboard modes; only the first `count` entries are used, and the rest
// of the array is left zero.
struct SKeyChoices {
  SNamedCode choices[SStateSettings::kMaxChoices];
  u32 count;
};
// One entry per key row, in the same order as the label tables; every row starts with "none" at
// code 0, so index 0 is the fallback for an unknown code.
constexpr SKeyChoices kKeyChoices[SStateSettings::kKeyRows] = {
    {{{"none", 0}, {"up arrow", 38}, {"w", 119}}, 3},
    {{{"none", 0}, {"down arrow", 40}, {"s", 115}}, 3},
    {{{"none", 0}, {"left arrow", 37}, {"q", 113}, {"a", 97}}, 4},
    {{{"none", 0}, {"right arrow", 39}, {"e", 101}, {"d", 100}}, 4},
    {{kModifierChoices[0], kModifierChoices[1], kModifierChoices[2], kModifierChoices[3], kModifierChoices[4],
      kModifierChoices[5]},
     6},
    {{kModifierChoices[0], kModifierChoices[1], kModifierChoices[2], kModifierChoices[3], kModifierChoices[4],
      kModifierChoices[5], kModifierChoices[6], kModifierChoices[7]},
     8},
    {{kModifierChoices[0], kModifierChoices[1], kModifierChoices[2], kModifierChoices[3], kModifierChoices[4],
      kModifierChoices[5]},
     6},
    {{{"none", 0}, {"a", 97}, {"q", 113}, {"left arrow", 37}}, 4},
    {{{"none", 0}, {"d", 100}, {"e", 101}, {"right arrow", 39}}, 4},
};

// In keyboard modes a row's label names the game action and its value is a key; in hardware modes
// the label names the physical key and its value is an action.
constexpr const char* kKeyboardLabels[SStateSettings::kKeyRows] = {
    "Forward:", "Backward:", "Turn left:", "Turn right:", "Use:", "Spell:", "Hit:", "Strafe left:", "Strafe right:"};
constexpr const char* kHardwareLabels[SStateSettings::kKeyRows] = {
    "Up arrow:", "Down arrow:", "Left arrow:", "Right arrow:", "Select:",
    "Calendar:", "Contacts:",   "Messaging:",  "Home:"};
// Indexed by the view size 0 to 2; ViewSizeName resets any larger stored value to 0 before
// indexing.
constexpr const char* kViewSizeNames[3] = {"largest", "moderate", "smallest"};

bool ModeIn(i32 mode, std::initializer_list<i32> modes) {
  for (i32 m : modes)
    if (m == mode) return true;
  return false;
}

}  // namespace

// ---- the tables

bool SStateSettings::TurnableMode(i32 mode) { return SSettings::TurnableMode(mode); }
// The display modes on which BuildPage adds the view-size row.
bool SStateSettings::ViewSizeMode(i32 mode) { return ModeIn(mode, {2, 3, 4, 9, 10, 11, 14, 15}); }

// Swaps a mode for its sibling in the pairs 3/4, 6/7 and 9/10, treating any nonzero orientation as
// landscape; for example, mode 3 with o=2 gives 4, mode 7 with o=1 gives 6, and mode 5 comes back
// unchanged.
i32 SStateSettings::ModeForOrientation(i32 mode, u32 o) {
  const bool landscape = o != 0;
  if (mode == 3 || mode == 4) return landscape ? 4 : 3;
  if (mode == 6 || mode == 7) return landscape ? 6 : 7;
  if (mode == 9 || mode == 10) return landscape ? 9 : 10;
  return mode;
}

// Returns the first index whose code matches. An unknown code returns 0, the same as "none", so a
// caller that must tell the two apart compares ActionCode(index) with the code, as NextKey does.
u32 SStateSettings::FindAction(u32 code) {
  for (u32 i = 0; i < kActions; ++i)
    if (kActionTable[i].code == code) return i;
  return 0;
}

// Out-of-range indexes read as "none" and code 0, matching entry 0.
const char* SStateSettings::ActionName(u32 index) { return index < kActions ? kActionTable[index].name : "none"; }
u32 SStateSettings::ActionCode(u32 index) { return index < kActions ? kActionTable[index].code : 0; }
// An invalid row reports one choice, so RefreshKeyRows computes its last index as 0 and enables
// neither arrow past "none".
u32 SStateSettings::KeyChoiceCount(u32 row) { return row < kKeyRows ? kKeyChoices[row].count : 1; }

// The row check stops the loop before kKeyChoices is indexed with an invalid row, because
// KeyChoiceCount still reports 1 for such a row; no match gives 0.
u32 SStateSettings::FindKeyChoice(u32 row, u32 code) {
  for (u32 i = 0; i < KeyChoiceCount(row) && row < kKeyRows; ++i)
    if (kKeyChoices[row].choices[i].code == code) return i;
  return 0;
}

const char* SStateSettings::KeyChoiceName(u32 row, u32 index) {
  return row < kKeyRows && index < kKeyChoices[row].count ? kKeyChoices[row].choices[index].name : "none";
}

u32 SStateSettings::KeyChoiceCode(u32 row, u32 index) {
  return row < kKeyRows && index < kKeyChoices[row].count ? kKeyChoices[row].choices[index].code : 0;
}

// ---- the settings of the current orientation

u32* SStateSettings::KeySet() const {
  // Without a core there is no table, so GetKeyEntry reads 0 and SetKeyEntry does nothing.
  if (!core) return nullptr;
  SSettings& s = core->settings;
  // Keyboard devices bind by character in their one table, whatever the orientation.
  if (KeyboardMode(core->displayMode)) return s.keys;
  // Orientation 1 picks lKeys, 2 picks rKeys, and anything else picks the portrait table.
  return orientation == 1 ? s.lKeys : orientation == 2 ? s.rKeys : s.keys;
}

u32 SStateSettings::GetKeyEntry(u32 i) const {
  const u32* set = KeySet();
  return set && i < kKeyRows ? set[i] : 0;
}

void SStateSettings::SetKeyEntry(u32 i, u32 value) {
  if (u32* set = KeySet(); set && i < kKeyRows) set[i] = value;
}

u32 SStateSettings::ViewSize() const {
  if (!core) return 0;
  const SSettings& s = core->settings;
  // Picks the field the same way as KeySet, but with no keyboard exception: view size is always
  // kept per orientation.
  return orientation == 1 ? s.lViewSize : orientation == 2 ? s.rViewSize : s.viewSize;
}

void SStateSettings::SetViewSize(u32 value) {
  if (!core) return;
  SSettings& s = core->settings;
  (orientation == 1 ? s.lViewSize : orientation == 2 ? s.rViewSize : s.viewSize) = value;
}

// ---- entering and leaving

void SStateSettings::Attach(SGameCore* gameCore) {
  // The base Attach runs first so that `core` is set before the controls attach to this state.
  SState::Attach(gameCore);
  SCtrl* const all[] = {&title,  &soundLabel, &musicLabel, &orientationLabel, &viewLabel, &viewValue,
                        &viewUp, &viewDown,   &keysLabel,  &defaultKeys,      &close};
  for (SCtrl* c : all) c->Attach(this);
  for (u32 k = 0; k < kLevels; ++k) {
    soundBoxes[k].Attach(this);
    musicBoxes[k].Attach(this);
    // The volume boxes respond only to pen input.
    soundBoxes[k].inputMask = musicBoxes[k].inputMask = SCtrl::kInputPen;
  }
  for (STopicButtonCtrl& b : orientationButtons) b.Attach(this);
  for (u32 i = 0; i < kKeyRows; ++i) {
    keyLabels[i].Attach(this);
    keyValues[i].Attach(this);
    keyPrevious[i].Attach(this);
    keyNext[i].Attach(this);
  }
  // The message box attaches to the game core, not to this state, and only when one is given.
  if (gameCore) box.Attach(gameCore);
}

void SStateSettings::Enter(u32 w0, u32 w1, u32 w2, u32 w3) {
  SState::Enter(w0, w1, w2, w3);
  // Only three orientation buttons and three setting slots exist, so any orientation the display
  // reports above 2 is treated as portrait.
  orientation = core && core->display ? core->display->Orientation() : 0;
  if (orientation > 2) orientation = 0;
  BuildPage();
  Paint();
  ResetInputGuard();
}

void SStateSettings::Leave(u32 next) {
  SState::Leave(next);
  // Clears the child so that a message box still open when the screen is left does not capture
  // commands in OnCommand on the next visit.
  child = nullptr;
}

// Clears all controls and rebuilds them, which lets SetOrientation call it again after the labels
// and key sets change. A control missing from the layout makes AddLayoutControl fail, and that
// control is then left unstyled.
void SStateSettings::BuildPage() {
  ClearControls();
  SetLayout(kLayout);
  left = top = 0;
  SetBackgroundPicture(core ? core->Picture(0) : nullptr);
  const i32 mode = core ? core->displayMode : 0;
  SImageEntry* const* pictures = core ? core->pictures : nullptr;
  auto label = [&](STextCtrl& c, u16 id, const char* text, u32 align) {
    if (AddLayoutControl(&c, id)) c.SetTextStyled(text, align, 1, kTextColour, kEdgeColour);
  };
  // The picture slot indexes core->pictures: 449 and 451 serve both the view-size arrows and the
  // key-row arrows, and 145 serves the close button.
  auto pictureButton = [&](SButtonCtrl& b, u16 id, u32 slot, u32 key) {
    if (AddLayoutControl(&b, id)) b.SetPicture(pictures ? &pictures[slot] : nullptr, id, key);
  };

  if (AddLayoutControl(&title, kTitleId))
    title.SetTextStyled("Settings", STextCtrl::kCentred, 2, kTextColour, kEdgeColour);
  label(soundLabel, kSoundLabelId, "Sound volume:", STextCtrl::kLeft);
  for (u32 k = 0; k < kLevels; ++k) AddLayoutControl(&soundBoxes[k], SoundBoxId(k));
  label(musicLabel, kMusicLabelId, "Music volume:", STextCtrl::kLeft);
  for (u32 k = 0; k < kLevels; ++k) AddLayoutControl(&musicBoxes[k], MusicBoxId(k));
  // Colours the boxes just added from the current volumes.
  RefreshVolumeBoxes();

  if (TurnableMode(mode)) {
    label(orientationLabel, kOrientationLabelId, "Orientation:", STextCtrl::kLeft);
    const char* names[3] = {"Portrait", "Left Landscape", "Right Landscape"};
    for (u32 o = 0; o < 3; ++o)
      if (AddLayoutControl(&orientationButtons[o], kOrientationIds[o]))
        orientationButtons[o].SetText(names[o], kOrientationIds[o], kRadioColour, kRadioHighlight, kRadioShade);
    MarkOrientation();
  }

  if (ViewSizeMode(mode)) {
    // The label names whose view size is edited, because ViewSize picks its field by orientation;
    // in portrait, modes 11, 14, 15 and 16 get the plain label.
    const char* text = orientation == 1                 ? "Left landscape view size:"
                       : orientation == 2               ? "Right landscape view size:"
                       : ModeIn(mode, {11, 14, 15, 16}) ? "View size:"
                                                        : "Portrait view size:";
    label(viewLabel, kViewLabelId, text, STextCtrl::kLeft | STextCtrl::kBottom);
    pictureButton(viewUp, kViewUpId, 449, 0);
    if (AddLayoutControl(&viewValue, kViewValueId))
      viewValue.SetTextStyled("", STextCtrl::kCentred, 1, kValueColour, kEdgeColour);
    pictureButton(viewDown, kViewDownId, 451, 0);
    // Fills in the value text and enables the arrows, resetting an out-of-range stored size.
    ViewSizeName();
  }

  const bool keyboard = KeyboardMode(mode);
  // Keyboard modes share one key table, so their label names no orientation.
  const char* keysText = keyboard                        ? "Keys:"
                         : orientation == 1              ? "Left landscape keys:"
                         : orientation == 2              ? "Right landscape keys:"
                         : ModeIn(mode, {2, 5, 8, 11}) ? "Keys:"
                                                         : "Portrait keys:";
  label(keysLabel, kKeysLabelId, keysText, STextCtrl::kLeft);
  for (u32 i = 0; i < kKeyRows; ++i) {
    label(keyLabels[i], kKeyLabelIds[i], keyboard ? kKeyboardLabels[i] : kHardwareLabels[i], STextCtrl::kLeft);
    pictureButton(keyPrevious[i], kKeyPreviousIds[i], 449, 0);
    if (AddLayoutControl(&keyValues[i], kKeyValueIds[i]))
      keyValues[i].SetTextStyled("", STextCtrl::kCentred, 1, kValueColour, kEdgeColour);
    pictureButton(keyNext[i], kKeyNextIds[i], 451, 0);
  }
  if (AddLayoutControl(&defaultKeys, kDefaultKeysId))
    defaultKeys.SetText("Default keys", kDefaultKeysId, kRadioColour, kRadioHighlight, kRadioShade);
  // Runs only after every row exists, because it writes the values and enables the arrows of all
  // nine rows.
  RefreshKeyRows();
  pictureButton(close, kCloseId, 145, kUseAction);
  SetFullRepaint();
}

// ---- what the page shows

void SStateSettings::RefreshVolumeBoxes() {
  // Box k is lit when k <= volume, so volume 0 still lights box 0; for example, a sound volume of
  // 2 lights boxes 0, 1 and 2.
  const u32 sound = core ? core->settings.soundVolume : 0, music = core ? core->settings.musicVolume : 0;
  for (u32 k = 0; k < kLevels; ++k) {
    soundBoxes[k].SetColour(k <= sound ? kLitColour : kDarkColour);
    musicBoxes[k].SetColour(k <= music ? kLitColour : kDarkColour);
  }
}

void SStateSettings::MarkOrientation() {
  // Latches only the button of the current orientation, which gives radio-button behaviour.
  for (u32 o = 0; o < 3; ++o) orientationButtons[o].SetLatched(o == orientation);
}

// In keyboard modes a row steps through its own choice list; otherwise it steps through the action
// table. An unknown stored code shows as index 0 ("none"). Previous is enabled from index 1, and
// Next below the last index.
void SStateSettings::RefreshKeyRows() {
  const bool keyboard = core && KeyboardMode(core->displayMode);
  for (u32 i = 0; i < kKeyRows; ++i) {
    const u32 entry = GetKeyEntry(i);
    u32 index = 0, last = 0;
    const char* name = nullptr;
    if (keyboard) {
      index = FindKeyChoice(i, entry);
      last = KeyChoiceCount(i) - 1;
      name = KeyChoiceName(i, index);
    } else {
      index = FindAction(entry);
      last = kActions - 1;
      name = ActionName(index);
    }
    keyValues[i].SetText(name);
    keyPrevious[i].Enable(index >= 1);
    keyNext[i].Enable(index < last);
  }
}

void SStateSettings::ViewSizeName() {
  u32 size = ViewSize();
  // A stored size above 2 is reset to 0 and saved before being used as an index; for example, 5
  // becomes "largest".
  if (size > 2) {
    size = 0;
    SetViewSize(0);
    if (core) core->SaveSettings();
  }
  viewValue.SetText(kViewSizeNames[size]);
  // Up is enabled only below 2 and Down only from 1, so the stepper stays within 0 to 2.
  viewUp.Enable(size < 2);
  viewDown.Enable(size >= 1);
}

// ---- commands

u32 SStateSettings::OnCommand(u16 code) {
  // While the message box is open it is the only receiver: OK closes it and repaints, and every
  // other code is swallowed.
  if (child == &box) {
    if (code != SDialogMessage::kOk) return 0;
    CloseChild();
    SetFullRepaint();
    return 0;
  }
  // Close is the only command that leaves the screen; it saves once more and returns kStateReturn,
  // while all other commands return 0.
  if (code == kCloseId) {
    if (core) {
      core->PlayClick(1);
      core->SaveSettings();
    }
    return u32(kStateReturn);
  }
  // Every id is compared in turn with no early return; the ids are assumed distinct, so at most
  // one setter runs.
  for (u32 k = 0; k < kLevels; ++k) {
    if (code == SoundBoxId(k)) SetSoundVolume(k);
    if (code == MusicBoxId(k)) SetMusicVolume(k);
  }
  for (u32 o = 0; o < 3; ++o)
    if (code == kOrientationIds[o]) SetOrientation(o);
  if (code == kViewUpId) ViewSizeUp();
  if (code == kViewDownId) ViewSizeDown();
  for (u32 i = 0; i < kKeyRows; ++i) {
    if (code == kKeyPreviousIds[i]) PreviousKey(i);
    if (code == kKeyNextIds[i]) NextKey(i);
  }
  if (code == kDefaultKeysId) DefaultKeys();
  return 0;
}

void SStateSettings::SetSoundVolume(u32 level) {
  if (!core) return;
  core->settings.soundVolume = level;
  core->SaveSettings();
  // Both volumes go to the sound manager so that music stays at its level, and the click
  // afterwards plays at the new sound volume.
  if (core->soundManager) core->soundManager->SetVolumes(i32(level), i32(core->settings.musicVolume));
  core->PlayClick(0);
  RefreshVolumeBoxes();
}

void SStateSettings::SetMusicVolume(u32 level) {
  if (!core) return;
  core->settings.musicVolume = level;
  core->SaveSettings();
  // The click sounds at the new music level, then the sound volume is back.
  const u32 sound = core->settings.soundVolume;
  if (core->soundManager) {
    core->soundManager->SetVolumes(i32(level), i32(level));
    core->PlayClick(0);
    core->soundManager->SetVolumes(i32(sound), i32(level));
  }
  // Writes back the sound volume read before the sound manager calls; the setting itself was not
  // changed above.
  core->settings.soundVolume = sound;
  RefreshVolumeBoxes();
}

bool SStateSettings::ApplyMode() {
  // True only when the display applies the screen mode and the display fits the picture; a missing
  // core or display fails at once.
  return core && core->display && core->display->ApplyScreenMode(false) && core->DisplayFitsPicture();
}

void SStateSettings::SetOrientation(u32 o) {
  // Does nothing for an invalid orientation or the one already chosen.
  if (!core || !core->display || o > 2 || o == orientation) return;
  core->PlayClick(0);
  // The old orientation, start mode and display mode are captured before anything changes, so that
  // a failure can restore all three.
  const u32 oldOrientation = orientation, oldStartMode = core->settings.startMode;
  const i32 oldMode = core->displayMode;
  orientation = o;
  core->display->SetOrientation(o);
  // startMode stores the orientation number and is saved before the new mode is tried, so a
  // failure saves again below.
  core->settings.startMode = o;
  core->SaveSettings();
  core->SetDisplayMode(u32(ModeForOrientation(oldMode, o)));
  core->Present();
  if (!ApplyMode()) {
    // Refused as a start on such a screen is refused: the previous orientation and mode come back.
    orientation = oldOrientation;
    core->display->SetOrientation(oldOrientation);
    core->settings.startMode = oldStartMode;
    core->SaveSettings();
    core->SetDisplayMode(u32(oldMode));
    // If even the previous mode cannot be applied, the application ends with the same message.
    if (!ApplyMode()) {
      if (DuskmireApp* app = DuskmireApp::Application()) app->EndWith(kUnsupported);
      return;
    }
    // The page is rebuilt for the restored orientation before the box opens; the box becomes the
    // child, and OnCommand then routes its OK.
    core->BeginFrame();
    BuildPage();
    if (core->observer) core->observer->OnMessage("settings", "message box", kUnsupported, SDialogMessage::kOk);
    core->ShowMessageBox(kUnsupported, SDialogMessage::kOk, &boxText, &box, this);
    Paint();
    return;
  }
  // Rebuilt on success because the labels, the key set and the view size all depend on
  // orientation.
  core->BeginFrame();
  BuildPage();
  Paint();
}

void SStateSettings::ViewSizeUp() {
  core->PlayClick(0);
  // No upper clamp here: Up is disabled at 2, and a larger value that still arrives is reset to 0
  // by ViewSizeName.
  SetViewSize(ViewSize() + 1);
  core->SaveSettings();
  ViewSizeName();
  SetFullRepaint();
}

void SStateSettings::ViewSizeDown() {
  core->PlayClick(0);
  const u32 size = ViewSize();
  // Stops at 0 instead of wrapping the unsigned value.
  SetViewSize(size > 0 ? size - 1 : 0);
  core->SaveSettings();
  ViewSizeName();
  SetFullRepaint();
}

void SStateSettings::NextKey(u32 row) {
  if (!core) return;
  core->PlayClick(0);
  const u32 entry = GetKeyEntry(row);
  if (KeyboardMode(core->displayMode)) {
    const u32 index = FindKeyChoice(row, entry);
    // Advances one choice and stays on the last one; for example, the Forward row at "w" (index 2
    // of 3) stays at "w".
    SetKeyEntry(row, KeyChoiceCode(row, index + 1 < KeyChoiceCount(row) ? index + 1 : index));
  } else {
    // An action the table does not know starts again at "forward".
    const u32 index = FindAction(entry);
    // FindAction gives 0 both for "none" and for an unknown code; comparing codes separates them,
    // since "none" has code 0. For example, turn right (1006, index 4) steps to strafe left
    // (3004), and an unknown code jumps to forward (1000).
    const bool known = ActionCode(index) == entry;
    SetKeyEntry(row, !known ? ActionCode(1) : ActionCode(index + 1 < kActions ? index + 1 : index));
  }
  core->SaveSettings();
  RefreshKeyRows();
  SetFullRepaint();
}

void SStateSettings::PreviousKey(u32 row) {
  if (!core) return;
  core->PlayClick(0);
  const u32 entry = GetKeyEntry(row);
  if (KeyboardMode(core->displayMode)) {
    const u32 index = FindKeyChoice(row, entry);
    // Steps back and stops at index 0; an unknown code counts as index 0, so it becomes "none".
    SetKeyEntry(row, KeyChoiceCode(row, index > 0 ? index - 1 : 0));
  } else {
    const u32 index = FindAction(entry);
    SetKeyEntry(row, ActionCode(index > 0 ? index - 1 : 0));
  }
  core->SaveSettings();
  RefreshKeyRows();
  SetFullRepaint();
}

void SStateSettings::DefaultKeys() {
  if (!core) return;
  core->PlayClick(0);
  // Defaults depend on the current orientation and on keyboard mode, and they are written through
  // SetKeyEntry into the table KeySet selects; the returned array is read for kKeyRows entries.
  const u32* defaults = SSettings::DefaultKeys(orientation, KeyboardMode(core->displayMode));
  for (u32 i = 0; i < kKeyRows; ++i) SetKeyEntry(i, defaults[i]);
  core->SaveSettings();
  RefreshKeyRows();
  SetFullRepaint();
}
