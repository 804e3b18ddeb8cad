// A song stopped and then chosen again plays again, also when the choice names the song just stopped:
// after a rented night, in the inn and in the street; after a load or a new game that failed, in the menu.
// The rain's loop goes with the other ambient sounds when a screen takes over from the street.
#include "WalkGame.h"
#include "dialogs/SDialogRest.h"
#include "os/Files.h"
#include "platform/sound/SSoundManager.h"
#include "player/SPlayer.h"
#include "screens/SStateDialog.h"
#include "screens/SStateDialogInterior.h"
#include "screens/SStateGenerate.h"
#include "screens/SStateMain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

// Whether any music channel of the speaker plays (started, neither stopped nor paused).
bool MusicPlays(SGameCore& core) {
  audSpeaker* speaker = core.soundManager ? core.soundManager->Speaker() : nullptr;
  if (!speaker) return false;
  for (u32 i = 0; i < audSpeaker::kMusicChannels; ++i)
    if (const audMusicChannel* c = speaker->MusicChannel(i); c && c->IsPlaying()) return true;
  return false;
}

GameHarness::Options WithSound(GameHarness::Options o = {}) {
  o.soundDevice = true;
  return o;
}

void ChooseRow(GameHarness& game, u32 code) {
  const auto& menu = *static_cast<const SStateMain*>(game.core().states[kStateMain]);
  game.press(kActionBack);
  while (menu.list.SelectedCode() != code) game.press(kActionForward);
  game.press(kActionUse);
}

}  // namespace

// The inn's song is the night's; a room rented at two in the afternoon ends at ten at night, so the
// street's song after it has the same name as the one the rent stopped.
TEST(MusicAfterStop, ARentedNightEndsWithASongInTheInnAndInTheStreet) {
  WalkGame w(WithSound(GameHarness::forMode(7)));
  ASSERT_TRUE(w.Enter("base_out0101", 15, 20, 180, 1440 + 14 * 60));
  SStateGame& game = w.state();
  game.QueueService("base_innkeeper");
  ASSERT_TRUE(w.game.waitUntil(GameHarness::stateIs(kStateDialogInterior), 20));
  w.game.frame();
  auto& inn = *static_cast<SStateDialogInterior*>(w.core().states[kStateDialogInterior]);
  ASSERT_STREQ(inn.musicTrack.CStr(), "bmus_surfacenight");
  ASSERT_TRUE(MusicPlays(w.core()));

  w.core().player.money = 10000;
  w.game.tapControl(SStateDialogInterior::kSleep);
  w.game.tapLabel("Yes");
  ASSERT_EQ(inn.marker, u32(SStateDialogInterior::kResting));
  EXPECT_FALSE(MusicPlays(w.core())) << "the night is slept in silence";
  for (u32 f = 0; f < 600 && inn.rest.hour < 8; ++f) w.game.frame();
  ASSERT_EQ(inn.rest.hour, 8);
  w.game.tapControl(SDialogRest::kOk);
  ASSERT_EQ(inn.marker, u32(SStateDialogInterior::kMenu));
  EXPECT_TRUE(MusicPlays(w.core())) << "the inn's song after the night";

  w.game.tapControl(SStateDialogInterior::kLeave);
  ASSERT_TRUE(w.game.waitUntil(GameHarness::stateIs(kStateGame), 5));
  w.game.frame(2);
  EXPECT_TRUE(game.IsNight());
  EXPECT_STREQ(game.musicName.CStr(), "bmus_surfacenight");
  EXPECT_TRUE(MusicPlays(w.core())) << "the street's song after the night";
}

