// Interiors, alchemy recipes and abilities.
#include "RulesFixture.h"

using WorldExtras = RulesFixture;

// Runs at data versions 111 and 112: the interior's text reads back only at 112 and up, while all
// three pictures are kept at both, including "bres_gone", which names no image in the archive.
TEST_F(WorldExtras, InteriorsLoadAndReleaseTheirPictures) {
  for (u32 v : {111u, 112u}) {
    auto res = Spec("bres", u8(v));
    for (const char* n : {"bres_hall", "bres_counter"})
      res.images.push_back({n, imageenc::Encode(imageenc::Picture(4, 2, 0x777), 0)});
    Save(res, "Res");
    ASSERT_EQ(modules.OpenArchive("Res"), SArchiveResult::kOpened);
    SWorldRules data;
    auto* in = new SInterior;
    in->name.Set("base_inn");
    in->text = "The Sleeping Rat";
    in->pictures.Add(SInteriorPicture{"bres_hall", {1, 2, 3}});
    in->pictures.Add(SInteriorPicture{"bres_counter", {40, 60, 1}});
    in->pictures.Add(SInteriorPicture{"bres_gone", {0, 0, 0}});
    data.interiors.records.Add(in);
    auto spec = Spec("base", u8(v));
    // The interiors block is written by the table's own SerializeBlock at the same version the
    // archive carries, so the loader reads exactly what the table writes.
    spec.blocks[kBlockInteriors] = {Rec(v, [&](SStream& s) { data.interiors.SerializeBlock(s, v); })};
    ASSERT_EQ(OpenBase(spec), "");
    images.PublishIndexTables();
    SInterior* back = rules.interiors.FindByName("base_inn");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->text != nullptr, v >= 112) << v;
    ASSERT_EQ(back->pictures.Count(), 3u);
    EXPECT_EQ(back->pictures[1].values[1], 60);
    const u32 before = images.ImageMemory();
    // The second load does not count its images again: one ReleaseImages below brings the image
    // memory back to its value before the first load.
    back->LoadImages(images);
    back->LoadImages(images);  // once per visit
    EXPECT_TRUE(images.FindImage("bres_counter")->IsResident());
    EXPECT_GT(images.ImageMemory(), before);
    back->ReleaseImages(images);
    EXPECT_FALSE(images.FindImage("bres_hall")->IsResident());
    EXPECT_EQ(images.ImageMemory(), before);
    // Modules, images and tables are reset so the next version's archive starts from an empty
    // world.
    modules.Clear();
    images.Clear();
    images.Init();
    tables.ClearAll();
  }
}

namespace {
// Each pair of needs fills one requirement as (kind, sub); the potion name and the durations are
// fixed, so only the strength varies between recipes.
SAlchemyRecipe* Recipe(const char* name, std::vector<std::array<u8, 2>> needs, i16 base = 20, i16 perSkill = 40) {
  auto* r = new SAlchemyRecipe;
  r->name.Set(name);
  for (u32 i = 0; i < needs.size(); ++i) {
    r->kinds[i] = needs[i][0];
    r->subs[i] = needs[i][1];
  }
  r->potion = "base_potion";
  r->base = base;
  r->perSkill = perSkill;
  r->duration = 10;
  r->durationPerSkill = 20;
  return r;
}
}  // namespace

