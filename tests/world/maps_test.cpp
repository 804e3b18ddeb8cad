// Map-object types and maps: the type block and its kinds, map content loaded into the game's window
// (stand-alone and as joined outdoor tiles), the saved state of an area, monster effects, ids and the
// automap.
#include "LaidRecord.h"
#include "WorldFixture.h"
#include "WorldMaps.h"
#include "game/SMapWindow.h"
#include "player/SSaveGame.h"
#include "support/MakeEffect.h"
#include "world/SItem.h"
#include "world/SItemTable.h"
#include "world/SMapObjectType.h"
#include "world/SPeopleTables.h"
#include "world/kinds/SMapObjectDoor.h"
#include "world/kinds/SMapObjectScenery.h"
#include "world/kinds/SMapObjectSwitch.h"
#include "world/kinds/SMapObjectWall.h"

#include <cstdlib>
#include <memory>
#include <tuple>
#include <typeinfo>

namespace {

using worldbuild::Bytes;
using worldbuild::CellDef;
using worldbuild::MonsterDef;

// Map content records outgrow the default write buffer.
constexpr u32 kMapRecordCapacity = 1u << 20;

SMapObjectType* MakeType(SMapObjectTypeTable& table, const char* name, u32 classNumber,
                         std::vector<const char*> images = {}) {
  SMapObjectType* t = SMapObjectType::Create(&table, classNumber);
  if (!t) return nullptr;
  t->name.Set(name);
  for (const char* image : images) t->imageNames.Add(const_cast<char*>(image));
  table.AddType(t);
  return t;
}

// Type positions in the fixture's "C" list.
enum : u16 { kGrass = 1, kWall, kDoor, kTree, kMissingType, kLever };
// Monster positions in the "E" list.
enum : u16 { kRat = 1, kMerchant, kGoneTemplate };

SMapObjectInst* Object(const char* name, u8 id, u8 x, u8 y, u8 state = 1, const char* target = nullptr) {
  auto* o = new SMapObjectInst;
  o->name.SetOwns();
  o->name.Set(name);
  o->id = id;
  o->cellX = x;
  o->cellY = y;
  o->state = state;
  o->targetText = target;
  return o;
}

}  // namespace

class Maps : public WorldFixture {
 protected:
  Maps() {
    tables[kBlockMapObjectTypes] = &mapTypes;
    tables[kBlockItems] = &itemTable;
    modules.env.game = &window;
    window.monsterTable = &monsters;
    window.items = &itemTable;
    saves.Bind(&files, &itemTable, &monsters, nullptr);
    window.saves = &saves;
  }
  ~Maps() override {
    // The base fixture clears the registered tables after this one's members are gone.
    modules.Clear();
    tables.ClearAll();
    tables[kBlockMapObjectTypes] = &types;
    tables[kBlockItems] = nullptr;
  }

  // A world with types, two monster templates, one stand-alone map and three of four outdoor tiles.
  worldbuild::WorldArchiveSpec World(u32 v = 114) {
    worldbuild::WorldArchiveSpec spec = Spec("base", u8(v));
    spec.mapPrefix = "base_out";
    spec.tileColumns = 2;
    spec.tileRows = 2;
    spec.mapPicture = imageenc::Encode(imageenc::Picture(42, 42, 0x1234), 0);
    spec.images.push_back({"base_img-a", imageenc::Encode(imageenc::MakeChecker(8, 8, 2, 0x001F, 0xF800), 0)});
    spec.images.push_back({"base_img-b", imageenc::Encode(imageenc::MakeChecker(8, 8, 2, 0x07E0, 0x0000), 0)});
    spec.palettes.push_back({"base_pal", std::vector<u16>(256, 0x07E0)});
    spec.typeList = {"base_grass", "base_wall", "base_door", "base_tree", "base_missing", "base_lever"};
    spec.paletteList = {"base_pal"};
    spec.monsterList = {"base_rat", "base_merchant", "base_gone"};

    SMapObjectTypeTable src;
    MakeType(src, "base_grass", 1, {"base_img-a"});
    MakeType(src, "base_wall", 5, {"base_img-b"});
    MakeType(src, "base_door", 20, {"base_img-a", "base_img-b", "base_img-b"});
    MakeType(src, "base_tree", 26, {"base_img-a"})->typeFlags |= MapTypeFlag::kBlocks;
    MakeType(src, "base_lever", 16, {"base_img-b"});
    spec.blocks[kBlockMapObjectTypes] = {worldbuild::TypeBlockRecord(src, v)};

    SMonsterTable templates;
    for (auto [name, hp, kind] : {std::tuple{"base_rat", 12, 1}, std::tuple{"base_merchant", 40, 4}}) {
      auto* m = new SMonster;
      m->name.Set(name);
      m->maxHp = u16(hp);
      m->kind = u8(kind);
      m->flags = 4;  // attacks on sight
      templates.monsters.InsertByNameHash(m);
    }
    spec.blocks[kBlockMonsters] = {Rec(
                                       v, [&](SStream& s) { templates.SerializeBaseTypes(s, v); }, kMapRecordCapacity),
                                   Rec(
                                       v, [&](SStream& s) { templates.SerializeMonsters(s, v); }, kMapRecordCapacity)};

    // The stand-alone map stores a 3 x 2 rectangle at (1, 2).
    worldbuild::MapDef dungeon;
    dungeon.title = "Dungeon";
    dungeon.name = "base_dungeon";
    dungeon.storedX = 1;
    dungeon.storedY = 2;
    dungeon.storedWidth = 3;
    dungeon.storedHeight = 2;
    std::vector<CellDef> cells(6);
    cells[0].centre = kWall;
    cells[0].style = kWall;
    cells[0].stylePalette = 1;
    cells[1].base1 = kGrass;
    cells[1].base1Palette = 1;
    cells[1].base1Second = kMissingType;
    cells[2].base1 = kGrass;
    cells[2].centre = kDoor;
    cells[2].centreId = 2;
    cells[2].cellFlags = 5;
    cells[2].faceCentre = kTree;
    cells[2].faceCentreId = 6;
    cells[3].centre = kWall;
    cells[3].side[1] = kLever;
    cells[3].sidePalette[1] = 9;  // past the palette list
    cells[3].sideId[1] = 3;
    cells[5].centre = kTree;
    cells[5].centreId = 4;
    dungeon.content[0] = worldbuild::CellRecord(cells, v);
    std::vector<MonsterDef> placed(4);
    placed[0] = {kRat, 1, 2, 0, 2, 3};
    placed[1] = {kMerchant, 2, 2, 5, 1, 1};      // bound to a removed object: dropped
    placed[2] = {kGoneTemplate, 3, 2, 0, 3, 3};  // its template is unknown: dropped
    placed[3] = {kRat, 7, 2, 0, 3, 3};
    dungeon.content[2] = worldbuild::MonsterRecord(placed, 8, v);
    std::vector<SMapObjectInst*> objects = {Object("base_obj_door", 2, 3, 2, 1, "base_key"),
                                            Object("base_obj_lever", 3, 1, 3), Object("base_obj_tree", 4, 3, 3),
                                            Object("base_obj_gone", 5, 1, 1, 3), Object("base_obj_free", 0, 255, 255)};
    dungeon.content[3] = worldbuild::ObjectRecord(objects, v);
    for (SMapObjectInst* o : objects) delete o;
    // Containers: a persistent bag on (2, 2), a second one there (the slot is taken), one with no cell.
    std::vector<SItemContainer*> bags;
    for (auto [id, flags, x, y] : {std::tuple<u8, u8, u8, u8>{3, 1, 2, 2}, {4, 0, 2, 2}, {6, 0, 255, 255}}) {
      auto* c = new SItemContainer;
      c->id = id;
      c->flags = flags;
      c->cellX = x;
      c->cellY = y;
      c->entries.Add(new SItemSpawn);
      bags.push_back(c);
    }
    dungeon.content[4] = worldbuild::ContainerRecord(bags, 7, v);
    for (SItemContainer* c : bags) delete c;
    spec.maps.push_back(dungeon);

    // Outdoor tiles: grass everywhere, a tree on the tile's (0, 0) and a rat on the east tile.
    auto tile = [&](const char* name, u8 x, u8 y, u8 w, u8 h, std::vector<MonsterDef> ms) {
      worldbuild::MapDef d;
      d.title = name;
      d.name = name;
      d.flags = SMapArea::kOutdoor;
      d.storedX = x;
      d.storedY = y;
      d.storedWidth = w;
      d.storedHeight = h;
      std::vector<CellDef> grass(u32(w) * h);
      for (CellDef& c : grass) c.base1 = kGrass;
      grass[0].centre = kTree;
      std::vector<u16> offsets;
      d.content[0] = worldbuild::CellRecord(grass, v, &offsets);
      d.content[1] = worldbuild::OffsetRecord(offsets);
      d.content[2] = worldbuild::MonsterRecord(ms, 2, v);
      spec.maps.push_back(d);
    };
    tile("base_out0101", 0, 0, 21, 21, {});
    tile("base_out0201", 0, 3, 16, 18, {{kRat, 1, 2, 0, 1, 10}});  // partial: rows 0..2 and columns 16.. empty
    tile("base_out0102", 0, 0, 21, 21, {});
    return spec;
  }

  SWorldModule* Open(const worldbuild::WorldArchiveSpec& spec) {
    Save(spec, "DuskmireBase", &layout);
    if (modules.OpenArchive("DuskmireBase") != SArchiveResult::kOpened) {
      ADD_FAILURE() << modules.LastError();
      return nullptr;
    }
    return modules.current;
  }

  SMapObjectType* TypeAt(SWorldModule* m, u16 position) {
    return static_cast<SMapObjectType*>(m->MapObjectTypeAt(position));
  }

  SMapObjectTypeTable mapTypes;
  SItemTable itemTable;
  SSaveGame saves;
  SMapWindow window;
  worldbuild::WorldLayout layout;
};

// --- types ------------------------------------------------------------------------------------------

TEST(MapObjectTypes, FactoryMakesEveryKindWithItsClassParameters) {
  SMapObjectTypeTable table;
  for (u32 c = 0; c <= 45; ++c) {
    SCOPED_TRACE(c);
    std::unique_ptr<SMapObjectType> t(SMapObjectType::Create(&table, c));
    if (c < 1 || c > 43) {
      EXPECT_EQ(t, nullptr);
      continue;
    }
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->classNumber, c);
    EXPECT_EQ(t->classFlags, table.ClassRow(c).classFlags);
    const u16 block = (c == 7 || c == 8 || c == 41) ? MapTypeFlag::kBlockClass : 0;
    EXPECT_EQ(t->typeFlags, u16(table.ClassRow(c).typeFlags) | block);
  }
  struct Kind {
    u32 c;
    bool (*is)(SMapObjectType*);
  } kinds[] = {
      {20, [](SMapObjectType* t) { return dynamic_cast<SMapObjectDoor*>(t) != nullptr; }},
      {22, [](SMapObjectType* t) { return dynamic_cast<SMapObjectDoor*>(t) != nullptr; }},
      {11, [](SMapObjectType* t) { return dynamic_cast<SMapObjectCityDoor*>(t) != nullptr; }},
      {25, [](SMapObjectType* t) { return dynamic_cast<SMapObjectTeleport*>(t) != nullptr; }},
      {41, [](SMapObjectType* t) { return dynamic_cast<SMapObjectBlockAnim*>(t) != nullptr; }},
      {43, [](SMapObjectType* t) { return dynamic_cast<SMapObjectAmbientSound*>(t) != nullptr; }},
      {34, [](SMapObjectType* t) { return typeid(*t) == typeid(SMapObjectType); }},
  };
  for (const Kind& k : kinds) {
    std::unique_ptr<SMapObjectType> t(SMapObjectType::Create(&table, k.c));
    EXPECT_TRUE(k.is(t.get())) << k.c;
  }
  // Event masks: a sign reacts to nothing, a stair only to use.
  EXPECT_EQ(table.ClassRow(18).eventMask, 0u);
  EXPECT_EQ(table.ClassRow(33).eventMask, u32(MapEvent::kUse));
  EXPECT_EQ(table.ClassRow(20).classFlags, 0x054A0A84u);
  EXPECT_STREQ(table.ClassRow(0).texts[0], "");
  EXPECT_EQ(table.ClassRow(1).texts[0], nullptr);
}

