// Spells and spell effects: the records at old and new versions through the base loader, schools and
// their skills, mana costs for the player, damage to monsters, and frame resolution.
#include "LaidRecord.h"
#include "RulesFixture.h"

#include "graphics/SImage.h"

namespace {
// Fixture for the spell tests: Spell allocates records on the heap, and SpellBlock serializes them
// into a header record plus one record per spell, freeing each spell as it goes.
class Spells : public RulesFixture {
 protected:
  // A spell block: the header and one record per spell.
  std::vector<worldbuild::Bytes> SpellBlock(u32 v, std::vector<SSpell*> spells) {
    // The header record carries only the spell count, written by the table's own SerializeHeader,
    // so the loader reads the same layout it expects.
    std::vector<worldbuild::Bytes> block{Rec(v, [&](SStream& s) {
      u16 n = u16(spells.size());
      rules.spells.SerializeHeader(s, n);
    })};
    for (SSpell* sp : spells) {
      // Each spell becomes its own record and is then freed, so the pointers handed to SpellBlock
      // belong to it and must not be used after the call.
      block.push_back(Rec(v, [&](SStream& s) { sp->Serialize(s, v); }));
      delete sp;
    }
    return block;
  }
  // The caller owns the returned spell until it passes it to SpellBlock or a table.
  static SSpell* Spell(const char* name, u8 school, u16 cost, u16 perSkill) {
    auto* s = new SSpell;
    s->name.Set(name);
    s->school = school;
    s->baseCost = cost;
    s->costPerSkill = perSkill;
    return s;
  }
};
}  // namespace

// The versions sit at both sides of each edge (26/27, 50/51, 51/52) plus a current one, and every
// one must give back the same fields apart from the texts that only exist from 27 and 52.
TEST_F(Spells, RecordsAtEachVersion) {
  for (u32 v : {26u, 27u, 50u, 51u, 52u, 114u}) {
    SSpell* s = Spell("base_spellx", 4, 7, 20);
    const char* texts[9] = {"t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9"};
    for (u32 i = 0; i < 9; ++i) s->texts[i] = texts[i];
    s->enchantValue = 33;
    s->effects.Add(MakeEffect(27, 0, 4, 0, nullptr, 0, 10, 20));
    auto spec = Spec("base", u8(v));
    spec.blocks[kBlockSpells] = SpellBlock(v, {s, Spell("base_spelly", 1, 1, 1)});
    ASSERT_EQ(OpenBase(spec), "") << v;
    SSpell* back = rules.spells.FindByName("base_spellx");
    ASSERT_NE(back, nullptr) << v;
    EXPECT_STREQ(back->texts[3], "t4");  // text 5 is stored before text 4
    EXPECT_STREQ(back->texts[4], "t5");
    EXPECT_STREQ(back->texts[5], "t6");
    EXPECT_EQ(back->texts[6] != nullptr, v >= 27) << v;
    EXPECT_EQ(back->texts[8] != nullptr, v >= 52) << v;
    EXPECT_EQ(back->enchantValue, 33);
    // Base 7 plus 20 per 100 skill points at level 50: 7 + 20 * 50 / 100 = 17.
    EXPECT_EQ(back->CostAtLevel(50), 17u);
    ASSERT_EQ(back->effects.Count(), 1);
    EXPECT_EQ(back->effects.Entry(0)->durationPerLevel, 20);
    EXPECT_EQ(rules.spells.Count(), 2);
    // The block holds three records, but only the two spells are kept as raw records.
    EXPECT_EQ(rules.spells.rawRecords.Count(), 2);  // the header is not kept
    // Both tables are emptied so the next version loads into a clean state and the counts of 2
    // stay exact.
    modules.Clear();
    rules.spells.Clear();
  }
}

