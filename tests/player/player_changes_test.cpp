// Status changes against their exact reports: experience and levels, hp and mana, attributes and skills,
// money, fame, crime, diseases, abilities, quests, spells, curses, equipment and inventory, and the game
// events the scripts ask for.
#include "PlayerFixture.h"

#include <functional>
#include <limits>

namespace {
// Each test starts from one race 2 character with all five attributes at 15 and every skill at 10.
// The expected reports, limits and percentages below are worked out from those numbers.
class PlayerChanges : public PlayerTest {
 protected:
  // Skill 12 stays at 10 throughout because race 2 lacks it. Several cases rely on ChangeSkill,
  // PracticeSkill and levelling leaving it alone.
  PlayerChanges() {
    player.race = 2;
    for (u32 a = 1; a <= 5; ++a) player.attributes[a] = 15;  // max hp 60, max mana 75
    for (u32 s = 1; s <= kPlayerSkills; ++s) player.skills[s] = 10;
    potion = Type({"base_potion", "Healing", 8, 1, 1000, 30});
    // The infected and cured cases read this effect as taking 3 from attribute 5 while the disease
    // is held: 15 becomes 12, then 15 again once it is cured.
    Disease("base_warts", "Warts", {Effect(2, -3, 3, 5)});
    // The ability cases read this effect as adding 5 to skill 20: 10 becomes 15 while the ability
    // is held, and 10 again after it is removed.
    Ability("base_eyes", "Night eyes", {Effect(1, 5, 3, 20)});
    Quest("base_cellar", "Clear the cellar");
    // Heal, of school 1, is learnt in the spell cases, while Drain, of school 5, is refused for
    // this living character.
    Spell("base_heal", "Heal", 1);
    Spell("base_drain", "Drain", 5);
  }
  // Set by the constructor. The item cases add potions of this type and lose them by its key.
  SItemType* potion = nullptr;
};

// The money reports follow the sum with this one-tab string, so the expected texts append it after
// the number.
const std::string kCoin(1, '\t');
}  // namespace

