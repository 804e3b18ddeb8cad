// What the player's taps, keys and the head-up commands decide in the game view: which hand reaches which
// of two people in the cell ahead, where the bag's zone begins, the pressed look of the movement
// buttons, a failed pick on a trapped lock, and the street's song after a rest in the open.
#include "WalkGame.h"
#include "core/SGameCore.h"
#include "dialogs/SDialogLockpick.h"
#include "dialogs/SDialogRest.h"
#include "player/SPlayer.h"
#include "screens/SStateDialog.h"
#include "script/SScriptContext.h"
#include "world/SPeopleTables.h"
#include "world/SItemTable.h"
#include "world/kinds/SMapObjectDoor.h"

#include <gtest/gtest.h>

namespace {

constexpr u16 kUse = 3006;

void Tap(WalkGame& w, i32 x, i32 y) {
  w.game.penDown(x, y);
  w.game.penUp(x, y);
}

// Two townsfolk in the cell ahead of the player on the road, held there and facing the player: the
// lamplighter (Old Wenna) in the first slot, the townswoman (Gossiping Nell) in the second.
struct TwoAhead {
  WalkGame w;
  SMapMonster* first = nullptr;
  SMapMonster* second = nullptr;

  TwoAhead() {
    w.withMonsters = true;
    if (!w.Enter("base_out0102", 17, 10, 180)) return;
    SStateGame& s = w.state();
    SMapArea& road = *s.window.CurrentArea();
    first = road.FindMonsterById(2);
    second = road.FindMonsterById(3);
    SMonster* wenna = w.core().world.monsters.FindMonster("base_lamplighter");
    SMonster* nell = w.core().world.monsters.FindMonster("base_townswoman");
    if (!first || !second || !wenna || !nell) return;
    first->monster = wenna;
    second->monster = nell;
    for (u8 id : {u8(2), u8(3)}) road.AddMonsterEffect(id, 1, 100, SMapArea::kParalysis, 0, nullptr);
    for (SMapMonster* m : {first, second}) {
      m->flags = u8(m->flags & ~0x18);  // facing north, to the player
      s.RemoveObjectAt(road, *m);
      s.PlaceObjectInArea(road, *m, 10, 4);
    }
    s.window.ResolveCellObjects();
    s.RebuildAllCells();
    s.BuildMonsterSprites();
    w.game.waitUntil(GameHarness::gameIdle(), 40);
    w.game.frame();
  }
  bool Ready() {
    const SMapCell& ahead = w.state().window.cells[17 + SMapWindow::kSize * 11];
    return first && second && w.state().window.FindBlockMonsterById(17, 11, u8(ahead.monsterId[0])) == first &&
           w.state().window.FindBlockMonsterById(17, 11, u8(ahead.monsterId[1])) == second;
  }
  // Who the conversation the last use opened is with.
  std::string Speaker() {
    if (w.game.state() != kStateDialog) return "no conversation";
    const SNpc* p = w.core().scriptContext->speaker;
    return p && p->texts[0] ? p->texts[0] : "nobody";
  }
};

// The left half of the view and the left hand reach the cell's first person, the right ones its second.
TEST(InputRules, EachHandReachesItsPersonOfACellOfTwo) {
  TwoAhead t;
  ASSERT_TRUE(t.Ready());
  SStateGame& s = t.w.state();
  const SWorldView& v = s.view;
  const i32 y = v.viewY + v.viewHeight / 3;
  const struct {
    const char* what;
    i32 x;  // -1: the use key with the hand selected
    i32 hand;
    const char* speaker;
  } cases[] = {
      {"a tap on the left half", v.viewX + v.viewWidth / 2, 1, "Old Wenna"},
      {"a tap on the right half", v.viewX + v.viewWidth / 2 + 2, 0, "Gossiping Nell"},  // taps fall on even pixels
      {"the use key, the left hand chosen", -1, 0, "Old Wenna"},
      {"the use key, the right hand chosen", -1, 1, "Gossiping Nell"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(t.Ready());
    s.selectedHand = c.hand;
    if (c.x < 0)
      t.w.game.press(kUse);
    else
      Tap(t.w, c.x, y);
    t.w.game.waitUntil(GameHarness::stateIs(kStateDialog), 5);
    EXPECT_EQ(t.Speaker(), c.speaker);
    if (t.w.game.state() == kStateDialog) t.w.game.tapControl(SStateDialog::kExit);
    ASSERT_TRUE(t.w.game.waitUntil(GameHarness::stateIs(kStateGame), 5));
    ASSERT_TRUE(t.w.Settle());
  }
}

// A tap in the lowest three tenths of the view opens the bag on the player's cell; above it the hand acts.
TEST(InputRules, TheBagsZoneIsTheViewsLowestThreeTenths) {
  for (i32 above : {0, 1}) {
    SCOPED_TRACE(above);
    WalkGame w;
    ASSERT_TRUE(w.Enter("base_dungeon1", 8, 8, 0));
    SStateGame& s = w.state();
    SItemContainer* bag = s.window.CreateBagAt(8, 8);
    ASSERT_NE(bag, nullptr);
    bag->AddItemsOfType(w.core().world.items.FindType("base_key_lockpick"), 1, *w.core().random);
    const SWorldView& v = s.view;
    const i32 x = v.viewX + v.viewWidth / 2, y = v.viewY + v.viewHeight * 7 / 10 - above;
    for (const SStateGame::HandZone& z : s.handZones) ASSERT_FALSE(z.Contains(x, y));
    Tap(w, x, y);
    w.game.frame();
    EXPECT_EQ(w.game.state(), above ? kStateGame : kStateInventory);
  }
}

// A head-up command presses its own movement button and releases the others.
TEST(InputRules, ACommandPressesItsOwnMovementButtonOnly) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 8, 8, 0));
  SStateGame& s = w.state();
  for (u16 code : {SStateGame::kForwardId, SStateGame::kAttackId, SStateGame::kRestId}) {
    SCOPED_TRACE(code);
    s.OnCommand(code);
    for (u32 i = 0; i < SStateGame::kButtonCount; ++i) {
      const u16 id = SStateGame::kButtonIds[i];
      const bool moves = id == SStateGame::kAttackId || (id >= SStateGame::kTurnLeftId && id <= SStateGame::kSideRightId);
      if (!moves) continue;
      EXPECT_EQ(s.buttons[i].IsPressed(), id == code) << id;
    }
    ASSERT_TRUE(w.Settle());
  }
}

