// Monsters' and people's turns as a player meets them: a monster of melee and spells strikes only from the
// cell next to the player in its row or column, a monster's touch spell reaches toward the player, and a
// person's voice is any of its base type's sounds.
#include "ArrangedRolls.h"
#include "MonsterWindow.h"
#include "core/SGameCore.h"
#include "player/SPlayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>

namespace {

struct TurnWindow : MonsterWindow {
  // The monster's act with a record of the turn, as the fight gives it, standing at (x, y) on `side`.
  u32 Act(SMonster& t, SMapMonster& m, i32 x, i32 y, u8 side) {
    auto* r = new SFightRecord;
    r->monster = &m;
    r->area = area;
    r->currentX = i8(x);
    r->currentY = i8(y);
    r->side = side;
    r->kind = kFightActed;
    state.fightList.Add(r);
    return t.Act(state, *area, m);
  }
};

TEST(MonsterTurnRules, MeleeOrSpellStrikesOnlyFromTheCellNextToThePlayer) {
  const struct {
    const char* what;
    i32 x, y;
    u8 side;
    u32 act;
  } cases[] = {
      {"north of the player", 17, 16, 0, SMonster::kActMelee},
      {"diagonal to the player", 18, 16, 1, SMonster::kActSpell},
      {"two cells off in line", 17, 15, 0, SMonster::kActSpell},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TurnWindow w;
    w.Spell("base_spellbolt", {{25, 0, 0}}, 3);
    SMonster& t = w.Template(2, 4);
    MonsterWindow::Know(t, "base_spellbolt");
    SMapMonster* m = w.Place(t, c.x, c.y);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(w.Act(t, *m, c.x, c.y, c.side), c.act);
  }
}

TEST(MonsterTurnRules, AMonstersTouchSpellReachesThePlayerItFaces) {
  TurnWindow w;
  w.core.player.Attach(&w.core);
  SSpell* touch = w.Spell("base_spelltouch", {{25, 0, 0}}, 2);
  touch->effects.entries[0]->base = 6;
  SMonster& t = w.Template(2, 3);
  MonsterWindow::Know(t, "base_spelltouch");
  SMapMonster* m = w.Place(t, 17, 16);
  ASSERT_NE(m, nullptr);
  SPlayer& p = w.core.player;
  p.attributes[3] = 50;
  p.hp = 100;
  EXPECT_EQ(w.Act(t, *m, 17, 16, 0), SMonster::kActSpell);
  EXPECT_LT(p.hp, 100) << "cast south, from the north side";
}

TEST(MonsterTurnRules, APersonsVoiceIsAnyOfItsSounds) {
  MonsterWindow w;
  w.people.sound1 = "";
  w.people.sound2 = "bsnd_hello";
  w.people.sound3 = nullptr;
  w.people.sound4 = "bsnd_goodday";
  SMonster& person = w.Template(4, 1, 8);
  std::set<std::string> heard;
  for (int i = 0; i < 200; ++i) {
    const char* voice = person.PickVoice(*w.core.random);
    ASSERT_NE(voice, nullptr);
    heard.insert(voice);
  }
  EXPECT_EQ(heard, (std::set<std::string>{"bsnd_hello", "bsnd_goodday"}));
}

// ---- fights

// Next to the player a caster stands and casts on a roll above 29 when its health is above 29 percent;
// weaker, only on a second roll above 39.
TEST(MonsterTurnRules, ACasterNextToThePlayerStandsByItsHealth) {
  const struct {
    i16 hp;  // of 100
    i32 roll, second;
    u8 kind;
  } cases[] = {{30, 30, 0, kFightCast}, {29, 30, 0, kFightFlee}, {29, 30, 40, kFightCast}, {100, 29, 99, kFightFlee}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "health " << c.hp << ", rolls " << c.roll << ", " << c.second);
    TurnWindow w;
    SMonster& t = w.Template(2, 3);
    t.maxHp = 100;
    SMapMonster* m = w.Place(t, 17, 16);
    ASSERT_NE(m, nullptr);
    m->hp = c.hp;
    w.Number();
    ArrangeRolls(*w.core.random, {-1, c.roll, c.second});  // the record's place in the list, then the rolls
    w.state.ScanFightRange(false, 0, 0);
    const SFightRecord* r = w.state.FindFightRecord(*m);
    ASSERT_NE(r, nullptr);
    const u8 kind = r->kind == kFightStay ? u8(kFightFlee) : r->kind;  // a flight with nowhere to go stays
    EXPECT_EQ(kind, c.kind);
  }
}

