// Effect entries and lists: texts and enchanting costs by context, list rules, the archive and saved forms.
#include "RulesFixture.h"

namespace {
// Adds to the shared rules the two spells, the disease and the monster base type that the cases
// below name, so that effects carrying those names resolve and the other names in the cases do
// not. Google Test builds a new fixture for each test, so one test's change to these records does
// not reach the next.
class Effects : public RulesFixture {
 protected:
  Effects() {
    auto* spell = new SSpell;
    spell->name.Set("base_spellfireball");
    spell->texts[0] = "Fireball";
    spell->enchantValue = 100;
    spell->effects.Add(MakeEffect(25, 20, 4));
    rules.spells.records.InsertByNameHash(spell);
    // Mark's only entry, kind 46, is what the enchanting case at item kind 10 relies on: with no
    // graded entry, the per-level skill is left out of the cost.
    auto* quiet = new SSpell;  // only ungraded effects
    quiet->name.Set("base_spellmark");
    quiet->texts[0] = "Mark";
    quiet->enchantValue = 100;
    quiet->effects.Add(MakeEffect(46, 0, 4));
    rules.spells.records.InsertByNameHash(quiet);
    auto* disease = new SDisease;
    disease->name.Set("base_disease_rot");
    // Strength 3 drives the disease enchant cost: base 120 is an offset of 20, and 3 x 20 / 10 = 6
    // gives storage 15 x 6 and price 200 x 6.
    disease->strength = 3;
    rules.diseases.records.InsertByNameHash(disease);
    // Makes bres_rat a known base type, so kind 23 effects naming it get text and a cost while
    // bres_nothing gets neither.
    hooks.baseTypes.insert("bres_rat");
  }
  // Describe can leave the string null. This turns that into "", so the cases that expect no text
  // compare equal to it.
  std::string Text(const SEffect& e, u32 context, i32 level = 0, bool shortForm = false, bool shortest = false) {
    SString s;
    e.Describe(rules, context, level, s, shortForm, shortest);
    return s.CStr() ? s.CStr() : "";
  }
};

// Holds the arguments to MakeEffect in call order, leaving out the third, which the loop fixes at
// 3. Context, level and the two short flags are passed on to Describe.
struct TextCase {
  u8 kind;
  i16 base;
  u8 sub;
  const char* name;
  i16 perLevel, duration, durationPerLevel;
  u8 radius;
  u32 context;
  i32 level;
  bool shortForm, shortest;
  const char* expected;
};
}  // namespace