// What each class reacts to, and where it stands by default: the data cannot say, so a wrong bit leaves a
// trap that never springs or a townsperson who cannot be struck. Letters: E entered, L left, T target
// action, S struck, M spell or missile hit, U used, P put on a position.
TEST(MapObjectTypes, EachClassReactsToItsEventsAndStandsWhereItsFlagsSay) {
  auto events = [](const char* letters) {
    u16 mask = 0;
    for (const char* c = letters; *c; ++c) switch (*c) {
        case 'E': mask |= MapEvent::kEnter; break;
        case 'L': mask |= MapEvent::kLeave; break;
        case 'T': mask |= MapEvent::kTargetAction; break;
        case 'S': mask |= MapEvent::kStruck; break;
        case 'M': mask |= MapEvent::kSpellHit; break;
        case 'U': mask |= MapEvent::kUse; break;
        case 'P': mask |= MapEvent::kPutOnPosition; break;
        default: ADD_FAILURE() << *c;
      }
    return mask;
  };
  struct Row {
    const char* events;
    u16 typeFlags;
  };
  const Row rows[44] = {
      {"", 0},            {"", 0x0008},        {"", 0x0008},        {"", 0x0008},        {"ELTP", 0x0008},
      {"SMU", 0x0002},    {"", 0x0002},        {"ELSMUP", 0x0001},  {"ELSMUP", 0x0001},  {"SMU", 0x0002},
      {"SMU", 0x0002},    {"SMU", 0x4002},     {"SMU", 0x0002},     {"ELUP", 0x0001},    {"TSMU", 0x0002},
      {"ELUP", 0x0001},   {"SMU", 0x0002},     {"TSMU", 0x0002},    {"", 0x0002},        {"SMU", 0x0001},
      {"SMUP", 0x0005},   {"", 0x0010},        {"SMUP", 0x0005},    {"", 0x0010},        {"", 0x0001},
      {"ELSMP", 0x0001},  {"SMUP", 0x0001},    {"ELP", 0x0001},     {"SMU", 0x0002},     {"ELP", 0x0001},
      {"", 0x0000},       {"ELTP", 0x0001},    {"SMU", 0x0001},     {"U", 0x4001},       {"", 0x0000},
      {"SMUP", 0x0001},   {"", 0x0020},        {"SMUP", 0x4001},    {"ELSMUP", 0x0001},  {"ELP", 0x0001},
      {"SMU", 0x0002},    {"ELSMUP", 0x0001},  {"ELSMUP", 0x0001},  {"ELP", 0x0001},
  };
  SMapObjectTypeTable table;
  for (u32 c = 0; c < 44; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(table.ClassRow(c).eventMask, events(rows[c].events));
    EXPECT_EQ(table.ClassRow(c).typeFlags, rows[c].typeFlags);
  }
}

// The block round-trips through the table's transfer at each version boundary; a type of an unknown
// class is stepped over with the stream in step.
TEST(MapObjectTypes, BlockReadsVersionedFieldsAndStepsOverUnknownClasses) {
  struct Case {
    u32 version;
    bool flagsRead, stateRead;
  } cases[] = {{10, false, false}, {11, true, false}, {58, true, false}, {59, true, true}, {114, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    SMapObjectTypeTable src;
    SMapObjectType* stair = MakeType(src, "base_stair", 33, {"base_a", "", "base_b"});
    stair->typeFlags = 0x0041;
    stair->defaultState = 3;
    stair->texts[1] = "bsnd_up";
    stair->linkedTypeName = "base_torch";
    stair->placement[2] = -7;
    stair->palettes.AddText("base_pal");
    MakeType(src, "base_torch", 3);
    Bytes bytes = Rec(
        c.version, [&](SStream& s) { src.SerializeBlock(s, c.version); }, kMapRecordCapacity);

    SMapObjectTypeTable table;
    SStream s(c.version);
    s.OpenForRead(bytes.data(), u32(bytes.size()));
    ASSERT_TRUE(table.SerializeBlock(s, c.version));
    SMapObjectType* t = table.FindType("base_stair");
    ASSERT_NE(t, nullptr);
    EXPECT_NE(dynamic_cast<SMapObjectStair*>(t), nullptr);
    // Class 33 always travels; the rest of the flags come from the record from version 11 on.
    EXPECT_EQ(t->typeFlags, u16((c.flagsRead ? 0x0041 : 0x4001) | MapTypeFlag::kTravels));
    EXPECT_EQ(t->defaultState, c.stateRead ? 3 : 0);
    EXPECT_EQ(t->eventMask, MapEvent::kUse);
    EXPECT_EQ(t->placement[2], -7);
    EXPECT_STREQ(t->texts[1], c.version > 9 ? "bsnd_up" : nullptr);
    ASSERT_EQ(t->imageNames.Count(), 3);
    EXPECT_EQ(t->ImageName(1), nullptr);  // an empty name reads back as none
    EXPECT_EQ(t->LinkedType(), table.FindType("base_torch"));
    EXPECT_EQ(t->palettes.Count(), 1);  // the type's own list; the block after the types adds none
  }

  // Classes 0 and 44 have no kind: their fields are read and dropped, the types after them still load.
  SMapObjectTypeTable src;
  MakeType(src, "base_a", 5, {"x"});
  MakeType(src, "base_b", 7, {"y"});
  MakeType(src, "base_c", 20);
  Bytes bytes = Rec(
      114, [&](SStream& s) { src.SerializeBlock(s, 114); }, kMapRecordCapacity);
  // Class bytes lead each type; patch the first two (the record lists them in name-hash order).
  u32 patched = 0;
  for (size_t i = 3; i < bytes.size() && patched < 2; ++i)
    if ((bytes[i] == 5 || bytes[i] == 7) && bytes[i + 1] == 'b' && bytes[i + 2] == 'a') bytes[i] = patched++ ? 44 : 0;
  ASSERT_EQ(patched, 2u);
  SMapObjectTypeTable table;
  SStream s(114);
  s.OpenForRead(bytes.data(), u32(bytes.size()));
  EXPECT_TRUE(table.SerializeBlock(s, 114));
  EXPECT_EQ(table.droppedTypes, 2u);
  ASSERT_EQ(table.Count(), 1);
  EXPECT_NE(table.FindType("base_c"), nullptr);

  // A block with no types is still a block, palette list and all.
  SMapObjectTypeTable none, empty;
  bytes = Rec(
      114, [&](SStream& st) { none.SerializeBlock(st, 114); }, kMapRecordCapacity);
  SStream e(114);
  e.OpenForRead(bytes.data(), u32(bytes.size()));
  EXPECT_TRUE(empty.SerializeBlock(e, 114));
  EXPECT_EQ(e.Remaining(), 0u);
}

// A type block laid out as the format gives it, read at the first version of each versioned field and
// the one below: the texts, default state bits and type flags, and the palette block after the types.
TEST(MapObjectTypes, BlockFieldsAtTheirVersionEdges) {
  auto lay = [](u32 v) {
    LaidRecord r;
    r.U8(0x19).U16(2);
    r.U8(25).Text("base_gate").Text("second").U8(25).Text("base_torch");
    for (i32 p : {-3, 4, 5, -6}) r.U16(u16(p));
    r.U16(7).U16(8);
    if (v > 7) r.Text("base_flower");
    if (v > 9) r.Text("bsnd_hum");
    if (v > 105) r.Text("bsnd_close");
    if (v > 107) r.Text("bsnd_more");
    if (v > 58) r.U8(5);
    if (v >= 11) r.U16(0x2041);
    r.U16(2).Text("base_g0").Text("base_g1");
    r.U16(1).Text("base_pal");
    // A city door whose stored flags lack the travel bit: the reader adds it.
    r.U8(11).Text("base_cdoor").Text("").U8(11).Text("");
    for (u32 i = 0; i < 6; ++i) r.U16(0);
    if (v > 7) r.Text("");
    if (v > 9) r.Text("");
    if (v > 105) r.Text("");
    if (v > 107) r.Text("");
    if (v > 58) r.U8(0);
    if (v >= 11) r.U16(0x0002);
    r.U16(0).U16(0);
    if (v > 41) r.U16(1).Text("base_gate").U16(1).Text("base_pal2");
    return r;
  };
  for (u32 edge : {8u, 10u, 11u, 42u, 59u, 106u, 108u})
    for (u32 v : {edge - 1, edge}) {
      SCOPED_TRACE(v);
      const LaidRecord r = lay(v);
      SMapObjectTypeTable table;
      r.Read(v, [&](SStream& s) { EXPECT_TRUE(table.SerializeBlock(s, v)); });
      SMapObjectType* t = table.FindType("base_gate");
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->classNumber, 25);
      EXPECT_STREQ(t->linkedTypeName, "base_torch");
      EXPECT_EQ(t->placement[0], -3);
      EXPECT_EQ(t->placement[3], -6);
      EXPECT_EQ(t->decalX, 7);
      EXPECT_EQ(t->decalY, 8);
      EXPECT_STREQ(t->texts[0], v > 7 ? "base_flower" : nullptr);
      EXPECT_STREQ(t->texts[1], v > 9 ? "bsnd_hum" : nullptr);
      EXPECT_STREQ(t->texts[2], v > 105 ? "bsnd_close" : nullptr);
      EXPECT_STREQ(t->texts[3], v > 107 ? "bsnd_more" : nullptr);
      EXPECT_EQ(t->defaultState, v > 58 ? 5 : 0);
      EXPECT_EQ(t->typeFlags, v >= 11 ? 0x2041 : u16(table.ClassRow(25).typeFlags));
      EXPECT_EQ(t->eventMask, u16(table.ClassRow(25).eventMask));
      ASSERT_EQ(t->imageNames.Count(), 2);
      EXPECT_STREQ(t->ImageName(1), "base_g1");
      ASSERT_EQ(t->palettes.Count(), v > 41 ? 2 : 1);
      EXPECT_STREQ(t->palettes.Text(0), "base_pal");
      SMapObjectType* door = table.FindType("base_cdoor");
      ASSERT_NE(door, nullptr);
      EXPECT_EQ(door->typeFlags, 0x4002);
    }
}

TEST_F(Maps, TypeNamesResolveToImagesWithFrameCountsThatNeverDivideByZero) {
  SWorldModule* base = Open(World());
  ASSERT_NE(base, nullptr);
  // Extra types made after loading, resolved with the loaded cache.
  auto teleport = [&](const char* name, std::vector<const char*> names) {
    return MakeType(mapTypes, name, 25, std::move(names));
  };
  SMapObjectType* none = teleport("base_t0", {});
  SMapObjectType* one = teleport("base_t1", {"base_img-a"});
  SMapObjectType* three = teleport("base_t3", {"base_img-a", "base_unknown", "base_img-b"});
  SMapObjectType* decor = MakeType(mapTypes, "base_decor", 9, {"", "base_img-a", "base_img-b", "", "base_img-a"});
  mapTypes.ResolveNames(images, images.ImageFlags());

  EXPECT_EQ(none->frameCountA, 255);
  EXPECT_EQ(one->frameCountA, 0);
  EXPECT_EQ(three->frameCountA, 2);
  // A name the cache lacks resolves to 0 in its place: the array keeps its length.
  ASSERT_EQ(three->ImageCount(), 3u);
  EXPECT_EQ(three->ImageAt(0), images.FindImageIndex("base_img-a"));
  EXPECT_EQ(three->ImageAt(1), 0);
  EXPECT_EQ(three->ImageAt(2), images.FindImageIndex("base_img-b"));
  EXPECT_EQ(none->ImageAt(200), 0);  // positions past the list give no image
  EXPECT_EQ(one->FrameA(17), 0u);    // a frame count of 0 gives frame 0
  EXPECT_EQ(decor->frameCountA, 2);  // consecutive images from index 1
  EXPECT_TRUE(decor->animated);
  EXPECT_TRUE(three->animated);

  SMapObjectType* door = TypeAt(base, kDoor);
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->frameCountA, 0);
  EXPECT_TRUE(door->animated);
  EXPECT_FALSE(TypeAt(base, kGrass)->animated);
  EXPECT_EQ(TypeAt(base, kGrass)->frameCountA, 1);

  // Class bytes: a door's third image gets 20, other images the type's third placement number; an image
  // shared by two types keeps the byte of the one resolved last.
  SMapObjectTypeTable local;
  SMapObjectType* localDoor = MakeType(local, "base_d", 20, {"base_img-a", "base_img-a", "base_img-b"});
  localDoor->placement[2] = 3;
  SMapObjectType* other = MakeType(local, "base_o", 1, {"base_img-b"});
  other->placement[2] = 9;
  local.ResolveNames(images, images.ImageFlags());
  EXPECT_EQ(images.ImageFlags()[images.FindImageIndex("base_img-a")], 3);
  const bool doorLast = local.types[local.Count() - 1] == localDoor;
  EXPECT_EQ(images.ImageFlags()[images.FindImageIndex("base_img-b")], doorLast ? 20 : 9);
}

