// Resting in the open over the game view: the hour count on the clock, the fire's loop, the wake-up line of
// a dry night after a rainy one, and OK, which alone ends the night.
#include "GameDialogs.h"
#include "dialogs/SDialogRest.h"
#include "game/SStateGame.h"

namespace {

struct RestGame : DialogGame {
  RestGame() : DialogGame(true) { EXPECT_TRUE(Enter("base_dungeon1", 5, 6, 180)); }
  ~RestGame() {
    if (state().subMode == SStateGame::kResting) state().OnCommand(SDialogRest::kCloseCode);
  }
  SDialogRest& rest() { return state().rest; }
  void Open() {
    state().OpenSubDialog(&rest(), SStateGame::kResting);
    rest().Open(nullptr);
  }
  void After(u32 ms) {
    Clock().Advance(ms);
    rest().OnTick(core().frameCounter, nullptr);
  }
  // Ticks a little over a second apart until the morning.
  void UntilMorning() {
    for (u32 i = 0; i < 10 && rest().hour < 8; ++i) After(1001);
  }
};

// One hour per tick that comes more than a second after the last step; ticks in between change nothing, and
// the count stops at 8, where the morning's OK appears. The word after the count follows it: "1 hour",
// "2 hours".
TEST(Rest, TheHoursStepOnlyAfterMoreThanASecondAndStopAtEight) {
  RestGame g;
  g.Open();
  EXPECT_STREQ(g.rest().hourText.text.CStr(), "1");
  EXPECT_STREQ(g.rest().hoursWord.text.CStr(), "hour");
  for (i32 hour = 2; hour <= 8; ++hour) {
    g.After(600);
    g.After(400);  // a full second since the last step: not yet
    EXPECT_EQ(g.rest().hour, hour - 1);
    EXPECT_FALSE(g.rest().ok.IsShown());
    g.After(1);
    EXPECT_EQ(g.rest().hour, hour);
    EXPECT_EQ(g.rest().hourText.text.CStr(), std::to_string(hour));
    EXPECT_STREQ(g.rest().hoursWord.text.CStr(), "hours");
  }
  EXPECT_TRUE(g.rest().ok.IsShown());
  for (u32 i = 0; i < 3; ++i) g.After(5000);
  EXPECT_EQ(g.rest().hour, 8);
  EXPECT_STREQ(g.rest().hourText.text.CStr(), "8");
}

// The fire loops at volume step 6 while the hours count. Only OK acts: it stops the fire's channels, plays
// the second click and ends the rest through the game state; other codes do nothing.
TEST(Rest, TheFireLoopsUntilOkStopsItWithTheSecondClick) {
  RestGame g;
  g.MarkSounds();
  g.Open();
  bool looped = false;
  for (const GameHarness::Sound& s : g.game.sounds())
    looped = looped || (s.what == "loop" && s.name == "bsnd_fire" && s.step == 6);
  EXPECT_TRUE(looped);
  g.UntilMorning();
  g.MarkSounds();
  for (u16 code : {u16(SDialogRest::kFireId), u16(25), u16(26), u16(SDialogRest::kWakeUpId)})
    EXPECT_EQ(g.rest().OnCommand(code), 0u) << code;
  EXPECT_TRUE(g.Sounds().empty());
  EXPECT_TRUE(g.Sounds("stop sounds").empty());
  EXPECT_EQ(g.state().subMode, SStateGame::kResting);

  g.MarkSounds();
  g.rest().OnCommand(SDialogRest::kOk);
  EXPECT_EQ(g.Sounds("stop sounds").size(), 1u);
  EXPECT_EQ(g.Sounds(), std::vector<std::string>{"#4032"});
  EXPECT_EQ(g.state().subMode, SStateGame::kWalking);
}

// Each night starts dry and from its first hour: after a night in the rain, a night in a cellar wakes the
// player fully restored.
TEST(Rest, ADryNightAfterARainyOneSaysTheRestRestored) {
  RestGame g;
  g.Open();
  g.rest().rained = 1;
  g.UntilMorning();
  EXPECT_NE(std::string(g.rest().wakeUp.text.CStr()).find("raining"), std::string::npos);
  g.state().OnCommand(SDialogRest::kCloseCode);
  g.Open();
  // The second night opens as the first did: at hour 1, no morning line, no OK.
  EXPECT_STREQ(g.rest().hourText.text.CStr(), "1");
  EXPECT_STREQ(g.rest().wakeUp.text.CStr(), "");
  EXPECT_FALSE(g.rest().ok.IsShown());
  g.UntilMorning();
  EXPECT_STREQ(g.rest().wakeUp.text.CStr(), "You eat and drink as you wake up.\rYour hp and sp have been restored.");
}

}  // namespace
