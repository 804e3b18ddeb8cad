// The game's message box as the player reads it: every line of every message the screens show, whole and
// inside its box at every size of screen, also before a game, when the game view is wider than the small
// screens; and a box that a key opens is drawn at once.
#include "MenuScreen.h"
#include "app/DuskmireApp.h"
#include "core/SGameCore.h"
#include "core/ui/SDialogMessage.h"
#include "core/ui/SDialogTextCtrl.h"
#include "graphics/SDisplay.h"
#include "graphics/SFont.h"
#include "os/Files.h"
#include "support/GameHarness.h"
#include "support/Png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::vector<std::string> Words(const std::string& text) {
  std::string spaced = text;
  for (char& c : spaced)
    if (c == '\r' || c == '\n') c = ' ';
  std::istringstream in(spaced);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// A copy of the sample world whose slot 0 offers itself at the start but cannot be loaded: its header
// reads, the records behind it are overwritten.
std::string FolderWithADamagedAutoSave() {
  std::string saved;
  {
    GameHarness::Options o;
    o.copyData = o.newGame = true;
    GameHarness game(o);
    if (!game.boot() || !game.waitUntil(GameHarness::gameIdle(), 40) || game.core().saveGame.Write(0) != 1) return "";
    std::vector<u8> bytes;
    Os::ReadWholeFile((game.dataFolder() + "/DuskmireSave0.pdb").c_str(), 64u << 20, &bytes);
    saved.assign(bytes.begin(), bytes.end());
  }
  const std::string folder = GameHarness::makeDataFolder("message-box-damaged-autosave", nullptr);
  for (size_t k = saved.size() - 400; k < saved.size(); ++k) saved[k] = char(0xFF);
  std::ofstream(folder + "/DuskmireSave0.pdb", std::ios::binary).write(saved.data(), std::streamsize(saved.size()));
  return folder;
}

}  // namespace

// The messages the screens show (their questions and reports), each opened over the main menu before a
// game at every size: all its words on the page in order, no line wider than the text control, and the
// box and its text inside the screen.
TEST(MessageBox, EveryLineOfTheGamesMessagesShowsAtEverySize) {
  constexpr u32 kYesNo = SDialogMessage::kYes | SDialogMessage::kNo, kOk = SDialogMessage::kOk;
  const struct {
    const char* text;
    u32 buttons;
  } messages[] = {
      {"Do you want to load\rthe auto-saved game?", kYesNo},
      {"Are you sure you want to start a new game?", kYesNo},
      {"Are you sure you want to exit?\nThe active game will be saved.", kYesNo},
      {"Do you want to overwrite this saved game?", kYesNo},
      {"Do you want to physically remove this saved game?", kYesNo},
      {DuskmireApp::kQuitQuestion, kYesNo},
      {"The saved game could not be loaded.", kOk},
      {"The world could not be loaded.", kOk},
      {"Game saved.", kOk},
      {"The game could not be saved.", kOk},
      {"The saved game could not be removed.", kOk},
      {"The screen resolution isn't supported.", kOk},
      {"You don't have anything to enchant.", kOk},
  };
  // Every size in its own orientation, and 320x240 held upright (its first start), where the portrait
  // picture is turned onto the landscape panel.
  std::vector<GameHarness::Options> screens;
  for (i32 mode : GameHarness::deviceModes()) screens.push_back(GameHarness::forMode(mode));
  screens.push_back(GameHarness::forMode(6));
  screens.back().startMode = 0;
  for (const GameHarness::Options& o : screens) {
    GameHarness game(o);
    ASSERT_TRUE(EnterMenu(game, false)) << o.width << "x" << o.height;
    SGameCore& core = game.core();
    const i32 mode = core.displayMode;
    SStateMain& menu = Menu(game);
    const i32 screenWidth = i32(core.display->Width()), screenHeight = i32(core.display->Height());
    for (const auto& message : messages) {
      const std::string where = std::to_string(o.width) + "x" + std::to_string(o.height) + " (mode " +
                                std::to_string(mode) + "): " + message.text;
      SDialogTextCtrl text;
      SDialogMessage box;
      core.ShowMessageBox(message.text, message.buttons, &text, &box, &menu);
      ASSERT_TRUE(core.BeginFrame());
      box.Paint();
      core.Present();
      EXPECT_FALSE(text.HasWaitingLines()) << where << ": lines wait behind Continue";
      std::string shown;
      core.font->Select(1, SGameCore::kMessageTextColour, SGameCore::kMessageShadeColour);
      for (u32 i = 0; i < text.page.Count(); ++i) {
        const char* line = text.page[i].text.CStr();
        if (!line || !*line) continue;
        shown += std::string(shown.empty() ? "" : " ") + line;
        i32 width = 0, lines = 0;
        core.font->MeasureText(line, 10000, &width, &lines);
        EXPECT_LE(width, text.width) << where << ": \"" << line << "\" is cut";
      }
      EXPECT_EQ(Words(shown), Words(message.text)) << where;
      EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.left + box.width <= screenWidth &&
                  box.top + box.height <= screenHeight)
          << where << ": the box lies at " << box.left << "," << box.top << " " << box.width << "x" << box.height;
      EXPECT_TRUE(text.left >= box.left && text.left + text.width <= box.left + box.width) << where;
      menu.CloseChild();
    }
  }
}

// The start-up question answered Yes with the use key, when slot 0 cannot be loaded: the report's box is
// drawn by that key, as a tap on Yes draws it (before, the question stayed on the screen until a tap).
// Kept as frames on 240x320 and 240x240.
TEST(MessageBox, AKeyThatOpensABoxShowsIt) {
  const std::string folder = FolderWithADamagedAutoSave();
  ASSERT_FALSE(folder.empty());
  for (i32 mode : {7, 8}) {
    SCOPED_TRACE("display mode " + std::to_string(mode));
    std::vector<u16> answered[2];
    for (int byKey : {0, 1}) {
      GameHarness::Options o = GameHarness::forMode(mode);
      o.dataFolder = folder;
      GameHarness game(o);
      ASSERT_TRUE(game.boot()) << game.startError();
      game.press(kActionUse);
      ASSERT_NE(game.describeUi().find("\"Do you want to load\rthe auto-saved game?\""), std::string::npos)
          << game.describeUi();
      if (byKey)
        game.press(kActionUse);
      else
        game.tapLabel("Yes");
      ASSERT_NE(game.describeUi().find("\"The saved game could not be"), std::string::npos)
          << game.describeUi();
      answered[byKey] = game.panel().pixels;
      if (byKey) {
        const Os::Panel& panel = game.panel();
        EXPECT_EQ(testpng::CompareGolden("failed_load_mode" + std::to_string(mode), panel.pixels.data(), panel.width,
                                         panel.height, panel.width),
                  "");
      }
    }
    EXPECT_TRUE(answered[0] == answered[1]) << "the key left another picture than the tap";
  }
}