// Below version 51 a spell record carries a sized block that the loader must skip; the record is
// laid out by hand so that the values after it (9, 11, 6) land in the right fields only if those 5
// bytes are stepped over.
TEST_F(Spells, ObsoleteBlockIsSteppedOverBelowVersion51) {
  const u32 v = 50;
  worldbuild::Bytes record = Rec(v, [](SStream& s) {
    s.SerializeMarker(4);
    // The name followed by eight texts, since at version 50 texts 7 and 8 are already present.
    for (const char* t : {"base_spellold", "a", "b", "c", "d", "e", "f", "g", "h"}) s.SerializeString(t);
    const u8 junk[5] = {1, 2, 3, 4, 5};
    const u8* p = junk;
    u16 n = 5;
    s.SerializeSizedBlock(p, n);
    u16 value = 9, cost = 11, per = 0, count = 0;
    s.SerializeU16(value);
    s.SerializeU16(cost);
    s.SerializeU16(per);
    // An effect count of 0, so no effect records follow before the school byte.
    s.SerializeU16(count);
    u8 school = 6;
    s.SerializeByte(school);
  });
  auto spec = Spec("base", u8(v));
  spec.blocks[kBlockSpells] = {Rec(v,
                                   [](SStream& s) {
                                     // A header promising exactly one spell, matching the single
                                     // record that follows.
                                     u16 n = 1;
                                     s.SerializeMarker(3);
                                     s.SerializeU16(n);
                                   }),
                               record};
  ASSERT_EQ(OpenBase(spec), "");
  SSpell* back = rules.spells.FindByName("base_spellold");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->enchantValue, 9);
  EXPECT_EQ(back->baseCost, 11);
  EXPECT_EQ(back->school, 6);
}

// Cutting 3 bytes off the second spell's record is enough to make the whole base archive fail to
// open.
TEST_F(Spells, ShortOrMissingRecordsFailTheArchive) {
  auto spec = Spec("base");
  spec.blocks[kBlockSpells] = SpellBlock(114, {Spell("base_a", 1, 1, 1), Spell("base_b", 1, 1, 1)});
  worldbuild::Bytes whole = spec.blocks[kBlockSpells][2];
  spec.blocks[kBlockSpells][2].resize(whole.size() - 3);
  EXPECT_NE(OpenBase(spec), "");
  // A header that promises more spells than follow runs into the next block's records, which do not read
  // as spells.
  spec.blocks[kBlockSpells][2] = whole;
  spec.blocks[kBlockSpells][0][2] = 40;
  EXPECT_NE(OpenBase(spec), "");
}

// Schools 1 to 6 map to skills 8 to 13; magic items (7), school 0 and anything past the table map
// to skill 0, as does a null spell.
TEST_F(Spells, SchoolsAndTheirSkills) {
  EXPECT_STREQ(rules.spells.SchoolName(1), "Heal spells");
  EXPECT_STREQ(rules.spells.SchoolName(7), "Magic items");
  EXPECT_STREQ(rules.spells.SchoolName(0), "?");
  EXPECT_STREQ(rules.spells.SchoolName(8), "?");
  const u32 expected[] = {0, 8, 9, 10, 11, 12, 13, 0, 0, 0};
  for (u8 school = 0; school < 10; ++school) {
    SSpell s;
    s.school = school;
    EXPECT_EQ(rules.spells.SchoolSkill(&s), expected[school]) << int(school);
  }
  SSpell wild;
  wild.school = 255;  // a data byte far outside the table reads no skill
  EXPECT_EQ(rules.spells.SchoolSkill(&wild), 0u);
  EXPECT_EQ(rules.spells.SchoolSkill(nullptr), 0u);
}

