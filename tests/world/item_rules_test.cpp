// Item rules and texts: instances of several classes against their exact names, descriptions, damage and
// values, in the full and the compact screen layouts.
#include "RulesFixture.h"
#include "world/SItemTable.h"

namespace {
struct TypeDef {
  const char* display;
  u8 itemClass, subtype, flags;
  u16 damageMin, damageMax, armorClass, maxCondition, weight, capacity;
  u32 value;
  u8 outfit, alignment;
};

// Builds a fresh owned SItemType from one definition. Items keep only the raw pointer from get(),
// so each test holds the returned unique_ptr for as long as its items are used.
std::unique_ptr<SItemType> Make(const TypeDef& d) {
  auto t = std::make_unique<SItemType>();
  t->text3 = d.display;
  t->itemClass = d.itemClass;
  t->subtype = d.subtype;
  t->flags = d.flags;
  t->damageMin = d.damageMin;
  t->damageMax = d.damageMax;
  t->armorClass = d.armorClass;
  t->maxCondition = d.maxCondition;
  t->weight = d.weight;
  t->enchantCapacity = d.capacity;
  t->value = d.value;
  t->outfit = d.outfit;
  t->alignment = d.alignment;
  return t;
}

const TypeDef kSword{"Short sword", 1, 1, 2, 10, 20, 0, 1000, 1234, 150, 100, 6, 1};
// A maximum condition of 1 with counts such as 15 makes the count read as units ("Contains 15
// units.", and "unit" at 1) rather than as condition.
const TypeDef kQuiver{"Quiver of arrows", 1, 11, 2, 1, 3, 0, 1, 10, 0, 2, 0, 0};
const TypeDef kChain{"Chain mail", 2, 3, 0, 0, 0, 8, 2000, 1500, 300, 300, 5, 0};
// A maxCondition of 0 is the case ConditionWithoutMaximumNeverDivides checks: ratings, value and
// condition must come out without dividing by it.
const TypeDef kNoCondition{"Odd club", 1, 6, 0, 4, 8, 0, 0, 500, 0, 30, 3, 2};
const TypeDef kBlank{"Blank scroll", 9, 3, 0, 0, 0, 0, 1000, 5, 100, 20, 0, 0};
const TypeDef kCard{"Knight", 16, 1, 0, 0, 0, 0, 1000, 1, 0, 12, 0, 0};
// The coins row below expects an empty description.
const TypeDef kCoins{"Gold coins", 10, 1, 0, 0, 0, 0, 1000, 0, 0, 100, 0, 0};
const TypeDef kBread{"Bread", 14, 1, 0, 0, 0, 0, 1000, 30, 0, 2, 0, 0};
}  // namespace

class ItemRules : public RulesFixture {};