// The cases run in order on one player, and each keeps what the earlier ones left. So no xp
// expects the 120 left by xp silent, and skill never below 0 reports 15 because the skill case
// raised skill 3 from 10 to 15. Likewise cured, ability lost and the later quest and spell cases
// undo what the case before them set up.
TEST_F(PlayerChanges, ReportsOfEveryChange) {
  // A case with a null holds is checked only by its messages.
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> shown;  // one text per message box; reports in a row share one
    std::function<bool()> holds;
  };
  // Worked from each act: losing 500 of 200 xp reports 200, adds it to restorable 5 for 205 and
  // records 200 as the peak. Hp 12 less 30 reports 12, and 55 plus 20 stops at 60 and reports 5;
  // hp at or above 60 gets no report. Attribute 3 less 5 stops at 1, and any change over 10 is cut
  // to 10. Money 999999990 plus 50 stops at kMoneyCap but still reports 50. Fame stops at 1000 and
  // -1000, crime at 1000, and ClearCrime at crime 0 says nothing.
  const Case cases[] = {
      {"xp lost",
       [&] { player.xp = 30, player.ChangeXp(-50, true); },
       {"You have lost 50 xp."},
       [&] { return player.xp == 0; }},
      {"xp received",
       [&] { player.xp = 0, player.ChangeXp(120, true); },
       {"You have received 120 xp."},
       [&] { return player.xp == 120; }},
      {"xp silent", [&] { player.xp = 0, player.ChangeXp(120, false); }, {}, [&] { return player.xp == 120; }},
      {"no xp", [&] { player.ChangeXp(0, true); }, {"You have received 0 xp."}, [&] { return player.xp == 120; }},
      {"xp lost, restorable",
       [&] { player.xp = 200, player.restorableXp = 5, player.LoseXp(500, true); },
       {"You have lost 200 xp.\rIt can be restored somehow."},
       [&] { return player.xp == 0 && player.restorableXp == 205 && player.peakXp == 200; }},
      {"xp lost below the peak",
       [&] { player.xp = 200, player.peakXp = 900, player.LoseXp(50, false); },
       {"You have lost 50 xp."},
       [&] { return player.xp == 150 && player.peakXp == 900; }},
      {"xp lost for good",
       [&] { player.xp = 200, player.restorableXp = 0, player.LoseXp(50, false); },
       {"You have lost 50 xp."},
       [&] { return player.xp == 150 && player.restorableXp == 0; }},
      {"no xp lost", [&] { player.LoseXp(0, true), player.LoseXp(-9, true); }, {}, nullptr},
      {"nothing to restore",
       [&] { player.restorableXp = 0, player.RestoreLostXp(); },
       {"You don't have xp to be restored."},
       nullptr},
      {"xp restored",
       [&] { player.xp = 10, player.restorableXp = 200, player.RestoreLostXp(); },
       {"200 xp has been restored."},
       [&] { return player.xp == 210 && player.restorableXp == 0; }},
      {"hp clamped at 0",
       [&] { player.hp = 12, player.ChangeHp(-30, true); },
       {"Your hp has been decreased by 12."},
       [&] { return player.hp == 0; }},
      {"hp clamped at the maximum",
       [&] { player.hp = 55, player.ChangeHp(20, true); },
       {"Your hp has been increased by 5."},
       [&] { return player.hp == 60; }},
      {"hp at the maximum", [&] { player.hp = 60, player.ChangeHp(20, true); }, {}, [&] { return player.hp == 60; }},
      {"hp by nothing", [&] { player.hp = 30, player.ChangeHp(0, true); }, {"Your hp has been increased by 0."}, nullptr},
      {"hp above the maximum", [&] { player.hp = 90, player.ChangeHp(20, true); }, {}, [&] { return player.hp == 90; }},
      {"mana",
       [&] { player.mana = 30, player.ChangeMana(-5, true); },
       {"Your mana has been decreased by 5."},
       [&] { return player.mana == 25; }},
      {"mana raised",
       [&] { player.mana = 70, player.ChangeMana(9, true); },
       {"Your mana has been increased by 5."},
       [&] { return player.mana == 75; }},
      {"hp set",
       [&] { player.SetHp(33, true), player.SetMana(7, true); },
       {"Your hp is 33.\rYour mana is 7."},
       [&] { return player.hp == 33 && player.mana == 7; }},
      {"full",
       [&] { player.hp = 1, player.mana = 1, player.RestoreFullHp(true), player.RestoreFullMana(true); },
       {"Your full health has been restored.\rYour full mana has been restored."},
       [&] { return player.hp == 60 && player.mana == 75; }},
      {"full health above the maximum",
       [&] { player.hp = 90, player.RestoreFullHp(false); },
       {},
       [&] { return player.hp == 90; }},
      {"attribute down to 1",
       [&] { player.attributes[1] = 3, player.ChangeAttribute(1, -5, true); },
       {"Your Strength has been decreased by 2."},
       [&] { return player.attributes[1] == 1; }},
      {"attribute up by 10 at most",
       [&] { player.attributes[1] = 3, player.ChangeAttribute(1, 25, true); },
       {"Your Strength has been increased by 10."},
       [&] { return player.attributes[1] == 13; }},
      {"attribute down by 10 at most",
       [&] { player.attributes[1] = 30, player.ChangeAttribute(1, -25, true); },
       {"Your Strength has been decreased by 10."},
       [&] { return player.attributes[1] == 20; }},
      {"attribute unchanged",
       [&] { player.attributes[1] = 1, player.ChangeAttribute(1, -3, true); },
       {},
       [&] { return player.attributes[1] == 1; }},
      {"attribute by key",
       [&] { player.ChangeAttributeByKey("dex", 2), player.ChangeAttributeByKey("luck", 2); },
       {"Your Dexterity has been increased by 2."},
       [&] { return player.attributes[2] == 17; }},
      {"skill",
       [&] { player.ChangeSkill(3, 5, true); },
       {"Your Heavy Weapon skill has been increased by 5."},
       [&] { return player.skills[3] == 15; }},
      {"skill never below 0",
       [&] { player.ChangeSkill(3, -100, true); },
       {"Your Heavy Weapon skill has been decreased by 15."},
       [&] { return player.skills[3] == 0; }},
      {"skill never past its field",
       [&] { player.skills[3] = 65000, player.ChangeSkill(3, 1000, false); },
       {},
       [&] { return player.skills[3] == 65535; }},
      {"skill the race lacks", [&] { player.ChangeSkill(12, 5, true); }, {}, [&] { return player.skills[12] == 10; }},
      {"skill by name",
       [&] { player.ChangeSkillByName("alchemy", 1), player.ChangeSkillByName("base_x", 1); },
       {"Your Alchemy skill has been increased by 1."},
       [&] { return player.skills[16] == 11; }},
      {"money received",
       [&] { player.money = 0, player.GainMoney(50, true, false); },
       {"You have received 50" + kCoin + "."},
       [&] { return player.money == 50; }},
      {"money found, capped",
       [&] { player.money = 999999990, player.GainMoney(50, true, true); },
       {"You have found 50" + kCoin + "."},
       [&] { return player.money == kMoneyCap; }},
      {"no money from a negative sum",
       [&] { player.money = 70, player.GainMoney(-100, true, false); },
       {},
       [&] { return player.money == 70; }},
      {"money lost",
       [&] { player.money = 200, player.LoseMoney(500, true); },
       {"You have lost 500" + kCoin + "."},
       [&] { return player.money == 0; }},
      {"fame",
       [&] { player.fame = 990, player.ChangeFame(30); },
       {"Your fame has been increased."},
       [&] { return player.fame == 1000; }},
      {"fame unchanged", [&] { player.fame = 3, player.ChangeFame(0); }, {"Your fame has been increased."}, nullptr},
      {"fame lost",
       [&] { player.fame = 0, player.ChangeFame(-5000); },
       {"Your fame has been decreased."},
       [&] { return player.fame == -1000; }},
      {"crime cleared",
       [&] { player.crime = 200, player.ChangeCrime(-300); },
       {"Your crime records have been cleared."},
       [&] { return player.crime == 0; }},
      {"crime lessened",
       [&] { player.crime = 50, player.ChangeCrime(-10); },
       {"Your criminal status has lessened."},
       [&] { return player.crime == 40; }},
      {"crime unchanged",
       [&] { player.crime = 5, player.ChangeCrime(0); },
       {"Your criminal status has lessened."},
       [&] { return player.crime == 5; }},
      {"crime",
       [&] { player.crime = 10, player.ChangeCrime(2000); },
       {"You have committed a crime."},
       [&] { return player.crime == 1000; }},
      {"clear crime",
       [&] { player.crime = 0, player.ClearCrime(), player.crime = 5, player.ClearCrime(); },
       {"Your crime records have been cleared."},
       [&] { return player.crime == 0; }},
      {"infected",
       [&] { player.Infect("base_warts"), player.Infect("base_warts"), player.Infect("base_pox"); },
       {"You have been infected by Warts."},
       [&] { return player.GetAttribute(5) == 12; }},
      {"cured",
       [&] { player.CureDisease("base_warts"), player.CureDisease("base_warts"); },
       {"You have been cured of Warts."},
       [&] { return player.GetAttribute(5) == 15; }},
      {"ability",
       [&] { player.AddAbility("base_eyes", true), player.AddAbility("base_eyes", true); },
       {"You have gained the Night eyes ability."},
       [&] { return player.GetSkill(20) == 15; }},
      {"ability lost",
       [&] { player.RemoveAbility("base_eyes"), player.RemoveAbility("base_eyes"); },
       {"You have lost the Night eyes ability."},
       [&] { return player.GetSkill(20) == 10; }},
      {"ability, silent",
       [&] { player.AddAbility("base_eyes", false), player.RemoveAbility("base_none"); },
       {},
       [&] { return player.HasAbility("base_eyes"); }},
      {"quest",
       [&] { player.AddQuest("base_cellar"), player.AddQuest("base_cellar"), player.AddQuest("base_x"); },
       {"You have a new quest: Clear the cellar."},
       [&] { return player.quests.Count() == 1; }},
      {"quest solved",
       [&] { player.EndQuest("base_cellar", true), player.EndQuest("base_x", true); },
       {"The Clear the cellar quest has been solved."},
       [&] { return player.IsQuestSolved("base_cellar"); }},
      {"quest failed",
       [&] { player.EndQuest("base_cellar", false); },
       {"The Clear the cellar quest has failed."},
       [&] { return player.IsQuestFailed("base_cellar") && !player.IsQuestSolved("base_cellar"); }},
      {"quest removed",
       [&] { player.RemoveQuest("base_cellar"), player.RemoveQuest("base_cellar"); },
       {"The Clear the cellar quest has been removed."},
       [&] { return !player.HasQuest("base_cellar"); }},
      {"spell refused",
       [&] { player.LearnSpell("base_drain", true), player.LearnSpell("base_drain", false); },
       {"You can't learn the Drain spell."},
       [&] { return !player.KnowsSpell("base_drain"); }},
      {"spell learnt",
       [&] { player.LearnSpell("base_heal", true), player.LearnSpell("base_heal", true); },
       {"You have received the Heal knowledge."},
       [&] { return player.KnowsSpell("base_heal"); }},
      {"spell forgotten",
       [&] { player.ForgetSpell("base_heal"), player.ForgetSpell("base_heal"); },
       {"You have lost the Heal knowledge."},
       [&] { return !player.KnowsSpell("base_heal"); }},
      {"items lost",
       [&] {
         player.AddItems(potion, 3);
         // Losing more than are carried takes none and says nothing. So of the 3 potions only the
         // later loss of 2 reports, in the plural, and 1 is left.
         player.LoseItems("base_potion", 4);
         player.LoseItems("base_potion", 2);
       },
       {"You have lost 2 potions of Healing."},
       [&] { return player.CountItems("base_potion") == 1; }},
      {"one item lost",
       [&] { player.LoseItems("base_potion", 1), player.LoseItems("base_potion", 0); },
       {"You have lost a potion of Healing."},
       [&] { return player.inventory.GetItemCount() == 0; }},
  };
  // Each case's messages are drained before the next case runs, so every vector holds only the
  // reports of its own act.
  for (const Case& c : cases) {
    c.act();
    // TakeMessages empties the queue as it reads it, which keeps one case's reports out of the
    // next comparison.
    EXPECT_EQ(TakeMessages(), c.shown) << c.what;
    // Cases whose state is not worth checking pass a null holds and skip this step.
    if (c.holds) {
      EXPECT_TRUE(c.holds()) << c.what;
    }
  }
  // Reports go to the script output's message without buttons; queued ones are boxes with Ok.
  player.ChangeFame(1);
  // The poison effect queues a You're poisoned! box. The fame report made after it joins that box
  // instead of going out alone, as the first fame report did.
  player.AddEffect(kSourceCondition, nullptr, 1, 5, 26, 0, nullptr);
  player.ChangeFame(1);
  // Only two events: the first fame report on its own, and the poison box that also carries the
  // second fame report.
  ASSERT_EQ(state.events.Count(), 2);
  EXPECT_EQ(state.events[0]->buttons, 0u);
  // The queued box carries the single Ok button, unlike the direct report before it.
  EXPECT_EQ(state.events[1]->buttons, 1u);
  EXPECT_STREQ(state.events[1]->textA.CStr(), "You're poisoned!\rYour fame has been increased.");
}

