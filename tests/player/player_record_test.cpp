// The player record: the experience table, the new-game reset, and the queries over inventory,
// equipment, quests, diseases, marked positions and the position on the map.
#include "PlayerFixture.h"
#include "world/SMapArea.h"

using PlayerRecord = PlayerTest;

// Levels 0 and 1 both need 0 experience, and the loop checks the table strictly rises from level 1
// up to kMaxLevel.
TEST_F(PlayerRecord, ExperienceTableAndDefaults) {
  const struct {
    u32 level, xp;
  } entries[] = {{0, 0},         {1, 0},         {2, 400},       {10, 25000},   {30, 4130000},
                 {31, 4570000},  {32, 5150000},  {33, 5770000},  {34, 6430000}, {35, 7130000},
                 {40, 11230000}, {50, 23150000}, {99, 215990000}};
  for (const auto& e : entries) EXPECT_EQ(player.xpTable[e.level], e.xp) << e.level;
  for (u32 l = 2; l <= kMaxLevel; ++l) EXPECT_LT(player.xpTable[l - 1], player.xpTable[l]) << l;
  // A default-built player starts at level 1, with nextLevelXp equal to the table's 400 for level
  // 2; the fixture's player differs in header.state (17, not 1).
  SPlayer fresh;
  EXPECT_EQ(fresh.level, 1);
  EXPECT_EQ(fresh.nextLevelXp, 400u);
  EXPECT_EQ(fresh.hp, 40);
  EXPECT_EQ(fresh.race, 1u);
  EXPECT_EQ(fresh.header.state, 1);
  EXPECT_EQ(player.header.state, 17);  // attached
  EXPECT_EQ(fresh.header.cellX, 255);
}

