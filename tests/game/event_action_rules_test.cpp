// What the game's own actions decide as a player meets them: no rest with monsters around, the clicks of
// the potion list and of the refusal of a second potion of lasting effect, the monsters near that take
// notice of a potion drunk, disarming's sound and the trap a failure sets off, and the quiet answers of a
// service called without a sound.
#include "ArrangedRolls.h"
#include "WalkGame.h"
#include "game/SSceneTables.h"
#include "screens/InventoryGame.h"
#include "core/SGameCore.h"
#include "dialogs/SDialogPotion.h"
#include "player/SPlayer.h"
#include "world/SItemTable.h"
#include "world/SSpell.h"
#include "world/SWorldRules.h"
#include "world/kinds/SMapObjectDoor.h"

#include <gtest/gtest.h>

namespace {

// The road's rat, awake and hostile, brought into the cell in front of the player.
struct RatAhead {
  WalkGame w;
  SMapMonster* rat = nullptr;
  RatAhead() {
    w.withMonsters = true;
    if (!w.Enter("base_out0102", 17, 10, 180)) return;
    SStateGame& s = w.state();
    SMapArea& road = *s.window.CurrentArea();
    rat = road.FindMonsterById(2);
    if (!rat) return;
    s.RemoveObjectAt(road, *rat);
    s.PlaceObjectInArea(road, *rat, 10, 4);
    s.window.ResolveCellObjects();
    s.RebuildAllCells();
    s.BuildMonsterSprites();
  }
};

// Rule order: a map that forbids resting says so first; then the monsters around, before a poisoning.
TEST(EventActionRules, MonstersAroundKeepThePlayerFromResting) {
  const struct {
    bool forbidden, poisoned;
    const char* text;
  } cases[] = {
      {true, true, "You cannot rest here."},
      {false, true, "There are monsters around - you cannot rest here."},
      {false, false, "There are monsters around - you cannot rest here."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    RatAhead r;
    ASSERT_NE(r.rat, nullptr);
    SStateGame& s = r.w.state();
    SPlayer& p = r.w.core().player;
    for (const char* food : {"base_food_bread", "base_food_water"})
      p.AddItems(r.w.core().world.items.FindType(food), 1);
    if (c.poisoned) p.AddEffect(kSourceItem, nullptr, 4, 0, 26, 0, nullptr);
    SMapArea* map = s.window.CurrentArea();
    map->flags = u16(c.forbidden ? map->flags | 16 : map->flags & ~16);
    s.events.DeleteAll();  // "You're poisoned!"
    s.Rest();
    ASSERT_EQ(s.events.Count(), 1u);
    EXPECT_STREQ(s.events[0]->textA.CStr(), c.text);
  }
}

// A second potion of lasting effect before the next level is refused with the refusal click.
TEST(EventActionRules, ASecondLastingPotionIsRefusedWithTheRefusalClick) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 5, 6, 180));
  SStateGame& s = w.state();
  SPlayer& p = w.core().player;
  p.AddItems(w.core().world.items.FindType("base_potion_strength"), 2);
  p.permanentPotionTaken = 1;
  s.OpenPotions();
  s.potions.list.Select(0);
  w.MarkSounds();
  s.OnCommand(SDialogPotion::kDrinkCode);
  EXPECT_EQ(w.Sounds(), std::vector<std::string>{"#4032"});
  EXPECT_EQ(p.CountItems("base_potion_strength"), 2u);
}

// Drinking takes a moment in which the monsters near take notice: the rat in front joins the fight.
TEST(EventActionRules, MonstersNearTakeNoticeOfAPotionDrunk) {
  RatAhead r;
  ASSERT_NE(r.rat, nullptr);
  SStateGame& s = r.w.state();
  s.ClearFightList();
  ASSERT_TRUE(s.fightList.IsEmpty());
  SPlayer& p = r.w.core().player;
  p.AddItems(r.w.core().world.items.FindType("base_potion_strength"), 1);
  p.permanentPotionTaken = 0;
  s.OpenPotions();
  s.potions.list.Select(0);
  s.OnCommand(SDialogPotion::kDrinkCode);
  EXPECT_FALSE(s.fightList.IsEmpty());
}