// The frame runs of wall decorations and city windows stop at a missing image or at their limit; which
// classes animate; the class byte of a city door's window image and of a door's inside image; and the
// types whose sounds every map needs.
TEST_F(Maps, FrameRunsAnimationClassBytesAndAlwaysNeededSounds) {
  ASSERT_NE(Open(World()), nullptr);
  const char* a = "base_img-a";
  const char* b = "base_img-b";
  SMapObjectTypeTable local;
  SMapObjectType* decor = MakeType(local, "base_decor", 9, {"", a, a, a, a, a, a, a, "", b, b, b, "", a});
  SMapObjectType* longDecor = MakeType(local, "base_long", 9, {"", a, a, a, a, a, a, a, a});
  SMapObjectType* cityWindow = MakeType(local, "base_window", 10, {a, a, a, a, a, b, b, ""});
  SMapObjectType* overlayOnly = MakeType(local, "base_floordecor", 40, {"", "", "", "", "", "", "", "", "", b});
  SMapObjectType* block = MakeType(local, "base_block", 7, {a});
  SMapObjectType* torchBlock = MakeType(local, "base_torchblock", 8, {a});
  torchBlock->linkedTypeName = "base_block";
  local.ResolveNames(images, images.ImageFlags());

  EXPECT_EQ(decor->frameCountA, 7);
  EXPECT_EQ(decor->frameCountB, 3);
  EXPECT_EQ(longDecor->frameCountA, 7);
  EXPECT_EQ(longDecor->frameCountB, 0);
  EXPECT_EQ(cityWindow->frameCountA, 3);
  EXPECT_EQ(cityWindow->frameCountB, 2);
  EXPECT_EQ(overlayOnly->frameCountA, 0);
  EXPECT_EQ(overlayOnly->frameCountB, 1);
  EXPECT_TRUE(overlayOnly->animated);
  EXPECT_FALSE(block->animated);
  EXPECT_TRUE(torchBlock->animated);
  // These classes are refreshed every frame even without a frame run: animated textures, doors, teleports,
  // stairs, walls of force, animated blocks, and traps, whose spikes move; a tree is not.
  SMapObjectTypeTable imageless;
  const std::pair<u32, bool> classes[] = {{3, true},  {20, true}, {22, true}, {25, true}, {33, true},
                                          {37, true}, {41, true}, {42, true}, {26, false}};
  for (const auto& c : classes) MakeType(imageless, "base_still", c.first);
  imageless.ResolveNames(images, images.ImageFlags());
  for (const auto& [classNumber, animated] : classes) {
    const SMapObjectType* t = imageless.FirstOfClass(u8(classNumber));
    ASSERT_NE(t, nullptr) << classNumber;
    EXPECT_EQ(t->animated, animated) << classNumber;
  }
  SMapObjectTypeTable cityDoors;
  SMapObjectType* cityDoor = MakeType(cityDoors, "base_cdoor", 11, {a, b});
  cityDoor->placement[2] = 9;
  cityDoors.ResolveNames(images, images.ImageFlags());
  EXPECT_EQ(images.ImageFlags()[images.FindImageIndex(a)], 9);
  EXPECT_EQ(images.ImageFlags()[images.FindImageIndex(b)], 2);
  SMapObjectTypeTable doors;
  SMapObjectType* door = MakeType(doors, "base_door22", 22, {b, b, a});
  door->placement[2] = 4;
  doors.ResolveNames(images, images.ImageFlags());
  EXPECT_EQ(images.ImageFlags()[images.FindImageIndex(a)], 20);
  EXPECT_EQ(images.ImageFlags()[images.FindImageIndex(b)], 4);

  // The fire animation and class 34 are needed on every map, with all three of their sounds.
  SMapObjectTypeTable marks;
  SMapObjectType* fire = MakeType(marks, "bres_animfire", 3);
  SMapObjectType* everywhere = MakeType(marks, "base_everywhere", 34);
  SMapObjectType* plain = MakeType(marks, "base_plain", 3);
  plain->needed = true;
  fire->texts[1] = "bsnd_s1";
  everywhere->texts[2] = "bsnd_s2";
  everywhere->texts[3] = "bsnd_s3";
  SSoundTable soundTable;
  for (const char* n : {"bsnd_s1", "bsnd_s2", "bsnd_s3"}) {
    auto* r = new SResource;
    r->name.Set(n);
    soundTable.sounds.InsertByNameHash(r);
  }
  marks.MarkAlwaysNeeded(&soundTable);
  EXPECT_TRUE(fire->needed);
  EXPECT_TRUE(everywhere->needed);
  EXPECT_FALSE(plain->needed);
  for (const char* n : {"bsnd_s1", "bsnd_s2", "bsnd_s3"}) EXPECT_EQ(soundTable.FindSound(n)->needed, 1) << n;
  // A type that names itself as its linked type has none.
  plain->linkedTypeName = "base_plain";
  EXPECT_EQ(plain->LinkedType(), nullptr);
}

// Images and palettes shared between types stay resident until the last type that loaded them lets go;
// a linked type's images are held and released with the type that links them.
TEST_F(Maps, SharedImagesStayWhileAnyTypeHoldsThem) {
  ASSERT_NE(Open(World()), nullptr);
  mapTypes.ResolveNames(images, images.ImageFlags());
  SMapObjectType* grass = mapTypes.FindType("base_grass");
  SMapObjectType* door = mapTypes.FindType("base_door");
  SMapObjectType* wall = mapTypes.FindType("base_wall");
  door->linkedTypeName = "base_wall";
  grass->palettes.AddText("base_pal");
  wall->palettes.AddText("base_pal");
  SImageEntry* a = images.FindImage("base_img-a");
  SImageEntry* b = images.FindImage("base_img-b");
  SPaletteEntry* pal = images.FindPalette("base_pal");

  grass->LoadImages(images);
  door->LoadImages(images);
  door->LoadImages(images);  // a second load holds nothing more
  wall->LoadImages(images);
  grass->ReleaseImages(images);
  EXPECT_TRUE(a->IsResident());  // the door still holds it
  EXPECT_TRUE(pal->IsResident());
  door->linkedTypeName = nullptr;  // the link changing later does not unbalance the release
  door->ReleaseImages(images);
  EXPECT_FALSE(a->IsResident());
  EXPECT_TRUE(b->IsResident());  // the wall's own
  wall->ReleaseImages(images);
  EXPECT_FALSE(b->IsResident());
  EXPECT_FALSE(pal->IsResident());
}

// --- map content ------------------------------------------------------------------------------------

TEST_F(Maps, StandAloneMapLoadsItsRectangleObjectsAndMonsters) {
  SWorldModule* base = Open(World());
  ASSERT_NE(base, nullptr);
  SMapArea* map = base->FindMap("base_dungeon");
  ASSERT_NE(map, nullptr);

  // Objects by id and name; the removed object's monster and the unknown template were dropped.
  EXPECT_EQ(map->objects.Count(), 5);
  ASSERT_NE(map->FindObjectById(2), nullptr);
  EXPECT_STREQ(map->FindObjectById(2)->targetText, "base_key");
  EXPECT_EQ(map->FindObjectById(0), nullptr);
  EXPECT_NE(map->FindObjectByName("base_obj_tree"), nullptr);
  ASSERT_EQ(map->monsters.Count(), 2);
  EXPECT_EQ(map->FindMonsterById(2), nullptr);
  EXPECT_EQ(map->FindMonsterById(3), nullptr);
  EXPECT_EQ(map->FindMonsterById(1)->hp, 12);  // the template's maximum
  EXPECT_EQ(map->nextMonsterId, 8);

  // Fill the window with garbage first: entering clears every cell outside the stored rectangle.
  for (i32 i = 0; i < SMapWindow::kCells; ++i) window.cells[i].bagId = 99;
  window.minutes = 600;
  ASSERT_TRUE(window.Enter(map));
  EXPECT_EQ(map->lastVisit, 600u);
  for (i32 y = 0; y < 35; ++y)
    for (i32 x = 0; x < 35; ++x) {
      if (x == 2 && y == 2) continue;
      EXPECT_EQ(window.Cell(x, y)->bagId, 0) << x << "," << y;
    }
  EXPECT_EQ(window.Cell(1, 2)->centreType, TypeAt(base, kWall));
  EXPECT_EQ(window.Cell(1, 2)->stylePalette, base->PaletteAt(1));
  const SMapCell* grass = window.Cell(2, 2);
  EXPECT_EQ(grass->base1Type, TypeAt(base, kGrass));
  EXPECT_EQ(grass->base1Palette, base->PaletteAt(1));
  EXPECT_EQ(grass->base1Type2, nullptr);  // a type the world lacks is none
  const SMapCell* door = window.Cell(3, 2);
  EXPECT_EQ(door->centreType, TypeAt(base, kDoor));
  EXPECT_EQ(door->centreObjectId, 2);
  EXPECT_EQ(door->cellFlags, 5);
  EXPECT_EQ(window.Faces(3, 2)->centreType, TypeAt(base, kTree));
  EXPECT_EQ(window.Faces(3, 2)->centreObjectId, 6);
  EXPECT_EQ(window.Cell(1, 3)->sideType[1], TypeAt(base, kLever));
  EXPECT_EQ(window.Cell(1, 3)->sidePalette[1], nullptr);  // past the list
  EXPECT_EQ(window.Cell(1, 3)->sideObjectId[1], 3);
  EXPECT_EQ(window.Cell(2, 3)->centreType, nullptr);
  EXPECT_EQ(window.Cell(3, 3)->centreType, TypeAt(base, kTree));
  EXPECT_EQ(window.Cell(0, 0)->base1Type, nullptr);

  // Monsters on their cells (the cell itself needs only a free slot).
  EXPECT_EQ(window.Cell(2, 3)->monsterId[0], 1);
  SMapMonster* second = map->FindMonsterById(7);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(window.Cell(3, 3)->monsterId[0], 7);
  EXPECT_EQ(second->cellX, 3);

  // Containers: the first bag takes the cell, the second finds the slot taken and lies nowhere.
  ASSERT_EQ(map->containers.Count(), 3);
  EXPECT_EQ(map->nextContainerId, 7);
  EXPECT_EQ(window.Cell(2, 2)->bagId, 3);
  EXPECT_EQ(map->FindContainerById(3)->cellX, 2);
  EXPECT_EQ(map->FindContainerById(4)->cellX, 255);
  EXPECT_EQ(map->FindContainerById(4)->cellY, 255);
  EXPECT_EQ(map->FindContainerById(6)->GetEntryCount(), 1);
}

// Placement: the player's cell is never taken; a full cell sends the monster to a free neighbour whose
// centre does not block.
TEST_F(Maps, MonstersAvoidThePlayerAndFullCells) {
  SWorldModule* base = Open(World());
  ASSERT_NE(base, nullptr);
  SMapArea* map = base->FindMap("base_dungeon");
  window.playerX = 2;
  window.playerY = 3;
  ASSERT_TRUE(window.Enter(map));
  EXPECT_EQ(window.Cell(2, 3)->monsterId[0], 0);
  SMapMonster* rat = map->FindMonsterById(1);
  ASSERT_NE(rat, nullptr);
  EXPECT_TRUE(rat->cellX != 2 || rat->cellY != 3);
  EXPECT_EQ(std::abs(rat->cellX - 2) <= 1 && std::abs(rat->cellY - 3) <= 1, true);
  SMapCell* at = window.Cell(rat->cellX, rat->cellY);
  EXPECT_TRUE(at->monsterId[0] == 1 || at->monsterId[1] == 1);
}