TEST_F(ItemRules, DescriptionsNamesAndValues) {
  struct Case {
    const TypeDef* type;
    u16 count;
    i32 mode;
    bool detailed;
    const char* name;
    const char* text;
    u32 value;
  };
  // Mode 5 abbreviates "Dam:" and drops the blank line before the enchantability word, and mode 2
  // joins damage and weight on one line. detailed adds numbers such as "550/1000" and "(40)" after
  // the outfit word. Chain mail's value of 300 becomes 600 at 2000/2000 and keeps rising, to 2100,
  // at 12000, which prints as "12K".
  const Case cases[] = {
      {&kSword, 550, 9, false, "Short sword",
       "Light weapon\rDamage: 6-12\rWeight: 12.3\rRequires good alignment\rOutfit: regular\rCondition: average\r"
       "\rModerately enchantable",
       205},
      {&kSword, 550, 9, true, "Short sword",
       "Light weapon\rDamage: 6-12\rWeight: 12.3\rRequires good alignment\rOutfit: regular (40)\r"
       "Condition: 550/1000\r\rModerately enchantable",
       205},
      {&kSword, 500, 5, false, "Short sword",
       "Light weapon\rDam: 6-11, Weight: 12.3\rRequires good alignment\rOutfit: regular\rCondition: average\r"
       "Moderately enchantable",
       200},
      {&kSword, 60, 2, false, "Short sword",
       "Light weapon\rDamage: 0-1, Weight: 12.3\rRequires good alignment\rOutfit: plain\rCondition: broken\r"
       "\rModerately enchantable",
       156},
      {&kQuiver, 15, 9, false, "Quiver of arrows",
       "Light weapon\rContains 15 units.\rDamage: 1-3\rWeight: 0.1\r\rUnenchantable", 2},
      {&kQuiver, 1, 9, false, "Quiver of arrows",
       "Light weapon\rContains 1 unit.\rDamage: 1-3\rWeight: 0.1\r\rUnenchantable", 2},
      {&kChain, 2000, 9, false, "Chain mail",
       "Heavy armor\rAC: 8\rWeight: 15.0\rOutfit: regular\rCondition: perfect\r\rStrongly enchantable", 600},
      {&kChain, 12000, 9, true, "Chain mail",
       "Heavy armor\rAC: 8\rWeight: 15.0\rOutfit: regular (50)\rCondition: 12K/2000\r\rStrongly enchantable", 2100},
      // No maximum condition: ratings unscaled, no condition line, value unscaled.
      {&kNoCondition, 37, 9, false, "Odd club",
       "Heavy weapon\rDamage: 4-8\rWeight: 5.0\rRequires evil alignment\rOutfit: regular\r\rUnenchantable", 30},
      {&kBlank, 0, 9, false, "Blank scroll", "Weight: 0.0\r\rModerately enchantable", 120},
      {&kCard, 0, 9, false, "'Knight' card", "Card\rWeight: 0.0\r", 12},
      {&kCoins, 0, 9, false, "Gold coins", "", 100},
      {&kBread, 0, 9, false, "Bread", "Comestible\rWeight: 0.3\r", 2},
  };
  for (const Case& c : cases) {
    // The same type appears with several counts and modes, so all three go into the trace to tell
    // a failing row apart.
    SCOPED_TRACE(std::string(c.type->display) + " " + std::to_string(c.count) + " mode " + std::to_string(c.mode));
    auto type = Make(*c.type);
    SItem item;
    item.type = type.get();
    item.count = c.count;
    // Describe reads the layout from the fixture's hooks, so the mode must be set before the calls
    // below.
    hooks.mode = c.mode;
    SString name, text;
    // false asks for the full name; MagicNames shows that true gives the short form.
    type->GetDisplayName(rules, &item, name, false);
    type->Describe(rules, &item, text, c.detailed);
    EXPECT_STREQ(name.CStr(), c.name);
    EXPECT_STREQ(text.CStr(), c.text);
    EXPECT_EQ(type->GetValue(rules, &item), c.value);
  }
}

TEST_F(ItemRules, ConditionWithoutMaximumNeverDivides) {
  auto club = Make(kNoCondition);
  SItem item;
  item.type = club.get();
  item.count = 5;
  // With maxCondition 0 the club is never broken, reads 100 percent and keeps its maximum damage
  // of 8 at condition 3.
  EXPECT_FALSE(club->IsBroken(item));
  EXPECT_EQ(club->ConditionPercent(item), 100u);
  EXPECT_EQ(club->GetScaledDamageMax(3), 8u);
  auto sword = Make(kSword);
  item.count = 99;
  // 99 of 1000 truncates to 9 percent, which ConditionWord calls broken; 100 of 1000 is exactly 10
  // percent and is not.
  EXPECT_TRUE(sword->IsBroken(item));
  EXPECT_EQ(sword->ConditionPercent(item), 9u);
  item.count = 100;
  EXPECT_FALSE(sword->IsBroken(item));
  item.count = 0xFFFF;  // above the maximum: whole, no more
  EXPECT_EQ(sword->ConditionPercent(item), 100u);
  item.count = 100;
  // Subtracting 150 from a count of 100 stops at 0 instead of wrapping the u16 count.
  sword->SubtractCondition(item, 150);
  EXPECT_EQ(item.count, 0);
  sword->Repair(item);
  EXPECT_TRUE(sword->IsFullCondition(item));
}