// A turn starts only when the monsters near are done: a busy one asks for the turn again later; a turn the
// step's check pass already ran is not started twice.
TEST(MonsterTurnRules, ATurnWaitsForBusyMonstersAndIsNotRunTwice) {
  TurnWindow w;
  SMapMonster* m = w.Place(w.Template(), 17, 14);
  ASSERT_NE(m, nullptr);
  w.Number();
  m->poisonShown = 3;
  w.state.ScanFightRange(false, 0, 0);
  EXPECT_TRUE(w.state.fightList.IsEmpty());
  EXPECT_EQ(w.state.fightFlag, 1u);
  m->poisonShown = 0;
  w.state.fightFlag = 0;
  w.state.standby = 1;
  w.state.ScanFightRange(false, 0, 0);
  EXPECT_TRUE(w.state.fightList.IsEmpty());
  EXPECT_EQ(w.state.standby, 0u);
  EXPECT_EQ(w.state.fightFlag, 0u);
  w.state.ScanFightRange(false, 0, 0);
  EXPECT_FALSE(w.state.fightList.IsEmpty()) << "the next scan starts the turn";
}

// ---- people

struct PeopleRules : TurnWindow {
  PeopleRules() : walker(Template(4, 1, 8)) {}
  // A person at (x, y) with its walker's record, shown facing `facing`.
  SActiveMonster& Person(i32 x, i32 y, u8 facing = 0) {
    SMapMonster* m = Place(walker, x, y);
    EXPECT_NE(m, nullptr);
    m->flags = u8((m->flags & ~0x18) | (facing << 3));
    Number();
    state.RunMonsters();
    SActiveMonster* r = state.FindActiveMonster(*m);
    EXPECT_NE(r, nullptr);
    return *r;
  }
  SMonster& walker;
};

