// Monster base types read from an archive, sized by their kind, resolved to images and palettes, and
// their sounds marked for the map that needs them.
#include "LaidRecord.h"
#include "WorldFixture.h"

#include <deque>

namespace {
using worldbuild::Bytes;

SMonsterBaseType* MakeBase(const char* name, u8 kind, const char* prefix) {
  static std::deque<std::string> texts;
  auto* b = new SMonsterBaseType;
  b->name.Set(name);
  b->kind = kind;
  for (u32 f = 0; f < b->FrameCount(); ++f)
    b->frameNames[f] = texts.emplace_back(prefix + std::to_string(f + 1)).c_str();
  b->text3 = "bres_pal";
  b->sound1 = "bsnd_ratattack";
  b->sound3 = "bsnd_ratdeath";
  b->sound4 = "bsnd_missing";
  b->imageFlag = 5;
  b->behaviour = 3;
  return b;
}
}  // namespace

class Monsters : public WorldFixture {
 protected:
  // Writes "Res" with images for every name and the base types (the kind byte of the record at `flip`
  // changed to `newKind` when given), and opens it.
  std::string OpenRes(SMonsterTable& src, u32 v, const std::vector<std::string>& imageNames, i32 flipTo = -1) {
    auto spec = Spec("bres", u8(v));
    for (const std::string& n : imageNames)
      spec.images.push_back({n, imageenc::Encode(imageenc::MakeChecker(8, 8, 2, 0x07E0, 0xFFFF), 0)});
    spec.palettes.push_back({"bres_pal", std::vector<u16>(256, 0x1234)});
    Bytes rec = Rec(v, [&](SStream& s) { src.SerializeBaseTypes(s, v); });
    if (flipTo >= 0)
      for (size_t i = rec.size(); i-- > 2;)
        if (rec[i - 1] == 0x01 && rec[i - 2] == 0x2C && (rec[i] == 2 || rec[i] == 4)) {  // tenth stat 300, kind
          rec[i] = u8(flipTo);
          break;
        }
    spec.blocks[kBlockMonsters] = {rec, worldbuild::EmptyBlock(kBlockMonsters, v)[1]};
    Save(spec, "Res");
    if (modules.OpenArchive("Res") == SArchiveResult::kOpened) return "";
    return modules.LastError();
  }
};

TEST_F(Monsters, FramesSizedByKindAndResolved) {
  SMonsterTable src;
  // Written with ten names, read back as kind 2: the three extra names are dropped.
  src.baseTypes.Add(MakeBase("bres_rat", 4, "bres_rat"));
  std::vector<std::string> names;
  for (int f = 1; f <= 10; ++f)
    if (f != 3) names.push_back("bres_rat" + std::to_string(f));  // frame 3 has no image
  ASSERT_EQ(OpenRes(src, 114, names, 2), "");
  SMonsterBaseType* rat = monsters.FindBaseType("bres_rat");
  ASSERT_NE(rat, nullptr);
  EXPECT_EQ(rat->kind, 2);
  EXPECT_EQ(rat->FrameCount(), 7u);
  EXPECT_STREQ(rat->LastFrameName(), "bres_rat7");
  EXPECT_EQ(rat->frameNames[7], nullptr);
  EXPECT_EQ(rat->FrameName(9), nullptr);

  auto* look = new SMonster;
  look->name.Set("base_rat");
  look->baseType = rat;
  look->normalLookName = "bres_rat1";
  look->castPalette = "bres_pal";
  monsters.monsters.Add(look);
  images.PublishIndexTables();
  monsters.ResolveNames(images, images.ImageFlags());
  for (u32 f = 0; f < 7; ++f) {
    const u16 expected = f == 2 ? 0 : images.FindImageIndex(rat->frameNames[f]);
    EXPECT_EQ(rat->FrameImage(f), expected) << f;
    if (expected) {
      EXPECT_EQ(images.ImageFlags()[expected], 5) << f;
    }
  }
  EXPECT_EQ(rat->FrameImage(2), 0);
  EXPECT_EQ(look->lookNormal, images.FindImageIndex("bres_rat1"));
  EXPECT_EQ(look->lookParalysed, images.FindImageIndex("bres_rat7"));
  EXPECT_EQ(look->castPaletteSlot, images.FindPaletteIndex("bres_pal"));
  EXPECT_NE(look->castPaletteSlot, 0);
  EXPECT_EQ(look->basePaletteSlot, look->castPaletteSlot);
}