TEST_F(Effects, TextsByContext) {
  // Worked cases: at level 20, base 5 with 50 per level gives 5 + 50 x 20 / 100 = 15, and duration
  // 10 with 100 per level gives 30. Kind 25 at level 50 gives 20 + 40 x 50 / 100 = 40. In
  // percentage kinds the value keeps its sign and drops 100, so 150 reads +50% and -130 reads
  // -30%.
  const TextCase cases[] = {
      // worn items: signed values, the offset form of percentages, named skills and attributes
      {1, 5, 20, nullptr, 0, 0, 0, 0, 2, 0, false, false, "+5 Stealth"},
      {1, 5, 9, nullptr, 0, 0, 0, 0, 8, 0, true, false, "+5 Prot. Magic"},
      {1, 5, 3, nullptr, 0, 0, 0, 0, 8, 0, false, true, "+5 Heavy W"},
      {1, 3, 18, nullptr, 0, 0, 0, 0, 13, 0, false, false, "Teaches Lockpick (+3)"},
      {2, -2, 1, nullptr, 0, 0, 0, 0, 4, 0, false, false, "-2 Strength"},
      {2, 4, 9, nullptr, 0, 0, 0, 0, 4, 0, false, false, ""},  // no attribute 9
      {15, 150, 0, nullptr, 0, 0, 0, 0, 2, 0, false, false, "+50% Poison resistance"},
      {15, 150, 0, nullptr, 0, 0, 0, 0, 2, 0, true, false, "+50% Poison res."},
      {22, -130, 0, nullptr, 0, 0, 0, 0, 9, 0, false, false, "-30% Magic resistance"},
      {17, 120, 0, "base_disease_rot", 0, 0, 0, 0, 3, 0, false, false, "+20% base_disease_rot resistance"},
      {17, 120, 0, "base_disease_none", 0, 0, 0, 0, 3, 0, false, false, ""},
      {58, 4, 0, nullptr, 0, 0, 0, 0, 16, 0, false, false, "+4 outfit pts"},
      {20, 10, 0, nullptr, 0, 0, 0, 0, 3, 0, false, false, ""},  // feather only on contexts 2 and 4
      // spells at a caster level: magnitudes and durations grow per 100 levels
      {1, 5, 2, nullptr, 50, 10, 100, 0, 5, 20, false, false, "Fortifies Light Weapon by 15, for 30 turns"},
      {2, -5, 3, nullptr, 0, 1, 0, 0, 5, 0, false, false, "Weakens Endurance by 5, for 1 turn"},
      {11, 5, 0, nullptr, 0, 10, 0, 0, 5, 0, false, false, "Fortfies AC by 5, for 10 turns"},
      {4, 0, 0, nullptr, 0, 0, 0, 0, 5, 0, false, false, "Restoress full health"},
      {15, 20, 0, nullptr, 0, 5, 0, 0, 5, 0, false, false, "Fortifies poison resistance by 20%, for 5 turns."},
      {25, 20, 0, nullptr, 40, 0, 0, 2, 5, 50, false, false, "Applies 40 damage, in 2 radius"},
      {24, 10, 3, nullptr, 0, 0, 0, 0, 5, 0, false, false, "Damages undead by 10"},
      {20, -7, 0, nullptr, 0, 3, 0, 0, 5, 0, false, false, "Burdens encumbrances by 7 pts, for 3 turns"},
      {44, 1, 0, nullptr, 0, 0, 0, 0, 5, 0, false, false, "Disarms traps by 1 pt"},
      {49, 0, 0, nullptr, 0, 0, 0, 0, 5, 40, false, false, "Recharges a wand up to 120 storage."},
      {32, 0, 0, "base_disease_rot", 0, 0, 0, 1, 5, 0, false, false, "Infects base_disease_rot disease, in 1 radius"},
      // potions and ingredients
      {2, 5, 4, nullptr, 0, 10, 0, 0, 6, 0, false, false, "Fortifies Intelligence by 5 for 10 turns"},
      {15, 140, 0, nullptr, 0, 30, 0, 0, 6, 0, false, false, "Fortifies poison resistance by 40% for 30 turns"},
      {57, 130, 0, nullptr, 0, 0, 0, 0, 6, 0, false, false, "Alcoholic 30%"},
      {56, 1, 2, nullptr, 0, 0, 0, 0, 6, 0, false, false, "Permanently fortifies Dexterity by +1"},
      {3, 0, 0, nullptr, 0, 0, 0, 0, 7, 0, false, false, "Restore health"},
      {2, 0, 5, nullptr, 0, 0, 0, 0, 7, 0, false, false, "Fortify Personality"},
      // weapons, monsters and wands
      {23, 20, 0, "bres_rat", 0, 0, 0, 0, 3, 0, false, false, "+20 damage to bres_rat"},
      {23, 150, 0, "bres_rat", 0, 0, 0, 0, 15, 0, false, false, "+50% damage to bres_rat"},
      {26, 5, 0, nullptr, 0, 0, 0, 0, 1, 0, false, false, "Poisons opponents"},
      {32, 125, 0, "base_disease_rot", 0, 0, 0, 0, 1, 0, false, false,
       "Infects base_disease_rot disease at 25% chance"},
      {31, 5, 0, "base_spellfireball", 0, 0, 0, 0, 10, 5, false, false, "Casts Fireball (5 charges)"},
      {31, 5, 0, "base_spellfireball", 30, 0, 0, 0, 10, 2, false, false,
       "Casts Fireball at skill level 30 (2 out of 5 charges)"},
      {31, 1, 0, "base_spellfireball", 30, 0, 0, 0, 10, 0, true, false, "Fireball (skill: 30) (0/1 charge)"},
      {31, 0, 0, "base_spellfireball", 40, 0, 0, 0, 11, 0, false, true, "Fireball (sk: 40)"},
      {31, 0, 0, "base_spellfireball", 0, 0, 0, 0, 12, 0, false, false, "Teaches Fireball"},
      {31, 0, 0, "base_spellnone", 0, 0, 0, 0, 12, 0, false, false, ""},
      {34, 125, 0, "base_spellfireball", 0, 0, 0, 0, 1, 0, false, false, "resist Fireball +25%"},
      {37, 10, 0, nullptr, 0, 0, 0, 0, 5, 0, false, false, ""},
      {59, 10, 0, nullptr, 0, 0, 0, 0, 5, 0, false, false, ""},
  };
  for (const TextCase& c : cases) {
    std::unique_ptr<SEffect> e(
        MakeEffect(c.kind, c.base, 3, c.sub, c.name, c.perLevel, c.duration, c.durationPerLevel, c.radius));
    // The kind and context in the failure message identify which row failed, since the cases carry
    // no names of their own.
    EXPECT_EQ(Text(*e, c.context, c.level, c.shortForm, c.shortest), c.expected)
        << "kind " << int(c.kind) << " context " << c.context;
  }
}