// Away from the player a person stands on a roll below 20, stops by a standing neighbour below 80 and by a
// walking one below 60, looking at the first found from its own facing on; else it walks.
TEST(MonsterTurnRules, APersonsDecisionAwayFromThePlayerByItsRoll) {
  const struct {
    const char* what;
    i32 roll;
    u8 neighbourAction;  // the person west of it (0: none)
    u8 action;
    u8 facing;
  } cases[] = {
      {"alone, 19", 19, 0, SActiveMonster::kStand, 2},
      {"alone, 20", 20, 0, SActiveMonster::kWalk, 2},
      {"by one standing, 79", 79, SActiveMonster::kStand, SActiveMonster::kStand, 1},
      {"by one standing, 80", 80, SActiveMonster::kStand, SActiveMonster::kWalk, 2},
      {"by one walking, 59", 59, SActiveMonster::kWalk, SActiveMonster::kStand, 1},
      {"by one walking, 60", 60, SActiveMonster::kWalk, SActiveMonster::kWalk, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PeopleRules w;
    SActiveMonster& r = w.Person(20, 12, 1);  // shown facing west
    if (c.neighbourAction) {
      SActiveMonster& other = w.Person(19, 12);
      other.action = c.neighbourAction;
      SActiveMonster* again = w.state.FindActiveMonster(*r.monster);
      ASSERT_EQ(again, &r);
    }
    r.facing = 2;
    ArrangeRolls(*w.core.random, {c.roll, 99});
    w.state.DecideMonsterAction(r);
    EXPECT_EQ(r.action, c.action);
    EXPECT_EQ(r.facing, c.facing);
  }
}

// Next to the player (sharing a row or column, one cell off) a person turns to face the player on a roll
// below 30, looks around below 50, and walks from 50; a person diagonal to the player is not next to it.
TEST(MonsterTurnRules, APersonsDecisionNextToThePlayerByItsRoll) {
  const struct {
    const char* what;
    i32 x, y, roll;
    u8 action;
  } cases[] = {
      {"next, 29", 17, 16, 29, SActiveMonster::kStand},      {"next, 30", 17, 16, 30, SActiveMonster::kLookAround},
      {"next, 49", 16, 17, 49, SActiveMonster::kLookAround}, {"next, 50", 16, 17, 50, SActiveMonster::kWalk},
      {"diagonal, 29", 18, 16, 29, SActiveMonster::kWalk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PeopleRules w;
    w.state.facing = 0;
    SActiveMonster& r = w.Person(c.x, c.y, 1);
    r.facing = 1;
    ArrangeRolls(*w.core.random, {c.roll, -1, -1});
    w.state.DecideMonsterAction(r);
    EXPECT_EQ(r.action, c.action);
    if (c.action == SActiveMonster::kStand) {
      EXPECT_EQ(r.facing, 2) << "toward the player, who faces north";
    }
  }
}

TEST(MonsterTurnRules, APersonLooksFirstAtTheNeighbourOnTheSideItFaces) {
  PeopleRules w;
  SActiveMonster& r = w.Person(20, 12, 1);  // facing west: the scan runs west, north, east, south
  SActiveMonster& north = w.Person(20, 11);
  SActiveMonster& west = w.Person(19, 12);
  north.action = west.action = SActiveMonster::kStand;
  SActiveMonster* again = w.state.FindActiveMonster(*r.monster);
  ASSERT_EQ(again, &r);
  ArrangeRolls(*w.core.random, {50, 99});
  w.state.DecideMonsterAction(r);
  EXPECT_EQ(r.action, SActiveMonster::kStand);
  EXPECT_EQ(r.facing, 1) << "toward the west neighbour";
}

// The voice heard changes to another person near the player on a roll above 50.
TEST(MonsterTurnRules, TheVoiceHeardPassesToAnotherPersonOnARollAboveFifty) {
  for (const auto& [roll, taken] : {std::pair{50, false}, std::pair{51, true}}) {
    SCOPED_TRACE(roll);
    PeopleRules w;
    SMapMonster* m = w.Place(w.walker, 18, 18);
    ASSERT_NE(m, nullptr);
    w.Number();
    SMonster& other = w.Template(4, 1, 8);
    w.state.soundPick = &other;
    ArrangeRolls(*w.core.random, {roll});
    w.state.RunMonsters();
    EXPECT_EQ(w.state.soundPick == &w.walker, taken);
  }
}

// Facing the player the person stops its walk and stands for a long while; standing shows its first frame.
TEST(MonsterTurnRules, APersonFacingThePlayerStopsWalkingAndStands) {
  PeopleRules w;
  SActiveMonster& r = w.Person(17, 16);
  SMapMonster& m = *r.monster;
  for (int i = 0; i < 50; ++i) {
    m.flags |= 96;
    m.poisonShown = 8;
    w.state.FaceThePlayer(m);
    EXPECT_EQ(m.flags & 96, 0);
    EXPECT_EQ(m.poisonShown, 0);
    EXPECT_EQ(r.action, SActiveMonster::kStand);
    EXPECT_GE(r.budget, 32768);
    EXPECT_LT(r.budget, 65536);
  }
  r.action = SActiveMonster::kStand;
  w.Draw(m)[MonsterDraw::kFrame] = u16(3 << 8);
  w.state.MoveMonster(r);
  EXPECT_EQ((w.Draw(m)[MonsterDraw::kFrame] >> 8) & 7, 1);
}

// A cell is taken by its monsters, by the player, and by a fight's mover heading into it.
TEST(MonsterTurnRules, ACellIsTakenByThePlayerAndByAMoverHeadingThere) {
  PeopleRules w;
  EXPECT_TRUE(w.state.IsCellTaken(17, 17)) << "the player's";
  EXPECT_FALSE(w.state.IsCellTaken(20, 20));
  SMapMonster* m = w.Place(w.Template(), 21, 20);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(w.state.IsCellTaken(21, 20));
  auto* r = new SFightRecord;
  r->monster = m;
  r->area = w.area;
  r->currentX = 21;
  r->currentY = 20;
  r->targetX = 20;
  r->targetY = 20;
  r->kind = kFightApproach;
  w.state.fightList.Add(r);
  EXPECT_TRUE(w.state.IsCellTaken(20, 20));
  r->kind = kFightStay;
  EXPECT_FALSE(w.state.IsCellTaken(20, 20));
}

// A walk goes only into a neighbour of its own area that lets it in: not the player's cell, not a cell the
// entry test refuses, not one whose centre object is missing or switched on; one switched off lets it in.
TEST(MonsterTurnRules, AWalkGoesOnlyWhereThePersonMayEnter) {
  const char* const cases[] = {"the player's cell",         "another area", "a wall base", "a missing centre object",
                               "a switched-on centre object", "a switched-off centre object"};
  for (const char* what : cases) {
    SCOPED_TRACE(what);
    PeopleRules w;
    const std::string c = what;
    i32 x = 20, y = 10;
    if (c == "another area") {
      w.Joined();
      x = 7;  // the centre tile's first column: west lies the area around
      y = 14;
      w.state.window.playerX = 10;
    } else if (c == "the player's cell") {
      x = 18;
      y = 17;
    }
    SActiveMonster& r = w.Person(x, y);
    // Walls on three sides; the fourth, west, is the case's.
    for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) w.Wall(x + dx, y + dy);
    if (c == "a wall base") {
      w.Cell(x - 1, y).base1Type = w.Make(5, "wallbase", {1});
    } else if (c == "a missing centre object") {
      w.Cell(x - 1, y).centreType = w.Make(1, "floor", {1});
      w.Cell(x - 1, y).centreObjectId = 44;
    } else if (c == "a switched-on centre object" || c == "a switched-off centre object") {
      w.Cell(x - 1, y).centreType = w.Make(1, "floor", {1});
      w.Cell(x - 1, y).centreObjectId = 44;
      w.AddObject(44, u8(x - 1), u8(y), c == "a switched-on centre object" ? 1 : 0);
    }
    const i32 goesTo = c == "a switched-off centre object" ? x - 1 : x;
    for (int i = 0; i < 20; ++i) {
      r.action = SActiveMonster::kWalk;
      w.state.MoveMonster(r);
      EXPECT_EQ(r.destX, goesTo);
      EXPECT_EQ(r.destY, y);
    }
  }
}

// A walk into the next cell ends at the point it was heading for, whatever the slant of the way.
TEST(MonsterTurnRules, AWalkEndsAtThePointItHeadedFor) {
  for (u32 seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(seed);
    PeopleRules w;
    SActiveMonster& r = w.Person(20, 12);
    for (auto [x, y] : {std::pair{19, 12}, std::pair{20, 11}, std::pair{20, 13}}) w.Wall(x, y);
    w.Seed(seed);
    r.action = SActiveMonster::kWalk;
    w.state.MoveMonster(r);
    ASSERT_EQ(r.destX, 21);
    SMapMonster& m = *r.monster;
    for (int tick = 0; tick < 200 && r.action == SActiveMonster::kWalk; ++tick) {
      m.poisonShown = 0;  // a step each tick
      w.state.AdvanceMonster(r);
    }
    EXPECT_EQ(r.cellX, 21);
    const i32 x = w.Draw(m)[MonsterDraw::kX], y = w.Draw(m)[MonsterDraw::kY];
    EXPECT_GE(x, 8192 - 2048);
    EXPECT_LT(x, 57344 + 2048);
    EXPECT_GE(y, 8192 - 2048);
    EXPECT_LT(y, 57344 + 2048);
  }
}

// Boxed in, a person walks to a point of its own cell along the longer way, facing where it goes.
TEST(MonsterTurnRules, WalkingInsideItsCellAPersonFacesTheLongerWay) {
  PeopleRules w;
  SActiveMonster& r = w.Person(20, 12);
  for (auto [x, y] : {std::pair{19, 12}, std::pair{21, 12}, std::pair{20, 11}, std::pair{20, 13}}) w.Wall(x, y);
  for (int walk = 0; walk < 40; ++walk) {
    SCOPED_TRACE(walk);
    r.action = SActiveMonster::kWalk;
    w.state.MoveMonster(r);
    ASSERT_EQ(r.destX, 20);
    // The longer way takes steps of 2048, the other its share: never a stride of 4096 or more.
    EXPECT_LT(std::abs(r.stepX), 4096);
    EXPECT_LT(std::abs(r.stepY), 4096);
    const u8 facing = std::abs(r.stepX) == 2048 ? (r.stepX > 0 ? 3 : 1) : (r.stepY > 0 ? 2 : 0);
    EXPECT_EQ(r.facing, facing);
  }
}

// Boxed in, a person's new point in its cell is neither just beside it (within 16384 on both axes) nor at
// the far corner (beyond 32768 on both): from near a corner, the longer way is always eight steps of 2048
// or more, and the shorter never more than 32768.
TEST(MonsterTurnRules, APointInTheOwnCellNeitherBesideNorAtTheFarCorner) {
  PeopleRules w;
  SActiveMonster& r = w.Person(20, 12);
  for (auto [x, y] : {std::pair{19, 12}, std::pair{21, 12}, std::pair{20, 11}, std::pair{20, 13}}) w.Wall(x, y);
  u16* draw = w.Draw(*r.monster);
  for (int walk = 0; walk < 400; ++walk) {
    SCOPED_TRACE(walk);
    draw[MonsterDraw::kX] = draw[MonsterDraw::kY] = walk % 2 ? 8192 : 57343;
    r.action = SActiveMonster::kWalk;
    w.state.MoveMonster(r);
    const bool alongX = std::abs(r.stepX) == 2048;
    const i32 other = alongX ? r.stepY : r.stepX;
    const i32 ticks = r.budget / (std::abs(other) + 2048);
    EXPECT_GE(ticks, 8) << "the longer way at least 16384";
    EXPECT_LE(std::abs(other) * ticks, 32768) << "the shorter way at most 32768";
  }
}

// A walk whose distance runs down to exactly nothing ends with that tick.
TEST(MonsterTurnRules, AWalkEndsWhenItsDistanceRunsOutExactly) {
  PeopleRules w;
  SActiveMonster& r = w.Person(20, 12);
  r.action = SActiveMonster::kWalk;
  r.stepX = 2048;
  r.stepY = 0;
  r.budget = 2 * 2048;
  r.turnTo = -1;
  r.monster->poisonShown = 0;
  w.Draw(*r.monster)[MonsterDraw::kX] = 20000;
  w.state.AdvanceMonster(r);
  EXPECT_EQ(r.action, SActiveMonster::kWalk);
  w.state.AdvanceMonster(r);
  EXPECT_EQ(r.action, SActiveMonster::kUndecided);
  EXPECT_EQ(w.Draw(*r.monster)[MonsterDraw::kX], 20000 + 2 * 2048);
}

// A person turning half round stands still until the turn is shown.
TEST(MonsterTurnRules, APersonTurningRoundDoesNotStep) {
  PeopleRules w;
  SActiveMonster& r = w.Person(20, 12);
  r.action = SActiveMonster::kWalk;
  r.stepX = 2048;
  r.stepY = 0;
  r.budget = 100000;
  r.turnTo = 1;
  SMapMonster& m = *r.monster;
  m.poisonShown = 0;
  const u16 x = w.Draw(m)[MonsterDraw::kX];
  w.state.AdvanceMonster(r);
  EXPECT_EQ(w.Draw(m)[MonsterDraw::kX], x);
  r.turnTo = -1;
  w.state.AdvanceMonster(r);
  EXPECT_EQ(w.Draw(m)[MonsterDraw::kX], x + 2048);
}

// A person stepping into or out of the player's row or column changes what the player may face.
TEST(MonsterTurnRules, AStepInLineWithThePlayerRefreshesTheView) {
  const struct {
    i32 x, y, dx, dy;
    bool changed;
  } cases[] = {{17, 12, 1, 0, true}, {19, 12, 1, 0, false}, {20, 13, 0, 1, false}, {18, 16, 0, 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    PeopleRules w;
    SActiveMonster& r = w.Person(c.x, c.y);
    w.state.monstersChanged = 0;
    ASSERT_TRUE(w.state.MoveMonsterToCell(r, c.x, c.y, c.dx, c.dy));
    EXPECT_EQ(w.state.monstersChanged != 0, c.changed);
  }
}

// By night the streets empty of the people who are about; one bound to a switched-off object stays put.
TEST(MonsterTurnRules, TheNightLeavesPeopleOfSwitchedOffObjectsWhereTheyAre) {
  PeopleRules w;
  w.Joined();
  SMapObjectInst* lamp = w.AddObject(9, 0, 0, 0);
  SMapMonster* waiting = w.Place(w.walker, 12, 12);
  ASSERT_NE(waiting, nullptr);
  waiting->objectId = lamp->id;
  SMapMonster* about = w.Place(w.walker, 13, 13);
  ASSERT_NE(about, nullptr);
  w.Number();
  w.state.window.minutes = 23 * 60;
  w.state.UpdateSkyAndLight(true);
  EXPECT_EQ(w.Cell(12, 12).monsterId[0], waiting->id);
  EXPECT_EQ(w.Cell(13, 13).monsterId[0], 0);
}

}  // namespace