// Level and next threshold are set to their tops, so these changes move only xp, which must
// saturate rather than wrap in either direction.
TEST_F(PlayerChanges, ExperienceExtremesSaturate) {
  player.level = kMaxLevel;
  player.nextLevelXp = std::numeric_limits<u32>::max();
  // 0xFFFFFF00 plus the i32 maximum would pass the u32 top, so xp stops at 0xFFFFFFFF.
  player.xp = 0xFFFFFF00u;
  player.ChangeXp(std::numeric_limits<i32>::max(), false);
  EXPECT_EQ(player.xp, 0xFFFFFFFFu);
  // The magnitude of the i32 minimum, 2147483648, does not fit in an i32, yet it is taken and
  // reported whole: 0xFFFFFFFF less 0x80000000 leaves 0x7FFFFFFF.
  player.ChangeXp(std::numeric_limits<i32>::min(), true);
  EXPECT_EQ(player.xp, 0xFFFFFFFFu - 0x80000000u);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"You have lost 2147483648 xp."});
  player.xp = 5;
  // A loss larger than the xp held stops at 0.
  player.ChangeXp(std::numeric_limits<i32>::min(), false);
  EXPECT_EQ(player.xp, 0u);
}

// The thresholds these numbers show are 500 for level 2, 900 for level 3, 1500 for level 4 and
// 2500 for level 5. peakXp marks the highest xp reached, and only levels past it grant points and
// practised skill gains.
TEST_F(PlayerChanges, LevelsGainedLostAndRegained) {
  // Practised skills below twice their attribute: 7 (most), then 3 and 9 (equal: the lower first), 4.
  player.practice[7] = 9;
  player.practice[3] = 5;
  player.practice[9] = 5;
  player.practice[4] = 2;
  // On levelling, skill 12 is never raised and its allowance of 7 is cleared.
  player.practice[12] = 50;  // the race lacks it
  player.practice[5] = 40;
  player.skills[5] = 30;  // not below twice dexterity 15
  // Allowances grow by 2 on each new level while below 253, for attributes and skills alike. Over
  // the three levels 0 becomes 6, 252 becomes 254 and then stops, and 253 and 254 are left alone.
  player.attributeAllowance[2] = 252;
  player.attributeAllowance[3] = 253;
  player.skillAllowance[1] = 254;
  player.skillAllowance[2] = 253;
  player.skillAllowance[12] = 7;
  // A new level clears this flag.
  player.permanentPotionTaken = 1;
  // Each level adds 5 attribute points and 10 skill points, so three levels give 15 and 30.
  player.ChangeXp(1500, false);  // levels 2, 3 and 4 at once
  EXPECT_EQ(player.level, 4);
  EXPECT_EQ(player.nextLevelXp, 2500u);
  EXPECT_EQ(player.attributePoints, 15);
  EXPECT_EQ(player.skillPoints, 30);
  EXPECT_EQ(player.attributeAllowance[1], 6);
  EXPECT_EQ(player.attributeAllowance[2], 254);  // raised while below 253
  EXPECT_EQ(player.attributeAllowance[3], 253);
  EXPECT_EQ(player.skillAllowance[1], 254);
  EXPECT_EQ(player.skillAllowance[2], 253);
  EXPECT_EQ(player.skillAllowance[6], 6);
  EXPECT_EQ(player.skillAllowance[12], 0);
  EXPECT_EQ(player.permanentPotionTaken, 0);
  // Round one raises 7, 3, 9; round two 4; round three nothing more is practised.
  EXPECT_EQ(player.skills[7], 11);
  EXPECT_EQ(player.skills[3], 11);
  EXPECT_EQ(player.skills[9], 11);
  EXPECT_EQ(player.skills[4], 11);
  EXPECT_EQ(player.skills[5], 30);
  EXPECT_EQ(player.skills[12], 10);
  EXPECT_EQ(player.practice[7] + player.practice[3] + player.practice[9] + player.practice[4], 0);
  EXPECT_EQ(player.practice[5], 40);
  // One message covers all three levels. It names every raised skill in the order raised and
  // carries the level-up sound.
  EXPECT_EQ(TakeEvents(),
            (std::vector<Shown>{{kEventMessage,
                                 "You have reached level 4.\r--------------\rYour Accuracy, Heavy Weapon, Protection "
                                 "Magic and Dual Wield skills have been increased.\rYou can spend the available points "
                                 "on your attributes and skills, check your status screen.",
                                 "bsnd_newlevel"}}));

  // Losing experience below the level costs one level per change.
  player.LoseXp(1000, false);  // 500 xp: level 2's range
  // Though 500 xp lies in level 2's range, this change drops only one level, to 3, whose next
  // threshold is 1500. The peak stays at the 1500 reached.
  EXPECT_EQ(player.level, 3);
  EXPECT_EQ(player.nextLevelXp, 1500u);
  EXPECT_EQ(player.peakXp, 1500u);
  // A change of 0 still rechecks the level and takes the second step down. Each step brings its
  // own message and sound.
  player.ChangeXp(0, false);
  EXPECT_EQ(player.level, 2);
  EXPECT_EQ(player.nextLevelXp, 900u);
  EXPECT_EQ(TakeEvents(), (std::vector<Shown>{{kEventMessage, "You have lost 1000 xp.", "bsnd_click"},
                                              {kEventMessage, "You have lost a level.", "bsnd_loselevel"},
                                              {kEventMessage, "You have lost a level.", "bsnd_loselevel"}}));
  // Regained up to the peak: no points, no skill gains, no message.
  player.practice[10] = 3;
  // 500 plus 1000 is back at the 1500 peak. Level 4 returns without new points, and the practice
  // of 3 on skill 10 is left unused.
  player.ChangeXp(1000, false);
  EXPECT_EQ(player.level, 4);
  EXPECT_EQ(player.attributePoints, 15);
  EXPECT_EQ(player.skills[10], 10);
  EXPECT_TRUE(TakeEvents().empty());
  // Past the peak the next level is a new one: three skills of one level, the lower number first among
  // equals.
  player.practice[11] = 2;
  player.practice[13] = 1;
  player.practice[14] = 1;
  // 2500 passes the peak, so level 5 adds 5 attribute points for 20. Skills 10 and 11, with
  // practice 3 and 2, come first; of the tied skills 13 and 14 only the lower number fits the
  // three raises one level allows.
  player.ChangeXp(1000, false);
  EXPECT_EQ(player.level, 5);
  EXPECT_EQ(player.attributePoints, 20);
  EXPECT_EQ(player.skills[10], 11);
  EXPECT_EQ(player.skills[13], 11);
  EXPECT_EQ(player.skills[14], 10);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"You have reached level 5.\r--------------\rYour Attack Magic, "
                                                     "Mind Magic and Environment Magic skills have been increased."
                                                     "\rYou can spend the available points on your attributes and "
                                                     "skills, check your status screen."});
}