// Only the prefix "base_" resets the record: another world's prefix, the upper-case "BASE_" and
// "base" without its underscore all leave it untouched.
TEST_F(PlayerRecord, NewGameResetOnlyForTheGamesOwnWorld) {
  SItemType* sword = Type({"base_sword", "Sword", 1, 1});
  Quest("base_q", "Q");
  SAbility* ability = Ability("base_a", "A", {Effect(5, 10)});
  Disease("base_d", "D", {});
  SSpell* spell = Spell("base_s", "S", 2);
  // The last game changed every field a new game starts afresh.
  auto dirty = [&] {
    player.name.Assign("Old");
    player.portrait.Assign("bres_head2");
    player.sex = 0;
    player.hp = 7;
    player.mana = 8;
    player.level = 7;
    player.xp = 20000;
    player.peakXp = 30000;
    player.restorableXp = 900;
    player.nextLevelXp = 40000;
    player.xpTable[2] = 1;
    player.money = 5;
    for (u32 a = 0; a <= 5; ++a) {
      player.attributes[a] = u16(30 + a);
      player.attributeAllowance[a] = 2;
    }
    player.attributePoints = 5;
    for (u8& m : player.majorSkills) m = 20;
    for (u8& m : player.minorSkills) m = 1;
    player.skillPoints = 10;
    for (u32 k = 0; k <= kPlayerSkills; ++k) {
      player.skills[k] = u16(50 + k);
      player.practice[k] = 9;
      player.skillAllowance[k] = 2;
    }
    player.fame = -300;
    player.race = 4;
    player.crime = 12;
    player.permanentPotionTaken = 1;
    Carry(sword, true);
    player.AddQuest("base_q");
    player.AddAbility("base_a", false);
    player.Infect("base_d");
    player.AddReadItemName("base_book");
    player.GrowMarkedPositions();
    player.AddEffect(kSourceSpell, nullptr, 5, 10, 10, 0, nullptr);
    player.AddEffect(kSourceCondition, nullptr, 3, 0, 26, 0, nullptr);
    player.AddKnownSpell(spell);
    state.events.DeleteAll();
  };
  // Dirtied once only: the four refused resets must leave these values in place for the matching
  // reset to undo.
  dirty();
  for (const char* prefix : {"bres_", "BASE_", "base", "ext1_"}) {
    core.world.modules.current->resourcePrefix.Assign(prefix);
    player.ResetForNewGame();
    // Name and level serve as markers that a refused reset changed nothing.
    EXPECT_STREQ(player.name.CStr(), "Old") << prefix;
    EXPECT_EQ(player.level, 7) << prefix;
  }
  core.world.modules.current->resourcePrefix.Assign("base_");
  player.ResetForNewGame();
  EXPECT_STREQ(player.name.CStr(), "Player");
  EXPECT_STREQ(player.portrait.CStr(), "bres_head34");
  EXPECT_EQ(player.sex, 1);
  EXPECT_EQ(player.level, 1);
  EXPECT_EQ(player.xp, 0u);
  EXPECT_EQ(player.peakXp, 0u);
  EXPECT_EQ(player.restorableXp, 0u);
  // The table entry set to 1 comes back as 400, so the reset rebuilds the experience table.
  EXPECT_EQ(player.xpTable[2], 400u);
  EXPECT_EQ(player.nextLevelXp, 400u);
  EXPECT_EQ(player.hp, 100);
  EXPECT_EQ(player.mana, 100);
  EXPECT_EQ(player.money, 100u);
  EXPECT_EQ(player.race, 2u);
  EXPECT_EQ(player.fame, 0);
  EXPECT_EQ(player.crime, 0u);
  EXPECT_EQ(player.permanentPotionTaken, 0);
  for (u32 a = 0; a <= 5; ++a) {
    EXPECT_EQ(player.attributes[a], 15) << a;
    EXPECT_EQ(player.attributeAllowance[a], 0) << a;
  }
  EXPECT_EQ(player.attributePoints, 0);
  // Major skills become 1 to 6 and minor skills 7 to 20, i.e. the index plus 1 and plus 7.
  for (u32 i = 0; i < 6; ++i) EXPECT_EQ(player.majorSkills[i], i + 1) << i;
  for (u32 i = 0; i < 14; ++i) EXPECT_EQ(player.minorSkills[i], i + 7) << i;
  EXPECT_EQ(player.skillPoints, 0);
  for (u32 k = 0; k <= kPlayerSkills; ++k) {
    EXPECT_EQ(player.skills[k], 10) << k;
    EXPECT_EQ(player.practice[k], 0) << k;
    EXPECT_EQ(player.skillAllowance[k], 0) << k;
  }
  EXPECT_EQ(player.inventory.GetItemCount(), 0);
  for (u32 slot = 1; slot <= kEquipmentSlots; ++slot) EXPECT_EQ(player.Equipped(slot), nullptr) << slot;
  EXPECT_FALSE(player.HasQuest("base_q"));
  EXPECT_FALSE(player.HasAbility("base_a"));
  // Dropping the player's ability must not remove the ability from the world's rules.
  EXPECT_EQ(rules.abilities.FindByName("base_a"), ability);  // the world's record stays
  EXPECT_FALSE(player.HasDisease(nullptr));
  EXPECT_FALSE(player.HasReadItem("base_book"));
  EXPECT_EQ(player.markedPositions.Count(), 0);
  EXPECT_FALSE(player.KnowsAnySpell());
  // Categories are checked from 1; index 0 is not treated as a category, just as Entry in the hits
  // test treats category 0 as none.
  for (u32 c = 1; c < kEffectCategories; ++c) EXPECT_TRUE(player.effects[c].IsEmpty()) << c;
  // No current world: nothing.
  player.level = 3;
  // With no current world the reset returns without touching the record: level 3 survives.
  core.world.modules.current = nullptr;
  player.ResetForNewGame();
  EXPECT_EQ(player.level, 3);
}

