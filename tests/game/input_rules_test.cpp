// What the player's taps, keys and the head-up commands decide in the game view: which hand reaches which
// of two people in the cell ahead, where the bag's zone begins, the pressed look of the movement
// buttons, a failed pick on a trapped lock, and the street's song after a rest in the open.
#include "WalkGame.h"
#include "core/SGameCore.h"
#include "core/ui/SDialogMessage.h"
#include "dialogs/SDialogLockpick.h"
#include "dialogs/SDialogRest.h"
#include "player/SPlayer.h"
#include "game/SSceneTables.h"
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
  // Moves a person to a cell of the road (area coordinates), numbered and drawn as entering the map does.
  void MoveTo(SMapMonster& m, i32 x, i32 y) {
    SStateGame& s = w.state();
    SMapArea& road = *s.window.CurrentArea();
    s.RemoveObjectAt(road, m);
    s.PlaceObjectInArea(road, m, x, y);
    s.window.ResolveCellObjects();
    s.RebuildAllCells();
    s.BuildMonsterSprites();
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

// The view's last column and row take the hand's taps; the first pixel right of the view or below it is
// the head-up display's, and the people ahead are not spoken to from there.
TEST(InputRules, TheViewsEdgesBelongToTheHandsAndNoFurther) {
  TwoAhead t;
  ASSERT_TRUE(t.Ready());
  SStateGame& s = t.w.state();
  const SWorldView& v = s.view;
  const i32 right = v.viewX + v.viewWidth, bottom = v.viewY + v.viewHeight;
  const struct {
    const char* what;
    i32 x, y;
    bool hand;
  } cases[] = {
      {"the last column", right - 1, v.viewY + v.viewHeight / 3, true},
      {"the first column right of the view", right, v.viewY + v.viewHeight / 3, false},
      {"the last row", v.viewX + v.viewWidth / 3, bottom - 1, true},
      {"the first row below the view", v.viewX + v.viewWidth / 3, bottom, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(t.w.Settle());
    t.w.game.frame();
    // Away from the hand pictures, whose taps choose a hand.
    s.handZones[0].enabled = s.handZones[1].enabled = 0;
    const u32 next = s.OnPen(c.x, c.y, 1, 0);
    s.OnPen(c.x, c.y, 0, 0);
    EXPECT_EQ(next == u32(kStateDialog), c.hand);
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

// Eight hours of rest in the open: the view shows the sky and light of the hour it ends at, also within
// the day (from the dawn's sky at seven to the day's at three), and closing the rest plays the song of that
// hour (the night's, after a rest from two in the afternoon).
TEST(InputRules, ARestInTheOpenEndsUnderTheSkyAndSongOfItsLastHour) {
  const struct {
    u32 start;
    const char* song;
  } cases[] = {{7 * 60, "bmus_surfaceday"}, {14 * 60, "bmus_surfacenight"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    GameHarness::Options o;
    o.soundDevice = true;
    WalkGame w(o);
    ASSERT_TRUE(w.Enter("base_out0101", 17, 17, 0, 1440 + c.start));
    SStateGame& s = w.state();
    ASSERT_STREQ(s.musicName.CStr(), "bmus_surfaceday");
    const u16 startFog = s.view.fogColor;
    SPlayer& p = w.core().player;
    for (const char* food : {"base_food_bread", "base_food_water"}) p.AddItems(w.core().world.items.FindType(food), 1);
    s.OnCommand(SStateGame::kRestId);
    ASSERT_TRUE(w.Choose(SStateGame::kQuestion, "Yes"));
    ASSERT_TRUE(w.game.waitUntil(GameHarness::subModeIs(SStateGame::kResting), 5));
    for (u32 f = 0; f < 600 && s.rest.hour < 8; ++f) w.game.frame();
    ASSERT_EQ(s.rest.hour, 8);
    const i32 far = s.farDistance;
    const u16 fog = s.view.fogColor;
    EXPECT_NE(fog, startFog);
    s.UpdateSkyAndLight(false);
    EXPECT_EQ(s.farDistance, far);
    EXPECT_EQ(s.view.fogColor, fog);
    w.game.tapControl(SDialogRest::kOk);
    EXPECT_EQ(s.subMode, SStateGame::kWalking);
    EXPECT_STREQ(s.musicName.CStr(), c.song);
  }
}

}  // namespace

// A person in the player's own cell is spoken to when standing on the side the player faces; behind the
// player, the hand reaches past to the cell ahead, where nobody stands. The cell's very centre counts as
// behind whatever the facing; a step past it, ahead.
TEST(InputRules, APersonInThePlayersOwnCellIsSpokenToOnlyAhead) {
  TwoAhead t;
  ASSERT_TRUE(t.Ready());
  SStateGame& s = t.w.state();
  t.MoveTo(*t.second, 10, 6);  // out of the way
  SMapArea& road = *s.window.CurrentArea();
  s.RemoveObjectAt(road, *t.first);
  t.first->cellX = 10;
  t.first->cellY = 3;
  ASSERT_TRUE(s.LinkMonsterToCell(17, 10, t.first->id, 0));  // the player's own cell
  s.window.ResolveCellObjects();
  s.RebuildAllCells();
  s.BuildMonsterSprites();
  u16* draw = s.scene.Monster(t.first->displayIndex);
  ASSERT_NE(draw, nullptr);
  // By facing: the place in the cell a quarter ahead of the centre, and the first one ahead of it.
  const struct {
    i32 facing;
    u16 x, y, nextX, nextY;
  } facings[] = {{0, 32768, 16384, 32768, 32767},
                 {90, 16384, 32768, 32767, 32768},
                 {180, 32768, 49152, 32768, 32769},
                 {270, 49152, 32768, 32769, 32768}};
  enum Place { kAhead, kBehind, kCentre, kJustAhead };
  for (const auto& f : facings)
    for (Place place : {kAhead, kBehind, kCentre, kJustAhead}) {
      SCOPED_TRACE(testing::Message() << f.facing << " at place " << place);
      s.facing = f.facing;
      t.first->flags = u8((t.first->flags & ~0x18) | ((f.facing / 90 + 2) % 4) << 3);  // facing the player
      const u16 x[] = {f.x, u16(65536 - f.x), 32768, f.nextX}, y[] = {f.y, u16(65536 - f.y), 32768, f.nextY};
      draw[MonsterDraw::kX] = x[place];
      draw[MonsterDraw::kY] = y[place];
      const bool ahead = place == kAhead || place == kJustAhead;
      EXPECT_EQ(s.UseHand(-1, 1), ahead ? u32(kStateDialog) : 0u);
    }
}

// A person bound to a switched-off object is out of the game: the hand's use passes it by.
TEST(InputRules, APersonBoundToASwitchedOffObjectIsNotSpokenTo) {
  for (u8 state : {u8(1), u8(0)}) {
    SCOPED_TRACE(state);
    TwoAhead t;
    ASSERT_TRUE(t.Ready());
    SStateGame& s = t.w.state();
    t.MoveTo(*t.second, 10, 6);
    SMapArea& road = *s.window.CurrentArea();
    auto* lamp = new SMapObjectInst;
    lamp->id = 200;
    lamp->state = state;
    road.objects.Add(lamp);
    t.first->objectId = lamp->id;
    EXPECT_EQ(s.UseHand(-1, 0), state ? u32(kStateDialog) : 0u);
  }
}

// A use reaches only an object whose kind takes it: a floor switch (which takes stepping on and off) does
// not run its script when the player's hand is laid on it.
TEST(InputRules, AnObjectWhoseKindTakesNoUseIgnoresTheHand) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 8, 8, 0));
  SStateGame& s = w.state();
  SMapObjectType* plate = w.core().world.mapObjectTypes.FindType("base_class31");
  ASSERT_NE(plate, nullptr);
  ASSERT_FALSE(plate->ReactsTo(MapEvent::kUse));
  SMapArea* area = nullptr;
  i32 ax = 0, ay = 0;
  ASSERT_TRUE(s.window.AreaPosition(8, 7, area, ax, ay));
  auto* o = new SMapObjectInst;
  o->id = 250;
  o->cellX = u8(ax);
  o->cellY = u8(ay);
  o->scriptName = "base_script_table";  // a note, read on a use
  area->objects.Add(o);
  s.window.Cell(8, 7)->centreType = plate;
  s.window.Cell(8, 7)->centreObjectId = o->id;
  w.game.press(kUse);
  w.game.frame(2);
  EXPECT_EQ(s.events.Count(), 0u);
  EXPECT_EQ(s.subMode, SStateGame::kWalking);
}

// A tap on the automap opens the world map with the letter's sound.
TEST(InputRules, TheWorldMapOpensWithTheLettersSound) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_out0101", 17, 17, 0));
  w.MarkSounds();
  w.game.tap(SLayoutTable::kGameScreen, SStateGame::kAutomapId);
  EXPECT_EQ(w.state().subMode, SStateGame::kWorldMap);
  EXPECT_TRUE(w.Played("bsnd_letteropenclose"));
}

// The pen lifted over a box that opened while a movement button was held lets the button go.
TEST(InputRules, ThePenLiftedOverABoxReleasesTheHeldButton) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 8, 8, 0));
  SStateGame& s = w.state();
  SButtonCtrl* forward = nullptr;
  for (u32 i = 0; i < SStateGame::kButtonCount; ++i)
    if (SStateGame::kButtonIds[i] == SStateGame::kForwardId) forward = &s.buttons[i];
  ASSERT_NE(forward, nullptr);
  const i32 x = forward->left + forward->width / 2 / 2 * 2, y = forward->top + forward->height / 2 / 2 * 2;
  w.game.penDown(x, y);
  ASSERT_TRUE(forward->IsPressed());
  s.QueueMessage("A draught.", SDialogMessage::kOk, nullptr);
  ASSERT_TRUE(w.game.waitUntil(GameHarness::subModeIs(SStateGame::kMessageBox), 40));
  w.game.frame();
  w.game.penUp(x, y);
  EXPECT_FALSE(forward->IsPressed());
}