TEST_F(ItemRules, MagicNames) {
  auto* fireball = new SSpell;
  fireball->name.Set("base_spellfireball");
  fireball->texts[0] = "Fireball";
  // The spell is registered by name hash so that the name lookup finds it, and texts[0] is the
  // name shown. "base_nospell" is never registered, and that gives "Unknown".
  rules.spells.records.InsertByNameHash(fireball);
  auto blank = Make(kBlank);
  TypeDef emptyWandDef = kBlank;
  emptyWandDef.display = "Empty wand";
  emptyWandDef.subtype = 5;
  auto emptyWand = Make(emptyWandDef);
  TypeDef wandDef = kBlank;
  wandDef.display = "Lightning";
  wandDef.subtype = 4;
  auto wand = Make(wandDef);
  TypeDef potionDef = kBread;
  potionDef.display = "Healing";
  potionDef.itemClass = 8;
  auto potion = Make(potionDef);
  TypeDef bookDef = kBread;
  bookDef.display = "The way";
  bookDef.itemClass = 5;
  auto book = Make(bookDef);

  // Gives the instance its own enchantment list, whose one entry names the spell. With a null
  // spell the list stays null and the name comes from the type alone.
  auto enchanted = [](SItemType* t, const char* spell) {
    auto item = std::make_unique<SItem>();
    item->type = t;
    if (spell) {
      item->enchantments = new SEffectList;
      item->enchantments->Add(MakeEffect(0, 5, 2, 0, spell));
    }
    return item;
  };
  struct Case {
    SItemType* type;
    const char* spell;
    const char* full;
    const char* shortName;
  } cases[] = {
      {blank.get(), nullptr, "Blank scroll", "Blank scroll"},
      {blank.get(), "base_spellfireball", "Scroll of Fireball", "Fireball"},
      {blank.get(), "base_nospell", "Scroll of Unknown", "Unknown"},
      {emptyWand.get(), "base_spellfireball", "Wand of Fireball", "Fireball"},
      {emptyWand.get(), "base_nospell", "Wand of Unknown", "Unknown"},
      {wand.get(), nullptr, "Wand of Lightning", "Lightning"},
      {potion.get(), nullptr, "Healing potion", "Healing potion"},
      {book.get(), nullptr, "'The way' book", "'The way' book"},
  };
  // Scrolls and wands name the spell in full after "Scroll of" or "Wand of", and by the spell
  // alone in the short form. Potions and books keep the same text in both forms.
  for (const Case& c : cases) {
    auto item = enchanted(c.type, c.spell);
    SString full, brief;
    c.type->GetDisplayName(rules, item.get(), full, false);
    c.type->GetDisplayName(rules, item.get(), brief, true);
    EXPECT_STREQ(full.CStr(), c.full);
    EXPECT_STREQ(brief.CStr(), c.shortName);
  }
  // Flags 1 adds "Homemade". Passing a null item shows that this name needs the type only.
  potion->flags = 1;
  SString homemade;
  potion->GetDisplayName(rules, nullptr, homemade, false);
  EXPECT_STREQ(homemade.CStr(), "Homemade Healing potion");
}

