// Item texts, trading prices, the fame and outfit words, and which items the player's race may use.
#include "PlayerFixture.h"

using PlayerItems = PlayerTest;

// Each case builds a type with the given class, subtype and name and compares the player's phrase
// for it. The article follows the name ("an Amethyst", "a Ruby"), every count other than 1 takes
// the plural, 0 included, and the single Gold coins case yields a text of its own instead of an
// article phrase.
TEST_F(PlayerItems, ItemTexts) {
  const struct {
    u8 itemClass, subtype;
    const char* name;
    u32 count;
    const char* text;
  } cases[] = {
      {15, 1, "Amethyst", 1, "an Amethyst gem"},
      {15, 1, "Ruby", 1, "a Ruby gem"},
      {15, 1, "Amethyst", 2, "2 Amethyst gems"},
      {10, 1, "Gold coins", 1, "50\t"},
      {10, 1, "Gold coins", 2, "2 items of Gold coins"},
      {5, 1, "Lore", 1, "a book of 'Lore'"},
      {5, 1, "Lore", 3, "3 books of 'Lore'"},
      {5, 2, "Letter", 1, "an item of Letter"},
      {5, 2, "Letter", 2, "2 items of Letter"},
      {8, 1, "Healing", 1, "a potion of Healing"},
      {8, 1, "Healing", 4, "4 potions of Healing"},
      {9, 1, "Fireball", 1, "a scroll of Fireball"},
      {9, 1, "Fireball", 2, "2 scrolls of Fireball"},
      {9, 2, "Cure", 1, "a spellbook of Cure"},
      {9, 2, "Cure", 2, "2 spellbooks of Cure"},
      {9, 4, "Lightning", 1, "a wand of Lightning"},
      {9, 4, "Lightning", 7, "7 wands of Lightning"},
      {9, 3, "Blank scroll", 1, "an item of Blank scroll"},
      {16, 1, "Knight", 1, "a card of 'Knight'"},
      {16, 1, "Knight", 5, "5 cards of 'Knight'"},
      {1, 1, "Sword", 1, "an item of Sword"},
      {1, 1, "Sword", 0, "0 items of Sword"},
  };
  // A fresh type under the same key is made for every case, so no case inherits the name or class
  // of the one before it.
  for (const auto& c : cases) {
    SItemType* t = Type({"base_thing", c.name, c.itemClass, c.subtype, 1000, 0, 0, 0, 0, 0, 0, 50});
    SString text("You have ");
    // The expected text keeps the "You have " prefix, so FormatItemName must append to the string
    // it is given rather than replace it.
    player.FormatItemName(t, c.count, text);
    EXPECT_EQ(std::string(text.CStr()), std::string("You have ") + c.text) << c.name << " " << c.count;
  }
}