// Cost is baseCost plus costPerSkill times the school's skill over 100, truncated; for example
// skill 49 gives 10 + 20 * 49 / 100 = 10 + 9 = 19, and a fortify of 25 raises skill 50 to 75,
// giving 25.
TEST_F(Spells, ManaCostForThePlayer) {
  struct Case {
    u8 school;
    u32 race;
    u16 skill;
    i16 fortify;
    u32 cost;
  } cases[] = {
      {3, 2, 50, 0, 10 + 20 * 50 / 100},
      {3, 2, 50, 25, 10 + 20 * 75 / 100},
      {3, 2, 49, 0, 10 + 9},  // truncated
      {7, 2, 80, 0, 10},      // magic items have no skill
      {1, 1, 80, 0, 10},      // heal magic is barred for the undead race
      {1, 2, 80, 0, 26},
      {5, 2, 80, 0, 10},  // undead magic is barred for the living
      {5, 1, 80, 0, 26},
      {9, 2, 80, 0, 10},   // a school outside 1..7
      {3, 2, 0, -200, 0},  // a weakened skill makes it cheaper, never negative
  };
  for (const Case& c : cases) {
    SSpell s;
    s.school = c.school;
    s.baseCost = 10;
    s.costPerSkill = 20;
    player.race = c.race;
    // Effects are cleared each case, so an earlier fortify does not carry over into the next row.
    player.ClearEffects();
    const u32 skill = rules.spells.SchoolSkill(&s);
    // Every skill gets the same value, so the row's number applies whatever skill the school maps
    // to.
    for (u16& k : player.skills) k = c.skill;
    // The fortify is placed on the school's own skill; with skill 0 and -200 the formula would go
    // below zero, and the case expects 0.
    if (c.fortify) player.AddEffect(kSourceSpell, nullptr, c.fortify, 5, 1, skill, nullptr);
    EXPECT_EQ(s.GetManaCost(rules), c.cost) << int(c.school) << " race " << c.race;
  }
}

// Effect kinds decide the flags: kinds 46 and 53 make base_harm harmful and graded, while
// base_mark with 46 and 49 is neither; an unknown name is simply not harmful.
TEST_F(Spells, HarmfulGradedAndFlaggedEffects) {
  SSpell* harm = Spell("base_harm", 3, 1, 1);
  harm->effects.Add(MakeEffect(46, 0, 4));
  harm->effects.Add(MakeEffect(53, 0, 4));
  // Inserted by name hash so the name lookups inside IsHarmfulSpell can find them.
  rules.spells.records.InsertByNameHash(harm);
  SSpell* mark = Spell("base_mark", 6, 1, 1);
  mark->effects.Add(MakeEffect(46, 0, 4));
  mark->effects.Add(MakeEffect(49, 0, 4));
  rules.spells.records.InsertByNameHash(mark);
  EXPECT_TRUE(rules.spells.IsHarmfulSpell("base_harm"));
  EXPECT_FALSE(rules.spells.IsHarmfulSpell("base_mark"));
  EXPECT_FALSE(rules.spells.IsHarmfulSpell("base_none"));
  EXPECT_TRUE(harm->HasGradedEffect());
  EXPECT_FALSE(mark->HasGradedEffect());
  mark->effects.Add(MakeEffect(55, 0, 4));  // full mana is no graded effect either
  EXPECT_FALSE(mark->HasGradedEffect());
  EXPECT_TRUE(mark->PreventsWandRecharge());
  EXPECT_FALSE(harm->PreventsWandRecharge());
  EXPECT_FALSE(harm->HasFlaggedEffect());
  harm->effects.Entry(1)->radius = 1;
  // Setting a radius on an existing effect is enough to make HasFlaggedEffect true.
  EXPECT_TRUE(harm->HasFlaggedEffect());
}