// The top is reached in one change: 98 level-ups of 5 attribute points each, with a single message
// for them all.
TEST_F(PlayerChanges, LevelNinetyNineIsTheLast) {
  player.ChangeXp(std::numeric_limits<i32>::max(), false);
  EXPECT_EQ(player.level, kMaxLevel);
  EXPECT_EQ(player.nextLevelXp, std::numeric_limits<u32>::max());
  EXPECT_EQ(player.attributePoints, 5 * 98);
  EXPECT_EQ(TakeMessages().size(), 1u);
  // Experience at the very top raises nothing further and says nothing.
  player.ChangeXp(std::numeric_limits<i32>::max(), false);
  player.ChangeXp(std::numeric_limits<i32>::max(), false);
  EXPECT_EQ(player.xp, std::numeric_limits<u32>::max());
  EXPECT_EQ(player.level, kMaxLevel);
  EXPECT_EQ(player.attributePoints, 5 * 98);
  EXPECT_TRUE(TakeEvents().empty());
  // Down from the top, one level per change.
  player.xp = player.xpTable[kMaxLevel] - 1;
  player.CheckLevelChange();
  EXPECT_EQ(player.level, 98);
  EXPECT_EQ(player.nextLevelXp, player.xpTable[kMaxLevel]);
  // A level past the table (damaged data) is never read beyond it.
  player.level = 200;
  player.xp = 1000;
  player.CheckLevelChange();
  EXPECT_EQ(player.level, 199);
  EXPECT_EQ(player.nextLevelXp, std::numeric_limits<u32>::max());
}