// Raised prices use AdjustPrice(price, false) and lowered ones AdjustPrice(price, true). For
// Mercantile 1000 and personality 10, V is 2000 + 10 = 2010 and the percentage is 2010 / 14 = 143,
// so 200 rises to 486 and would fall to -86, which stops at 0.
TEST_F(PlayerItems, TradingPrices) {
  // V = Persuade / 2 + Mercantile x 2 + personality (with drink); the percentage is V / 14.
  const struct {
    // Persuade is written to skills[17], Mercantile to skills[15] and personality to
    // attributes[5].
    u16 persuade, mercantile, personality;
    // Added as a Fortify skill effect (kind 1, sub 15), so Mercantile 10 plus 10 gives the same
    // 220 and 180 as a plain Mercantile of 20.
    i32 fortify;  // on Mercantile
    // The 3000000000 case needs 3000000000 x 142, which exceeds 32 bits, even though the result
    // 4260000000 fits.
    u32 price, raised, lowered;
  } cases[] = {
      {0, 0, 13, 0, 200, 200, 200},                           // 0 percent
      {20, 20, 90, 0, 200, 220, 180},                         // V 140: 10 percent
      {20, 10, 90, 10, 200, 220, 180},                        // the same through a Fortify skill effect
      {0, 1000, 10, 0, 200, 486, 0},                          // 143 percent: a lowered price stops at 0
      {0, 1000, 10, 0, 4000000000u, 0xFFFFFFFFu, 0},          // a raised one at the largest price
      {0, 300, 0, 0, 3000000000u, 4260000000u, 1740000000u},  // 42 percent: no 32-bit overflow on the way
      {0, 100, 20, 0, 1000000000u, 1150000000u, 850000000u},
      {0, 0, 1, -500, 200, 200, 200},   // cursed below 0: no change
      {28, 0, 0, 0, 1000, 1010, 990},   // Persuade counts half: V 15 (personality at least 1)
      {24, 0, 0, 0, 1000, 1000, 1000},  // V 13
  };
  for (const auto& c : cases) {
    // Clearing first keeps one case's Fortify effect from raising the next case's price.
    player.ClearEffects();
    player.skills[17] = c.persuade;
    player.skills[15] = c.mercantile;
    player.attributes[5] = c.personality;
    if (c.fortify) player.AddEffect(kSourceSpell, nullptr, c.fortify, 0, 1, 15, nullptr);
    EXPECT_EQ(player.AdjustPrice(c.price, false), c.raised) << c.mercantile << " " << c.price;
    EXPECT_EQ(player.AdjustPrice(c.price, true), c.lowered) << c.mercantile << " " << c.price;
  }
  // A Fortify skill effect on Persuade counts as Persuade does.
  player.ClearEffects();
  player.skills[17] = 0;
  player.skills[15] = 0;
  player.attributes[5] = 0;
  // Persuade 0 fortified by 28 gives 28 / 2 = 14, plus personality raised to at least 1, so V is
  // 15 and 15 / 14 is 1 percent: 1000 becomes 1010.
  player.AddEffect(kSourceSpell, nullptr, 28, 0, 1, 17, nullptr);
  EXPECT_EQ(player.AdjustPrice(1000, false), 1010u);
  // Personality as drink leaves it: 42 sober (3 percent), 42 - 50 / 10 - 1 = 36 lightly drunk (2 percent).
  player.ClearEffects();
  // This attribute feeds the drink reduction: 50 / 10 = 5 comes off personality along with the
  // extra 1.
  player.attributes[3] = 50;
  player.attributes[5] = 42;
  // Sober: 42 / 14 = 3 percent, so 1000 rises to 1030.
  EXPECT_EQ(player.AdjustPrice(1000, false), 1030u);
  // An item effect of kind 57 and strength 150 yields a drunkenness of 50, which is asserted
  // before the prices rely on it.
  player.AddEffect(kSourceItem, nullptr, 150, 0, 57, 0, nullptr);
  ASSERT_EQ(player.GetDrunkenness(), 50);
  EXPECT_EQ(player.AdjustPrice(1000, false), 1020u);
  EXPECT_EQ(player.AdjustPrice(1000, true), 980u);
}

// Exactly 100 and exactly -100 have words of their own; 101 and above fall back to "Blessed", and
// -101 and below to "Pure evil". The bands close at 80, 50, 20, 1, 0, -1, -20, -50 and -80 as the
// cases show.
TEST_F(PlayerItems, FameWords) {
  const struct {
    i16 fame;
    const char* word;
  } cases[] = {{1000, "Blessed"},  {101, "Blessed"},  {100, "Saint"},      {99, "Blessed"},     {80, "Blessed"},
               {79, "Blameless"},  {50, "Blameless"}, {49, "Virtuous"},    {20, "Virtuous"},    {19, "Good"},
               {1, "Good"},        {0, "Neutral"},    {-1, "Immoral"},     {-10, "Immoral"},    {-19, "Immoral"},
               {-20, "Corrupt"},   {-49, "Corrupt"},  {-50, "Evil"},       {-79, "Evil"},       {-80, "Pure evil"},
               {-99, "Pure evil"}, {-100, "Demonic"}, {-101, "Pure evil"}, {-1000, "Pure evil"}};
  for (const auto& c : cases) {
    player.fame = c.fame;
    EXPECT_STREQ(player.GetFameWord(), c.word) << c.fame;
  }
}