// The potion list opens with the first click.
TEST(EventActionRules, ThePotionListOpensWithTheFirstClick) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 5, 6, 180));
  w.core().player.AddItems(w.core().world.items.FindType("base_potion_strength"), 1);
  w.MarkSounds();
  w.state().OnCommand(SStateGame::kPotionsId);
  EXPECT_EQ(w.state().subMode, SStateGame::kPotionList);
  EXPECT_EQ(w.Sounds(), std::vector<std::string>{"#4031"});
}

// A disarmed trap sounds so; a failed try sets the trap off (a fireball of level 10 costs 24 hp).
TEST(EventActionRules, DisarmingSoundsOrSetsTheTrapOff) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 5, 6, 180));
  SStateGame& s = w.state();
  SPlayer& p = w.core().player;
  SMapObjectInst trap;
  SMapCell cell;
  s.trappedInst = &trap;
  s.trappedCell = &cell;
  s.trappedType = nullptr;
  for (bool skilled : {true, false}) {
    SCOPED_TRACE(skilled);
    trap.packed = i16(1 << 10);
    cell.cellFlags = 1 << 4;  // a fireball
    p.skills[19] = skilled ? 100 : 0;
    p.hp = 500;
    w.MarkSounds();
    s.DisarmTrap();
    EXPECT_EQ(w.Played("bsnd_lockdisarmok"), skilled);
    EXPECT_EQ(500 - i32(p.hp), skilled ? 0 : 24);
  }
  s.trappedInst = nullptr;
  s.trappedCell = nullptr;
}

// A service called quietly (a script's) answers "No answer" or its hours without the box's click.
TEST(EventActionRules, AQuietServiceAnswersWithoutAClick) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_out0101", 17, 17, 0, 23 * 60));  // the merchant keeps the day's hours
  SStateGame& s = w.state();
  SMapArea* town = s.window.CurrentArea();
  for (const char* service : {"base_nobody", "base_merchant"})
    for (bool quiet : {true, false}) {
      SCOPED_TRACE(testing::Message() << service << (quiet ? " quietly" : ""));
      s.events.DeleteAll();
      EXPECT_EQ(s.EnterService(nullptr, service, town, quiet), 0u);
      ASSERT_EQ(s.events.Count(), 1u);
      EXPECT_STREQ(s.events[0]->sound.CStr(), quiet ? "" : "bsnd_click");
    }
}

// A bag opened on the player's cell is drawn as it stands once the player is back in the street: the bag
// made by the portrait and filled lies on the floor.
TEST(EventActionRules, ABagOpenedOnThePlayersCellIsDrawnAsItStandsAfterwards) {
  InventoryGame g;
  ASSERT_TRUE(g.Enter("base_out0101", 17, 17, 0));
  ASSERT_TRUE(g.Reopen());  // the portrait makes the bag
  g.Make("base_food_bread", g.inv().container);
  g.game.tapControl(SStateInventory::kCloseId);
  ASSERT_TRUE(g.game.waitUntil(GameHarness::stateIs(kStateGame), 10));
  SStateGame& s = g.state();
  const u32 cell = u32(17 + SMapWindow::kSize * 17);
  auto shown = [&] {
    const u16* rc = s.scene.Cell(cell);
    std::vector<u16> words(rc, rc + RenderWords::kCellWords);
    if (const u16* bag = s.scene.Bag(rc[RenderCell::kBag])) words.insert(words.end(), bag, bag + RenderWords::kFloorItemWords);
    return words;
  };
  const std::vector<u16> drawn = shown();
  ASSERT_NE(drawn[RenderCell::kBag], 0) << "the bag lies on the floor";
  s.RebuildCell(17, 17);
  const std::vector<u16> now = shown();
  EXPECT_EQ(drawn, now);
}

// A spell on oneself is cast with exactly its cost in mana, also by a paralysed player.
TEST(EventActionRules, ASpellOnOneselfWithExactlyItsCostIsCastEvenParalysed) {
  for (bool paralysed : {false, true}) {
    SCOPED_TRACE(paralysed);
    WalkGame w;
    ASSERT_TRUE(w.Enter("base_dungeon1", 5, 6, 180));
    SStateGame& s = w.state();
    SPlayer& p = w.core().player;
    const SSpell* glow = w.core().world.rules.spells.FindByName("base_spellglow");
    ASSERT_NE(glow, nullptr);
    ASSERT_EQ(glow->TargetKind(), 1);
    if (paralysed) p.AddEffect(kSourceCondition, nullptr, 0, 5, 28, 0, nullptr);
    s.events.DeleteAll();
    p.mana = glow->GetManaCost(w.core().world.rules);
    ASSERT_GT(p.mana, 0u);
    s.CastChosen(glow, nullptr);
    EXPECT_EQ(s.events.Count(), 0u) << "no refusal";
    EXPECT_EQ(p.mana, 0u);
    EXPECT_EQ(s.actions.Count(), 1u);
  }
}

}  // namespace