// Each DrainXp takes one roll from the game's generator, mirrored here by mirror.Next(100) in the
// same order. The loss is 1% of xp cut by the 7% resistance: from 10000, 100 less 7 is 93.
TEST_F(PlayerChanges, DrainInfectionCurseAndDamage) {
  // Magic resistance 7 (intellect 15): a roll of 7 or less resists.
  player.level = 7;
  player.nextLevelXp = 11000;
  player.xp = 10000;
  for (int i = 0; i < 30; ++i) {
    const u32 before = player.xp;
    const bool drained = mirror.Next(100) > 7;
    player.DrainXp();
    const u32 loss = before / 100 - (before / 100) * 7 / 100;
    EXPECT_EQ(player.xp, drained ? before - loss : before) << i;
  }
  // restorableXp collects every drained amount, so it equals the total fall from 10000.
  EXPECT_EQ(player.restorableXp, 10000u - player.xp);
  std::vector<std::string> shown = TakeMessages();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0].substr(0, 14), "You have lost ");

  // Infection must beat both the general and the named resistance (7 each at endurance 15).
  for (int i = 0; i < 10 && !player.HasDisease("base_warts"); ++i) {
    const bool infected = mirror.Next(100) > 7;
    player.TryInfect("base_warts");
    EXPECT_EQ(player.HasDisease("base_warts"), infected);
  }
  player.TryInfect("base_pox");  // no such disease: no roll
  // Drawing the same value from both generators checks that the call took no roll.
  EXPECT_EQ(core.random->Next(1000), mirror.Next(1000));

  // A curse: a new condition entry of strength 0, then lengthened, never wrapped in its byte. A magic
  // resistance of -1 lets every roll through.
  player.AddEffect(kSourceEquipment, nullptr, -8, 0, 22, 0, nullptr);
  mirror.Next(100);
  player.TryCurse(10);
  ASSERT_EQ(player.effects[22].Count(), 1);
  SPlayerEffect* curse = player.effects[22][0];
  // Durations are stored one above the length given, so 10 becomes 11.
  EXPECT_EQ(curse->duration, 10 + 1);
  EXPECT_EQ(curse->sourceType, kSourceCondition);
  EXPECT_EQ(curse->strength, 0);
  EXPECT_TRUE(player.IsCursed());
  mirror.Next(100);
  player.TryCurse(5000);
  EXPECT_EQ(player.effects[22].Count(), 1);
  // 5000 is capped at 255, the top of the byte.
  EXPECT_EQ(curse->duration, 255);
  mirror.Next(100);
  player.TryCurse(5);  // shorter: unchanged
  EXPECT_EQ(curse->duration, 255);
  // A weakened entry is reset to strength 0 and takes the new duration, even though 6 is shorter
  // than 255.
  curse->strength = -4;
  mirror.Next(100);
  player.TryCurse(5);
  EXPECT_EQ(curse->strength, 0);
  EXPECT_EQ(curse->duration, 5 + 1);
  player.TryCurse(0);  // nothing to curse with: no entry change, no roll
  EXPECT_EQ(core.random->Next(1000), mirror.Next(1000));
  EXPECT_EQ(player.effects[22].Count(), 1);
  // Removing the equipment effect brings the magic resistance back to 7 for the checks below.
  // TakeEvents empties the queue before the poison checks.
  player.RemoveEffectsFromSource(kSourceEquipment);
  TakeEvents();

  // Poison never kills nor heals; a hit goes to the hit indicator.
  player.hp = 5;
  // Poison of strength 12 at hp 5 stops at 1; at hp 40 it takes the full 12.
  player.AddEffect(kSourceCondition, nullptr, 12, 0, 26, 0, nullptr);
  player.ApplyPoisonDamage();
  EXPECT_EQ(player.hp, 1);
  player.hp = 40;
  player.ApplyPoisonDamage();
  EXPECT_EQ(player.hp, 28);
  // A negative strength neither heals nor records a hit.
  player.effects[23][0]->strength = -9;
  player.ApplyPoisonDamage();
  EXPECT_EQ(player.hp, 28);
  // A hit larger than the hp left takes it to 0. Hits are not held at 1 the way poison is.
  player.TakeHit(30, 2);
  EXPECT_EQ(player.hp, 0);
  // The three actions are the two poison ticks and the hit. Both ticks are marked as damage with
  // 12, even when only 4 hp went at hp 5; the hit is marked 0 and keeps its direction.
  ASSERT_EQ(state.actions.Count(), 3);
  EXPECT_EQ(state.actions[0]->isDamage, 1);
  EXPECT_EQ(state.actions[0]->damage, 12u);
  EXPECT_EQ(state.actions[2]->isDamage, 0);
  EXPECT_EQ(state.actions[2]->damage, 30u);
  EXPECT_EQ(state.actions[2]->direction, 2);
  // The single message is the poisoned box that AddEffect queued, though the poison ticked three
  // times.
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"You're poisoned!"});

  // Magic damage is reduced by the resistance and lands only past a roll.
  player.hp = 50;
  player.mana = 50;
  for (int i = 0; i < 10; ++i) {
    const bool lands = mirror.Next(100) > 7;
    const u16 before = player.hp;
    // 20 cut by 7% is 20 less 140/100, which is 1 in integer division. So 19 is returned whether
    // or not the roll lands; hp falls by 19 only past the roll, and stops at 0.
    EXPECT_EQ(player.TakeMagicDamage(20), 20 - 20 * 7 / 100);
    EXPECT_EQ(player.hp, lands ? std::max(0, before - 19) : before);
  }
  // A zero amount returns 0.
  EXPECT_EQ(player.TakeMagicManaDamage(0), 0);
}