TEST_F(WorldExtras, AlchemyRecipesFromIngredients) {
  SWorldRules data;
  // "base_twice" needs kind 3 twice; "base_mixed" needs kind 15 with sub 0, then kind 2 with sub
  // 4.
  data.alchemy.records.Add(Recipe("base_twice", {{3, 0}, {3, 0}}));
  data.alchemy.records.Add(Recipe("base_mixed", {{15, 0}, {2, 4}}));
  auto spec = Spec("base");
  spec.blocks[kBlockAlchemy] = {Rec(114, [&](SStream& s) { data.alchemy.SerializeBlock(s, 114); })};
  ASSERT_EQ(OpenBase(spec), "");
  ASSERT_EQ(rules.alchemy.Count(), 2);

  SEffectList herb, root, moss, empty;
  herb.Add(MakeEffect(3, 0, 4));
  herb.Add(MakeEffect(15, 0, 4));
  root.Add(MakeEffect(9, 0, 4));
  root.Add(MakeEffect(2, 0, 4, 4));
  // Its fourth value is 3, while "base_mixed" asks for 4, so moss never meets that requirement.
  moss.Add(MakeEffect(2, 0, 4, 3));  // fortifies another attribute
  struct Case {
    std::vector<const SEffectList*> ingredients;
    i32 skill;
    std::vector<std::pair<std::string, bool>> made;  // recipe, unknown
  } cases[] = {
      // the same effect kind twice needs two distinct entries
      {{&herb}, 100, {}},
      {{&herb, &herb}, 100, {{"base_twice", false}}},
      // the second requirement met by an ingredient's second entry: unknown below skill 30
      {{&herb, &root}, 29, {{"base_mixed", true}}},
      {{&herb, &root}, 30, {{"base_mixed", false}}},
      {{&root, &herb}, 30, {{"base_mixed", false}}},
      // a Fortify attribute requirement takes only its own attribute
      {{&herb, &moss}, 100, {}},
      {{&empty, nullptr, &root}, 100, {}},
  };
  // Each case lists the makeable recipes in order with their unknown flag; an empty ingredient
  // list and a null slot make nothing.
  for (const Case& c : cases) {
    std::vector<SMakeableRecipe> out;
    rules.alchemy.ListMakeable(c.skill, c.ingredients.data(), u32(c.ingredients.size()), out);
    std::vector<std::pair<std::string, bool>> got;
    for (const SMakeableRecipe& m : out) got.push_back({m.recipe->name.Text(), m.unknown});
    EXPECT_EQ(got, c.made) << c.ingredients.size() << " ingredients, skill " << c.skill;
  }
  std::vector<SMakeableRecipe> out;
  const SEffectList* pair[] = {&root, &herb};
  // At skill 50 only "base_mixed" is makeable from root and herb; used holds, per requirement, the
  // position of the ingredient in the array passed in.
  rules.alchemy.ListMakeable(50, pair, 2, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].usedCount, 2);
  EXPECT_EQ(out[0].used[0], 1);  // the herb met the first requirement
  EXPECT_EQ(out[0].used[1], 0);
}

// With base 20, perSkill 40, duration 10 and durationPerSkill 20, kind 20 at skill 50 gives 20 +
// 40·50/100 = 40 and 10 + 20·50/100 = 20; at skill 55 it gives 42 and 21. Kind 3 keeps the
// strength but loses its duration, kind 4 loses both, and kind 31 keeps the written 7 and 9.
TEST_F(WorldExtras, PotionStrengthBySkill) {
  std::unique_ptr<SAlchemyRecipe> r(Recipe("base_r", {}, 20, 40));
  struct Case {
    u8 kind;
    i32 skill;
    i16 base, duration;
  } cases[] = {{15, 50, 140, 20}, {5, 50, 40, 20},  {3, 50, 40, 0},  {4, 50, 0, 0},
               {31, 50, 7, 9},    {20, 50, 40, 20}, {20, 55, 42, 21}};  // every skill point counts, not only tens
  for (const Case& c : cases) {
    SEffectList potion;
    potion.Add(MakeEffect(c.kind, 7, 4, 0, nullptr, 0, 9));
    potion.Add(MakeEffect(3, 7, 4));
    r->ApplyToPotion(potion, c.skill);
    EXPECT_EQ(potion.Entry(0)->base, c.base) << int(c.kind) << " at skill " << c.skill;
    EXPECT_EQ(potion.Entry(0)->duration, c.duration) << int(c.kind) << " at skill " << c.skill;
    EXPECT_EQ(potion.Entry(1)->base, 7);  // only the first entry
  }
  SString text;
  SEffectList resist;
  resist.Add(MakeEffect(15, 0, 4, 0, nullptr, 0, 9));
  r->ApplyToPotion(resist, 50);
  resist.Entry(0)->Describe(rules, kItemKindPotion, 0, text, false, false);
  EXPECT_STREQ(text.CStr(), "Fortifies poison resistance by 40% for 20 turns");
}