namespace {

// Eight hours of rest: in the rain of a joined map half of what is missing comes back, of the hit points
// and of the mana (its top fortified too); dry, the hit points rise to the constitution's four times plus
// the race's own fortification (unholy for the undead) and the mana is full.
TEST(EventActionRules, RestRestoresByTheRainAndByTheRacesFortification) {
  const struct {
    const char* map;
    u8 race;
    bool rain;
  } cases[] = {{"base_out0101", 2, true}, {"base_dungeon1", 2, false}, {"base_dungeon1", 1, false}};
  // A cellar keeps its sleeper dry under any weather.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.map) + " race " + std::to_string(c.race));
    WalkGame w;
    ASSERT_TRUE(w.Enter(c.map, 10, 10, 0, 8 * 60));
    SStateGame& s = w.state();
    SPlayer& p = w.core().player;
    p.race = c.race;
    p.AddEffect(kSourceItem, nullptr, 3, 0, 5, 0, nullptr);   // fortify hit points
    p.AddEffect(kSourceItem, nullptr, 7, 0, 8, 0, nullptr);   // fortify unholy
    p.AddEffect(kSourceItem, nullptr, 6, 0, 10, 0, nullptr);  // fortify mana
    s.weather = c.rain || c.race == 1 ? 100 : 0;
    p.hp = 2;
    p.mana = 4;
    s.RestAfterYes();
    ASSERT_EQ(s.rest.rained, c.rain ? 1u : 0u);
    if (c.rain) {
      EXPECT_EQ(i32(p.hp), 2 + (p.GetMaxHp() - 2) / 2);
      EXPECT_EQ(i32(p.mana), 4 + (p.GetAttribute(4) * 5 + 6 - 4) / 2);
    } else {
      EXPECT_EQ(i32(p.hp), p.GetAttribute(3) * 4 + (c.race == 1 ? 7 : 3));
      EXPECT_EQ(i32(p.mana), p.GetMaxMana());
    }
  }
}

}  // namespace

namespace {

// Disarming at its edge: a skill of 90 fortified by 10 rolls below 20, and 90 + the roll must pass a
// difficulty of 10 (100): a roll of 11 disarms, 10 and 20 (a roll the skill's range never gives) do not.
// A door of either kind is called a door, anything else an object.
TEST(EventActionRules, DisarmingByTheRollAtItsEdgeAndTheWordForTheTrappedThing) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", 5, 6, 180));
  SStateGame& s = w.state();
  SPlayer& p = w.core().player;
  p.skills[19] = 90;
  p.AddEffect(kSourceItem, nullptr, 10, 0, 1, 19, nullptr);  // Disarm fortified by 10
  SMapObjectInst trap;
  SMapCell cell;
  SMapObjectDoor thing;
  s.trappedInst = &trap;
  s.trappedCell = &cell;
  s.trappedType = &thing;
  const struct {
    i32 roll;
    u8 classNumber;
    const char* said;
  } cases[] = {{11, 20, "You have disarmed the door."},
               {11, 22, "You have disarmed the door."},
               {11, 5, "You have disarmed the object."},
               {10, 20, nullptr},
               {20, 20, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.roll);
    SCOPED_TRACE(int(c.classNumber));
    trap.packed = i16(10 << 10);
    cell.cellFlags = 0;  // a trap that casts nothing
    thing.classNumber = c.classNumber;
    s.events.DeleteAll();
    ArrangeRolls(*w.core().random, {c.roll});
    s.DisarmTrap();
    if (c.said) {
      ASSERT_EQ(s.events.Count(), 1u);
      EXPECT_STREQ(s.events[0]->textA.CStr(), c.said);
      EXPECT_EQ((u16(trap.packed) >> 10) & 15, 0);
    } else {
      EXPECT_EQ(s.events.Count(), 0u);
      EXPECT_EQ((u16(trap.packed) >> 10) & 15, 10);
    }
  }
  s.trappedInst = nullptr;
  s.trappedCell = nullptr;
  s.trappedType = nullptr;
}

}  // namespace
