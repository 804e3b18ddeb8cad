// The attack's rules on the sample world as a player meets them: every bow needs its quiver, emptied
// quivers and thrown stacks go before the attack, a thrown weapon's own hand and picture, the second hand's
// weapon only beside a weapon in hand, its strike 80 ms after the first and a two-handed swing's longer
// first phase, a jab's strike at its third phase, the view centred at the swing's end, the items a blow
// carries, and the reductions and sounds of a blow on a monster or an empty cell.
#include "WalkGame.h"
#include "core/SGameCore.h"
#include "foundation/TimeUtil.h"
#include "game/SMonster.h"
#include "player/SPlayer.h"
#include "script/SScriptContext.h"
#include "world/SItem.h"
#include "world/SItemTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct AttackGame : WalkGame {
  AttackGame() { EXPECT_TRUE(Enter("base_out0101", 17, 17, 0)); }
  SItem* Equip(const char* type, bool second = false) {
    SItemType* t = core().world.items.FindType(type);
    EXPECT_NE(t, nullptr) << type;
    SItem* item = t ? core().player.AddItems(t, 1) : nullptr;
    if (item) core().player.EquipItem(item, second);
    state().SetHandView(false, false);
    return item;
  }
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (SGameEvent* e : state().events)
      if (e->kind == kEventMessage) out.push_back(e->textA.CStr());
    return out;
  }
  const SFpsItem* Picture(const char* name) { return core().world.items.FindFpsItem(name); }
  // A monster of the sample's rat in window cell (x, y).
  SMapMonster* Rat(i32 x, i32 y) { return PlaceMonster("base_rat", x, y, 100); }
};

TEST(AttackRules, EveryBowNeedsItsQuiverAndAnEmptiedOneGoesFirst) {
  AttackGame w;
  SStateGame& s = w.state();
  SItem* bow = w.Equip("base_weap_shortbow");
  ASSERT_NE(bow, nullptr);
  bow->type->subtype = 10;  // a long bow
  s.Attack();
  EXPECT_EQ(w.Messages(), std::vector<std::string>{"You need to select a quiver."});
  EXPECT_EQ(s.actions.Count(), 0u);
  s.events.DeleteAll();
  SItem* quiver = w.Equip("base_weap_quiver");
  ASSERT_NE(quiver, nullptr);
  quiver->count = 0;
  s.Attack();
  EXPECT_EQ(w.Messages(), std::vector<std::string>{"You need to select a quiver."});
  EXPECT_EQ(s.actions.Count(), 0u);
  EXPECT_EQ(w.core().player.Equipped(12), nullptr) << "the emptied quiver went";
  EXPECT_LT(w.core().player.inventory.items.IndexOf(quiver), 0);
  bow->type->subtype = 9;
}

TEST(AttackRules, AnEmptiedStackOfThrowingDaggersGoesAndNothingIsThrown) {
  AttackGame w;
  SStateGame& s = w.state();
  SItem* daggers = w.Equip("base_weap_daggers");
  ASSERT_NE(daggers, nullptr);
  daggers->count = 0;
  s.Attack();
  EXPECT_EQ(s.actions.Count(), 0u);
  EXPECT_LT(w.core().player.inventory.items.IndexOf(daggers), 0);
}

TEST(AttackRules, AThrownWeaponsHandsAndItsSecondHand) {
  AttackGame w;
  SStateGame& s = w.state();
  SItem* daggers = w.Equip("base_weap_daggers");
  ASSERT_NE(daggers, nullptr);
  daggers->count = 5;
  ASSERT_NE(w.Equip("base_weap_shortswordcheap", true), nullptr);
  EXPECT_EQ(s.handPicture[0], w.Picture("bres_fpsfist")) << "the hand that throws is empty at rest";
  s.Attack();
  ASSERT_EQ(s.actions.Count(), 1u);
  EXPECT_EQ(s.actions[0]->firstPicture, w.Picture("bres_fpsthrow"));
  EXPECT_EQ(s.actions[0]->handMode, kHandsFirst) << "a second weapon does not strike beside a throw";
}

// Two weapons: the second strikes 80 ms after the first, and the swing's first phase lasts 120 ms.
TEST(AttackRules, TheSecondWeaponFollowsTheFirst) {
  AttackGame w;
  SStateGame& s = w.state();
  ASSERT_NE(w.Equip("base_weap_shortswordcheap"), nullptr);
  ASSERT_NE(w.Equip("base_weap_parrydagger", true), nullptr);
  s.Attack();
  ASSERT_EQ(s.actions.Count(), 1u);
  SActionRecord& r = *s.actions[0];
  ASSERT_EQ(r.handMode, kHandsBoth);
  EXPECT_EQ(r.startTick, GetTicks() + 80);
  const i32 first = r.phase;
  s.RunActions();
  EXPECT_EQ(r.phase, first + 1);
  WalkGame::Clock().Advance(120);
  s.RunActions();
  EXPECT_EQ(r.phase, first + 1) << "held";
  WalkGame::Clock().Advance(1);
  s.RunActions();
  EXPECT_EQ(r.phase, first + 2);
  WalkGame::Clock().Advance(41);
  s.RunActions();
  EXPECT_EQ(r.phase, first + 3) << "then every 40 ms";
}

