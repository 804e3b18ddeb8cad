// The character's choices in their dialogs: the faces a player may take, in name order, stepped with arrows
// that stop at both ends over the placeholder for none (where a player without a face starts); the race,
// class and skill pickers' clicks; the class picker always opening on Fighter, and a stored frame of it;
// and OK and Cancel, which click the second click and go to the opener.
#include "GameDialogs.h"
#include "dialogs/SDialogFaceSelect.h"
#include "dialogs/SDialogRaceSelect.h"
#include "dialogs/SDialogSelectClass.h"
#include "dialogs/SDialogSelectSkill.h"
#include "screens/SStateGenerate.h"
#include "screens/inventory/SInventoryPictures.h"
#include "script/SFaceTable.h"
#include "support/Png.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The opener: it takes the code handed to it.
struct Opener : SDialog {
  u32 OnCommand(u16 code) override {
    handed = code;
    return 0;
  }
  u16 handed = 0;
};

struct ChoiceGame : DialogGame {
  ChoiceGame() { EXPECT_TRUE(Enter("base_dungeon1", 5, 6, 180)); }
  // Each code given to the dialog plays the click of `sound` (empty: none) and, for OK and Cancel, reaches
  // the opener.
  void ExpectClicks(SDialog& dialog, const std::vector<std::pair<u16, std::string>>& steps) {
    Opener opener;
    opener.OpenChild(&dialog);
    for (const auto& [code, sound] : steps) {
      opener.handed = 0;
      MarkSounds();
      dialog.OnCommand(code);
      EXPECT_EQ(Sounds(), sound.empty() ? std::vector<std::string>{} : std::vector<std::string>{sound}) << code;
      if (code == 25 || code == 26) {
        EXPECT_EQ(opener.handed, code);
      }
    }
  }
};

TEST(FaceChoice, TheChoosableFacesInNameOrderBetweenArrowsThatStop) {
  ChoiceGame g;
  SDialogFaceSelect dialog;
  dialog.Attach(&g.core());
  g.player().portrait.Assign("no_such_face");
  dialog.Open();
  std::vector<std::string> expected;
  for (const SFace* f : g.core().world.faces.faces)
    if (f->selectable) expected.emplace_back(f->name.Text());
  std::sort(expected.begin(), expected.end());
  ASSERT_GT(expected.size(), 2u);
  ASSERT_LT(expected.size(), g.core().world.faces.faces.Count());  // a person's face is not offered
  std::vector<std::string> listed;
  for (u32 i = 0; i < dialog.faces.Count(); ++i) listed.emplace_back(dialog.faces.Text(i32(i)));
  EXPECT_EQ(listed, expected);
  // None chosen: the placeholder, and only "next".
  const SImage* placeholder = g.core().Picture(InventoryPicture::kPlaceholderFace);
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(dialog.index, -1);
  EXPECT_EQ(dialog.face.picture, placeholder);
  EXPECT_FALSE(dialog.previous.IsEnabled());
  EXPECT_TRUE(dialog.next.IsEnabled());
  dialog.OnCommand(SDialogFaceSelect::kPrevId);
  EXPECT_EQ(dialog.index, -1);
  const i32 last = i32(expected.size()) - 1;
  const struct {
    u16 code;
    i32 index;
    bool previous, next;
  } steps[] = {{SDialogFaceSelect::kNextId, 0, false, true},
               {SDialogFaceSelect::kPrevId, 0, false, true},
               {SDialogFaceSelect::kNextId, 1, true, true}};
  for (const auto& s : steps) {
    g.MarkSounds();
    dialog.OnCommand(s.code);
    EXPECT_EQ(dialog.index, s.index) << s.code;
    EXPECT_EQ(dialog.previous.IsEnabled(), s.previous) << s.code;
    EXPECT_EQ(dialog.next.IsEnabled(), s.next) << s.code;
    EXPECT_NE(dialog.face.picture, placeholder) << s.code;
  }
  // A player without a face yet (none set, or an empty name) starts on none as well, not on the first face;
  // one whose face is the first starts there.
  for (const char* portrait : {static_cast<const char*>(nullptr), "", expected.front().c_str()}) {
    const bool none = !portrait || !*portrait;
    SCOPED_TRACE(none ? "no face" : portrait);
    if (portrait)
      g.player().portrait.Assign(portrait);
    else
      g.player().portrait.Free();
    dialog.Open();
    EXPECT_EQ(dialog.index, none ? -1 : 0);
    EXPECT_EQ(dialog.face.picture == placeholder, none);
    EXPECT_FALSE(dialog.previous.IsEnabled());
    EXPECT_TRUE(dialog.next.IsEnabled());
  }
  // Opened on the last face: "next" is off and goes nowhere.
  g.player().portrait.Assign(expected.back().c_str());
  dialog.Open();
  EXPECT_EQ(dialog.index, last);
  EXPECT_TRUE(dialog.previous.IsEnabled());
  EXPECT_FALSE(dialog.next.IsEnabled());
  dialog.OnCommand(SDialogFaceSelect::kNextId);
  EXPECT_EQ(dialog.index, last);
  g.ExpectClicks(dialog, {{SDialogFaceSelect::kPrevId, "#4031"},
                          {SDialogFaceSelect::kNextId, "#4031"},
                          {SDialogFaceSelect::kOkId, "#4032"},
                          {SDialogFaceSelect::kCancelId, "#4032"}});
}