// Joined outdoor tiles: the current tile at window 7..27, the neighbours' strips around it; a partial
// stored rectangle leaves its outside cleared and a missing tile leaves its block empty.
TEST_F(Maps, OutdoorTilesJoinInTheWindow) {
  SWorldModule* base = Open(World());
  ASSERT_NE(base, nullptr);
  SMapArea* centre = base->FindMap("base_out0101");
  ASSERT_NE(centre, nullptr);
  ASSERT_NE(centre->cellOffsets, nullptr);
  ASSERT_TRUE(window.Enter(centre));
  SMapObjectType* grass = TypeAt(base, kGrass);
  SMapObjectType* tree = TypeAt(base, kTree);
  EXPECT_EQ(window.Cell(7, 7)->centreType, tree);  // the tile's own (0, 0)
  EXPECT_EQ(window.Cell(27, 27)->base1Type, grass);
  // East tile 0201 stores rows 3..20 and columns 0..15: window columns 28..34 show its columns 0..6.
  EXPECT_EQ(window.Cell(28, 7)->base1Type, nullptr);  // its row 0: outside the stored rectangle
  EXPECT_EQ(window.Cell(28, 10)->centreType, tree);   // its stored (0, 3)
  EXPECT_EQ(window.Cell(34, 27)->base1Type, grass);
  EXPECT_EQ(window.BlockArea(30, 10), base->FindMap("base_out0201"));
  // South tile 0102 is there; the south-east tile 0202 is missing; nothing lies west or north.
  EXPECT_EQ(window.Cell(7, 28)->centreType, tree);
  EXPECT_EQ(window.Cell(30, 30)->base1Type, nullptr);
  EXPECT_EQ(window.BlockArea(30, 30), nullptr);
  EXPECT_EQ(window.Cell(3, 10)->base1Type, nullptr);
  // The east tile's rat at its (1, 10) stands in window (29, 17).
  EXPECT_EQ(window.Cell(29, 17)->monsterId[0], 1);
  i32 column = 0, row = 0;
  EXPECT_TRUE(window.GetAreaLocalPosition(*base->FindMap("base_out0201"), 1, 10, column, row));
  EXPECT_EQ(column, 29);
  EXPECT_EQ(row, 17);
  EXPECT_FALSE(window.GetAreaLocalPosition(*base->FindMap("base_out0201"), 10, 10, column, row));
}

// Bad offsets and rectangles: a cell offset that is odd or past the record fails that cell only; an
// offset table too short for the stored rectangle fails the archive; a stored rectangle that leaves the
// map's size is clipped instead of written past the window.
TEST_F(Maps, MalformedCellRecordsAreRefusedOrClipped) {
  {
    worldbuild::WorldArchiveSpec spec = World();
    spec.maps[1].content[1].resize(2 + 2 * 21 * 21 - 8);  // records are padded to 4 bytes
    Save(spec, "DuskmireBase");
    EXPECT_EQ(modules.OpenArchive("DuskmireBase"), SArchiveResult::kBadData);
    EXPECT_NE(std::string(modules.LastError()).find("base_out0101"), std::string::npos) << modules.LastError();
  }
  {
    worldbuild::WorldArchiveSpec spec = World();
    Bytes& offsets = spec.maps[1].content[1];
    offsets[2] = 0xFF;  // cell (0, 0): far past the record
    offsets[3] = 0x7F;
    offsets[4] += 1;            // cell (1, 0): odd
    spec.maps[0].storedX = 33;  // 3 columns from 33: one column past the window
    spec.maps[0].storedY = 34;  // 2 rows from 34: one row past
    SWorldModule* base = Open(spec);
    ASSERT_NE(base, nullptr);
    EXPECT_FALSE(window.Enter(base->FindMap("base_out0101")));
    EXPECT_EQ(window.Cell(7, 7)->centreType, nullptr);
    EXPECT_EQ(window.Cell(8, 7)->base1Type, nullptr);
    EXPECT_EQ(window.Cell(9, 7)->base1Type, TypeAt(base, kGrass));
    ASSERT_TRUE(window.Enter(base->FindMap("base_dungeon")));
    EXPECT_EQ(window.Cell(33, 34)->centreType, TypeAt(base, kWall));
    EXPECT_EQ(window.Cell(34, 34)->base1Type, TypeAt(base, kGrass));
  }
}

TEST_F(Maps, MonsterRecordsOfOlderVersions) {
  struct Case {
    u32 version;
    i16 hp;  // read from the record below 71
  } cases[] = {{60, 5}, {65, 5}, {69, 5}, {70, 5}, {71, 12}, {88, 12}, {89, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    std::vector<MonsterDef> placed = {{kRat, 4, 0x1A, 0, 6, 7, 9, 5}};
    Bytes bytes = worldbuild::MonsterRecord(placed, 5, c.version);
    SMapMonster m;
    u16 position = 0;
    SStream s(c.version);
    s.OpenForRead(bytes.data(), u32(bytes.size()));
    u32 n = 0;
    u8 next = 0;
    s.SerializeU32(n);
    s.SerializeByte(next);
    m.Serialize(s, c.version, position);
    EXPECT_TRUE(s.Ok());
    EXPECT_EQ(s.Remaining(), 0u);
    EXPECT_EQ(position, kRat);
    EXPECT_EQ(m.id, 4);
    EXPECT_EQ(m.flags, c.version < 70 ? 0x02 : 0x1A);  // bits 3 and 4 cleared for old data
    EXPECT_EQ(m.cellX, 6);
    EXPECT_EQ(m.cellY, 7);
    EXPECT_EQ(m.containerId, c.version > 88 ? 9 : 0);
    if (c.version < 71) {
      EXPECT_EQ(m.hp, 5);
    }
  }
}

// Through the map loader: a monster record below data version 71 brings its own hit points, which the
// monster keeps; from 71 on it starts at its template's maximum (12 for the rat).
TEST_F(Maps, MonstersOfRecordsBelowVersion71KeepTheirOwnHp) {
  for (u32 v : {70u, 71u}) {
    SCOPED_TRACE(v);
    modules.Clear();
    worldbuild::WorldArchiveSpec spec = World(v);
    spec.maps[0].content[2] = worldbuild::MonsterRecord({{kRat, 1, 2, 0, 2, 3, 0, 5}}, 2, v);
    SWorldModule* base = Open(spec);
    ASSERT_NE(base, nullptr);
    const SMapMonster* rat = base->FindMap("base_dungeon")->FindMonsterById(1);
    ASSERT_NE(rat, nullptr);
    EXPECT_EQ(rat->hp, v < 71 ? 5 : 12);
  }
}

// Map objects of data version 52 and below carry no texts: align 2, i16 value; u8 id; u8 second value;
// u8 state (no cell before version 54). The whole world is of version 52; its object record is written
// here field by field.
TEST_F(Maps, ObjectRecordsOfVersion52AndBelowCarryNoTexts) {
  worldbuild::WorldArchiveSpec spec = World(52);
  Bytes objects = {'I', 1, 5, 0};  // marker, area byte, u16 count
  const struct {
    i16 value;
    u8 id, second, state;
  } placed[] = {{0x0123, 2, 3, 1}, {-5, 3, 0, 1}, {7, 4, 0, 1}, {0, 5, 0, 3}, {9, 0, 0, 1}};
  for (const auto& o : placed) {
    if (objects.size() % 2) objects.push_back(0xEE);  // alignment: skipped, whatever it holds
    objects.push_back(u8(o.value));
    objects.push_back(u8(u16(o.value) >> 8));
    objects.push_back(o.id);
    objects.push_back(o.second);
    objects.push_back(o.state);
  }
  spec.maps[0].content[3] = objects;
  SWorldModule* base = Open(spec);
  ASSERT_NE(base, nullptr);
  SMapArea* map = base->FindMap("base_dungeon");
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->objects.Count(), 5);
  for (const auto& o : placed) {
    if (!o.id) continue;
    const SMapObjectInst* read = map->FindObjectById(o.id);
    ASSERT_NE(read, nullptr) << int(o.id);
    EXPECT_EQ(read->packed, o.value);
    EXPECT_EQ(read->containerId, o.second);
    EXPECT_EQ(read->state, o.state);
    EXPECT_EQ(read->cellX, 255);
    EXPECT_EQ(read->name.Text(), nullptr) << "no name: nothing finds it by one";
    EXPECT_EQ(read->targetText, nullptr);
    EXPECT_EQ(read->scriptName, nullptr);
  }
  EXPECT_EQ(map->FindObjectByName("base_obj_door"), nullptr);
  // The monster bound to the removed object 5 is dropped, as with newer data.
  EXPECT_EQ(map->monsters.Count(), 2);
  ASSERT_TRUE(window.Enter(map));
  EXPECT_EQ(window.Cell(3, 2)->centreObjectId, 2);
}

// --- ids, monsters, effects, automap -----------------------------------------------------------------

TEST_F(Maps, IdsNeverComeOutAsZero) {
  SWorldModule* base = Open(World());
  ASSERT_NE(base, nullptr);
  SMapArea* map = base->FindMap("base_dungeon");
  SMonster* rat = static_cast<SMonster*>(base->MonsterAt(kRat));
  map->RemoveAllMonsters();
  map->nextMonsterId = 254;
  EXPECT_EQ(map->AddMonster(rat, 1, 1)->id, 254);
  EXPECT_EQ(map->nextMonsterId, 255);
  EXPECT_EQ(map->AddMonster(rat, 1, 1)->id, 1);  // the lowest unused
  EXPECT_EQ(map->AddMonster(rat, 1, 1)->id, 2);
  for (u32 i = 3; i < 255; ++i) ASSERT_NE(map->AddMonster(rat, 1, 1), nullptr) << i;
  EXPECT_EQ(map->AddMonster(rat, 1, 1), nullptr);  // all 255 ids in use
  EXPECT_EQ(map->monsters.Count(), 255);
  map->RemoveMonster(17);
  EXPECT_EQ(map->AddMarkedMonster(rat, 2, 2)->id, 17);
  map->RemoveMonstersOfType(rat);  // only the marked one goes
  EXPECT_EQ(map->monsters.Count(), 254);
  // A person gets a container of its own, which goes with it.
  map->RemoveMonster(40);
  const u32 bags = map->containers.Count();
  window.containerCounter = 12;
  SMapMonster* merchant = map->AddMonster(static_cast<SMonster*>(base->MonsterAt(kMerchant)), 4, 4);
  ASSERT_NE(merchant, nullptr);
  SItemContainer* bag = map->FindContainerById(merchant->containerId);
  ASSERT_NE(bag, nullptr);
  EXPECT_EQ(bag->serial, 12);
  EXPECT_EQ(bag->cellX, 255);
  EXPECT_EQ(map->containers.Count(), bags + 1);
  map->RemoveMonster(merchant->id);
  EXPECT_EQ(map->containers.Count(), bags);
  map->nextContainerId = 0;
  EXPECT_NE(map->AllocateContainerId(), 0);
}