TEST_F(Effects, EnchantingStorageAndPrice) {
  // Each row gives an effect and an item kind with the storage and price expected. Item kind 15
  // halves the price, and kinds 6 and 10 take two thirds of it.
  struct Case {
    u8 kind;
    i16 base;
    u8 radius;
    const char* name;
    i16 perLevel;
    u32 itemKind;
    i32 storage, price;
  } cases[] = {
      {15, 150, 0, nullptr, 0, 2, 500, 5000},
      {16, 150, 0, nullptr, 0, 2, 750, 5000},  // paralysis resistance stores more than poison
      {25, 20, 2, nullptr, 0, 3, 2250, 4120 * 5},
      {25, 20, 2, nullptr, 0, 15, 2250, 4120 * 5 / 2},  // missiles halve the price
      {3, 20, 0, nullptr, 0, 6, 50, 100 * 2 / 3},       // potions take two thirds
      {1, 5, 0, nullptr, 0, 2, 75, 500},
      {17, 120, 0, "base_disease_rot", 0, 2, 15 * 6, 200 * 6},  // strength 3 x 20 / 10
      {17, 120, 0, "base_disease_none", 0, 2, 0, 0},
      {23, 20, 0, "bres_rat", 0, 3, 100 * 1 + 120 + 50, (23 * 20 + 50) * 4},
      {23, 20, 0, "bres_nothing", 0, 3, 0, 0},
      {31, 2, 0, "base_spellfireball", 0, 8, 40, 100},
      {31, 2, 0, "base_spellfireball", 40, 10, 40 * 40 / 20, 100 * 40 / 20 * 2 / 3},
      {31, 2, 0, "base_spellmark", 40, 10, 40, 100 * 2 / 3},  // no graded effect: the skill does not count
      {31, 2, 0, "base_spellfireball", 0, 12, 40, 400},
      {28, 0, 1, nullptr, 0, 1, 400 * 5, 4000 * 5},
      {56, -3, 0, nullptr, 0, 6, 18, 45 * 2 / 3},
      {37, 50, 0, nullptr, 0, 5, 0, 0},
  };
  for (const Case& c : cases) {
    std::unique_ptr<SEffect> e(MakeEffect(c.kind, c.base, 3, 0, c.name, c.perLevel, 0, 0, c.radius));
    // Both outputs start at -1, so the rows that expect 0 also show that GetEnchantCost wrote
    // them.
    i32 storage = -1, price = -1;
    e->GetEnchantCost(rules, c.itemKind, storage, price);
    EXPECT_EQ(storage, c.storage) << "kind " << int(c.kind) << " item kind " << c.itemKind;
    EXPECT_EQ(price, c.price) << "kind " << int(c.kind) << " item kind " << c.itemKind;
  }
  // A list sums its entries, and ingredients are worth nothing.
  SEffectList list;
  list.Add(MakeEffect(15, 150));
  list.Add(MakeEffect(1, 5));
  i32 storage = 0, price = 0;
  // The list adds up its entries: storage 500 + 75 = 575 and price 5000 + 500 = 5500.
  list.GetEnchantCost(rules, 2, storage, price);
  EXPECT_EQ(storage, 575);
  EXPECT_EQ(price, 5500);
  // The same list costs nothing as an ingredient, and both totals are written as 0 rather than
  // left at their last values.
  list.GetEnchantCost(rules, kItemKindIngredient, storage, price);
  EXPECT_EQ(storage, 0);
  EXPECT_EQ(price, 0);
  // A wand's charge value: the first entry's wand price per point of its base, times the charges.
  SEffectList wand;
  wand.Add(MakeEffect(31, 5, 2, 0, "base_spellfireball"));
  // Base 5, three charges: 250 x 2 / 3 = 166 in integer division, then 166 x 3 / 5 = 99.
  EXPECT_EQ(wand.ChargeValue(rules, 3), (250 * 2 / 3) * 3 / 5);
  EXPECT_EQ(SEffectList().ChargeValue(rules, 3), 0);
}

