// The rules of the front door's screens that a player meets, through the real program: what the maker's
// logo leaves on the screen while it holds, the main menu's questions and the screens it keeps itself under.
#include "SaveScreens.h"
#include "app/DuskmireApp.h"
#include "core/SGameCore.h"
#include "game/SStateGame.h"
#include "screens/SStateAddWorlds.h"
#include "screens/SStateCorvanth.h"
#include "screens/SStateLoadSave.h"
#include "screens/SStateMain.h"
#include "screens/SStateSettings.h"
#include "support/GameHarness.h"
#include "support/Png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

bool LogoHolds(const GameHarness& game) {
  return static_cast<const SStateCorvanth*>(game.core().states[kStateCorvanth])->phase == SStateCorvanth::kHolding;
}

}  // namespace

// Once the strokes are done the finished logo stands at its origin and the second picture at its own place,
// on black, for the whole hold: a compact and a large screen.
TEST(LogoRules, TheHeldLogoShowsTheFinishedLogoAndTheSecondPicture) {
  for (i32 mode : {7, 10}) {
    GameHarness game(GameHarness::forMode(mode));
    ASSERT_TRUE(game.boot()) << game.startError();
    ASSERT_EQ(game.state(), kStateCorvanth);
    ASSERT_TRUE(game.waitUntil({"the logo holds", LogoHolds}, 300));
    game.frame(10);
    ASSERT_EQ(game.state(), kStateCorvanth);
    const Os::Panel& panel = game.panel();
    EXPECT_EQ(testpng::CompareGolden("logo_held_mode" + std::to_string(mode), panel.pixels.data(), panel.width,
                                     panel.height, panel.width),
              "");
  }
}

// ---- the main menu

namespace {

GameHarness::Options InGame() {
  GameHarness::Options o;
  o.copyData = true;
  o.newGame = true;
  return o;
}

const SStateMain& TheMenu(const GameHarness& game) {
  return *static_cast<const SStateMain*>(game.core().states[kStateMain]);
}

// Whether the screen shows the text, however it wrapped.
bool Shows(const GameHarness& game, const std::string& text) {
  std::string ui, wanted;
  for (char c : game.describeUi())
    if (c != ' ' && c != '\r') ui += c;
  for (char c : text)
    if (c != ' ' && c != '\r') wanted += c;
  return ui.find(wanted) != std::string::npos;
}

// Moves the selection to the row with that code and activates it with the use key.
void Choose(GameHarness& game, u32 code) {
  game.press(kActionBack);
  for (u32 i = 0; i < 8 && TheMenu(game).list.SelectedCode() != code; ++i) game.press(kActionForward);
  ASSERT_EQ(TheMenu(game).list.SelectedCode(), code);
  game.press(kActionUse);
}

}  // namespace

// With a game in progress "Start new game" asks first: No keeps the game and the menu, Yes plays the
// introduction.
TEST(MenuRules, ANewGameOverAGameInProgressIsAskedFirst) {
  GameHarness game(InGame());
  ASSERT_TRUE(game.boot()) << game.startError();
  ASSERT_TRUE(game.waitUntil(GameHarness::gameIdle(), 40));
  game.setState(kStateMain);
  Choose(game, SStateMain::kNewGame);
  EXPECT_EQ(game.state(), kStateMain);
  EXPECT_TRUE(Shows(game, "Are you sure you want to start a new game?")) << game.describeUi();
  game.tapLabel("No");
  EXPECT_EQ(game.state(), kStateMain);
  EXPECT_EQ(game.openChild(), nullptr);
  EXPECT_TRUE(game.core().stateGame->gameInProgress);
  EXPECT_EQ(TheMenu(game).list.RowCount(), 8u);

  Choose(game, SStateMain::kNewGame);
  game.tapLabel("Yes");
  EXPECT_EQ(game.state(), kStateScene);
}

// The game counts for the menu only while the player lives: at 1 hit point it offers "Continue game" and
// "Save Game"; at 0 (a game still in progress) it offers neither, asks nothing before a new game and says
// nothing of saving on "Exit".
TEST(MenuRules, TheGameCountsWhileThePlayerLives) {
  GameHarness game(InGame());
  ASSERT_TRUE(game.boot()) << game.startError();
  ASSERT_TRUE(game.waitUntil(GameHarness::gameIdle(), 40));
  game.core().player.hp = 1;
  game.setState(kStateMain);
  EXPECT_EQ(TheMenu(game).list.RowCount(), 8u);
  game.core().player.hp = 0;
  game.setState(kStateMain);
  ASSERT_TRUE(game.core().stateGame->gameInProgress);
  EXPECT_EQ(TheMenu(game).list.RowCount(), 6u);
  Choose(game, SStateMain::kExit);
  EXPECT_TRUE(Shows(game, "Are you sure you want to exit?")) << game.describeUi();
  EXPECT_FALSE(Shows(game, "The active game will be saved.")) << game.describeUi();
  game.tapLabel("No");
  Choose(game, SStateMain::kNewGame);
  EXPECT_EQ(game.state(), kStateScene);
}

// A game in progress is not offered the auto-save: the menu shows its rows at once, even with slot 0 on
// the disk.
TEST(MenuRules, TheAutoSaveIsOfferedOnlyWithoutAGame) {
  GameHarness game(InGame());
  ASSERT_TRUE(game.boot()) << game.startError();
  ASSERT_TRUE(game.waitUntil(GameHarness::gameIdle(), 40));
  ASSERT_EQ(game.core().saveGame.Write(0), 1);
  game.setState(kStateMain);
  EXPECT_EQ(game.openChild(), nullptr);
  EXPECT_TRUE(TheMenu(game).list.IsVisible());
  EXPECT_EQ(game.describeUi().find("auto-saved"), std::string::npos);
}