TEST_F(Maps, MonsterEffectsAddSumAndExpire) {
  SWorldModule* base = Open(World());
  ASSERT_NE(base, nullptr);
  SMapArea* map = base->FindMap("base_dungeon");
  SMapMonster* rat = map->FindMonsterById(1);
  ASSERT_NE(rat, nullptr);

  map->AddMonsterEffect(1, 20, 5, 3, 0, nullptr);
  map->AddMonsterEffect(1, 20, 2, 3, 0, "");  // equal value, shorter: unchanged (an empty text is none)
  EXPECT_EQ(map->FindMonsterEffect(1, 3, 0, nullptr)->duration, 5);
  map->AddMonsterEffect(1, 20, 9, 3, 0, nullptr);  // equal value, longer
  EXPECT_EQ(map->FindMonsterEffect(1, 3, 0, nullptr)->duration, 9);
  map->AddMonsterEffect(1, 10, 30, 3, 0, nullptr);  // smaller value: unchanged
  EXPECT_EQ(map->FindMonsterEffect(1, 3, 0, nullptr)->value, 20);
  map->AddMonsterEffect(1, 130, 0, 4, 0, nullptr);
  map->AddMonsterEffect(1, -150, 0, 4, 1, "spell");
  map->AddMonsterEffect(1, -150, 0, 4, 0, "named");
  EXPECT_EQ(map->SumMonsterEffects(1, 4), 130 - 150 - 150);
  // With diseases: beyond +-100 counts less 100, named entries do not count.
  EXPECT_EQ(map->SumMonsterEffectsWithDiseases(1, 4, 0), 30);
  EXPECT_EQ(map->SumMonsterEffectsWithDiseases(1, 4, 1), 0);
  map->AddMonsterEffect(1, 5, 0, SMapArea::kCursed, 0, nullptr);
  map->AddMonsterEffect(1, 7, 0, SMapArea::kCursed, 1, nullptr);
  EXPECT_EQ(map->SumMonsterEffects(1, SMapArea::kCursed), 1);  // a flag, not a sum
  EXPECT_TRUE(map->IsMonsterCursed(1));
  EXPECT_EQ(map->SumMonsterEffects(9, 4), 0);  // no holder
  map->InfectMonster(1, "base_pox");
  map->InfectMonster(1, "base_pox");
  EXPECT_TRUE(map->MonsterHasDisease(1, "base_pox"));
  map->CureMonsterDisease(1, "base_pox");
  EXPECT_FALSE(map->MonsterHasDisease(1, "base_pox"));
  map->RemoveMonsterEffects(1, SMapArea::kCursed);
  EXPECT_FALSE(map->IsMonsterCursed(1));

  // Poison wears the monster down to 1 and never kills, also when hp equals the poison.
  struct Poison {
    i16 hp, poison, after;
  } poisons[] = {{5, 12, 1}, {12, 12, 1}, {20, 12, 8}};
  for (const Poison& p : poisons) {
    rat->hp = p.hp;
    map->AddMonsterEffect(1, p.poison, 0, SMapArea::kPoison, 0, nullptr);
    map->TickMonsterEffects(1, 1);
    EXPECT_EQ(rat->hp, p.after);
    EXPECT_EQ(rat->flags & SMapMonster::kPoisoned, SMapMonster::kPoisoned);
    EXPECT_EQ(rat->poisonShown, 10);
    map->RemoveMonsterEffects(1, SMapArea::kPoison);
  }

  // Durations run out: a timed entry goes after its turns, a lasting one stays.
  map->AddMonsterEffect(1, 1, 3, SMapArea::kParalysis, 0, nullptr);
  map->TickMonsterEffects(1, 2);
  EXPECT_TRUE(map->IsMonsterParalysed(1));
  map->TickMonsterEffects(1, 5);
  EXPECT_FALSE(map->IsMonsterParalysed(1));
  // A duration below the turns (a negative one too, as a saved byte can hold) runs out at once.
  map->AddMonsterEffect(1, 1, -3, SMapArea::kParalysis, 0, nullptr);
  map->TickMonsterEffects(1, 1);
  EXPECT_FALSE(map->IsMonsterParalysed(1));
  EXPECT_EQ(map->SumMonsterEffects(1, 4), 130 - 150 - 150);
  map->RemoveMonster(1);
  EXPECT_EQ(map->FindEffectHolder(1), nullptr);  // the holder goes with its monster
}

TEST_F(Maps, AutomapBitsAndCoverage) {
  SWorldModule* base = Open(World());
  ASSERT_NE(base, nullptr);
  SMapArea* tile = base->FindMap("base_out0101");
  tile->MarkVisited(20, 20);
  tile->MarkVisited(21, 0);  // outside the 21 x 21 tile
  tile->MarkVisited(-1, 3);
  EXPECT_TRUE(tile->IsVisited(20, 20));
  EXPECT_FALSE(tile->IsVisited(21, 0));
  EXPECT_EQ(tile->AutomapCoverage(), 0u);  // never loaded
  tile->lastVisit = 5;
  EXPECT_EQ(tile->AutomapCoverage(), 2u);
  tile->FillAutomap();
  EXPECT_EQ(tile->AutomapCoverage(), 1u);
  tile->ClearAutomap();
  EXPECT_EQ(tile->AutomapCoverage(), 0u);
}

// A map is reset (its monsters read again from the archive) when entered more than a week after the
// last visit.
TEST_F(Maps, WeeklyReset) {
  SWorldModule* base = Open(World());
  ASSERT_NE(base, nullptr);
  SMapArea* map = base->FindMap("base_dungeon");
  for (u32 later : {10080u, 10081u}) {
    SCOPED_TRACE(later);
    window.minutes = 1000;
    ASSERT_TRUE(window.Enter(map));
    map->RemoveMonster(1);
    map->FindContainerById(3)->DeleteAllItems();
    map->FindContainerById(3)->cellX = 9;  // persistent: kept through a reset
    map->RemoveContainer(6);               // transient: back after a reset
    // A person placed in play whose bag was made persistent: the monster goes, the bag stays.
    SMapMonster* merchant = map->AddMonster(static_cast<SMonster*>(base->MonsterAt(kMerchant)), 4, 4);
    ASSERT_NE(merchant, nullptr);
    const u8 merchantBag = merchant->containerId;
    ASSERT_NE(map->FindContainerById(merchantBag), nullptr);
    map->FindContainerById(merchantBag)->flags |= SItemContainer::kPersistent;
    window.minutes = 1000 + later;
    ASSERT_TRUE(window.Enter(map));
    EXPECT_EQ(map->FindMonsterById(1) != nullptr, later > 10080);
    EXPECT_EQ(map->FindContainerById(6) != nullptr, later > 10080);
    EXPECT_EQ(map->FindContainerById(3)->cellX, 9);
    EXPECT_NE(map->FindContainerById(merchantBag), nullptr);
    map->RemoveContainer(merchantBag);
    map->ReadMonsters();
    map->ReadContainers();
  }
}

// --- saved state ------------------------------------------------------------------------------------

// Through the save-file writer: objects that changed (also to 0), monsters moved and hurt, effects and
// the automap come back; a never-visited map keeps its archive state.
TEST_F(Maps, SavedStateRoundTrip) {
  SWorldModule* base = Open(World());
  ASSERT_NE(base, nullptr);
  SMapArea* map = base->FindMap("base_dungeon");
  window.minutes = 77;
  ASSERT_TRUE(window.Enter(map));
  map->FindObjectById(2)->packed = 0;  // lock and trap removed
  map->FindObjectById(4)->state = 0;   // hidden
  map->FindObjectById(3)->scriptState = -3;
  map->FindMonsterById(1)->hp = 4;
  map->FindMonsterById(1)->cellX = 9;
  map->RemoveMonster(7);
  map->AddMonster(static_cast<SMonster*>(base->MonsterAt(kMerchant)), 2, 2);
  map->AddMonsterEffect(1, 15, 4, SMapArea::kPoison, 2, "venom");
  map->MarkVisited(1, 1);
  map->nextMonsterId = 255;
  map->RemoveContainer(4);
  auto* sword = new SItemType;
  sword->name.Set("base_sword");
  itemTable.types.InsertByNameHash(sword);
  auto* item = new SItem;
  item->type = sword;
  item->count = 3;
  map->FindContainerById(6)->AddItem(item);
  const u32 saveVersion = 116;

  SDatabaseWriter writer(&files);
  writer.InitSavedGameHeader("DuskmireSave1");
  saves.ResetNameTables();
  ASSERT_TRUE(base->WriteSavedState(writer, 100, saveVersion));
  ASSERT_TRUE(writer.Write("DuskmireSave1"));
  // The names the records used, as the saved game keeps them.
  SStream names(saveVersion);
  ASSERT_TRUE(names.OpenForWriteOwned());
  saves.WriteNameTables(names);
  const Bytes nameBytes(names.Data(), names.Data() + names.BytesUsed());
  saves.ClearNameTables();

  // A fresh load of the world, as a new session would have it.
  modules.Clear();
  images.Clear();
  tables.ClearAll();
  ASSERT_EQ(modules.OpenArchive("DuskmireBase"), SArchiveResult::kOpened) << modules.LastError();
  sword = new SItemType;
  sword->name.Set("base_sword");
  itemTable.types.InsertByNameHash(sword);
  base = modules.current;
  map = base->FindMap("base_dungeon");
  SStream readNames(saveVersion);
  readNames.OpenForRead(nameBytes.data(), u32(nameBytes.size()));
  ASSERT_TRUE(saves.ReadNameTables(readNames));
  SDatabase save(&files);
  ASSERT_TRUE(save.Open("DuskmireSave1", kSavedGameCode));
  ASSERT_TRUE(base->ReadSavedState(save, 100, saveVersion));

  EXPECT_EQ(map->lastVisit, 77u);
  EXPECT_EQ(map->FindObjectById(2)->packed, 0);
  EXPECT_EQ(map->FindObjectById(4)->state, 0);
  EXPECT_EQ(map->FindObjectById(3)->scriptState, -3);
  ASSERT_EQ(map->monsters.Count(), 2);
  EXPECT_EQ(map->FindMonsterById(1)->hp, 4);
  EXPECT_EQ(map->FindMonsterById(1)->cellX, 9);
  EXPECT_EQ(map->FindMonsterById(7), nullptr);
  SMapMonster* merchant = map->FindMonsterById(8);
  ASSERT_NE(merchant, nullptr);
  EXPECT_EQ(merchant->monster, base->MonsterAt(kMerchant));
  EXPECT_EQ(merchant->hp, 40);
  ASSERT_NE(map->FindMonsterEffect(1, SMapArea::kPoison, 2, "venom"), nullptr);
  EXPECT_EQ(map->FindMonsterEffect(1, SMapArea::kPoison, 2, "venom")->duration, 4);
  EXPECT_TRUE(map->IsVisited(1, 1));
  EXPECT_EQ(map->AutomapCoverage(), 2u);
  EXPECT_EQ(map->nextMonsterId, 255);
  EXPECT_EQ(map->AllocateMonsterId(), 2);  // searched, never 0
  // Containers: the removed one stays gone, the other keeps its items.
  EXPECT_EQ(map->FindContainerById(4), nullptr);
  ASSERT_NE(map->FindContainerById(6), nullptr);
  ASSERT_EQ(map->FindContainerById(6)->GetItemCount(), 1);
  EXPECT_EQ(map->FindContainerById(6)->GetItem(0)->type, sword);
  EXPECT_EQ(map->FindContainerById(6)->GetItem(0)->count, 3);
  EXPECT_EQ(map->FindContainerById(3)->cellX, 2);
  // The tiles were never visited: their monsters are the archive's.
  EXPECT_EQ(base->FindMap("base_out0201")->monsters.Count(), 1);
}