// The bonus flag starts true, so its reading of false shows GetOutfitScore writes the flag even
// when no drink or Fortify outfit is present.
TEST_F(PlayerItems, OutfitScoreAndWords) {
  bool bonus = true;
  EXPECT_EQ(player.GetOutfitScore(&bonus), 1);  // naked and sober
  EXPECT_FALSE(bonus);
  EXPECT_STREQ(player.GetOutfitWord(), "threadbare");
  // Its 5 is multiplied by 20; the cloak's 9, the helm's 4 and the ring's 7 give 72, 32 and 56,
  // and the arrows add nothing.
  SItem* chain = Carry(Type({"base_chain", "Chain mail", 2, 3, 2000, 0, 0, 5}), true);  // x 20
  Carry(Type({"base_cloak", "Cloak", 3, 7, 600, 0, 0, 9}), true);
  Carry(Type({"base_helm", "Helm", 2, 4, 1000, 0, 0, 4}), true);
  Carry(Type({"base_ring", "Ring", 4, 2, 1, 0, 0, 7}), true);       // accessories are not scaled
  Carry(Type({"base_arrows", "Arrows", 1, 11, 1, 0, 0, 9}), true);  // ammunition is not worn
  // (100 + 72 + 32 + 56) / 10 = 26, which falls in the "plain" band of 21 to 40.
  EXPECT_EQ(player.GetOutfitScore(&bonus), (100 + 72 + 32 + 56) / 10);
  EXPECT_FALSE(bonus);
  EXPECT_STREQ(player.GetOutfitWord(), "plain");
  // The chain's count drops to half of the 2000 its type was given, so its 5 scales to 3 and its
  // share to 60.
  chain->count = 1000;  // half worn: 5 scales to 3
  EXPECT_EQ(player.GetOutfitScoreOnly(), (60 + 72 + 32 + 56) / 10);
  chain->count = 2000;
  // A Fortify outfit effect (kind 57 is drink, 58 is outfit) of 30 adds to the 26: 56, within
  // "regular", and the flag turns true.
  player.AddEffect(kSourceSpell, nullptr, 30, 0, 58, 0, nullptr);
  EXPECT_EQ(player.GetOutfitScore(&bonus), 56);
  EXPECT_TRUE(bonus);
  EXPECT_STREQ(player.GetOutfitWord(), "regular");
  player.AddEffect(kSourceItem, nullptr, 150, 0, 57, 0, nullptr);  // drunkenness 50 halves it
  EXPECT_EQ(player.GetOutfitScore(&bonus), 28);
  EXPECT_TRUE(bonus);
  // Any drink at all marks the score, even one too weak to change it.
  player.ClearEffects();
  // Strength 101 yields a drunkenness of 1, which leaves the score at 26 yet still sets the flag.
  player.AddEffect(kSourceItem, nullptr, 101, 0, 57, 0, nullptr);
  ASSERT_EQ(player.GetDrunkenness(), 1);
  EXPECT_EQ(player.GetOutfitScore(&bonus), 26);
  EXPECT_TRUE(bonus);

  // The words by score, through Fortify outfit alone.
  for (SItem*& slot : player.equipment) slot = nullptr;
  const struct {
    i32 score;
    const char* word;
  } words[] = {{-40, "threadbare"}, {10, "threadbare"},  {11, "shabby"},       {20, "shabby"},
               {21, "plain"},       {40, "plain"},       {41, "regular"},      {60, "regular"},
               {61, "dressy"},      {80, "dressy"},      {81, "well dressed"}, {90, "well dressed"},
               {91, "fashionable"}, {95, "fashionable"}, {96, "swell"},        {500, "swell"}};
  // With every slot empty and effects cleared each time, the score is the Fortify outfit strength
  // alone; each band's upper bound is inclusive.
  for (const auto& w : words) {
    player.ClearEffects();
    player.AddEffect(kSourceSpell, nullptr, w.score, 0, 58, 0, nullptr);
    EXPECT_STREQ(player.GetOutfitWord(), w.word) << w.score;
  }
}

// Heal, Drain and Bolt are made with schools 1, 5 and 3. Race 3 is checked as the living and race
// 1 as the undead: a wand of Drain suits only race 1, a wand of both suits neither, and an
// unenchanted wand suits both.
TEST_F(PlayerItems, UsableByRace) {
  Spell("base_heal", "Heal", 1);
  Spell("base_drain", "Drain", 5);
  Spell("base_bolt", "Bolt", 3);
  SItemType* drainWand = Type({"base_wand1", "Drain", 9, 4});
  drainWand->enchantment = Enchant({Effect(0, 5, 2, 0, "base_drain")});
  SItemType* bothWand = Type({"base_wand2", "Both", 9, 4});
  bothWand->enchantment = Enchant({Effect(0, 5, 2, 0, "base_drain"), Effect(0, 5, 2, 0, "base_heal")});
  SItemType* plain = Type({"base_wand3", "Empty", 9, 5});
  SItem* drain = Carry(drainWand);
  SItem* both = Carry(bothWand);
  SItem* empty = Carry(plain);
  const struct {
    SItem* item;
    bool living, undead;
  } cases[] = {{drain, false, true}, {both, false, false}, {empty, true, true}};
  for (const auto& c : cases) {
    player.race = 3;
    EXPECT_EQ(player.CanUseItem(*c.item), c.living) << c.item->type->text3;
    player.race = 1;
    EXPECT_EQ(player.CanUseItem(*c.item), c.undead) << c.item->type->text3;
  }
  // An item's own enchantment is the one that counts.
  empty->enchantments = Enchant({Effect(0, 5, 2, 0, "base_heal")});
  EXPECT_FALSE(player.CanUseItem(*empty));
  drain->enchantments = Enchant({Effect(0, 5, 2, 0, "base_bolt")});
  player.race = 2;
  EXPECT_TRUE(player.CanUseItem(*drain));
  // With a count of 0 the charged check fails while CanUseItem stays unaffected by the count.
  EXPECT_TRUE(player.CanUseChargedItem(*drain));
  drain->count = 0;
  EXPECT_FALSE(player.CanUseChargedItem(*drain));
}