// Each row gives an effect kind and a target and expects a damage: kind 4 on monster kind 3 leaves
// the target at 1 hp (40 gives 39) but does nothing to kind 1, and kind 25 with 50 resistance
// turns 25 into 13 while -100 doubles it to 50.
TEST_F(Spells, DamageToMonsters) {
  struct Case {
    u8 kind;
    i16 base;
    u8 sub;
    const char* name;
    u32 monsterKind;
    i32 hp, resistance;
    bool target;
    i32 damage;
  } cases[] = {
      {3, 100, 0, nullptr, 3, 40, 0, true, 100},   {4, 0, 0, nullptr, 3, 40, 0, true, 39},
      {4, 0, 0, nullptr, 1, 40, 0, true, 0},       {5, 100, 0, nullptr, 3, 40, 0, true, 39},
      {8, 10, 0, nullptr, 1, 40, 0, true, 10},     {6, 10, 0, nullptr, 3, 40, 0, true, 0},
      {23, 12, 0, "bres_rat", 2, 40, 0, true, 12}, {23, 12, 0, "bres_cat", 2, 40, 0, true, 0},
      {24, 12, 2, nullptr, 2, 40, 0, true, 12},    {24, 12, 3, nullptr, 2, 40, 0, true, 0},
      {25, 25, 0, nullptr, 1, 40, 50, true, 13},   {25, 25, 0, nullptr, 1, 40, -100, true, 50},
      {26, 7, 0, nullptr, 0, 0, 0, false, 7},      {3, 100, 0, nullptr, 0, 0, 0, false, 0},
      {41, 50, 0, nullptr, 1, 40, 0, true, 0},
      {7, 0, 0, nullptr, 1, 40, 0, true, 39},      {8, 100, 0, nullptr, 1, 40, 0, true, 39},
      {40, 9, 0, nullptr, 0, 0, 0, false, 9},
  };
  for (const Case& c : cases) {
    SSpell s;
    s.effects.Add(MakeEffect(c.kind, c.base, 4, c.sub, c.name));
    SSpell::Target t;
    t.monsterKind = c.monsterKind;
    t.hp = c.hp;
    t.magicResistance = c.resistance;
    // Every target's base type is bres_rat, so a kind-23 effect only hits when it names bres_rat,
    // and a kind-24 effect only when its sub value matches the monster kind (2).
    t.baseTypeName = "bres_rat";
    EXPECT_EQ(s.ComputeMonsterDamage(0, c.target ? &t : nullptr), c.damage) << "kind " << int(c.kind);
  }
  SSpell none;
  SSpell::Target t;
  // A spell without effects does no damage even at level 10.
  EXPECT_EQ(none.ComputeMonsterDamage(10, &t), 0);
  SSpell graded;
  graded.effects.Add(MakeEffect(25, 10, 4, 0, nullptr, 50));
  // A graded effect depends on the level passed in: at level 30 with no target this one does 25,
  // not its base 10.
  EXPECT_EQ(graded.ComputeMonsterDamage(30, nullptr), 25);
}

// Frame names include one missing image; the versions sit at both sides of the 26 and 109 edges of
// the effect record.
TEST_F(Spells, SpellEffectsFramesAndPalettes) {
  for (u32 v : {25u, 26u, 108u, 109u}) {
    auto res = Spec("bres", u8(v));
    for (const char* n : {"bres_fire1", "bres_fire2"}) {
      imageenc::Picture p(4, 4, 0x1234);
      res.images.push_back({n, imageenc::Encode(p, 0)});
    }
    res.palettes.push_back({"bres_pal", std::vector<u16>(256, 7)});
    Save(res, "Res");
    ASSERT_EQ(modules.OpenArchive("Res"), SArchiveResult::kOpened) << modules.LastError();
    auto* fx = new SSpellEffect;
    fx->name.Set("base_fx");
    fx->kind = 3;
    // The frame names are string literals, so the list must not free them.
    fx->frameNames.SetOwns(false);
    for (const char* f : {"bres_fire2", "bres_missing", "bres_fire1"}) fx->frameNames.Add(const_cast<char*>(f));
    fx->palettes.AddText("bres_pal");
    rules.spellEffects.records.Add(fx);
    auto spec = Spec("base", u8(v));
    spec.blocks[kBlockSpellEffects] = {Rec(v, [&](SStream& s) { rules.spellEffects.SerializeBlock(s, v); })};
    // The table is emptied after serializing, so the effect found below comes only from the
    // archive's bytes.
    rules.spellEffects.Clear();
    ASSERT_EQ(OpenBase(spec), "") << v;
    SSpellEffect* back = rules.spellEffects.FindByName("base_fx");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->kind, 3);
    ASSERT_EQ(back->frameNames.Count(), 3);
    EXPECT_EQ(back->palettes.Count(), 1);
    // The loading phases load the frames before their numbers are resolved: they are loaded by name.
    back->LoadFrames(images);
    EXPECT_TRUE(images.FindImage("bres_fire1")->IsResident());
    EXPECT_TRUE(images.FindImage("bres_fire2")->IsResident());
    EXPECT_TRUE(images.FindPalette("bres_pal")->IsResident());
    images.PublishIndexTables();
    rules.spellEffects.ResolveNames(images, images.ImageFlags());
    ASSERT_EQ(back->frames.Count(), 3u);
    EXPECT_EQ(back->frames[0], images.FindImageIndex("bres_fire2"));
    // Resolution keeps the missing name's position and gives it 0, so later frames keep their
    // indices.
    EXPECT_EQ(back->frames[1], 0u);  // a missing frame names no image
    modules.Clear();
    images.Clear();
    // Init follows Clear so the image table is usable again for the next version's archive.
    images.Init();
    rules.spellEffects.Clear();
  }
}

