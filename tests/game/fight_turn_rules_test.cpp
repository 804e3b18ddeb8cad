// Fight turns at their edges, the player at (17, 17): a turn the check pass already ran asks for no
// other, first-slot monsters lead the list, a fighter next to the player stands by its health, the blow on
// its way raises the shield the player holds toward it, the act's cooldown, a slide into a cell that has
// filled meanwhile, and the reach of the danger countdown and of the busy-monster scan.
#include "ArrangedRolls.h"
#include "MonsterWindow.h"
#include "core/SGameCore.h"
#include "player/SPlayer.h"
#include "world/SItemTable.h"

#include <gtest/gtest.h>

namespace {

struct FightRules : MonsterWindow {
  SFightRecord* Record(const SMapMonster* m) { return m ? state.FindFightRecord(*m) : nullptr; }
  const SActionRecord* MonsterBlow() {
    for (const SActionRecord* a : state.actions)
      if (a->kind == kActionMonsterAttack) return a;
    return nullptr;
  }
};

// While the step's check pass holds the turn (standby), a scan neither starts another nor asks for one:
// a busy monster near leaves the request off, and the scan that ends the standby clears a pending one.
TEST(FightTurnRules, AStandbyTurnAsksForNoOther) {
  FightRules w;
  SMapMonster* m = w.Place(w.Template(), 17, 14);
  ASSERT_NE(m, nullptr);
  w.Number();
  m->poisonShown = 3;
  w.state.standby = 1;
  w.state.ScanFightRange(false, 0, 0);
  EXPECT_EQ(w.state.fightFlag, 0u) << "busy monsters near, standby";
  EXPECT_EQ(w.state.standby, 1u);
  m->poisonShown = 0;
  w.state.fightFlag = 1;
  w.state.ScanFightRange(false, 0, 0);
  EXPECT_EQ(w.state.standby, 0u);
  EXPECT_EQ(w.state.fightFlag, 0u) << "the standby's end clears the request";
  EXPECT_TRUE(w.state.fightList.IsEmpty());
}

// Whatever the random places, every first-slot monster comes before every second-slot one.
TEST(FightTurnRules, FirstSlotMonstersLeadTheList) {
  for (u32 seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    FightRules w;
    w.Seed(seed);
    SMonster& t = w.Template();
    SMapMonster* first = w.Place(t, 14, 12);
    SMapMonster* second = w.Place(t, 14, 12);
    SMapMonster* alone = w.Place(t, 20, 12);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(alone, nullptr);
    w.Number();
    w.state.ScanFightRange(false, 0, 0);
    ASSERT_EQ(w.state.fightList.Count(), 3u);
    EXPECT_EQ(w.state.fightList.At(2)->monster, second);
    EXPECT_NE(w.state.fightList.At(0)->monster, second);
    (void)first;
  }
}

// A fighter (neither shooter nor caster) next to the player acts when its health is above 29 percent;
// weaker, only on a roll above 39, else it flees.
TEST(FightTurnRules, AFighterNextToThePlayerStandsByItsHealth) {
  const struct {
    i16 hp;  // of 100
    i32 roll;
    u8 kind;
  } cases[] = {{30, 0, kFightAct}, {29, 39, kFightFlee}, {29, 40, kFightAct}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "health " << c.hp << ", roll " << c.roll);
    FightRules w;
    SMonster& t = w.Template(2, 1);
    t.maxHp = 100;
    SMapMonster* m = w.Place(t, 17, 16);
    ASSERT_NE(m, nullptr);
    m->hp = c.hp;
    w.Number();
    ArrangeRolls(*w.core.random, {-1, c.roll});  // the record's place in the list, then the roll
    w.state.ScanFightRange(false, 0, 0);
    const SFightRecord* r = w.Record(m);
    ASSERT_NE(r, nullptr);
    const u8 kind = r->kind == kFightStay ? u8(kFightFlee) : r->kind;  // a flight with nowhere to go stays
    EXPECT_EQ(kind, c.kind);
  }
}