// A swing of one phase (a picture whose swing byte is 255) strikes at its third phase.
TEST(AttackRules, AJabStrikesAtItsThirdPhaseAndTheViewIsCentredAfterTheSwing) {
  AttackGame w;
  SStateGame& s = w.state();
  ASSERT_NE(w.Equip("base_weap_shortswordcheap"), nullptr);
  SFpsItem* sword = w.core().world.items.FindFpsItem("base_fpssword");
  ASSERT_NE(sword, nullptr);
  sword->p1 = 255;
  sword->p2 = 0;
  s.Attack();
  ASSERT_EQ(s.actions.Count(), 1u);
  SActionRecord* r = s.actions[0];
  ASSERT_EQ(r->singlePhase, 1);
  for (i32 phase = 0; phase < 3; ++phase) {
    s.RunActions();
    WalkGame::Clock().Advance(41);
    EXPECT_EQ(r->done, 0u) << phase;
  }
  s.offsetX = s.offsetY = 40000;
  s.RunActions();
  EXPECT_EQ(r->done, 1u) << "struck at phase 3";
  for (int i = 0; i < 40 && s.actions.Count(); ++i) {
    WalkGame::Clock().Advance(41);
    s.RunActions();
  }
  EXPECT_EQ(s.actions.Count(), 0u);
  EXPECT_EQ(s.offsetX, 32768);
  EXPECT_EQ(s.offsetY, 32768);
}

// The swing byte 255 always jabs; the alternate flag jabs about every other swing.
TEST(AttackRules, JabsByTheSwingByteAndTheAlternateFlag) {
  AttackGame w;
  SStateGame& s = w.state();
  SFpsItem* fist = w.core().world.items.FindFpsItem("bres_fpsfist");
  ASSERT_NE(fist, nullptr);
  auto jabs = [&](u8 swing, u8 alternate) {
    fist->p1 = swing;
    fist->p2 = alternate;
    int n = 0;
    for (int i = 0; i < 200; ++i) {
      s.Attack();
      n += s.actions.Count() && s.actions[0]->singlePhase;
      s.actions.DeleteAll();
    }
    return n;
  };
  EXPECT_EQ(jabs(255, 0), 200);
  EXPECT_EQ(jabs(2, 0), 0);
  const int some = jabs(2, 1);
  EXPECT_GT(some, 60);
  EXPECT_LT(some, 140);
}

// The items of a blow, for their effects on the monster: the weapon with a bow's arrows, or with the second
// hand's weapon, never a shield.
TEST(AttackRules, TheBlowCarriesTheWeaponWithTheArrowsOrTheSecondWeapon) {
  const struct {
    const char* what;
    const char* first;
    const char* second;  // the second hand's, or the quiver
    bool secondInBlow;
  } cases[] = {
      {"a bow and its arrows", "base_weap_shortbow", "base_weap_quiver", true},
      {"a sword and a dagger", "base_weap_shortswordcheap", "base_weap_parrydagger", true},
      {"a sword and a shield", "base_weap_shortswordcheap", "base_armor_shield", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AttackGame w;
    SStateGame& s = w.state();
    SItem* first = w.Equip(c.first);
    SItem* second = w.Equip(c.second, true);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    SScriptContext* context = w.core().scriptContext;
    ASSERT_NE(context, nullptr);
    SMapCell* cell = s.window.Cell(17, 15);
    *cell = SMapCell();
    s.StrikeMonster(s.window.BlockArea(17, 15), cell, 17, 15, 2, 0);
    EXPECT_EQ(context->blowItems[0], first);
    EXPECT_EQ(context->blowItems[1], c.secondInBlow ? second : nullptr);
  }
}

// A blow's reduction (a missile's in rain and dark) takes its share of the damage on a monster and on an
// empty cell alike; a blow that does nothing to a monster plays the miss at the monster's distance.
TEST(AttackRules, ReductionsAndTheMissOnAMonster) {
  AttackGame w;
  SStateGame& s = w.state();
  ASSERT_NE(w.Equip("base_weap_shortswordcheap"), nullptr);
  SScriptContext* context = w.core().scriptContext;
  SMapCell* empty = s.window.Cell(17, 15);
  *empty = SMapCell();
  s.StrikeMonster(s.window.BlockArea(17, 15), empty, 17, 15, 2, 100);
  EXPECT_EQ(context->damage, 0) << "an empty cell, all of it taken";
  SMapMonster* rat = w.Rat(17, 13);
  ASSERT_NE(rat, nullptr);
  for (int i = 0; i < 20; ++i) {
    w.MarkSounds();
    s.StrikeMonster(s.window.BlockArea(17, 13), s.window.Cell(17, 13), 17, 13, 2, 100);
    EXPECT_EQ(context->damage, 0);
    EXPECT_EQ(rat->hp, 100);
    ASSERT_FALSE(w.game.sounds().empty());
    EXPECT_EQ(w.game.sounds().back().name, "bsnd_hitmiss");
    EXPECT_EQ(w.game.sounds().back().step, 6);
  }
}

}  // namespace