// Rolls at the edge of a resistance (magic, disease and poison resistance 7 at intellect and endurance 15):
// a roll equal to it resists, one above it does not.
TEST_F(PlayerChanges, RollsAtTheEdgeOfAResistance) {
  // NextDrawIs fixes the next roll the game draws, so each edge is checked exactly.
  player.xp = 10000;
  player.level = 7;
  player.nextLevelXp = 11000;
  NextDrawIs(7);
  player.DrainXp();
  EXPECT_EQ(player.xp, 10000u);
  // A roll of 8 passes the resistance of 7: 1% of 10000 is 100, and less 7% that is 93.
  NextDrawIs(8);
  player.DrainXp();
  EXPECT_EQ(player.xp, 10000u - 93);

  NextDrawIs(7);
  player.TryInfect("base_warts");
  EXPECT_FALSE(player.HasDisease("base_warts"));
  // The named resistance must be beaten too: 7 + 50 against warts.
  player.AddEffect(kSourceSpell, nullptr, 150, 0, 17, 0, "base_warts");
  // 56 is below the 57 against warts and resists; 58 infects.
  NextDrawIs(56);
  player.TryInfect("base_warts");
  EXPECT_FALSE(player.HasDisease("base_warts"));
  NextDrawIs(58);
  player.TryInfect("base_warts");
  EXPECT_TRUE(player.HasDisease("base_warts"));

  NextDrawIs(7);
  player.TryCurse(100);
  EXPECT_FALSE(player.IsCursed());
  NextDrawIs(8);
  player.TryCurse(100);
  ASSERT_TRUE(player.IsCursed());
  EXPECT_EQ(player.effects[22][0]->duration, 100 - 7 + 1);  // shortened by the resistance, stored one higher

  player.hp = 50;
  player.mana = 40;
  // At a roll of 7 the reduced amount is still returned, but hp is untouched. At 8, mana falls by
  // 19 from 40 to 21 and hp is left alone.
  NextDrawIs(7);
  EXPECT_EQ(player.TakeMagicDamage(20), 19);
  EXPECT_EQ(player.hp, 50);
  NextDrawIs(8);
  EXPECT_EQ(player.TakeMagicManaDamage(20), 19);
  EXPECT_EQ(player.mana, 21);
  EXPECT_EQ(player.hp, 50);

  // Poison as strong as the hit points left still leaves one.
  player.hp = 12;
  player.AddEffect(kSourceCondition, nullptr, 12, 0, 26, 0, nullptr);
  player.ApplyPoisonDamage();
  EXPECT_EQ(player.hp, 1);
}

// Majors 1 to 6 make skill 3 a major skill and skill 9 a minor one for the cost checks below.
TEST_F(PlayerChanges, RaisingAndPractice) {
  for (u32 i = 0; i < 6; ++i) player.majorSkills[i] = u8(i + 1);
  player.attributePoints = 5;
  player.attributeAllowance[2] = 2;
  player.skillPoints = 10;
  player.skillAllowance[3] = 2;
  player.skillAllowance[9] = 2;
  // Raising returns the points spent and takes one from both the pool and that attribute's
  // allowance.
  EXPECT_EQ(player.RaiseAttribute(2), 1u);
  EXPECT_EQ(player.attributes[2], 16);
  EXPECT_EQ(player.attributePoints, 4);
  EXPECT_EQ(player.attributeAllowance[2], 1);
  // A major skill costs 1 point and a minor one 2, so 10 less 3 leaves 7.
  EXPECT_EQ(player.RaiseSkill(3), 1u);  // a major skill
  EXPECT_EQ(player.RaiseSkill(9), 2u);
  EXPECT_EQ(player.skillPoints, 7);
  EXPECT_EQ(player.skills[9], 11);
  EXPECT_EQ(player.skillAllowance[9], 1);
  // Attributes run 1 to 5, so index 6 spends nothing and returns 0.
  EXPECT_EQ(player.RaiseAttribute(6), 0u);

  // Practice is a byte counter: 254 reaches 255 and stays there.
  player.practice[2] = 254;
  player.PracticeSkill(2);
  player.PracticeSkill(2);
  EXPECT_EQ(player.practice[2], 255);
  // Neither a skill the race lacks nor one past the table gains any practice.
  player.PracticeSkill(12);  // the race lacks it
  player.PracticeSkill(21);
  EXPECT_EQ(player.practice[12], 0);
  // Cleared so the weapon checks below count from 0.
  player.practice[2] = 0;

  // Weapons practise their governing skills; two weapons also dual wielding.
  SItemType* sword = Type({"base_sword", "Sword", 1, 1});
  sword->flags = 2;  // light
  SItemType* axe = Type({"base_axe", "Axe", 1, 4});
  SItemType* bow = Type({"base_bow", "Bow", 1, 9});
  bow->flags = 2;
  // The sword in the main hand practises skill 2 and the axe in the second hand skill 3. Holding
  // both also practises skill 4.
  SItem* main = Carry(sword, true);
  SItem* second = Carry(axe, true, true);
  player.PracticeWeaponSkills();
  EXPECT_EQ(player.practice[2], 1);
  EXPECT_EQ(player.practice[3], 1);
  EXPECT_EQ(player.practice[4], 1);
  player.UnequipItem(main);
  Carry(bow, true);
  // With the bow in the main hand, skills 2 and 7 gain, and skill 4 still gains too, but the axe's
  // skill 3 does not.
  player.PracticeWeaponSkills();  // a bow: the second hand is not practised
  EXPECT_EQ(player.practice[2], 2);
  EXPECT_EQ(player.practice[7], 1);
  EXPECT_EQ(player.practice[3], 1);
  EXPECT_EQ(player.practice[4], 2);
  player.UnequipItem(player.GetMainWeapon());
  // The axe alone in the second hand practises skill 3 but not skill 4, and it stays in slot 6.
  player.PracticeWeaponSkills();  // the second weapon alone
  EXPECT_EQ(player.practice[3], 2);
  EXPECT_EQ(player.practice[4], 2);
  EXPECT_EQ(player.Equipped(6), second);
}