// The blow of a monster in the player's column shows on a shield (armour of class 2 or 3) the player holds
// toward it; a behaviour-1 monster's blow comes at once, any other's after its distance.
TEST(FightTurnRules, TheBlowOnItsWayMeetsTheShieldThePlayerHoldsTowardIt) {
  const struct {
    const char* what;
    u8 shieldClass;
    i32 facing;
    u8 behaviour;
    bool blow;
    bool delayed;
  } cases[] = {
      {"a shield of class 2", 2, 0, 1, true, false},
      {"a shield of class 3", 3, 0, 1, true, false},
      {"a weapon in the second hand", 1, 0, 1, false, false},
      {"the player facing away", 2, 180, 1, false, false},
      {"another behaviour: after its distance", 2, 0, 5, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FightRules w;
    SPlayer& p = w.core.player;
    p.Attach(&w.core);
    SItemType type;
    type.itemClass = c.shieldClass;
    SItem shield;
    shield.type = &type;
    p.equipment[5] = &shield;
    w.state.facing = c.facing;
    SMapMonster* m = w.Place(w.Template(2, c.behaviour), 17, 16);
    ASSERT_NE(m, nullptr);
    w.Number();
    w.state.ScanFightRange(false, 0, 0);
    ASSERT_EQ(w.Record(m)->kind, kFightAct);
    w.state.UpdateMovingObjects();
    const SActionRecord* blow = w.MonsterBlow();
    EXPECT_EQ(blow != nullptr, c.blow);
    if (blow) {
      EXPECT_EQ(blow->delay > 0, c.delayed);
    }
    p.equipment[5] = nullptr;
  }
}

// An act winds up (only that bit of the three); after it the next waits six frames, three on large
// screens.
TEST(FightTurnRules, TheActsCooldownIsHalvedOnLargeScreens) {
  for (u32 large : {0u, 1u}) {
    SCOPED_TRACE(large);
    FightRules w;
    w.state.largeScreen = large;
    SMapMonster* m = w.Place(w.Template(2, 1), 17, 16);
    ASSERT_NE(m, nullptr);
    w.Number();
    w.state.ScanFightRange(false, 0, 0);
    m->flags |= 64 | 128;
    w.state.UpdateMovingObjects();
    EXPECT_EQ(w.Record(m)->kind, kFightActed);
    EXPECT_EQ(m->flags & 0xE0, 32) << "winding up, neither walking nor striking";
    EXPECT_EQ(w.state.actCooldown, large ? 2u : 5u);
  }
}

// A cell that two others have taken while the monster slid toward it stops the slide: it stays where it was.
TEST(FightTurnRules, ASlideIntoACellFilledMeanwhileStops) {
  FightRules w;
  w.Seed(1);
  SMonster& t = w.Template(2, 1);
  SMapMonster* m = w.Place(t, 17, 12);
  ASSERT_NE(m, nullptr);
  w.Number();
  w.state.ScanFightRange(false, 0, 0);
  ASSERT_EQ(w.Record(m)->kind, kFightLineUp);
  ASSERT_EQ(w.Record(m)->targetY, 13);
  SMonster& still = w.Template(2, 1, 0);
  ASSERT_NE(w.Place(still, 17, 13), nullptr);
  ASSERT_NE(w.Place(still, 17, 13), nullptr);
  for (int i = 0; i < 20 && !w.state.fightList.IsEmpty(); ++i) w.state.UpdateMovingObjects();
  EXPECT_TRUE(w.state.fightList.IsEmpty());
  EXPECT_EQ(w.Cell(17, 12).monsterId[0], m->id);
  EXPECT_EQ(m->cellY, 12);
  EXPECT_NE(w.Cell(17, 13).monsterId[0], m->id);
  EXPECT_NE(w.Cell(17, 13).monsterId[1], m->id);
}

// The danger countdown is kept by a hostile monster in the 3 x 3 square round the player (one two cells
// off, outside any turn, does not); a busy monster counts up to six cells away.
TEST(FightTurnRules, TheReachOfTheDangerAndOfBusyMonsters) {
  FightRules w;
  SMonster& t = w.Template();
  SMapMonster* far = w.Place(t, 17, 15);
  ASSERT_NE(far, nullptr);
  w.Number();
  w.state.dangerCountdown = 2;
  w.state.UpdateDanger();
  EXPECT_EQ(w.state.dangerCountdown, 1);
  SMapMonster* near = w.Place(t, 18, 16);
  ASSERT_NE(near, nullptr);
  w.state.UpdateDanger();
  EXPECT_EQ(w.state.dangerCountdown, 4);

  FightRules b;
  SMonster& bt = b.Template();
  SMapMonster* seven = b.Place(bt, 10, 17);
  ASSERT_NE(seven, nullptr);
  seven->poisonShown = 3;
  EXPECT_FALSE(b.state.IsMonsterBusyNear());
  SMapMonster* six = b.Place(bt, 11, 17);
  ASSERT_NE(six, nullptr);
  six->poisonShown = 3;
  EXPECT_TRUE(b.state.IsMonsterBusyNear());
}

// The fight records that keep the danger up: acting, casting and moving ones within four cells on both
// axes; a record five off, or one that stays or strikes along a line, lets it run down.
TEST(FightTurnRules, TheFightRecordsThatKeepTheDangerUp) {
  const struct {
    u8 kind;
    i32 dx, dy;
    bool danger;
  } cases[] = {{kFightAct, 0, 4, true},     {kFightAct, 0, 5, false},    {kFightCast, -4, 4, true},
               {kFightCast, 5, 0, false},   {kFightApproach, 4, -4, true}, {kFightFlee, -4, 0, true},
               {kFightLineUp, 0, -4, true}, {kFightLineUp, -5, 1, false}, {kFightStay, 1, 1, false},
               {kFightLine, 0, 2, false},   {kFightActed, 1, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " at (" << c.dx << ", " << c.dy << ")");
    FightRules w;
    auto* r = new SFightRecord;
    r->kind = c.kind;
    r->currentX = i8(17 + c.dx);
    r->currentY = i8(17 + c.dy);
    w.state.fightList.Add(r);
    w.state.dangerCountdown = 2;
    w.state.UpdateDanger();
    EXPECT_EQ(w.state.dangerCountdown, c.danger ? 4 : 1);
  }
}

// The check pass of a step keeps its turn only when someone acts or stands in one of the eight cells round
// the player; a fighter that only approaches from two cells off leaves nothing to run.
TEST(FightTurnRules, ACheckPassKeepsItsTurnForAMonsterNextToThePlayer) {
  const struct {
    i32 x, y;
    bool kept;
  } cases[] = {{18, 16, true}, {16, 18, true}, {19, 16, false}, {16, 15, false}, {15, 18, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
    FightRules w;
    SMapMonster* m = w.Place(w.Template(), c.x, c.y);
    ASSERT_NE(m, nullptr);
    w.Number();
    w.state.ScanFightRange(true, 17, 17);
    ASSERT_FALSE(w.Record(m) && w.Record(m)->Acts()) << "a melee fighter off the player's lines only approaches";
    EXPECT_EQ(w.Record(m) != nullptr, c.kept);
    EXPECT_EQ(w.state.standby, c.kept ? 1u : 0u);
  }
}

// A turn takes in every monster of the 15 x 15 square round its centre: seven cells off on either axis,
// not eight.
TEST(FightTurnRules, ATurnReachesSevenCellsEachWay) {
  const struct {
    i32 x, y;
    bool taken;
  } cases[] = {{24, 17, true}, {10, 17, true},  {17, 24, true},  {17, 10, true}, {24, 24, true},
               {25, 17, false}, {9, 17, false}, {17, 25, false}, {17, 9, false}, {10, 25, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
    FightRules w;
    SMapMonster* m = w.Place(w.Template(), c.x, c.y);
    ASSERT_NE(m, nullptr);
    w.Number();
    w.state.ScanFightRange(false, 0, 0);
    EXPECT_EQ(w.Record(m) != nullptr, c.taken);
  }
}

// The first of a cell's two monsters walks off: the one left moves into the first slot, on the cell and in
// its render cell. Clearing the list forgets the monster the sounds were picked from.
TEST(FightTurnRules, TheMonsterLeftBehindTakesTheFirstSlot) {
  FightRules w;
  w.Seed(1);
  SMapMonster* walker = w.Place(w.Template(2, 1), 17, 12);
  SMapMonster* calm = w.Place(w.Template(2, 1, 0), 17, 12);
  ASSERT_NE(calm, nullptr);
  w.Number();
  w.state.ScanFightRange(false, 0, 0);
  ASSERT_EQ(w.Record(walker)->kind, kFightLineUp);
  for (int i = 0; i < 20 && w.state.FindFightRecord(*walker); ++i) w.state.UpdateMovingObjects();
  EXPECT_EQ(w.Cell(17, 13).monsterId[0], walker->id);
  EXPECT_EQ(w.Cell(17, 12).monsterId[0], calm->id);
  EXPECT_EQ(w.Cell(17, 12).monsterId[1], 0);
  EXPECT_EQ(w.state.scene.Cell(17 + 35 * 12)[RenderCell::kMonster1], calm->displayIndex);
  EXPECT_EQ(w.state.scene.Cell(17 + 35 * 12)[RenderCell::kMonster2], 0);

  w.state.ScanFightRange(false, 0, 0);
  w.state.UpdateMovingObjects();
  ASSERT_NE(w.state.soundPick, nullptr);
  w.state.ClearFightList();
  EXPECT_TRUE(w.state.fightList.IsEmpty());
  EXPECT_EQ(w.state.soundPick, nullptr);
}

}  // namespace