TEST_F(PlayerRecord, InventoryAndEquipmentQueries) {
  SItemType* arrows = Type({"base_arrows", "Arrows", 1, 11, 1, 10});
  SItemType* bow = Type({"base_bow", "Bow", 1, 9, 900, 150});
  SItemType* sword = Type({"base_sword", "Sword", 1, 1, 1000, 250});
  SItemType* dagger = Type({"base_dagger", "Dagger", 1, 3, 500, 50});
  SItemType* shield = Type({"base_shield", "Shield", 2, 1, 1500, 800});
  SItemType* picks = Type({"base_picks", "Lock picks", 11, 2, 100, 5});
  SItem* quiver = Carry(arrows);
  // A carried stack of arrows has a count of 10 to 19, yet the weight stays 10 whatever the count.
  EXPECT_GE(quiver->count, 10);                 // a stack of 10 to 19
  EXPECT_EQ(player.GetInventoryWeight(), 10u);  // weighed once, whatever its count
  EXPECT_EQ(player.CountItems("base_arrows"), 1u);
  EXPECT_EQ(player.CountItems("base_none"), 0u);
  // HasQuiver turns true only once the lock picks (class 11, subtype 2) are carried; a key of
  // class 11 subtype 1 does not do it.
  EXPECT_FALSE(player.HasQuiver());
  Carry(Type({"base_key", "Key", 11, 1}));
  EXPECT_FALSE(player.HasQuiver());  // a key is no set of lock picks
  Carry(picks);
  EXPECT_TRUE(player.HasQuiver());  // the test of lock picks

  SItem* b = Carry(bow, true);
  // EquipItem places the arrows in slot 12, and with the bow as main weapon the secondary weapon
  // is what slot 12 holds.
  player.EquipItem(quiver, false);
  EXPECT_EQ(player.Equipped(12), quiver);
  EXPECT_EQ(player.GetSecondaryWeapon(), quiver);
  SItem* s = Carry(sword, true);
  SItem* d = Carry(dagger, true, true);
  EXPECT_EQ(player.GetMainWeapon(), s);
  EXPECT_EQ(player.GetSecondaryWeapon(), d);
  // The shield goes to slot 6 and displaces the dagger, so no secondary weapon remains; the bow
  // was already displaced by the sword.
  SItem* sh = Carry(shield, true);
  EXPECT_EQ(player.Equipped(6), sh);
  EXPECT_EQ(player.GetSecondaryWeapon(), nullptr);
  EXPECT_TRUE(player.IsEquipped(sh));
  EXPECT_FALSE(player.IsEquipped(b));
  EXPECT_FALSE(player.IsEquipped(d));
  EXPECT_EQ(player.GetInventoryItem(0), quiver);
  // Indexes past the end and negative indexes both return null.
  EXPECT_EQ(player.GetInventoryItem(99), nullptr);
  EXPECT_EQ(player.GetInventoryItem(-1), nullptr);
  player.UseCharge(quiver);
  quiver->count = 0;
  // A second UseCharge at a count of 0 leaves it at 0 rather than wrapping the unsigned count.
  player.UseCharge(quiver);
  EXPECT_EQ(quiver->count, 0);
  // Every missile weapon shoots what slot 12 holds; a throwing weapon does not.
  for (u8 subtype : {10, 12, 8}) {
    // Each missile weapon is equipped in turn, replacing the last; subtype 8 yields no secondary
    // weapon.
    Carry(Type({"base_missile", "Missile", 1, subtype}), true);
    EXPECT_EQ(player.GetSecondaryWeapon(), subtype == 8 ? nullptr : quiver) << int(subtype);
  }
}