TEST_F(WorldExtras, AbilitiesGrantAndDescribe) {
  // Two spells, of schools 1 and 5, for the ability's two spell effects to name.
  auto* heal = new SSpell;
  heal->name.Set("base_heal");
  heal->school = 1;
  rules.spells.records.Add(heal);
  auto* drain = new SSpell;
  drain->name.Set("base_drain");
  drain->school = 5;
  rules.spells.records.Add(drain);
  SWorldRules data;
  auto* a = new SAbility;
  a->name.Set("base_ability");
  a->text = "Blood";
  a->effects.Add(MakeEffect(15, 150));
  a->effects.Add(MakeEffect(31, 0, 2, 0, "base_heal"));
  a->effects.Add(MakeEffect(31, 0, 2, 0, "base_drain"));
  a->effects.Add(MakeEffect(1, 5, 3, 9));
  data.abilities.records.Add(a);
  auto spec = Spec("base");
  spec.blocks[kBlockAbilities] = {Rec(114, [&](SStream& s) { data.abilities.SerializeBlock(s, 114); })};
  ASSERT_EQ(OpenBase(spec), "");
  SAbility* back = rules.abilities.FindByName("base_ability");
  ASSERT_NE(back, nullptr);

  player.race = 1;  // undead: learns the undead spell, not the heal spell
  back->GrantToPlayer(rules);
  EXPECT_FALSE(player.KnowsSpell("base_heal"));
  EXPECT_TRUE(player.KnowsSpell("base_drain"));
  // The poison effect is granted to the player under slot 7 with the ability as its source.
  EXPECT_EQ(player.SumEffects(7, 0, nullptr, nullptr), 50);
  EXPECT_EQ(player.effects[7][0]->sourceType, kSourceAbility);
  back->GrantToPlayer(rules);  // nothing twice
  // The drain spell is of school 5, so this count shows that the second grant learned nothing new.
  EXPECT_EQ(player.knownSpells[5].Count(), 1);
  EXPECT_EQ(player.effects[7].Count(), 1);
  // After a change of race, recalculating learns the heal spell as well, yet the effect in slot 7
  // is still held only once.
  player.race = 2;
  player.abilities.Add(back);
  player.RecalculateAbilities();
  EXPECT_TRUE(player.KnowsSpell("base_heal"));
  EXPECT_EQ(player.effects[7].Count(), 1);
  // The ability is taken off the player so that the description checks below see no granted state.
  player.abilities.Clear();

  SString text;
  // The plain wording on every screen: only the race picker's range is shortened.
  for (i32 mode : {9, 6, 5}) {
    hooks.mode = mode;
    back->DescribeAll(rules, text);
    EXPECT_STREQ(text.CStr(), "+50% Poison resistance\rbase_heal\rbase_drain\r+5 Protection Magic") << mode;
  }
  // A range runs from the first effect index to the last; a last index past the four effects stops
  // at the end, and the entries are joined by "\r".
  struct Range {
    i32 mode;
    u32 first, last;
    const char* text;
  } ranges[] = {
      {6, 0, 1, "+50% Poison res."},  // compact: short forms
      {6, 1, 9, "base_heal\rbase_drain\r+5 Prot. Magic"},
      {5, 1, 9, "base_heal spell\rbase_drain spell\r+5 Prot. Magic"},  // the shortest forms
      {8, 1, 9, "base_heal spell\rbase_drain spell\r+5 Prot. Magic"},
  };
  for (const Range& r : ranges) {
    hooks.mode = r.mode;
    back->DescribeRange(rules, text, r.first, r.last);
    EXPECT_STREQ(text.CStr(), r.text) << "mode " << r.mode;
  }
}