// "Load Game" keeps the menu beneath the load screen: closing it comes back to the menu.
TEST(MenuRules, TheLoadScreenReturnsToTheMenu) {
  GameHarness game;
  ASSERT_TRUE(game.boot()) << game.startError();
  game.press(kActionUse);
  ASSERT_EQ(game.state(), kStateMain);
  Choose(game, SStateMain::kLoad);
  ASSERT_EQ(game.state(), kStateLoadSave);
  EXPECT_EQ(game.stateStack(), (std::vector<i32>{kStateMain}));
  game.tapControl(SStateLoadSave::kCloseId);
  EXPECT_EQ(game.state(), kStateMain);
}

// "Exit" answered No stays in the menu: nothing ends, nothing is saved.
TEST(MenuRules, NoToExitStays) {
  static int exits = 0;
  exits = 0;
  DuskmireApp::SetExit([](int) { ++exits; });
  GameHarness game(InGame());
  ASSERT_TRUE(game.boot()) << game.startError();
  ASSERT_TRUE(game.waitUntil(GameHarness::gameIdle(), 40));
  std::filesystem::remove(game.dataFolder() + "/DuskmireSave0.pdb");
  game.setState(kStateMain);
  Choose(game, SStateMain::kExit);
  ASSERT_TRUE(Shows(game, "Are you sure you want to exit?")) << game.describeUi();
  game.tapLabel("No");
  EXPECT_EQ(exits, 0);
  EXPECT_FALSE(game.ended());
  EXPECT_EQ(game.state(), kStateMain);
  EXPECT_EQ(game.openChild(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(game.dataFolder() + "/DuskmireSave0.pdb"));
  DuskmireApp::SetExit(nullptr);
}

// ---- the settings

// The labels of the view-size and key rows by screen: the screens that do not turn say "View size:" and
// "Keys:", the portrait of a turning screen says so.
TEST(SettingsRules, TheRowLabelsFollowTheScreen) {
  struct Case {
    i32 mode;
    const char* view;  // null: no view-size row
    const char* keys;
  } const cases[] = {
      {8, nullptr, "Keys:"},
      {10, "Portrait view size:", "Portrait keys:"},
      {11, "View size:", "Keys:"},
      {16, nullptr, "Keys:"},
  };
  for (const Case& c : cases) {
    GameHarness game(GameHarness::forMode(c.mode));
    ASSERT_TRUE(game.boot()) << game.startError();
    ASSERT_EQ(game.core().displayMode, c.mode);
    ASSERT_TRUE(savescreens::OpenOverCurrent(game, kStateSettings));
    EXPECT_EQ(savescreens::TextOf(game, SStateSettings::kViewLabelId), c.view ? c.view : "<hidden>") << c.mode;
    EXPECT_EQ(savescreens::TextOf(game, SStateSettings::kKeysLabelId), c.keys) << c.mode;
  }
}

// ---- the additional worlds

namespace {

void AddWorlds(GameHarness& game, u32 count) {
  for (u32 i = 0; i < count; ++i) {
    auto* world = new SAdditionalWorld;
    world->name.Assign(("World " + std::to_string(i)).c_str());
    ASSERT_TRUE(game.core().world.modules.additional.Add(world));
  }
}

}  // namespace

// A page holds the rows its screen gives (seven on the large landscape screen, six on the square one), the
// rest on the next.
TEST(AddWorldsRules, APageHoldsItsScreensRowsAndTheRestGoOn) {
  using A = SStateAddWorlds;
  struct Case {
    i32 mode;
    u32 rows;
  };
  for (const Case& c : {Case{11, 7}, Case{8, 6}}) {
    SCOPED_TRACE(c.mode);
    GameHarness game(GameHarness::forMode(c.mode));
    ASSERT_TRUE(game.boot()) << game.startError();
    ASSERT_EQ(game.core().displayMode, c.mode);
    AddWorlds(game, c.rows + 2);
    ASSERT_TRUE(savescreens::OpenOverCurrent(game, kStateAddWorlds));
    const std::string last = "World " + std::to_string(c.rows - 1), next = "World " + std::to_string(c.rows);
    EXPECT_EQ(savescreens::TextOf(game, A::kNameIds[c.rows - 1]), last);
    EXPECT_FALSE(savescreens::IsShown(game, A::kNameIds[c.rows])) << next << " waits for the next page";
    game.tapControl(A::kNextId);
    EXPECT_EQ(savescreens::TextOf(game, A::kNameIds[0]), next);
    EXPECT_EQ(savescreens::TextOf(game, A::kNameIds[1]), "World " + std::to_string(c.rows + 1));
    EXPECT_FALSE(savescreens::IsShown(game, A::kNameIds[2]));
  }
}

// Display mode 5, which no screen runs and no layout lays out, pages by six rows too.
TEST(AddWorldsRules, ModeFivePagesBySixRows) {
  GameHarness game;
  ASSERT_TRUE(game.boot()) << game.startError();
  game.core().displayMode = 5;
  AddWorlds(game, 8);
  ASSERT_TRUE(savescreens::OpenOverCurrent(game, kStateAddWorlds));
  auto& screen = *static_cast<SStateAddWorlds*>(game.core().states[kStateAddWorlds]);
  EXPECT_STREQ(screen.names[5].text.CStr(), "World 5");
  EXPECT_TRUE(screen.names[6].text.IsEmpty()) << screen.names[6].text.CStr();
  if (game.core().BeginFrame()) {
    screen.OnCommand(SStateAddWorlds::kNextId);
    game.core().Present();
  }
  EXPECT_STREQ(screen.names[0].text.CStr(), "World 6");
  EXPECT_STREQ(screen.names[1].text.CStr(), "World 7");
}