TEST_F(Maps, SavedStateRecordsEdgeCases) {
  SWorldModule* base = Open(World());
  ASSERT_NE(base, nullptr);
  SMapArea* map = base->FindMap("base_dungeon");
  // A never-visited area ends after the automap byte.
  {
    SStream s(116);
    ASSERT_TRUE(s.OpenForWriteOwned());
    ASSERT_TRUE(map->WriteSavedState(s, 116));
    Bytes bytes(s.Data(), s.Data() + s.BytesUsed());
    // marker, pad, lastVisit, two counters, count 4 + 4 objects of 6 bytes... then the automap form 0.
    EXPECT_EQ(bytes.back(), 0);
    SStream r(116);
    r.OpenForRead(bytes.data(), u32(bytes.size()));
    EXPECT_TRUE(map->ReadSavedState(r, 116));
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_EQ(map->monsters.Count(), 2);
    EXPECT_EQ(map->containers.Count(), 3);
  }
  // A monster whose template name is unknown is skipped and the ones after it are still read; a hp
  // above the maximum is capped; a saved counter of 0 means "search".
  {
    map->lastVisit = 9;
    SStream s(116);
    ASSERT_TRUE(s.OpenForWriteOwned());
    u8 marker = 2, next = 0, nextContainer = 1, form = 0;
    u32 visit = 9;
    u16 zero = 0, two = 2, unknown = 40, rat = window.InternMonster(static_cast<SMonster*>(base->MonsterAt(kRat)));
    s.SerializeByte(marker);
    s.SerializeU32(visit);
    s.SerializeByte(next);
    s.SerializeByte(nextContainer);
    s.SerializeU16(zero);
    s.SerializeByte(form);
    s.SerializeU16(two);
    for (auto [id, index] : {std::pair<u8, u16>{5, unknown}, std::pair<u8, u16>{6, rat}}) {
      u8 mask = 1 | 2;
      i16 hp = 500;
      u8 flags = 0xFF;
      s.SerializeByte(id);
      s.SerializeU16(index);
      s.SerializeByte(mask);
      s.SerializeI16(hp);
      s.SerializeByte(flags);
    }
    s.SerializeU16(zero);
    s.SerializeU16(zero);
    Bytes bytes(s.Data(), s.Data() + s.BytesUsed());
    SStream r(116);
    r.OpenForRead(bytes.data(), u32(bytes.size()));
    ASSERT_TRUE(map->ReadSavedState(r, 116));
    ASSERT_EQ(map->monsters.Count(), 1);
    EXPECT_EQ(map->monsters[0]->id, 6);
    EXPECT_EQ(map->monsters[0]->hp, 12);
    EXPECT_EQ(map->monsters[0]->flags, 7);
    EXPECT_EQ(map->nextMonsterId, 255);
    EXPECT_EQ(map->AllocateMonsterId(), 1);
  }
}

// World positions map back to the tile that holds them (tile c covers world x 21 (c - 1) .. 21 c - 1).
TEST_F(Maps, WorldPositionFindsItsTile) {
  SWorldModule* base = Open(World());
  ASSERT_NE(base, nullptr);
  SMapArea* south = base->FindMap("base_out0102");
  base->SetWorldPosition(south, 7, 7, 0);
  i32 column = 0, row = 0;
  EXPECT_EQ(base->FindMapAtWorldPosition(column, row), south);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(row, 2);
  base->SetWorldPosition(base->FindMap("base_out0201"), 27, 27, 0);
  EXPECT_EQ(base->FindMapAtWorldPosition(column, row), base->FindMap("base_out0201"));
}

// --- the sample world -------------------------------------------------------------------------------

// Each map of the built sample world loads into the window: the dungeons whole, the outdoor tiles joined
// with their neighbours (one tile of the grid is missing on purpose); objects, monsters and types come
// through the module's index lists.
TEST_F(Maps, SampleWorldMapsLoadIntoTheWindow) {
  const std::string folder = std::string(DUSKMIRE_DATA_DIR) + "/";
  ASSERT_TRUE(std::filesystem::exists(folder + "DuskmireBase.pdb")) << "build the sample_world target first";
  SFileStore data(folder);
  modules.env.files = &data;
  struct Steps : SLoadingSteps {
    void Step() override {}
  } steps;
  ASSERT_TRUE(modules.OpenGameArchives(&steps)) << modules.LastError();
  mapTypes.ResolveNames(images, images.ImageFlags());
  SWorldModule* base = modules.FindByName("base");
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(mapTypes.droppedTypes, 0u);
  for (u32 c = SMapObjectType::kFirstClass; c <= SMapObjectType::kLastClass; ++c)
    EXPECT_NE(mapTypes.FirstOfClass(u8(c)), nullptr) << c;
  EXPECT_EQ(base->waterType, mapTypes.FindType("base_water"));
  EXPECT_EQ(base->MapObjectTypeAt(11), nullptr);  // "base_notype" names nothing, on purpose

  struct Case {
    const char* map;
    const char* position;  // a position object and the window cell it shows in
    i32 x, y;
    u32 monsters;
  } cases[] = {{"base_out0101", "base_pos_start", 17, 17, 6},
               {"base_out0201", nullptr, 0, 0, 2},  // its second monster names no template
               {"base_out0102", "base_pos_road", 17, 10, 6},
               {"base_dungeon1", "base_pos_cellar", 2, 2, 3},
               {"base_dungeon2", "base_pos_deep", 5, 5, 3},
               {"base_out0101_jail", "base_out0101_jailentry", 3, 3, 0},
               {"base_out0302", "base_pos_isle", 13, 19, 1}};
  std::vector<std::string> keyHolders;  // "map container" for each store-room key lying about
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    SMapArea* map = base->FindMap(c.map);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->monsters.Count(), c.monsters);
    ASSERT_TRUE(window.Enter(map));
    for (i32 i = 0; i < map->containers.Count(); ++i)
      for (u16 k = 0; k < map->containers[i]->GetItemCount(); ++k)
        if (std::string(map->containers[i]->GetItem(k)->type->name.Text()) == "base_key_dungeon")
          keyHolders.push_back(std::string(c.map) + " " + std::to_string(map->containers[i]->id));
    if (c.position) {
      SMapObjectInst* pos = map->FindObjectByName(c.position);
      ASSERT_NE(pos, nullptr);
      EXPECT_EQ(window.Cell(c.x, c.y)->centreObjectId, pos->id);
      EXPECT_EQ(window.Cell(c.x, c.y)->centreType, mapTypes.FindType("base_position"));
    }
    u32 placed = 0;
    for (i32 i = 0; i < SMapWindow::kCells; ++i)
      placed += (window.cells[i].monsterId[0] != 0) + (window.cells[i].monsterId[1] != 0);
    if (!map->IsOutdoor()) {
      EXPECT_EQ(placed, c.monsters);
      EXPECT_EQ(window.Cell(0, 0)->centreType, mapTypes.FindType("base_wallbrick"));
      EXPECT_EQ(window.Cell(34, 34)->centreType, nullptr);  // beyond the stored rectangle
    }
  }
  // From the town: east and south tiles join, the south-east tile is missing.
  ASSERT_TRUE(window.Enter(base->FindMap("base_out0101")));
  EXPECT_EQ(window.BlockArea(30, 14), base->FindMap("base_out0201"));
  EXPECT_EQ(window.BlockArea(14, 30), base->FindMap("base_out0102"));
  EXPECT_EQ(window.BlockArea(30, 30), nullptr);
  EXPECT_EQ(window.Cell(30, 30)->base1Type, nullptr);
  EXPECT_EQ(window.Cell(28, 7)->base1Type, mapTypes.FindType("base_water"));  // the east tile's shore, stored whole
  EXPECT_EQ(window.Cell(28, 10)->base1Type, mapTypes.FindType("base_grass"));
  EXPECT_EQ(window.Cell(19, 19)->bagId, 1);  // the town's bag on its (12, 12)
  // The cellar's chest is filled once, on entering.
  SMapArea* cellar = base->FindMap("base_dungeon1");
  ASSERT_TRUE(window.Enter(cellar));
  SItemContainer* chest = cellar->FindContainerById(cellar->FindObjectByName("base_obj_chest")->containerId);
  ASSERT_NE(chest, nullptr);
  EXPECT_TRUE(chest->flags & SItemContainer::kFilled);
  EXPECT_GT(chest->GetItemCount(), 0);
  EXPECT_EQ(window.Cell(11, 7)->bagId, 6);  // the store room's treasure
  // The store room's key lies where the merchant says, in the old chest alone; the shelf on the town's square
  // offers a passer-by no weapon, money or key.
  EXPECT_EQ(keyHolders, std::vector<std::string>{"base_dungeon1 " + std::to_string(chest->id)});
  SMapArea* town = base->FindMap("base_out0101");
  const SItemContainer* shelf = town->FindContainerById(town->FindObjectByName("base_obj_townshelf")->containerId);
  ASSERT_NE(shelf, nullptr);
  EXPECT_GT(shelf->GetItemCount(), 0);
  for (u16 k = 0; k < shelf->GetItemCount(); ++k) {
    const SItemType* type = shelf->GetItem(k)->type;
    EXPECT_TRUE(type->itemClass != kItemWeapon && type->itemClass != kItemMoney && type->itemClass != kItemKey)
        << type->name.Text();
  }
  // The town's city doors name the people whose houses they open.
  SMapObjectInst* door = base->FindMap("base_out0101")->FindObjectById(2);
  ASSERT_NE(door, nullptr);
  EXPECT_STREQ(door->targetText, "base_innkeeper");
  EXPECT_TRUE(mapTypes.FindType("base_doorcity")->typeFlags & MapTypeFlag::kTravels);
}

// Module-wide lookups, the per-step marks, the default texture, people placed on request, and the types
// a map's cells name marked as needed.
TEST_F(Maps, LookupsDefaultsAndPeople) {
  SWorldModule* base = Open(World());
  ASSERT_NE(base, nullptr);
  SMapArea* dungeon = base->FindMap("base_dungeon");
  SMapArea* where = nullptr;
  EXPECT_EQ(base->FindObjectByName("base_obj_lever", where), dungeon->FindObjectById(3));
  EXPECT_EQ(where, dungeon);
  SMapMonster* person = dungeon->AddMonster(static_cast<SMonster*>(base->MonsterAt(kMerchant)), 1, 2);
  ASSERT_NE(person, nullptr);
  person->objectId = 4;
  SMapMonster* bound = nullptr;
  EXPECT_EQ(base->FindObjectAndMonster("base_obj_tree", bound, where), dungeon->FindObjectById(4));
  EXPECT_EQ(bound, person);
  where = dungeon;
  EXPECT_EQ(base->FindObjectAndMonster("base_obj_none", bound, where), nullptr);
  EXPECT_EQ(bound, nullptr);
  EXPECT_EQ(where, dungeon);  // left as it was
  // An object without an id binds no monster, though every unbound monster carries the bound id 0.
  ASSERT_NE(dungeon->FindMonsterById(1), nullptr);
  ASSERT_EQ(dungeon->FindMonsterById(1)->objectId, 0);
  SMapObjectInst* unnumbered = base->FindObjectAndMonster("base_obj_free", bound, where);
  ASSERT_NE(unnumbered, nullptr);
  EXPECT_EQ(unnumbered->id, 0);
  EXPECT_EQ(bound, nullptr);

  dungeon->FindObjectById(2)->state |= 0x80;
  modules.ClearObjectMarks();
  EXPECT_EQ(dungeon->FindObjectById(2)->state, 1);

  EXPECT_EQ(dungeon->textureType, mapTypes.FindType("base_grass"));
  EXPECT_EQ(dungeon->ceilingType, mapTypes.FindType("base_grass"));
  EXPECT_EQ(base->FindMap("base_out0101")->ceilingType, nullptr);

  ASSERT_TRUE(window.Enter(dungeon));
  EXPECT_TRUE(mapTypes.FindType("base_lever")->needed);
  EXPECT_TRUE(mapTypes.FindType("base_door")->needed);
  EXPECT_TRUE(TypeAt(base, kGrass)->needed);
  window.ClearWindowCell(1, 2);
  dungeon->VisitKind4MonstersInRect(window, 0, 0, 2, 3);
  EXPECT_EQ(window.Cell(1, 2)->monsterId[0], person->id);
  dungeon->FindObjectById(4)->state = 0;  // its object inactive: not placed
  window.ClearWindowCell(1, 2);
  dungeon->VisitKind4MonstersInRect(window, 0, 0, 2, 3);
  EXPECT_EQ(window.Cell(1, 2)->monsterId[0], 0);
}