TEST(CharacterChoices, TheListsClickTheFirstClickAndOkAndCancelTheSecond) {
  ChoiceGame g;
  SDialogRaceSelect race;
  race.Attach(&g.core());
  race.Open(2);
  race.list.Select(3);
  g.ExpectClicks(race, {{SDialogRaceSelect::kListId, "#4031"}, {25, "#4032"}, {26, "#4032"}});
  EXPECT_EQ(race.chosenRace, 4u);
  race.Reset();

  SDialogSelectSkill skill;
  skill.Attach(&g.core());
  skill.Open(3);
  g.ExpectClicks(skill, {{u16(SDialogSelectSkill::CodeOf(5)), "#4031"},
                         {u16(SDialogSelectSkill::CodeOf(5)), "#4031"},
                         {25, "#4032"},
                         {26, "#4032"}});
  EXPECT_EQ(skill.selectedSkill, 5u);
}

// Whatever was chosen before, the class picker opens on Fighter; Priest shows its six skills.
TEST(CharacterChoices, TheClassPickerOpensOnFighterEveryTime) {
  ChoiceGame g;
  SDialogSelectClass dialog;
  dialog.Attach(&g.core());
  dialog.Open();
  dialog.list.Select(5);
  g.ExpectClicks(dialog, {{SDialogSelectClass::kListId, "#4031"}, {25, "#4032"}, {26, "#4032"}});
  ASSERT_EQ(dialog.chosenClass, 6u);
  const char* priest[] = {"Light Weapon", "Light Armor", "Heal Magic", "Protection Magic", "Alchemy", "Persuade"};
  for (u32 i = 0; i < 6; ++i) EXPECT_STREQ(dialog.skills[i].text.CStr(), priest[i]) << i;
  dialog.Open();
  EXPECT_EQ(dialog.chosenClass, 1u);
  EXPECT_EQ(dialog.list.selected, 0);
  EXPECT_STREQ(dialog.skills[0].text.CStr(), "Heavy Weapon");
}

}  // namespace

namespace {

// The race picker opens on the race it is given, whichever it is and however it was left before; the
// skill picker presses one button only, the last skill's included.
TEST(CharacterChoices, ThePickersOpenOnTheGivenRaceAndPressOneSkill) {
  ChoiceGame g;
  SDialogRaceSelect race;
  race.Attach(&g.core());
  for (u32 r : {5u, 1u, 3u}) {
    race.Open(r);
    EXPECT_EQ(race.list.selected, i32(r) - 1) << r;
    EXPECT_EQ(race.chosenRace, r);
    ASSERT_NE(race.list.SelectedRow(), nullptr);
    EXPECT_EQ(race.list.SelectedRow()->code, r);
    race.Reset();
  }

  SDialogSelectSkill skill;
  skill.Attach(&g.core());
  skill.Open(3);
  const auto pressed = [&] {
    std::vector<u32> out;
    for (u32 s = 1; s <= SDialogSelectSkill::kSkills; ++s)
      if (skill.buttons[s - 1].IsPressed()) out.push_back(s);
    return out;
  };
  EXPECT_EQ(pressed(), std::vector<u32>{3});
  const struct {
    u16 code;
    u32 selected;
  } steps[] = {{u16(SDialogSelectSkill::CodeOf(SDialogSelectSkill::kSkills)), 20},
               {u16(SDialogSelectSkill::CodeOf(1)), 1},
               {u16(SDialogSelectSkill::CodeOf(1) - 1), 1},  // below the first and past the last: nothing
               {u16(SDialogSelectSkill::CodeOf(SDialogSelectSkill::kSkills) + 1), 1}};
  for (const auto& s : steps) {
    skill.OnCommand(s.code);
    EXPECT_EQ(skill.selectedSkill, s.selected) << s.code;
    EXPECT_EQ(pressed(), std::vector<u32>{s.selected}) << s.code;
  }
}

// The pickers' titles are white: over the dark edge of the new player's pickers, over grey on the face
// picker.
TEST(CharacterChoices, TheTitlesAreWhiteOverTheirEdges) {
  ChoiceGame g;
  SDialogRaceSelect race;
  SDialogSelectClass classes;
  SDialogSelectSkill skill;
  SDialogFaceSelect face;
  for (SDialog* d : std::initializer_list<SDialog*>{&race, &classes, &skill, &face}) d->Attach(&g.core());
  race.Open(1);
  classes.Open();
  skill.Open(1);
  face.Open();
  const struct {
    const STextCtrl& title;
    const char* text;
    u32 shade;
  } cases[] = {{race.title, "Select a race", 0x161616},
               {classes.title, "Select a class", 0x161616},
               {skill.title, "Select a skill", 0x161616},
               {face.title, "Select player face", 0x585858}};
  for (const auto& c : cases) {
    EXPECT_STREQ(c.title.text.CStr(), c.text);
    EXPECT_EQ(c.title.colour, RgbWord(0xFFFFFF)) << c.text;
    EXPECT_EQ(c.title.shade, RgbWord(c.shade)) << c.text;
  }
  race.Reset();
}

// The class picker as the new player screen shows it, on Priest: the heading "Primary skills:" in white
// over the dark edge like the title, the six skills under it in the label grey.
TEST(CharacterChoices, TheClassPickerAsItShows) {
  ChoiceGame g;
  g.game.setState(kStateGenerate);
  ASSERT_EQ(g.game.state(), kStateGenerate);
  g.game.tapControl(SStateGenerate::kSelectClass);
  const SStateGenerate& screen = *static_cast<const SStateGenerate*>(g.core().states[kStateGenerate]);
  ASSERT_EQ(g.game.openChild(), &screen.classDialog);
  g.game.tapRow(SDialogSelectClass::kListId, 5);
  EXPECT_EQ(screen.classDialog.chosenClass, 6u);
  g.game.frame();
  const Os::Panel& panel = g.game.panel();
  EXPECT_EQ(
      testpng::CompareGolden("dialogs/class_picker_mode7", panel.pixels.data(), panel.width, panel.height, panel.width),
      "");
  g.game.tapControl(SSelectDialog::kCancelId);
}

}  // namespace