// A pick that fails on a trapped lock sets the trap off: the door's fireball of level 10 costs 24 hp.
TEST(InputRules, AFailedPickOnATrappedLockSetsTheTrapOff) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 10, 4, 180));  // facing the cellar door
  SStateGame& s = w.state();
  SMapObjectInst* door = s.window.CurrentArea()->FindObjectByName("base_obj_cellardoor");
  ASSERT_NE(door, nullptr);
  door->packed = i16(15 << 6 | 1 << 10);  // the hardest lock, a trap of difficulty 1
  s.window.Cell(10, 5)->cellFlags |= 1 << 4;
  SPlayer& p = w.core().player;
  p.hp = 500;
  p.skills[19] = 10;  // enough to see the trap
  p.skills[SDialogLockpick::kSkill] = 0;
  p.AddItems(w.core().world.items.FindType("base_key_lockpick"), 1);
  w.game.press(kActionUse);
  ASSERT_TRUE(w.Choose(SStateGame::kTrapPrompt, "Pick"));
  ASSERT_TRUE(w.game.waitUntil(GameHarness::subModeIs(SStateGame::kLockpick), 5));
  w.game.frame();
  w.game.tapControl(SDialogLockpick::kTrapCode);
  EXPECT_EQ(s.subMode, SStateGame::kWalking) << "the dialog closes";
  ASSERT_TRUE(w.Settle());
  w.game.frame(40);
  EXPECT_EQ(500 - i32(p.hp), 24);
  EXPECT_TRUE(door->state & SMapObjectDoor::kClosed);
}

// Eight hours of rest in the open from two in the afternoon end at night: closing the rest plays the night.
TEST(InputRules, ClosingTheRestPlaysTheSongOfTheHourItEndsAt) {
  GameHarness::Options o;
  o.soundDevice = true;
  WalkGame w(o);
  ASSERT_TRUE(w.Enter("base_out0101", 17, 17, 0, 1440 + 14 * 60));
  SStateGame& s = w.state();
  ASSERT_STREQ(s.musicName.CStr(), "bmus_surfaceday");
  SPlayer& p = w.core().player;
  for (const char* food : {"base_food_bread", "base_food_water"}) p.AddItems(w.core().world.items.FindType(food), 1);
  ASSERT_TRUE(p.HasFoodAndWater());
  s.OnCommand(SStateGame::kRestId);
  ASSERT_TRUE(w.Choose(SStateGame::kQuestion, "Yes"));
  ASSERT_TRUE(w.game.waitUntil(GameHarness::subModeIs(SStateGame::kResting), 5));
  for (u32 f = 0; f < 600 && s.rest.hour < 8; ++f) w.game.frame();
  ASSERT_EQ(s.rest.hour, 8);
  w.game.tapControl(SDialogRest::kOk);
  EXPECT_EQ(s.subMode, SStateGame::kWalking);
  EXPECT_STREQ(s.musicName.CStr(), "bmus_surfacenight");
}

}  // namespace