// Placed monster records laid out byte by byte as each data version stores them: the hp below 71, one
// unused byte below 70 (two from 65 to 69), the container id above 88. Every byte is read, no more.
TEST_F(Maps, MonsterRecordBytesOfEachVersion) {
  for (u32 v : {64u, 65u, 69u, 70u, 71u, 88u, 89u}) {
    SCOPED_TRACE(v);
    Bytes b = {1, 0, 0, 0, 5, 0xEE, u8(kRat), 0};  // u32 count, next id, align, template position
    if (v < 71) b.insert(b.end(), {5, 0});         // hp
    b.insert(b.end(), {4, 0x1A, 0});               // id, flags, bound object
    if (v < 70) b.push_back(0xEE);
    if (v >= 65 && v < 70) b.push_back(0xEE);
    b.insert(b.end(), {6, 7});  // cell
    if (v > 88) b.push_back(9);
    SStream s(v);
    s.OpenForRead(b.data(), u32(b.size()));
    u32 n = 0;
    u8 next = 0;
    s.SerializeU32(n);
    s.SerializeByte(next);
    SMapMonster m;
    u16 position = 0;
    m.Serialize(s, v, position);
    ASSERT_TRUE(s.Ok());
    EXPECT_EQ(s.Remaining(), 0u);
    EXPECT_EQ(position, kRat);
    EXPECT_EQ(m.hp, v < 71 ? 5 : 0);
    EXPECT_EQ(m.id, 4);
    EXPECT_EQ(m.flags, v < 70 ? 0x02 : 0x1A);
    EXPECT_EQ(m.cellX, 6);
    EXPECT_EQ(m.cellY, 7);
    EXPECT_EQ(m.containerId, v > 88 ? 9 : 0);
  }
}

// A map directory entry laid out byte by byte: the texture and ceiling positions come only above data
// version 12; without them the map takes the default texture.
TEST_F(Maps, DirectoryEntryBytesOfEachVersion) {
  for (u32 v : {12u, 13u}) {
    SCOPED_TRACE(v);
    Bytes b = {'G', 'T', 0, 'b', 'a', 's', 'e', '_', 'm', 0, 0x80, 0, 0x34, 0x12, 60, 1, 2, 3, 4};
    if (v > 12) b.insert(b.end(), {0xEE, 1, 0, 1, 0, 2, 0, 1, 0});
    SStream s(v);
    s.OpenForRead(b.data(), u32(b.size()));
    SMapArea area;
    ASSERT_TRUE(area.SerializeDirectoryEntry(s, v));
    EXPECT_EQ(s.Remaining(), 0u);
    EXPECT_STREQ(area.title, "T");
    EXPECT_STREQ(area.name.Text(), "base_m");
    EXPECT_TRUE(area.IsOutdoor());
    EXPECT_EQ(area.width, 21);
    EXPECT_EQ(area.fogColour, 0x1234);
    EXPECT_EQ(area.visibility, 60);
    EXPECT_EQ(area.storedHeight, 4);
    EXPECT_EQ(area.texturePosition, v > 12 ? 1 : 0);
    EXPECT_EQ(area.ceilingPosition, v > 12 ? 2 : 0);
    EXPECT_EQ(area.ceilingPalettePosition, v > 12 ? 1 : 0);
  }
}

// A neighbouring outdoor tile that comes into view is reset by the same rule: more than a week after
// its last visit, not at exactly a week.
TEST_F(Maps, WeeklyResetOfATileComingIntoView) {
  SWorldModule* base = Open(World());
  ASSERT_NE(base, nullptr);
  SMapArea* centre = base->FindMap("base_out0101");
  SMapArea* east = base->FindMap("base_out0201");
  for (u32 later : {10080u, 10081u}) {
    SCOPED_TRACE(later);
    window.minutes = 1000;
    ASSERT_TRUE(window.Enter(centre));
    EXPECT_EQ(east->lastVisit, 1000u);
    east->RemoveMonster(1);
    window.minutes = 1000 + later;
    ASSERT_TRUE(window.Enter(centre));
    EXPECT_EQ(east->lastVisit, 1000 + later);
    EXPECT_EQ(east->FindMonsterById(1) != nullptr, later > 10080);
    east->ReadMonsters();
  }
}

// Area state records laid out field by field as save versions 91 to 93 hold them: the two id counters
// come above 92, the effect holders above 91; a monster with every field present reads them in order.
TEST_F(Maps, SavedStateRecordsOfOlderVersions) {
  SWorldModule* base = Open(World());
  ASSERT_NE(base, nullptr);
  SMapArea* map = base->FindMap("base_dungeon");
  const u16 rat = window.InternMonster(static_cast<SMonster*>(base->MonsterAt(kRat)));
  for (u32 v : {91u, 92u, 93u}) {
    SCOPED_TRACE(v);
    SStream s(v);
    ASSERT_TRUE(s.OpenForWriteOwned());
    u8 marker = 2, nextMonster = 40, nextContainer = 50, allBits = 1, id = 12, mask = 0x1F, flags = 2, object = 3,
       bag = 11, x = 4, y = 5, holder = 12, bagId = 15, noFields = 0, kind = SMonsterEffect::kPlain, duration = 3,
       subkind = 1;
    i8 attribute = SMapArea::kParalysis;
    u32 visit = 9;
    u16 none = 0, one = 1, index = rat;
    i16 hp = 7, value = 1;
    const char* text = "";
    s.SerializeByte(marker);
    s.SerializeU32(visit);
    if (v > 92) {
      s.SerializeByte(nextMonster);
      s.SerializeByte(nextContainer);
    }
    s.SerializeU16(none);  // objects
    s.SerializeByte(allBits);
    s.SerializeU16(one);  // monsters
    s.SerializeByte(id);
    s.SerializeU16(index);
    s.SerializeByte(mask);
    s.SerializeI16(hp);
    s.SerializeByte(flags);
    s.SerializeByte(object);
    s.SerializeByte(bag);
    s.SerializeByte(x);
    s.SerializeByte(y);
    s.SerializeU16(one);  // containers: one with nothing in it
    s.SerializeByte(bagId);
    s.SerializeByte(noFields);
    if (v > 91) {
      s.SerializeU16(one);
      s.SerializeByte(holder);
      s.SerializeU16(one);
      s.SerializeByte(kind);
      s.SerializeByte(attribute);
      s.SerializeString(text);
      s.SerializeI16(value);
      s.SerializeByte(duration);
      s.SerializeByte(subkind);
    }
    Bytes bytes(s.Data(), s.Data() + s.BytesUsed());
    map->nextMonsterId = 8;
    map->nextContainerId = 9;
    SStream r(v);
    r.OpenForRead(bytes.data(), u32(bytes.size()));
    ASSERT_TRUE(map->ReadSavedState(r, v));
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_EQ(map->AutomapCoverage(), 1u);
    EXPECT_EQ(map->nextMonsterId, v > 92 ? 40 : 13);  // past the ids read
    EXPECT_EQ(map->nextContainerId, v > 92 ? 50 : 16);
    ASSERT_EQ(map->monsters.Count(), 1);
    const SMapMonster* m = map->FindMonsterById(12);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->hp, 7);
    EXPECT_EQ(m->objectId, 3);
    EXPECT_EQ(m->containerId, 11);
    EXPECT_EQ(m->cellX, 4);
    EXPECT_EQ(m->cellY, 5);
    EXPECT_EQ(map->IsMonsterParalysed(12), v > 91);
    if (v > 91) {
      ASSERT_NE(map->FindMonsterEffect(12, SMapArea::kParalysis, 1, nullptr), nullptr);
      EXPECT_EQ(map->FindMonsterEffect(12, SMapArea::kParalysis, 1, nullptr)->duration, 3);
    }
    map->DeleteEffectHolder(12);
  }
}

// A monster placed in play starts at its template's full health with the default behaviour, so that an
// aggressive template attacks; a marked one carries the mark besides.
TEST_F(Maps, AddedMonstersStartWithTheDefaultBehaviour) {
  SWorldModule* base = Open(World());
  ASSERT_NE(base, nullptr);
  SMapArea* map = base->FindMap("base_dungeon");
  SMonster* ratTemplate = static_cast<SMonster*>(base->MonsterAt(kRat));
  SMapMonster* rat = map->AddMonster(ratTemplate, 2, 3);
  ASSERT_NE(rat, nullptr);
  EXPECT_EQ(rat->hp, 12);
  EXPECT_EQ(rat->flags, SMapMonster::kDefault);
  EXPECT_EQ(rat->cellX, 2);
  EXPECT_EQ(rat->cellY, 3);
  EXPECT_TRUE(map->IsAggressive(*rat));
  SMapMonster* marked = map->AddMarkedMonster(ratTemplate, 1, 1);
  ASSERT_NE(marked, nullptr);
  EXPECT_EQ(marked->flags, SMapMonster::kDefault | SMapMonster::kMarked);
  EXPECT_TRUE(map->IsAggressive(*marked));
}

// A disease on a monster counts each effect of the disease that has the kind and subkind asked for and
// no name, by the same beyond-100 rule as the plain entries.
TEST_F(Maps, DiseasesCountInAMonstersEffectSums) {
  SWorldModule* base = Open(World());
  ASSERT_NE(base, nullptr);
  SMapArea* map = base->FindMap("base_dungeon");
  SDiseaseTable diseases;
  auto* pox = new SDisease;
  pox->name.Set("base_pox");
  pox->effects.Add(MakeEffect(4, 130, 3, 0));            // counts as 30
  pox->effects.Add(MakeEffect(4, -100, 3, 0));           // -100 counts as it is
  pox->effects.Add(MakeEffect(4, 7, 3, 1));              // another subkind
  pox->effects.Add(MakeEffect(4, 9, 3, 0, "base_rot"));  // named: not summed
  pox->effects.Add(MakeEffect(5, 11, 3, 0));             // another kind
  diseases.records.Add(pox);
  tables[kBlockDiseases] = &diseases;
  map->InfectMonster(1, "base_pox");
  map->AddMonsterEffect(1, 100, 0, 4, 0, nullptr);  // 100 counts as it is
  EXPECT_EQ(map->SumMonsterEffectsWithDiseases(1, 4, 0), 30 - 100 + 100);
  EXPECT_EQ(map->SumMonsterEffectsWithDiseases(1, 4, 1), 7);
  EXPECT_EQ(map->SumMonsterEffectsWithDiseases(1, 5, 0), 11);
  EXPECT_EQ(map->SumMonsterEffects(1, 4), 100);  // the plain entries only
  map->CureMonsterDisease(1, "base_pox");
  EXPECT_EQ(map->SumMonsterEffectsWithDiseases(1, 4, 0), 100);
  tables[kBlockDiseases] = nullptr;
}

// The health shown for a monster stays within 0..100 percent, also for hp beyond its template's maximum
// (an old record carries its own) or below 0.
TEST_F(Maps, HealthPercentStaysWithinItsRange) {
  SWorldModule* base = Open(World());
  ASSERT_NE(base, nullptr);
  SMapArea* map = base->FindMap("base_dungeon");
  SMapMonster* rat = map->FindMonsterById(1);  // maximum 12
  ASSERT_NE(rat, nullptr);
  const struct {
    i16 hp;
    u32 percent;
  } cases[] = {{12, 100}, {6, 50}, {1, 8}, {30, 100}, {0, 0}, {-3, 0}};
  for (const auto& c : cases) {
    rat->hp = c.hp;
    EXPECT_EQ(map->GetHealthPercent(*rat), c.percent) << c.hp;
  }
}