TEST_F(PlayerRecord, FoodAlignmentAndEnchantability) {
  SItemType* bread = Type({"base_bread", "Bread", 14, 1});
  SItemType* water = Type({"base_water", "Water", 14, 2});
  SItemType* dust = Type({"base_dust", "Grave dust", 14, 1, 1000, 0, 0, 0, 0, 0, 8});
  SItemType* blood = Type({"base_blood", "Blood", 14, 2, 1000, 0, 0, 0, 0, 0, 8});
  // The last field 8 marks the dust and blood types; race 2 finds no food in them, race 1 finds
  // both.
  player.race = 2;
  Carry(dust);
  Carry(blood);
  EXPECT_FALSE(player.HasFoodAndWater());  // undead food only
  player.race = 1;
  EXPECT_TRUE(player.HasFoodAndWater());
  player.inventory.DeleteAllItems();
  Carry(bread);
  // Bread without water is not enough; subtype 2 of class 14 supplies the water.
  EXPECT_FALSE(player.HasFoodAndWater());
  Carry(water);
  EXPECT_TRUE(player.HasFoodAndWater());
  player.race = 3;
  EXPECT_TRUE(player.HasFoodAndWater());
  player.inventory.DeleteAllItems();
  Carry(bread);
  Carry(Type({"base_wine", "Wine", 14, 3}));
  EXPECT_FALSE(player.HasFoodAndWater());  // water is subtype 2 alone

  SItemType* good = Type({"base_good", "Holy mace", 1, 5});
  good->alignment = 1;
  SItemType* evil = Type({"base_evil", "Dark blade", 1, 1});
  evil->alignment = 2;
  // Alignment 1 needs a fame of 0 or more and alignment 2 a negative fame; bread (class 14) and a
  // tome (class 5) never meet it.
  player.fame = 0;
  EXPECT_TRUE(player.MeetsItemAlignment(good));
  EXPECT_FALSE(player.MeetsItemAlignment(evil));
  player.fame = -1;
  EXPECT_FALSE(player.MeetsItemAlignment(good));
  EXPECT_TRUE(player.MeetsItemAlignment(evil));
  EXPECT_FALSE(player.MeetsItemAlignment(bread));  // only weapons, armour and accessories
  EXPECT_FALSE(player.MeetsItemAlignment(Type({"base_tome", "Tome", 5, 1})));

  EXPECT_FALSE(player.HasEnchantableItem());
  SItemType* blank = Type({"base_blank", "Blank", 9, 3});
  SItem* scroll = Carry(blank);
  // A blank scroll counts only once its type has an enchantment capacity above 0 and the item has
  // no enchantment of its own.
  EXPECT_FALSE(player.HasEnchantableItem());  // no capacity
  blank->enchantCapacity = 100;
  EXPECT_TRUE(player.HasEnchantableItem());
  scroll->enchantments = Enchant({Effect(5, 3)});
  EXPECT_FALSE(player.HasEnchantableItem());  // already enchanted
  // By class and subtype, alone in the pack with room for an enchantment.
  const struct {
    u8 itemClass, subtype;
    bool typeEnchanted, enchantable;
  } kinds[] = {{1, 1, false, true}, {4, 2, false, true},  {3, 4, false, true},   {9, 5, false, true},
               {9, 4, false, false}, {9, 1, false, false}, {10, 1, false, false}, {4, 1, true, false}};
  // Each kind is carried alone with a capacity of 50; subtypes 4 and 1 of class 9, class 10, and a
  // type that is already enchanted are refused.
  for (const auto& k : kinds) {
    player.inventory.DeleteAllItems();
    SItemType* t = Type({"base_thing", "Thing", k.itemClass, k.subtype});
    t->enchantCapacity = 50;
    if (k.typeEnchanted) t->enchantment = Enchant({Effect(5, 3)});
    Carry(t);
    EXPECT_EQ(player.HasEnchantableItem(), k.enchantable) << int(k.itemClass) << "/" << int(k.subtype);
  }
}