// Each case equips a fresh type and checks its slot; second chooses the second hand, and slot 0
// marks a class and subtype with no slot. The item is then taken out of both slot and inventory,
// and the test deletes it itself.
TEST_F(PlayerChanges, EquipmentSlotsByClassAndSubtype) {
  const struct {
    u8 itemClass, subtype;
    bool second;
    u32 slot;
  } cases[] = {
      {2, 4, false, 1},  {3, 7, false, 2},  {4, 1, false, 3},  {4, 3, true, 3},   {2, 3, false, 4},
      {1, 1, false, 5},  {1, 8, false, 5},  {1, 1, true, 6},   {3, 1, false, 6},  {2, 8, false, 7},
      {4, 2, false, 8},  {4, 2, true, 9},   {3, 2, false, 10}, {2, 6, false, 11}, {1, 11, false, 12},
      {1, 13, true, 12}, {3, 5, false, 13}, {2, 9, false, 0},  {8, 1, false, 0},  {14, 1, false, 0},
  };
  for (const auto& c : cases) {
    SItemType* t = Type({"base_thing", "Thing", c.itemClass, c.subtype});
    SItem* item = Carry(t, true, c.second);
    EXPECT_EQ(player.EquipmentSlotOf(item), c.slot) << int(c.itemClass) << "/" << int(c.subtype);
    player.UnequipAndRemoveItem(item);
    EXPECT_FALSE(player.IsEquipped(item));
    EXPECT_EQ(player.inventory.GetItemCount(), 0);
    delete item;
  }
  // An item taken away while worn takes its effects with it.
  SItemType* ring = Type({"base_ring", "Ring", 4, 2});
  // The ring's effect counts 3 in SumEffects(6) only while the ring is worn. RemoveItems of the
  // worn ring takes that sum to 0.
  ring->enchantment = Enchant({Effect(11, 3)});
  Carry(ring, true);
  EXPECT_EQ(player.SumEffects(6, 0, nullptr, nullptr), 3);
  player.RemoveItems(ring, 1);
  EXPECT_EQ(player.SumEffects(6, 0, nullptr, nullptr), 0);
  // An empty stack leaves its slot and the inventory; a counted one stays.
  SItemType* knives = Type({"base_knives", "Knives", 1, 8});
  SItem* stack = Carry(knives, true);
  // A stack with a nonzero count stays put. At count 0 it leaves the main hand and the inventory.
  player.DiscardEmptyItem(stack);
  EXPECT_EQ(player.GetMainWeapon(), stack);
  stack->count = 0;
  player.DiscardEmptyItem(stack);
  EXPECT_EQ(player.GetMainWeapon(), nullptr);
  EXPECT_EQ(player.inventory.GetItemCount(), 0);
}

// For most types here the fifth value given to Type becomes the new item's count. The quiver draws
// its count instead, the wand takes its enchantment's 12, and types given no such value start at
// 0.
TEST_F(PlayerChanges, ItemsArriveAndGo) {
  SItemType* quiver = Type({"base_quiver", "Arrows", 1, 11, 1});
  SItemType* sword = Type({"base_sword", "Sword", 1, 1, 1200});
  SItemType* mail = Type({"base_mail", "Mail", 2, 3, 2000});
  SItemType* mortar = Type({"base_mortar", "Mortar", 6, 1, 500});
  SItemType* key = Type({"base_key", "Key", 11, 1, 1});
  SItemType* hammer = Type({"base_hammer", "Hammer", 12, 1, 200});
  SItemType* wand = Type({"base_wand", "Lightning", 9, 4});
  wand->enchantment = Enchant({Effect(0, 12, 2, 0, "base_spellbolt")});
  SItemType* emptyWand = Type({"base_emptywand", "Nothing", 9, 4});
  SItemType* candle = Type({"base_candle", "Candle", 13, 1});
  SItemType* coins = Type({"base_coins", "Gold coins", 10, 1, 1000, 0, 0, 0, 0, 0, 0, 100});
  // Missiles 10 to 19 each, drawn from the game's generator.
  SItem* last = player.AddItems(quiver, 3);
  ASSERT_EQ(player.inventory.GetItemCount(), 3);
  for (i32 i = 0; i < 3; ++i) EXPECT_EQ(player.GetInventoryItem(i)->count, 10 + mirror.Next(10)) << i;
  EXPECT_EQ(last, player.GetInventoryItem(2));
  const struct {
    SItemType* type;
    u16 count;
  } counts[] = {{sword, 1200}, {mail, 2000}, {mortar, 500},  {key, 1},
                {hammer, 200}, {wand, 12},   {emptyWand, 0}, {candle, 0}};
  for (const auto& c : counts) {
    SItem* item = player.AddItems(c.type, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->count, c.count) << c.type->text3;
    EXPECT_EQ(item->enchantments, nullptr);
  }
  // A count of 0 or less adds nothing and returns null.
  EXPECT_EQ(player.AddItems(candle, 0), nullptr);
  EXPECT_EQ(player.AddItems(candle, -4), nullptr);
  EXPECT_EQ(player.inventory.GetItemCount(), 11);
  // Money goes to the purse, capped.
  player.money = 0;
  // Coins go to money, not the inventory, at 100 each: 3 give 300, and 2000000000 of them stop at
  // kMoneyCap.
  EXPECT_EQ(player.AddItems(coins, 3), nullptr);
  EXPECT_EQ(player.money, 300u);
  player.AddItems(coins, 2000000000);
  EXPECT_EQ(player.money, kMoneyCap);
  EXPECT_EQ(player.inventory.GetItemCount(), 11);

  // Removing walks the inventory in order, unequipping what goes.
  SItem* firstQuiver = player.GetInventoryItem(0);
  player.EquipItem(player.GetInventoryItem(1), false);
  player.RemoveItems(quiver, 2);
  EXPECT_EQ(player.CountItems("base_quiver"), 1u);
  EXPECT_EQ(player.Equipped(12), nullptr);
  EXPECT_NE(player.GetInventoryItem(0), firstQuiver);

  // Food and water: one of each that the race may use.
  SItemType* bread = Type({"base_bread", "Bread", 14, 1});
  SItemType* water = Type({"base_water", "Water", 14, 2});
  SItemType* dust = Type({"base_dust", "Dust", 14, 1, 1000, 0, 0, 0, 0, 0, 8});
  player.inventory.DeleteAllItems();
  Carry(dust);
  Carry(bread);
  Carry(bread);
  Carry(water);
  // Race 2 takes one bread and the water and skips the dust, which carries flag 8. The second
  // bread remains.
  player.ConsumeFoodAndWater();
  EXPECT_EQ(player.CountItems("base_dust"), 1u);
  EXPECT_EQ(player.CountItems("base_bread"), 1u);
  EXPECT_EQ(player.CountItems("base_water"), 0u);
  player.race = 1;
  // As race 1 it eats the dust. Bread is not its food and no drink it may use is left, so the
  // bread stays.
  player.ConsumeFoodAndWater();
  EXPECT_EQ(player.CountItems("base_dust"), 0u);  // the first food it may eat
  EXPECT_EQ(player.CountItems("base_bread"), 1u);
}