// People are handed out for placing only when their cell lies inside the rectangle: its right and bottom
// edges are outside.
TEST_F(Maps, PeopleInARectangleStopAtItsEdges) {
  SWorldModule* base = Open(World());
  ASSERT_NE(base, nullptr);
  SMapArea* dungeon = base->FindMap("base_dungeon");
  SMapMonster* person = dungeon->AddMonster(static_cast<SMonster*>(base->MonsterAt(kMerchant)), 2, 3);
  ASSERT_NE(person, nullptr);
  ASSERT_TRUE(window.Enter(dungeon));
  const struct {
    i32 x, y, w, h;
    bool placed;
  } cases[] = {{2, 3, 1, 1, true}, {0, 0, 2, 4, false}, {0, 0, 3, 3, false}, {0, 0, 3, 4, true}, {3, 3, 2, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
    window.ClearWindowCell(2, 3);
    dungeon->VisitKind4MonstersInRect(window, c.x, c.y, c.w, c.h);
    EXPECT_EQ(window.Cell(2, 3)->monsterId[0] == person->id, c.placed);
  }
}

// A monster bound to an object that is not active stays off the map until the object is.
TEST_F(Maps, MonstersOfInactiveObjectsAreNotPlaced) {
  SWorldModule* base = Open(World());
  ASSERT_NE(base, nullptr);
  SMapArea* dungeon = base->FindMap("base_dungeon");
  SMapMonster* rat = dungeon->FindMonsterById(1);
  ASSERT_NE(rat, nullptr);
  rat->objectId = 4;
  for (u8 state : {0, 1}) {
    SCOPED_TRACE(int(state));
    dungeon->FindObjectById(4)->state = state;
    ASSERT_TRUE(window.Enter(dungeon));
    EXPECT_EQ(window.Cell(2, 3)->monsterId[0] == 1, state == 1);
  }
}

// Map object records laid out byte by byte: from data version 54 on an object carries its cell.
TEST_F(Maps, ObjectRecordBytesOfVersions53And54) {
  for (u32 v : {53u, 54u}) {
    SCOPED_TRACE(v);
    Bytes b = {'I', 1, 1, 0, 0x23, 0x01, 'o', 0, 't', 0, 's', 0, 2, 3};
    if (v > 53) b.insert(b.end(), {4, 5});
    b.push_back(1);
    SStream s(v);
    s.OpenForRead(b.data(), u32(b.size()));
    u8 marker = 0, areaByte = 0;
    u16 n = 0;
    s.SerializeByte(marker);
    s.SerializeByte(areaByte);
    s.SerializeU16(n);
    SMapObjectInst o;
    o.Serialize(s, v);
    ASSERT_TRUE(s.Ok());
    EXPECT_EQ(s.Remaining(), 0u);
    EXPECT_EQ(o.packed, 0x0123);
    EXPECT_STREQ(o.name.Text(), "o");
    EXPECT_STREQ(o.targetText, "t");
    EXPECT_STREQ(o.scriptName, "s");
    EXPECT_EQ(o.id, 2);
    EXPECT_EQ(o.containerId, 3);
    EXPECT_EQ(o.cellX, v > 53 ? 4 : 255);
    EXPECT_EQ(o.cellY, v > 53 ? 5 : 255);
    EXPECT_EQ(o.state, 1);
  }
}

// Cell records of data versions 33 and 34, 42 and 43: below 34 each group of a cell and of its face
// record carries a palette whether or not its bit says so; above 42 the cell's object carries a flag
// byte. A face record's fourth group has a palette only with bit 15.
TEST_F(Maps, CellRecordsOfOlderVersions) {
  SWorldModule* base = Open(World());
  ASSERT_NE(base, nullptr);
  for (u32 v : {33u, 34u, 42u, 43u}) {
    SCOPED_TRACE(v);
    std::vector<CellDef> cells(2);
    cells[0].base1 = kGrass;
    cells[0].base1Second = kWall;
    cells[0].centre = kDoor;
    cells[0].centreId = 2;
    cells[0].cellFlags = 5;
    cells[0].faceCentre = kTree;
    cells[0].faceCentreId = 6;
    cells[1].base1 = kGrass;
    cells[1].base1Palette = 1;
    Bytes b = worldbuild::CellRecord(cells, v);
    SStream s(v);
    s.OpenForRead(b.data(), u32(b.size()));
    s.SerializeMarker('H');
    SMapCell c;
    SMapCellFaces read;
    u16 flags = 0;
    ASSERT_TRUE(c.Read(s, *base, v, flags));
    EXPECT_EQ(c.base1Type, TypeAt(base, kGrass));
    EXPECT_EQ(c.base1Type2, TypeAt(base, kWall));
    EXPECT_EQ(c.centreType, TypeAt(base, kDoor));
    EXPECT_EQ(c.centreObjectId, 2);
    EXPECT_EQ(c.cellFlags, v > 42 ? 5 : 0);
    ASSERT_TRUE(flags & 0x8000);
    ASSERT_TRUE(read.Read(s, *base, v));
    EXPECT_EQ(read.centreType, TypeAt(base, kTree));
    EXPECT_EQ(read.centreObjectId, 6);
    ASSERT_TRUE(c.Read(s, *base, v, flags));
    EXPECT_EQ(c.base1Type, TypeAt(base, kGrass));
    EXPECT_EQ(c.base1Palette, base->PaletteAt(1));
    EXPECT_EQ(c.base1Type2, nullptr);
  }
  // Laid out by hand: at version 42 the byte after the object's id is padding, whatever it holds.
  for (u32 v : {42u, 43u}) {
    SCOPED_TRACE(v);
    Bytes b = {'H', 0xEE, 0x04, 0x00, u8(kDoor), 0, 2, v > 42 ? u8(5) : u8(0xEE), 0x01, 0x00, u8(kGrass), 0, 0, 0};
    SStream s(v);
    s.OpenForRead(b.data(), u32(b.size()));
    s.SerializeMarker('H');
    SMapCell c;
    u16 flags = 0;
    ASSERT_TRUE(c.Read(s, *base, v, flags));
    EXPECT_EQ(c.centreObjectId, 2);
    EXPECT_EQ(c.cellFlags, v > 42 ? 5 : 0);
    ASSERT_TRUE(c.Read(s, *base, v, flags));
    EXPECT_EQ(c.base1Type, TypeAt(base, kGrass));
  }
  for (u16 faceFlags : {u16(0x0008), u16(0x8008)}) {
    SCOPED_TRACE(faceFlags);
    Bytes b = {u8(faceFlags), u8(faceFlags >> 8), u8(kTree), 0};
    if (faceFlags & 0x8000) b.insert(b.end(), {1, 0});
    b.insert(b.end(), {0x01, 0x00, u8(kGrass), 0, 0, 0, 0, 0});  // a cell with group 1 after it
    SStream s(114);
    s.OpenForRead(b.data(), u32(b.size()));
    SMapCellFaces read;
    ASSERT_TRUE(read.Read(s, *base, 114));
    EXPECT_EQ(read.type3, TypeAt(base, kTree));
    EXPECT_EQ(read.palette3, faceFlags & 0x8000 ? base->PaletteAt(1) : nullptr);
    SMapCell next;
    u16 flags = 0;
    ASSERT_TRUE(next.Read(s, *base, 114, flags));
    EXPECT_EQ(next.base1Type, TypeAt(base, kGrass));
  }
}

// What a turn of effects tells the game: the poison's strength as the overlay the monster shows (50 up
// to a poison of 10, rising by 2 a point to 148 at 59, 100 from 60 on), and the monster's picture
// refreshed when a paralysis runs out, not when another effect does.
TEST_F(Maps, EffectTurnsShowPoisonAndTheEndOfAParalysis) {
  struct Recorder : SMapWindow {
    void ShowMonsterPoisoned(SMapArea&, SMapMonster&, u16 value) override { shown.push_back(value); }
    void RefreshMonsterPicture(SMapArea&, SMapMonster& m) override { refreshed.push_back(m.id); }
    std::vector<u16> shown;
    std::vector<u8> refreshed;
  } recorder;
  SWorldModule* base = Open(World());
  ASSERT_NE(base, nullptr);
  modules.env.game = &recorder;
  SMapArea* map = base->FindMap("base_dungeon");
  SMapMonster* rat = map->FindMonsterById(1);
  ASSERT_NE(rat, nullptr);
  const struct {
    i16 poison;
    u16 shown;
  } cases[] = {{1, 50}, {10, 50}, {11, 52}, {35, 100}, {59, 148}, {60, 100}, {200, 100}};
  for (const auto& c : cases) {
    rat->hp = 1000;
    map->AddMonsterEffect(1, c.poison, 0, SMapArea::kPoison, 0, nullptr);
    map->TickMonsterEffects(1, 1);
    ASSERT_FALSE(recorder.shown.empty());
    EXPECT_EQ(recorder.shown.back(), c.shown) << c.poison;
    map->RemoveMonsterEffects(1, SMapArea::kPoison);
  }
  recorder.shown.clear();
  map->TickMonsterEffects(1, 1);
  EXPECT_TRUE(recorder.shown.empty());  // no poison: nothing shown

  map->AddMonsterEffect(1, 1, 2, SMapArea::kCursed, 0, nullptr);
  map->AddMonsterEffect(1, 1, 3, SMapArea::kParalysis, 0, nullptr);
  map->TickMonsterEffects(1, 2);  // the curse runs out
  EXPECT_TRUE(recorder.refreshed.empty());
  EXPECT_TRUE(map->IsMonsterParalysed(1));
  map->TickMonsterEffects(1, 1);
  EXPECT_FALSE(map->IsMonsterParalysed(1));
  EXPECT_EQ(recorder.refreshed, std::vector<u8>{1});
  // Effects on attribute 39 are a flag like the curse: any entry gives 1, whatever the values.
  map->AddMonsterEffect(1, 5, 0, SMapArea::kFlag39, 0, nullptr);
  map->AddMonsterEffect(1, 7, 0, SMapArea::kFlag39, 1, nullptr);
  EXPECT_EQ(map->SumMonsterEffects(1, SMapArea::kFlag39), 1);
  // Entries of one attribute but different subkinds stay apart.
  map->AddMonsterEffect(1, 5, 0, 3, 0, nullptr);
  map->AddMonsterEffect(1, 7, 0, 3, 1, nullptr);
  ASSERT_NE(map->FindMonsterEffect(1, 3, 0, nullptr), nullptr);
  EXPECT_EQ(map->FindMonsterEffect(1, 3, 0, nullptr)->value, 5);
  ASSERT_NE(map->FindMonsterEffect(1, 3, 1, nullptr), nullptr);
  EXPECT_EQ(map->FindMonsterEffect(1, 3, 1, nullptr)->value, 7);
  modules.env.game = &window;
}

// The next-id bytes of a map's records start its counters, but a stale one never hands out an id that a
// monster or container of the map already has: the counters start past the highest id read.
TEST_F(Maps, CountersStartFromTheRecordsAndPastTheirIds) {
  const struct { u8 nextMonster, nextBag, expectMonster, expectBag; } cases[] = {{2, 2, 8, 7}, {20, 9, 20, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.nextMonster));
    modules.Clear();
    worldbuild::WorldArchiveSpec spec = World();
    spec.maps[0].content[2] =
        worldbuild::MonsterRecord({{kRat, 1, 2, 0, 2, 3}, {kRat, 7, 2, 0, 3, 3}}, c.nextMonster, 114);
    std::vector<SItemContainer*> bags;
    for (u8 id : {3, 6}) {
      auto* bag = new SItemContainer;
      bag->id = id;
      bag->cellX = bag->cellY = 255;
      bags.push_back(bag);
    }
    spec.maps[0].content[4] = worldbuild::ContainerRecord(bags, c.nextBag, 114);
    for (SItemContainer* bag : bags) delete bag;
    SWorldModule* base = Open(spec);
    ASSERT_NE(base, nullptr);
    SMapArea* map = base->FindMap("base_dungeon");
    SMapMonster* added = map->AddMonster(static_cast<SMonster*>(base->MonsterAt(kRat)), 1, 1);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->id, c.expectMonster);
    SItemContainer* bag = map->AddContainer();
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->id, c.expectBag);
  }
}

// A monster on the map's first column or first row keeps its cell through a save: the cell is written
// when either coordinate is nonzero.
TEST_F(Maps, MonstersOnTheFirstColumnOrRowKeepTheirCellThroughASave) {
  SWorldModule* base = Open(World());
  ASSERT_NE(base, nullptr);
  SMapArea* map = base->FindMap("base_dungeon");
  map->lastVisit = 5;
  for (auto [x, y] : {std::pair<u8, u8>{0, 5}, std::pair<u8, u8>{6, 0}}) {
    SCOPED_TRACE(testing::Message() << int(x) << "," << int(y));
    SMapMonster* rat = map->FindMonsterById(1);
    ASSERT_NE(rat, nullptr);
    rat->cellX = x;
    rat->cellY = y;
    SStream s(116);
    ASSERT_TRUE(s.OpenForWriteOwned());
    ASSERT_TRUE(map->WriteSavedState(s, 116));
    Bytes bytes(s.Data(), s.Data() + s.BytesUsed());
    rat->cellX = rat->cellY = 9;
    SStream r(116);
    r.OpenForRead(bytes.data(), u32(bytes.size()));
    ASSERT_TRUE(map->ReadSavedState(r, 116));
    rat = map->FindMonsterById(1);
    ASSERT_NE(rat, nullptr);
    EXPECT_EQ(rat->cellX, x);
    EXPECT_EQ(rat->cellY, y);
  }
}