TEST_F(ItemRules, DamageRangeFollowsSkillsAndAttributes) {
  rules.player = &player;
  TypeDef heavyDef = kSword;
  // Clearing the flags makes the sword a heavy weapon, whose bonus is D / 25 + S / 16; the light
  // bonus below swaps the two divisors.
  heavyDef.flags = 0;
  auto heavy = Make(heavyDef);
  const i32 S = player.GetAttribute(1), D = player.GetAttribute(2);
  const i32 heavyBonus = D / 25 + S / 16;
  // Skill 33 leaves 10-20 as it is, 11 scales it by 11/33 to 3-6 (10*11/33 = 3, 20*11/33 = 6), and
  // 66 adds half, giving 15-30.
  struct Case {
    u16 skill;
    u16 dual;
    bool second;
    i32 min, max;
  } cases[] = {
      {66, 0, false, 15, 30},  // grows by half
      {11, 0, false, 3, 6},    // a third
      {33, 0, false, 10, 20},
      {33, 66, true, 15, 30},  // the second hand applies Dual Wield after the bonus
  };
  for (const Case& c : cases) {
    player.skills[3] = c.skill;
    player.skills[4] = c.dual;
    i32 min = 0, max = 0;
    heavy->ComputeDamageRange(rules, min, max, 1000, c.second);
    if (c.second) {
      // The second hand at skill 33 keeps 10 + bonus, and Dual Wield at 66 then adds 33/66 of that
      // sum, so the bonus is scaled as well.
      EXPECT_EQ(min, 10 + heavyBonus + 33 * (10 + heavyBonus) / 66);
      EXPECT_EQ(max, 20 + heavyBonus + 33 * (20 + heavyBonus) / 66);
    } else {
      EXPECT_EQ(min, c.min + heavyBonus) << c.skill;
      EXPECT_EQ(max, c.max + heavyBonus) << c.skill;
    }
  }
  // A bow: Accuracy first, then Light Weapon.
  TypeDef bowDef = kSword;
  // Subtype 9 with the sword's flags 2 takes the light bonus. Accuracy at 66 first raises 10-20 to
  // 15-30, then Light Weapon at 11 cuts that to 15*11/33 = 5 and 30*11/33 = 10.
  bowDef.subtype = 9;
  auto bow = Make(bowDef);
  player.skills[7] = 66;
  player.skills[2] = 11;
  i32 min = 0, max = 0;
  bow->ComputeDamageRange(rules, min, max, 1000, false);
  const i32 lightBonus = S / 25 + D / 16;
  EXPECT_EQ(min, 15 * 11 / 33 + lightBonus);
  EXPECT_EQ(max, 30 * 11 / 33 + lightBonus);
  rules.player = nullptr;
}