TEST_F(PlayerRecord, QuestsDiseasesSpellsAndMarkedPositions) {
  Quest("base_q1", "First");
  Disease("base_rot", "Grave rot", {});
  Spell("base_heal", "Heal", 1);
  Spell("base_drain", "Drain", 5);
  // An empty name asks about any disease: false before the infection, true after.
  EXPECT_FALSE(player.HasDisease(""));
  EXPECT_FALSE(player.HasDisease(nullptr));
  player.Infect("base_rot");
  EXPECT_TRUE(player.HasDisease(""));
  EXPECT_TRUE(player.HasDisease("base_rot"));
  EXPECT_FALSE(player.HasDisease("base_pox"));
  SString name;
  // The first disease name is the disease's title, "Grave rot", not its key.
  player.GetFirstDiseaseName(name);
  EXPECT_STREQ(name.CStr(), "Grave rot");

  player.AddQuest("base_q1");
  EXPECT_TRUE(player.HasQuest("base_q1"));
  EXPECT_FALSE(player.IsQuestSolved("base_q1"));
  // Ending with false marks the quest failed and leaves it unsolved.
  player.EndQuest("base_q1", false);
  EXPECT_TRUE(player.IsQuestFailed("base_q1"));
  EXPECT_FALSE(player.IsQuestSolved("base_q1"));

  // Race 1 cannot learn the school 1 Heal but can learn the school 5 Drain; an unknown key is
  // refused.
  player.race = 1;
  EXPECT_FALSE(player.CanLearnSpell("base_heal"));
  EXPECT_TRUE(player.CanLearnSpell("base_drain"));
  EXPECT_FALSE(player.CanLearnSpell("base_nothing"));
  player.race = 2;
  EXPECT_TRUE(player.CanLearnSpell("base_heal"));
  EXPECT_FALSE(player.KnowsAnySpell());
  player.LearnSpell("base_heal", false);
  EXPECT_TRUE(player.KnowsAnySpell());
  player.ClearKnownSpells();
  EXPECT_FALSE(player.KnowsSpell("base_heal"));
  player.AddKnownSpell(Spell("base_gift", "Gift", 7));
  EXPECT_FALSE(player.KnowsAnySpell());  // school 7 casts nothing

  player.AddReadItemName("base_book");
  // The same name added twice is stored once.
  player.AddReadItemName("base_book");
  EXPECT_EQ(player.itemsRead.Count(), 1);

  // Marked positions grow with intellect, at least one, and never shrink.
  player.attributes[4] = 7;
  player.GrowMarkedPositions();
  EXPECT_EQ(player.markedPositions.Count(), 1);
  // A new entry's world title is "-", and HasMarkedPosition stays false until an entry is set.
  EXPECT_STREQ(player.GetMarkedPosition(0)->worldTitle.CStr(), "-");
  EXPECT_FALSE(player.HasMarkedPosition());
  player.attributes[4] = 27;
  player.GrowMarkedPositions();
  EXPECT_EQ(player.markedPositions.Count(), 5);
  player.attributes[4] = 10;
  player.GrowMarkedPositions();
  EXPECT_EQ(player.markedPositions.Count(), 5);
  player.attributes[4] = 15;
  player.AddEffect(kSourceSpell, nullptr, 15, 0, 2, 4, nullptr);  // intellect with its bonus
  player.GrowMarkedPositions();
  EXPECT_EQ(player.markedPositions.Count(), 6);
  SMapArea map;
  map.name.Set("base_0101");
  map.title = "Meadow";
  player.SetMarkedPosition(2, core.world.modules.current, &map, 4, 5, 3);
  // Index 9 lies past the six entries, so the call changes nothing.
  player.SetMarkedPosition(9, core.world.modules.current, &map, 4, 5, 3);  // no such entry
  EXPECT_TRUE(player.HasMarkedPosition());
  const SMarkedPosition* p = player.GetMarkedPosition(2);
  EXPECT_STREQ(p->worldName.CStr(), "base");
  EXPECT_STREQ(p->worldTitle.CStr(), "Duskmire");
  EXPECT_STREQ(p->mapName.CStr(), "base_0101");
  EXPECT_STREQ(p->mapTitle.CStr(), "Meadow");
  // Column 4, row 5 and facing 3 sum to 12.
  EXPECT_EQ(p->column + p->row + p->facing, 12);
  EXPECT_STREQ(player.GetRaceName(), "Etherim");
  EXPECT_STREQ(player.GetRaceKey(), "base_etherim");
}

TEST_F(PlayerRecord, PositionOnTheCurrentMap) {
  SMapArea indoor, outdoor;
  outdoor.flags = SMapArea::kOutdoor;
  const struct {
    SMapArea* map;
    i32 x, y;
    u32 mapX, mapY;
  } cases[] = {
      {&indoor, 12, 30, 12, 30},
      {&outdoor, 12, 30, 5, 23},  // a joined tile starts at window cell (7, 7)
      {&outdoor, 3, 7, 252, 0},   // a neighbour's cell, taken modulo 256
      {nullptr, 9, 8, 9, 8},
  };
  for (const auto& c : cases) {
    // Slot 4 of the window gives the map the player stands on; a null area is read as indoor.
    state.window.slots[4].area = c.map;
    state.window.playerX = c.x;
    state.window.playerY = c.y;
    // Outdoors, 7 is taken off each window cell: (12, 30) gives (5, 23), and 3 - 7 = -4 wraps to
    // 252.
    EXPECT_EQ(player.GetMapX(), c.mapX) << c.x;
    EXPECT_EQ(player.GetMapY(), c.mapY) << c.y;
  }
  // The maps are locals of this test, so the slot is cleared so the window does not keep pointing
  // at them once the test ends.
  state.window.slots[4].area = nullptr;
}