// The spell and spell-effect records laid out as the format gives them, read at both ends of each range
// of versions a field lives in: the obsolete block below 51, texts 7 and 8 from 27, text 9 from 52, and
// the spell effect's dropped text in versions 26 to 108.
TEST(SpellRecords, EachVersionedFieldAtItsEdge) {
  // Builds the spell bytes for version v: the marker, the name and six texts with text 5 stored
  // ahead of text 4, then fields that come and go with the version.
  auto spell = [](u32 v) {
    LaidRecord r;
    r.U8(4).Text("base_bolt").Text("t1").Text("t2").Text("t3").Text("t5").Text("t4").Text("t6");
    if (v >= 27) r.Text("t7").Text("t8");
    // The obsolete sized block: a length of 3 and three bytes, which the reader must skip.
    if (v < 51) r.U16(3).U8(0x61).U8(0x62).U8(0x63);
    // Enchant value 40, base cost 12, cost per skill 30, and one effect record.
    r.U16(40).U16(12).U16(30).U16(1);
    r.U8(5).Text("").U16(10).U16(0).U16(0).U16(0).U8(0).U8(4).U8(25).U8(2);
    // The school byte and the extra bytes, read back as school 3 and extra[0] 2.
    r.U8(3).U8(2).U8(0).U8(0);
    if (v >= 52) r.Text("t9");
    return r;
  };
  // Each edge is read at the last version without the field and the first version with it.
  for (u32 edge : {27u, 51u, 52u})
    for (u32 v : {edge - 1, edge}) {
      SCOPED_TRACE(v);
      const LaidRecord r = spell(v);
      SSpell sp;
      r.Read(v, [&](SStream& st) { sp.Serialize(st, v); });
      EXPECT_STREQ(sp.texts[3], "t4");
      EXPECT_STREQ(sp.texts[6], v >= 27 ? "t7" : nullptr);
      EXPECT_STREQ(sp.texts[7], v >= 27 ? "t8" : nullptr);
      EXPECT_EQ(sp.enchantValue, 40);
      EXPECT_EQ(sp.baseCost, 12);
      EXPECT_EQ(sp.costPerSkill, 30);
      ASSERT_EQ(sp.effects.Count(), 1);
      EXPECT_EQ(sp.effects.Entry(0)->radius, 2);
      EXPECT_EQ(sp.school, 3);
      EXPECT_EQ(sp.extra[0], 2);
      EXPECT_STREQ(sp.texts[8], v >= 52 ? "t9" : nullptr);
    }

  for (u32 v : {25u, 26u, 108u, 109u}) {
    SCOPED_TRACE(v);
    LaidRecord r;
    r.U8('1').Text("base_flash").U8(7);
    // The effect record carries an extra text only in versions 26 through 108; the reader must
    // drop it there and leave the frame and palette names unchanged.
    if (v >= 26 && v <= 108) r.Text("dropped");
    r.U16(2).Text("base_f1").Text("base_f2").U16(1).Text("base_pal");
    SSpellEffect e;
    r.Read(v, [&](SStream& st) { e.Serialize(st, v); });
    EXPECT_EQ(e.kind, 7);
    ASSERT_EQ(e.frameNames.Count(), 2);
    EXPECT_STREQ(e.frameNames.Text(1), "base_f2");
    ASSERT_EQ(e.palettes.Count(), 1);
    EXPECT_STREQ(e.palettes.Text(0), "base_pal");
  }
}