// QueueTurnTo maps its text to numberC: north 0, West 1, s 2, and east and Eastward 3. Up, empty
// and null each still queue an event, with 0.
TEST_F(PlayerChanges, GameEventsTheScriptsAskFor) {
  player.QueueCellMove(12, 30);
  player.QueueTravel("base_port", "Over the sea");
  player.QueueStepBack();
  player.QueueJail("You are arrested.");
  for (const char* d : {"north", "West", "s", "east", "Eastward", "up", ""}) player.QueueTurnTo(d);
  player.QueueTurnTo(nullptr);
  // BASE_cellar is accepted, while ext1_cave, of another world, queues nothing. The Ladder Down
  // style puts 4 in numberA, and the plain call puts 0.
  player.QueueMapTransition("BASE_cellar", "Go down?", "Ladder Down");
  player.QueueMapTransitionPlain("base_hall", "Enter?");
  player.QueueMapTransition("ext1_cave", "Leave the world?", "fall");  // another world: nothing
  // The teleport style gives numberA 1 and swim gives 0. The plain calls with bas and with null
  // queue nothing.
  player.QueueTeleport("base_tower", "teleport");
  player.QueueTeleport("base_well", "swim");
  player.QueueTeleportPlain("base_gate");
  player.QueueTeleportPlain("bas");
  player.QueueTeleportPlain(nullptr);
  const struct {
    u32 kind;
    const char* a;
    const char* b;
    u32 numberA, numberB, numberC, x, y;
  } expected[] = {
      {kEventCellMove, "", "", 0, 0, 0, 12, 30},
      {kEventTravel, "base_port", "Over the sea", 0, 0, 0, 0, 0},
      {kEventStepBack, "", "", 0, 0, 0, 0, 0},
      {kEventJail, "", "", 0, 0, 0, 0, 0},
      {kEventTurnTo, "", "", 0, 0, 0, 0, 0},
      {kEventTurnTo, "", "", 0, 0, 1, 0, 0},
      {kEventTurnTo, "", "", 0, 0, 2, 0, 0},
      {kEventTurnTo, "", "", 0, 0, 3, 0, 0},
      {kEventTurnTo, "", "", 0, 0, 3, 0, 0},
      {kEventTurnTo, "", "", 0, 0, 0, 0, 0},
      {kEventTurnTo, "", "", 0, 0, 0, 0, 0},
      {kEventTurnTo, "", "", 0, 0, 0, 0, 0},
      {kEventMapTransition, "BASE_cellar", "Go down?", 4, 0, 0, 0, 0},
      {kEventMapTransition, "base_hall", "Enter?", 0, 0, 0, 0, 0},
      {kEventTeleport, "base_tower", "", 1, 0, 0, 0, 0},
      {kEventTeleport, "base_well", "", 0, 0, 0, 0, 0},
      {kEventTeleport, "base_gate", "", 0, 0, 0, 0, 0},
  };
  // Twenty calls queue 17 events, because the other-world transition and the two empty plain
  // teleports add none.
  ASSERT_EQ(state.events.Count(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const SGameEvent& e = *state.events[i32(i)];
    const auto& x = expected[i];
    EXPECT_EQ(e.kind, x.kind) << i;
    EXPECT_STREQ(e.textA.CStr() ? e.textA.CStr() : "", x.a) << i;
    EXPECT_STREQ(e.textB.CStr() ? e.textB.CStr() : "", x.b) << i;
    EXPECT_EQ(e.numberA, x.numberA) << i;
    EXPECT_EQ(e.numberB, x.numberB) << i;
    EXPECT_EQ(e.numberC, x.numberC) << i;
    EXPECT_EQ(e.numberD, x.x) << i;
    EXPECT_EQ(e.numberE, x.y) << i;
  }
  // The jail text goes in textD, not textA.
  EXPECT_STREQ(state.events[3]->textD.CStr(), "You are arrested.");
  // Without a current world no teleport is queued.
  state.events.DeleteAll();
  core.world.modules.current = nullptr;
  player.QueueTeleportPlain("base_gate");
  player.QueueMapTransitionPlain("base_gate", "?");
  EXPECT_EQ(state.events.Count(), 0);
}

// Each case starts at hp 30 and mana 30 with both bars at 3 percent, so matching bars prove the
// change refreshed them. For example, ChangeHp 15 gives 45 of 60, which is 75 percent, and mana 30
// of 75 shows 40.
TEST_F(PlayerChanges, TheGameViewGaugesFollowEveryChangeOfHpAndMana) {
  // Maximum hp 60 and mana 75; each change starts from 30 of each with the bars showing something else.
  SSpell* cure = Spell("base_cure", "Cure", 1);
  // The cure heals 12 here: 30 plus 12 is 42 of 60, which is 70 percent.
  cure->effects.Add(Effect(3, 12));
  const struct {
    const char* what;
    std::function<void(SPlayer&)> change;
    i32 hpPercent, manaPercent;
  } cases[] = {
      {"ChangeHp", [](SPlayer& p) { p.ChangeHp(15, false); }, 75, 40},
      {"ChangeHp, reported", [](SPlayer& p) { p.ChangeHp(-6, true); }, 40, 40},
      {"ChangeMana", [](SPlayer& p) { p.ChangeMana(-15, false); }, 50, 20},
      {"SetHp", [](SPlayer& p) { p.SetHp(6, true); }, 10, 40},
      {"SetMana", [](SPlayer& p) { p.SetMana(75, false); }, 50, 100},
      {"RestoreFullHp", [](SPlayer& p) { p.RestoreFullHp(false); }, 100, 40},
      {"RestoreFullMana", [](SPlayer& p) { p.RestoreFullMana(true); }, 50, 100},
      {"a healing spell", [cure](SPlayer& p) { p.ApplySpell(cure, 0, true, -1, false); }, 70, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    player.hp = 30;
    player.mana = 30;
    state.hitPoints.SetPercent(3);
    state.spellPoints.SetPercent(3);
    c.change(player);
    EXPECT_EQ(player.GetHealthPercent(), c.hpPercent);
    EXPECT_EQ(player.GetManaPercent(), c.manaPercent);
    EXPECT_EQ(state.hitPoints.shown, c.hpPercent);
    EXPECT_EQ(state.spellPoints.shown, c.manaPercent);
  }
}