TEST_F(Monsters, OlderRecordsAndSoundMarking) {
  struct Case {
    u32 version;
    bool sound3, behaviour;
  } cases[] = {{114, true, true}, {104, false, true}, {78, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    modules.Clear();
    images.Clear();
    images.Init();
    monsters.Clear();
    SMonsterTable src;
    src.baseTypes.Add(MakeBase("bres_ghoul", 3, "bres_ghoul"));
    ASSERT_EQ(OpenRes(src, c.version, {"bres_ghoul1"}), "");
    SMonsterBaseType* g = monsters.FindBaseType("bres_ghoul");
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g->sound3, c.sound3 ? "bsnd_ratdeath" : nullptr);
    EXPECT_EQ(g->behaviour, c.behaviour ? 3 : 1);
    EXPECT_STREQ(monsters.KindName(g->kind), "undead");
    EXPECT_STREQ(monsters.KindPlural(2), "creatures");
    EXPECT_STREQ(monsters.KindName(4), "");
  }
  SMonsterBaseType* g = monsters.FindBaseType("bres_ghoul");
  // Each of the four sounds the sound table holds is marked, and only those.
  g->sound2 = "bsnd_gone";
  g->sound3 = "bsnd_ratdeath";  // read from version 105 on: set here for the record of version 78
  g->sound4 = "bsnd_ratstep";
  SSoundTable table;
  for (const char* n : {"bsnd_ratattack", "bsnd_ratdeath", "bsnd_ratstep", "bsnd_other"}) {
    auto* r = new SResource;
    r->name.Set(n);
    table.sounds.InsertByNameHash(r);
  }
  g->MarkSoundsNeeded(table);
  EXPECT_EQ(g->soundsNeeded, 1u);
  EXPECT_EQ(table.FindSound("bsnd_ratattack")->needed, 1);
  EXPECT_EQ(table.FindSound("bsnd_ratdeath")->needed, 1);
  EXPECT_EQ(table.FindSound("bsnd_ratstep")->needed, 1);
  EXPECT_EQ(table.FindSound("bsnd_other")->needed, 0);
}

// Every versioned field of the base-type record, read from bytes laid out as the format gives them, at
// its first version and the one below it: a field read one version early or late shifts all that follow.
TEST(MonsterBaseTypeRecord, EachVersionedFieldAtItsEdge) {
  auto lay = [](u32 v) {
    LaidRecord r;
    r.U8(29).Text("bres_orc").Text("one").Text("two").U16(7);
    for (int f = 1; f <= 7; ++f) r.Text("bres_orc" + std::to_string(f));
    if (v >= 16) r.Text("bres_orcpal");
    if (v >= 22) r.Text("bsnd_s1").Text("bsnd_s2");
    if (v >= 105) r.Text("bsnd_s3");
    if (v >= 22) r.Text("bsnd_s4");
    for (u32 i = 0; i < 10; ++i) r.U16(1000 + i);
    r.U8(3);
    if (v >= 45) r.U8(6);
    if (v >= 46) r.U8(7);
    if (v >= 95) r.U8(8);
    if (v >= 97) r.U8(9);
    r.U16(1).Text("bres_p");
    if (v >= 79) r.U8(4);
    if (v >= 80) r.Text("bres_arrow");
    return r;
  };
  for (u32 edge : {16u, 22u, 45u, 46u, 79u, 80u, 95u, 97u, 105u})
    for (u32 v : {edge - 1, edge}) {
      SCOPED_TRACE(v);
      SMonsterBaseType b;
      const LaidRecord r = lay(v);  // the texts point into it
      r.Read(v, [&](SStream& s) { EXPECT_TRUE(b.Serialize(s, v)); });
      EXPECT_STREQ(b.text2, "two");
      EXPECT_STREQ(b.LastFrameName(), "bres_orc7");
      EXPECT_STREQ(b.text3, v >= 16 ? "bres_orcpal" : nullptr);
      EXPECT_STREQ(b.sound1, v >= 22 ? "bsnd_s1" : nullptr);
      EXPECT_STREQ(b.sound2, v >= 22 ? "bsnd_s2" : nullptr);
      EXPECT_STREQ(b.sound3, v >= 105 ? "bsnd_s3" : nullptr);
      EXPECT_STREQ(b.sound4, v >= 22 ? "bsnd_s4" : nullptr);
      EXPECT_EQ(b.stats[0], 1000);
      EXPECT_EQ(b.stats[9], 1009);
      EXPECT_EQ(b.kind, 3);
      EXPECT_EQ(b.imageFlag, v >= 45 ? 6 : 0);
      EXPECT_EQ(b.p1, v >= 46 ? 7 : 1);
      EXPECT_EQ(b.p2, v >= 95 ? 8 : 0);
      EXPECT_EQ(b.p3, v >= 97 ? 9 : 0);
      ASSERT_EQ(b.palettes.Count(), 1);
      EXPECT_STREQ(b.palettes.Text(0), "bres_p");
      EXPECT_EQ(b.behaviour, v >= 79 ? 4 : 1);
      EXPECT_STREQ(b.text4, v >= 80 ? "bres_arrow" : nullptr);
    }
}