TEST_F(ItemRules, EnchantKindsSkillsAndWords) {
  struct Case {
    u8 itemClass, subtype, flags;
    u32 kind, skill, second;
  } cases[] = {
      {1, 7, 0, 14, 3, 0}, {1, 8, 2, 15, 2, 7}, {1, 9, 2, 16, 2, 7}, {1, 12, 0, 3, 3, 7}, {1, 2, 0, 3, 3, 0},
      {2, 3, 0, 2, 6, 0},  {3, 7, 0, 2, 5, 0},  {4, 2, 0, 4, 0, 0},  {5, 1, 0, 13, 0, 0}, {7, 1, 0, 7, 0, 0},
      {8, 1, 0, 6, 0, 0},  {9, 1, 0, 11, 0, 0}, {9, 2, 0, 12, 0, 0}, {9, 5, 0, 10, 0, 0}, {14, 1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SItemType t;
    t.itemClass = c.itemClass;
    t.subtype = c.subtype;
    t.flags = c.flags;
    // Starting both at 99 makes the rows that expect 0 fail unless GetGoverningSkills writes both
    // outputs.
    u32 skill = 99, second = 99;
    t.GetGoverningSkills(skill, second);
    EXPECT_EQ(t.GetEnchantKind(), c.kind) << int(c.itemClass) << "/" << int(c.subtype);
    EXPECT_EQ(skill, c.skill) << int(c.itemClass) << "/" << int(c.subtype);
    EXPECT_EQ(second, c.second) << int(c.itemClass) << "/" << int(c.subtype);
  }
  // The outfit words switch at 60, so 59 still reads "regular", and reach "swell" by 90.
  EXPECT_STREQ(SItemType::OutfitWord(59), "regular");
  EXPECT_STREQ(SItemType::OutfitWord(60), "fashionable");
  EXPECT_STREQ(SItemType::OutfitWord(90), "swell");
  EXPECT_STREQ(SItemType::ConditionWord(9), "broken");
  EXPECT_STREQ(SItemType::ConditionWord(100), "perfect");
  // A subtype or class beyond the names gives "?".
  EXPECT_STREQ(ItemSubtypeName(1, 0), "hand");
  EXPECT_STREQ(ItemSubtypeName(2, 9), "?");
  EXPECT_STREQ(ItemClassName(17), "?");
  // Class 13's word, as the item description shows it, spelt right in both places.
  EXPECT_STREQ(ItemClassName(13), "Miscellaneous");
  EXPECT_STREQ(ItemSubtypeName(13, 1), "Miscellaneous");
}

TEST_F(ItemRules, EffectsFollowTheirHeading) {
  TypeDef herbDef = kBread;
  herbDef.itemClass = 7;
  herbDef.weight = 10;
  auto herb = Make(herbDef);
  // The type's list has worth 3; the instance below has its own list with worth 40, which takes
  // the place of the type's.
  herb->enchantment = new SEffectList;
  herb->enchantment->worth = 3;
  herb->enchantment->Add(MakeEffect(3, 5, 4));
  SItem item;
  item.type = herb.get();
  // The instance's own list wins over the type's.
  SItem own;
  own.type = herb.get();
  own.enchantments = new SEffectList;
  own.enchantments->worth = 40;
  own.enchantments->Add(MakeEffect(26, 2, 4));
  // Mode 5 puts the effects after "Effects: " on the same line, and mode 9 after a line break. The
  // expected text reuses the list's own Describe, so only the placement is checked, not the
  // wording.
  for (i32 mode : {9, 5}) {
    hooks.mode = mode;
    for (SItem* it : {&item, &own}) {
      SString effects, text;
      it->Enchantment()->Describe(rules, kItemKindIngredient, 0, effects, mode == 5);
      // A non-empty list stops the comparison from passing with the effects missing from both
      // sides.
      ASSERT_FALSE(effects.IsEmpty());
      herb->Describe(rules, it, text, false);
      std::string expected = "Alchemy ingredient\rWeight: 0.1\r";
      expected +=
          mode == 5 ? std::string("\rEffects: ") + effects.CStr() : std::string("\rEffects:\r") + effects.CStr();
      EXPECT_EQ(text.CStr(), expected);
    }
  }
  // The value is the type's 2 plus the worth of whichever list applies: 3 from the type, 40 from
  // the instance's own list, and 3 again with a null item.
  EXPECT_EQ(herb->GetValue(rules, &item), 2u + 3u);
  EXPECT_EQ(herb->GetValue(rules, &own), 2u + 40u);
  EXPECT_EQ(herb->GetValue(rules, nullptr), 2u + 3u);
}

// The book line asks whether the player can learn the skill the book teaches: the skill is the entry's number.
TEST_F(ItemRules, BookLinesAskAboutTheTaughtSkill) {
  // The scroll and wand checks always pass, so only the read and learn answers vary. CanLearnSkill
  // refuses just the one barred skill.
  struct Checks : SItemPlayerChecks {
    bool read = false;
    u32 barredSkill = 0;
    bool CanReadScroll(const SItem&) const override { return true; }
    bool CanUseWand(const SItem&) const override { return true; }
    bool HasReadBook(const SItemType&) const override { return read; }
    bool CanLearnSkill(u32 skill) const override { return skill != barredSkill; }
  };
  TypeDef bookDef = kBread;
  bookDef.display = "Of blades";
  bookDef.itemClass = 5;
  auto book = Make(bookDef);
  book->enchantment = new SEffectList;
  // Only barring skill 3 brings "can't learn", which ties this entry to skill 3, the skill the
  // expected line calls Heavy Weapon.
  book->enchantment->Add(MakeEffect(1, 5, 3, 3));
  SItem item;
  item.type = book.get();
  hooks.mode = 9;
  struct Case {
    bool read;
    u32 barredSkill;
    const char* last;
  } cases[] = {{false, 3, "You can't learn from this book."},
               {false, 2, "You haven't read this book yet."},
               {true, 3, "You have already read this book."}};
  // The third row, read with skill 3 barred, gives "already read", so whether the book was read is
  // checked before whether its skill can be learnt.
  for (const Case& c : cases) {
    Checks checks;
    checks.read = c.read;
    checks.barredSkill = c.barredSkill;
    SString text;
    book->Describe(rules, &item, text, false, &checks);
    EXPECT_STREQ(text.CStr(), (std::string("Weight: 0.3\r\rTeaches Heavy Weapon (+5)\r") + c.last).c_str());
  }
}

// The edges of the words and ratings: condition and enchantability words at their bounds; an accessory's
// rating whole at any condition and its alignment line; a key without condition beside a lockpick with
// one; a condition of 10,000 in the money form; a wand priced by its charges; a bolt quiver through
// Accuracy; the heavy weapon's attribute bonus; a curse's halved spread; a living player's undead book.
TEST_F(ItemRules, EdgesOfWordsRatingsAndValues) {
  // Each pair sits on a bound of the condition words: poor from 10, average from 30 and good from
  // 70.
  const std::pair<u32, const char*> words[] = {{9, "broken"},  {10, "poor"},    {29, "poor"}, {30, "average"},
                                               {69, "average"}, {70, "good"}, {99, "good"}};
  for (const auto& [percent, word] : words) EXPECT_STREQ(SItemType::ConditionWord(percent), word) << percent;
  SItemType capacity;
  SString word;
  // 499 is the highest capacity still called strongly enchantable, and 500 starts superiorly. The
  // same string is passed both times, so EnchantabilityWord must replace its text rather than
  // append.
  capacity.enchantCapacity = 499;
  capacity.EnchantabilityWord(word);
  EXPECT_STREQ(word.CStr(), "Strongly enchantable");
  capacity.enchantCapacity = 500;
  capacity.EnchantabilityWord(word);
  EXPECT_STREQ(word.CStr(), "Superiorly enchantable");

  auto ring = Make({"Ring", 4, 2, 0, 0, 0, 10, 1000, 5, 0, 100, 2, 2});
  // The ring's rating of 10 stays 10 at half condition. Its alignment 2 gives the evil line, as
  // kNoCondition's does.
  EXPECT_EQ(ring->GetScaledRating(500), 10u);
  SItem worn;
  worn.type = ring.get();
  worn.count = 500;
  SString text;
  ring->Describe(rules, &worn, text, false);
  EXPECT_NE(std::string(text.CStr()).find("Requires evil alignment\r"), std::string::npos) << text.CStr();

  auto key = Make({"Brass key", 11, 1, 0, 0, 0, 0, 1000, 10, 0, 80, 0, 0});
  auto pick = Make({"Lockpick", 11, 2, 0, 0, 0, 0, 1000, 10, 0, 80, 0, 0});
  SItem half;
  half.count = 500;
  half.type = key.get();
  // The key shows no condition line and keeps its value of 80 at count 500. The lockpick of the
  // same class scales to 80 * 500 / 1000 = 40 and reads average.
  EXPECT_EQ(key->GetValue(rules, &half), 80u);
  key->Describe(rules, &half, text, false);
  EXPECT_EQ(std::string(text.CStr()).find("Condition"), std::string::npos) << text.CStr();
  half.type = pick.get();
  EXPECT_EQ(pick->GetValue(rules, &half), 40u);
  pick->Describe(rules, &half, text, false);
  EXPECT_NE(std::string(text.CStr()).find("Condition: average\r"), std::string::npos) << text.CStr();

  TypeDef heavyChain = kChain;
  heavyChain.maxCondition = 10000;
  auto chain = Make(heavyChain);
  SItem whole;
  whole.type = chain.get();
  // At 10000 both sides of the detailed condition take the K form.
  whole.count = 10000;
  chain->Describe(rules, &whole, text, true);
  EXPECT_NE(std::string(text.CStr()).find("Condition: 10K/10K\r"), std::string::npos) << text.CStr();

  // Cure poison costs 50, two thirds of it on a wand: 33 for 5 charges' worth of base.
  auto wand = Make({"Cure", 9, 4, 0, 0, 0, 0, 1000, 10, 0, 100, 0, 0});
  wand->enchantment = new SEffectList;
  // A worth of 999 is set so that a value taken from the list's worth would show. The expected
  // value instead adds 33 per 5 charges: 100 + 33 * 10 / 5 = 166.
  wand->enchantment->worth = 999;
  wand->enchantment->Add(MakeEffect(12, 5, 2));
  SItem charged;
  charged.type = wand.get();
  charged.count = 10;
  EXPECT_EQ(wand->GetValue(rules, &charged), 100u + 33u * 10u / 5u);

  rules.player = &player;
  // If GetAttribute returns these unchanged, the heavy bonus is 40/25 + 80/16 = 6 and the light
  // bonus is 40/16 + 80/25 = 5. The ASSERT keeps the two apart so the bolt and heavy checks can
  // tell which bonus was applied.
  player.attributes[1] = 80;
  player.attributes[2] = 40;
  const i32 S = player.GetAttribute(1), D = player.GetAttribute(2);
  ASSERT_NE(D / 25 + S / 16, D / 16 + S / 25);
  player.skills[7] = 66;
  player.skills[2] = 33;
  player.skills[3] = 33;
  // The bolts have flags 0 yet take the light bonus. Accuracy at 66 raises 10-20 to 15-30, and
  // Light Weapon at 33 leaves it there. Condition 1 of a maximum of 1 is full.
  auto bolts = Make({"Bolts", 1, 13, 0, 10, 20, 0, 1, 10, 0, 2, 0, 0});
  i32 min = 0, max = 0;
  bolts->ComputeDamageRange(rules, min, max, 1, false);
  EXPECT_EQ(min, 15 + S / 25 + D / 16);
  EXPECT_EQ(max, 30 + S / 25 + D / 16);
  TypeDef heavyDef = kSword;
  heavyDef.flags = 0;
  auto heavy = Make(heavyDef);
  heavy->ComputeDamageRange(rules, min, max, 1000, false);
  EXPECT_EQ(min, 10 + D / 25 + S / 16);
  EXPECT_EQ(max, 20 + D / 25 + S / 16);
  // Before the curse the heavy range spans 10; afterwards max - min is 5.
  player.AddEffect(kSourceSpell, nullptr, 1, 5, 27, 0, nullptr);  // a curse halves the spread
  heavy->ComputeDamageRange(rules, min, max, 1000, false);
  EXPECT_EQ(max - min, 5);

  auto* raise = new SSpell;
  raise->name.Set("base_raise");
  raise->school = 5;
  rules.spells.records.InsertByNameHash(raise);
  auto book = Make({"Raise", 9, 2, 0, 0, 0, 0, 1000, 10, 0, 100, 0, 0});
  book->enchantment = new SEffectList;
  book->enchantment->Add(MakeEffect(31, 0, 2, 0, "base_raise"));
  SItem tome;
  tome.type = book.get();
  // The race is set after the school-5 spell is registered; the description then carries the
  // can't-learn line.
  player.race = 2;
  book->Describe(rules, &tome, text, false);
  EXPECT_NE(std::string(text.CStr()).find("\rYou can't learn this spell."), std::string::npos) << text.CStr();
  // Cleared before the test ends so the fixture's rules no longer point at the player.
  rules.player = nullptr;
}