// Each way a load or a new game fails stops the music first and lands on a screen outside the game,
// whose song ("bmus_main") is the one that played before: it plays again under the report.
TEST(MusicAfterStop, AFailedLoadOrNewGamePlaysTheMenusSongAgain) {
  enum Way { kNewGameFromTheMenu, kDamagedAutoSave, kNewPlayersGame };
  const struct {
    Way way;
    const char* what;
    const char* report;
  } cases[] = {
      {kNewGameFromTheMenu, "a new game from the menu without the world", "The world could not be loaded."},
      {kDamagedAutoSave, "the damaged auto-saved game", "The saved game could not be loaded."},
      {kNewPlayersGame, "the new player's game without the world", "The world could not be loaded."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Way way = c.way;
    GameHarness::Options o = WithSound();
    if (way == kDamagedAutoSave) {
      {
        GameHarness::Options play;
        play.copyData = play.newGame = true;
        GameHarness first(play);
        ASSERT_TRUE(first.boot()) << first.startError();
        ASSERT_TRUE(first.waitUntil(GameHarness::gameIdle(), 40));
        ASSERT_EQ(first.core().saveGame.Write(0), 1);
        o.dataFolder = GameHarness::makeDataFolder("music-autosave", nullptr);
        // The header stays readable; the records behind it are overwritten.
        const std::string saved = first.dataFolder() + "/DuskmireSave0.pdb";
        std::vector<u8> bytes;
        ASSERT_EQ(Os::ReadWholeFile(saved.c_str(), 64u << 20, &bytes), Os::FileFault::None);
        for (size_t k = bytes.size() - 400; k < bytes.size(); ++k) bytes[k] = 0xFF;
        std::ofstream(o.dataFolder + "/DuskmireSave0.pdb", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
      }
    } else {
      o.copyData = true;
    }
    GameHarness game(o);
    ASSERT_TRUE(game.boot()) << game.startError();
    if (way == kNewGameFromTheMenu) std::filesystem::remove(game.dataFolder() + "/DuskmireBase.pdb");
    game.press(kActionUse);
    ASSERT_EQ(game.state(), kStateMain);
    ASSERT_TRUE(MusicPlays(game.core()));
    if (way == kDamagedAutoSave) {
      game.press(kActionUse);  // "Yes" to the auto-saved game
    } else {
      ChooseRow(game, SStateMain::kNewGame);
      if (way == kNewPlayersGame) {
        for (int page = 0; page < 3 && game.state() == kStateScene; ++page) game.press(kActionForward);
        ASSERT_EQ(game.state(), kStateGenerate);
        std::filesystem::remove(game.dataFolder() + "/DuskmireBase.pdb");
        game.tapControl(SStateGenerate::kOk);
      }
    }
    // The report as it reads, its lines joined.
    std::string ui = game.describeUi();
    std::replace(ui.begin(), ui.end(), '\r', ' ');
    EXPECT_NE(ui.find(std::string("\"") + c.report + "\""), std::string::npos) << ui;
    EXPECT_FALSE(game.core().stateGame->gameInProgress);
    EXPECT_STREQ(game.core().stateGame->musicName.CStr(), "bmus_main");
    EXPECT_TRUE(MusicPlays(game.core())) << "the song plays under the report";
  }
}

// The rain is heard in the street only: a conversation stops its loop with the ambient sounds, and the
// street's ambience starts it again.
TEST(AmbienceRules, TheRainLoopStopsWithTheAmbientSoundsForAConversation) {
  WalkGame w(WithSound(GameHarness::forMode(7)));
  ASSERT_TRUE(w.Enter("base_out0101", 15, 20, 180));
  SStateGame& s = w.state();
  s.rainIntensity = 300;
  s.UpdateAmbient();
  const i32 rain = s.rainChannel;
  ASSERT_GT(rain, 0);
  audSpeaker& speaker = *w.core().soundManager->Speaker();
  ASSERT_TRUE(speaker.GetChannel(rain)->IsPlaying());

  s.QueueService("base_talker");
  ASSERT_TRUE(w.game.waitUntil(GameHarness::stateIs(kStateDialog), 20));
  EXPECT_FALSE(speaker.GetChannel(rain)->IsPlaying());
  EXPECT_EQ(s.rainChannel, -1);

  w.game.tapControl(SStateDialog::kExit);
  ASSERT_TRUE(w.game.waitUntil(GameHarness::stateIs(kStateGame), 20));
  ASSERT_GT(s.rainChannel, 0);
  EXPECT_TRUE(speaker.GetChannel(s.rainChannel)->IsPlaying());
}

// A scene played in the game stops the street's rain loop while it runs and plays its own song.
TEST(AmbienceRules, AScenePlayedInTheGameStopsTheRainAndPlaysItsSong) {
  WalkGame w(WithSound(GameHarness::forMode(7)));
  ASSERT_TRUE(w.Enter("base_out0101", 15, 20, 180));
  SStateGame& s = w.state();
  s.rainIntensity = 300;
  s.UpdateAmbient();
  const i32 rain = s.rainChannel;
  ASSERT_GT(rain, 0);
  audSpeaker& speaker = *w.core().soundManager->Speaker();
  s.QueueScene("bres_intro");
  ASSERT_TRUE(w.game.waitUntil(GameHarness::stateIs(kStateScene), 20));
  EXPECT_FALSE(speaker.GetChannel(rain)->IsPlaying());
  EXPECT_EQ(s.rainChannel, -1);
  // The scene's own song plays instead of the street's.
  EXPECT_STREQ(s.musicName.CStr(), "bmus_main");
}

// Death silences the street: the rain loop stops and the game's song pauses as the death screen comes.
TEST(AmbienceRules, DeathStopsTheRainAndPausesTheSong) {
  WalkGame w(WithSound(GameHarness::forMode(7)));
  ASSERT_TRUE(w.Enter("base_out0101", 15, 20, 180));
  SStateGame& s = w.state();
  s.rainIntensity = 300;
  s.UpdateAmbient();
  const i32 rain = s.rainChannel, song = s.musicChannel;
  ASSERT_GT(rain, 0);
  ASSERT_GE(song, 0);
  audSpeaker& speaker = *w.core().soundManager->Speaker();
  w.core().player.hp = 0;
  ASSERT_TRUE(w.game.waitUntil(GameHarness::stateIs(kStateDeath), 5));
  EXPECT_FALSE(speaker.GetChannel(rain)->IsPlaying());
  EXPECT_TRUE(s.musicPaused);
}

// The danger runs down turn by turn with no enemy near, a turn of the view counting as one: the fight's
// song gives way to the cellar's.
TEST(AmbienceRules, TheFightSongRunsDownWithTheTurnsOfTheView) {
  WalkGame w(WithSound());
  ASSERT_TRUE(w.Enter("base_dungeon1", 8, 8, 0));
  SStateGame& s = w.state();
  s.dangerCountdown = 1;
  s.SelectMusic();
  ASSERT_STREQ(s.musicName.CStr(), "bmus_fight");
  ASSERT_TRUE(w.game.waitUntil(GameHarness::gameIdle(), 10));
  w.game.press(1004);
  ASSERT_TRUE(w.game.waitUntil(GameHarness::gameIdle(), 20));
  EXPECT_EQ(s.dangerCountdown, 0);
  EXPECT_STREQ(s.musicName.CStr(), "bmus_dungeon");
}