TEST_F(Effects, EqualityMatchingAndListRules) {
  // The copy starts out equal. Then name and radius are changed one at a time to show that each of
  // them takes part in the comparison.
  std::unique_ptr<SEffect> a(MakeEffect(17, 110, 3, 0, "base_disease_rot")), b(a->Copy());
  EXPECT_TRUE(a->Equals(*b));
  b->SetName(nullptr);
  EXPECT_FALSE(a->Equals(*b));
  a->SetName(nullptr);
  EXPECT_TRUE(a->Equals(*b));  // two null names are equal
  b->radius = 1;
  EXPECT_FALSE(a->Equals(*b));

  // A skill effect matches on kind and sub. A named effect matches on kind and name and ignores
  // the sub (99 still matches), and a null name does not match it.
  std::unique_ptr<SEffect> skill(MakeEffect(1, 5, 3, 7)), named(MakeEffect(17, 110, 3, 0, "x"));
  EXPECT_TRUE(skill->Matches(1, 7, nullptr));
  EXPECT_FALSE(skill->Matches(1, 8, nullptr));
  EXPECT_TRUE(named->Matches(17, 99, "x"));
  EXPECT_FALSE(named->Matches(17, 0, "y"));
  EXPECT_FALSE(named->Matches(17, 0, nullptr));

  // The number given to the constructor sets both mode and kind: 6 gives mode 4 and kind 3, 11
  // gives mode 2 and kind 1.
  SEffect fresh(6);
  EXPECT_EQ(fresh.mode, 4);
  EXPECT_EQ(fresh.kind, 3);
  SEffect onWand(11);
  EXPECT_EQ(onWand.mode, 2);
  EXPECT_EQ(onWand.kind, 1);

  SEffectList list;
  list.worth = 77;
  list.Add(MakeEffect(56, 1, 4, 2));
  list.Add(MakeEffect(31, 1, 2, 0, "base_spellfireball"));
  // Clone copies worth as well as the entries, and Equals compares the entries.
  std::unique_ptr<SEffectList> copy(list.Clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(list.Equals(copy.get()));
  EXPECT_EQ(copy->worth, 77u);
  EXPECT_NE(copy->Entry(1)->name, list.Entry(1)->name);  // deep copies
  EXPECT_FALSE(list.Equals(nullptr));
  copy->Remove(copy->Entry(0));
  EXPECT_FALSE(list.Equals(copy.get()));
  // The kind 56 entry is what makes this true; the copy lost that entry and answers false.
  EXPECT_TRUE(list.HasPermanentAttribute());
  EXPECT_FALSE(copy->HasPermanentAttribute());
  EXPECT_FALSE(list.HasHealSpell(rules));
  // HasHealSpell looks up the spell through the entry's name, so changing the fireball's school in
  // the rules changes the list's answer.
  rules.spells.FindByName("base_spellfireball")->school = 1;
  EXPECT_TRUE(list.HasHealSpell(rules));
  EXPECT_FALSE(list.HasUndeadSpell(rules));
}

TEST_F(Effects, ListTextsAndIngredientKnowledge) {
  SEffectList list;
  list.Add(MakeEffect(3, 0));
  list.Add(MakeEffect(9, 0));
  list.Add(MakeEffect(57, 0));
  list.Add(MakeEffect(19, 0));
  SString text;
  // As an ingredient only three of the four entries are listed, and how many are known rises with
  // Alchemy: one at 25, two at 30, three at 55. The short form joins them with ", " and the long
  // form with "\r".
  list.Describe(rules, kItemKindIngredient, 0, text, true);
  EXPECT_STREQ(text.CStr(), "Restore health, Unknown effect, Unknown effect");  // four entries show three
  player.skills[kSkillAlchemy] = 25;
  player.AddEffect(kSourceItem, nullptr, 5, 0, 1, kSkillAlchemy, nullptr);  // fortified to 30
  list.Describe(rules, kItemKindIngredient, 0, text, false);
  EXPECT_STREQ(text.CStr(), "Restore health\rRestore mana\rUnknown effect");
  player.skills[kSkillAlchemy] = 55;
  list.Describe(rules, kItemKindIngredient, 0, text, true);
  EXPECT_STREQ(text.CStr(), "Restore health, Restore mana, Alcoholic");
  // As a potion every entry is described, the fourth included.
  list.Describe(rules, kItemKindPotion, 0, text, true);
  EXPECT_STREQ(text.CStr(), "Heals 0 hp, Restores 0 mana, Alcoholic 100%, Dispels magic effects");
}

TEST_F(Effects, ArchiveSavedAndEnchantmentForms) {
  auto list = std::make_unique<SEffectList>();
  list->worth = 1234;
  list->Add(MakeEffect(25, -3, 1, 2, "base_x", 4, 5, 6, 7));
  // The versions sit on both sides of 25 and 84. Radius is stored only from 25, and 84 makes the
  // record two bytes shorter: 31, 32, 32, then 30 bytes.
  for (u32 v : {24u, 25u, 83u, 84u}) {
    worldbuild::Bytes bytes = Rec(v, [&](SStream& s) { list->SerializeEnchantment(s, v); });
    SStream s(v);
    s.OpenForRead(bytes.data(), u32(bytes.size()));
    SEffectList back;
    ASSERT_TRUE(back.SerializeEnchantment(s, v)) << v;
    // Remaining 0 shows that the reader took exactly the bytes the writer laid out.
    EXPECT_EQ(s.Remaining(), 0u) << v;
    EXPECT_EQ(back.worth, 1234u);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_STREQ(back.Entry(0)->name, "base_x");
    EXPECT_EQ(back.Entry(0)->radius, v >= 25 ? 7 : 0) << v;
    EXPECT_EQ(bytes.size(), (v < 84 ? 32u : 30u) - (v < 25 ? 1u : 0u)) << v;
  }
  worldbuild::Bytes saved = Rec(114, [&](SStream& s) { list->SerializeSaved(s); });
  // Byte 4 holds the entry count, as the damaged read below uses, and the name starts at byte 6.
  EXPECT_EQ(saved[6], 'b');  // no tag before the name
  SStream s(114);
  s.OpenForRead(saved.data(), u32(saved.size()));
  SEffectList back;
  ASSERT_TRUE(back.SerializeSaved(s));
  EXPECT_TRUE(back.Equals(list.get()));
  EXPECT_EQ(back.worth, 1234u);
  // A count past the data fails the read.
  saved[4] = 9;
  SStream bad(114);
  bad.OpenForRead(saved.data(), u32(saved.size()));
  SEffectList short_;
  EXPECT_FALSE(short_.SerializeSaved(bad));
}

TEST(EffectTable, NamesAllowedKindsAndModes) {
  SEffectTable t;
  EXPECT_STREQ(t.KindName(0), "");
  EXPECT_STREQ(t.KindName(1), "Fortify skill");
  EXPECT_STREQ(t.KindName(58), "Fortify outfit");
  // Kind 0 has an empty name, while 59 is past the last kind and gives null.
  EXPECT_EQ(t.KindName(59), nullptr);
  EXPECT_EQ(t.Allowed(0)[0], 0);
  EXPECT_EQ(t.Allowed(6)[8], 55);
  EXPECT_EQ(t.AllowedMode(1, 26), 1);
  EXPECT_EQ(t.AllowedMode(1, 31), 2);
  EXPECT_EQ(t.AllowedMode(8, 31), 2);
  EXPECT_EQ(t.AllowedMode(14, 32), 1);
  EXPECT_EQ(t.AllowedMode(5, 53), 4);
  // AllowedMode returns 0 for a kind that is not allowed, whether the kind or the second argument
  // is out of reach.
  EXPECT_EQ(t.AllowedMode(2, 26), 0);  // not allowed
  EXPECT_EQ(t.AllowedMode(40, 1), 0);
  u32 n = 0;
  while (t.Allowed(5)[n]) ++n;
  EXPECT_EQ(n, 43u);
}
