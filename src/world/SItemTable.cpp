/*
 * Turns item class, subtype and alignment numbers into display names, reads and writes the item
 * records, and builds per-level pick lists for random item creation. Load takes its records in a
 * fixed order: pictures, first-person items, text pictures, a type header, then, from data version
 * 48, one record per item type. Every record it takes stays in rawRecords, because the parsed
 * items keep pointing into that data. ResolveNames turns frame and picture names into image
 * numbers and then calls BuildLists; TypeAt and the Random lookups return null until the lists
 * exist. CreateItemsFromList draws types from those lists and makes items through CreateInstance,
 * which sets the count from DefaultCount.
 */
#include "world/SItemTable.h"

#include "foundation/SDatabase.h"
#include "foundation/SRandom.h"
#include "world/SEffect.h"
#include "world/SImageCache.h"
#include "world/SSoundTable.h"

#include <cstring>
#include <memory>
#include <new>

namespace {
// Indexed by item class, with slot 0 for an unset class; ItemClassName checks the index against
// kItemClasses before reading the array.
const char* const kClassNames[kItemClasses] = {
    "?",     "Weapon", "Heavy armor", "Light armor", "Accessory",    "Book",       "Alchemy", "Ingredient", "Potion",
    "Magic", "Money",  "Key",         "Repair",      "Miscellaneous", "Comestible", "Gem",     "Card"};

// Unlike the other subtype tables, weapons use slot 0 for a real subtype ("hand") rather than "?".
const char* const kWeaponSubtypes[] = {"hand",     "short sword", "long sword", "mace",       "axe",
                                       "hammer",   "club",        "magicstaff", "throwing",   "short bow",
                                       "long bow", "quiver",      "crossbow",   "bolt quiver"};
const char* const kArmorSubtypes[] = {"?",         "Shield", "Arm. pants", "Armor", "Helm",
                                      "Gauntlets", "Boots",  "Cloak",      "Belt"};
const char* const kAccessorySubtypes[] = {"?", "Amulet", "Ring"};
const char* const kBookSubtypes[] = {"?", "Book", "Letter", "Map"};
const char* const kMagicSubtypes[] = {"?", "Scroll", "Spellbook", "Blank scroll", "Wand", "Empty wand"};
const char* const kKeySubtypes[] = {"?", "Key", "Lockpick"};
const char* const kComestibleSubtypes[] = {"?", "Food", "Water"};

// N is taken from the array's own size, so any table can be passed and an index past its end gives
// "?". For example, Pick(kKeySubtypes, 3) gives "?", because that table holds three names.
template <u32 N>
const char* Pick(const char* const (&names)[N], u32 i) {
  return i < N ? names[i] : "?";
}

// Count lists are u16: sums beyond that are capped, and the fill never writes more than the cap.
constexpr u32 kListCap = 0xFFFF;
}  // namespace

// Any class at or past kItemClasses gives "?" rather than reading past the table.
const char* ItemClassName(u32 itemClass) { return itemClass < kItemClasses ? kClassNames[itemClass] : "?"; }

// Heavy and light armor share one subtype table. Classes that have a single subtype accept only 1,
// and every other value gives "?". An unknown class also gives "?".
const char* ItemSubtypeName(u32 itemClass, u32 subtype) {
  switch (itemClass) {
    case kItemWeapon: return Pick(kWeaponSubtypes, subtype);
    case kItemHeavyArmor:
    case kItemLightArmor: return Pick(kArmorSubtypes, subtype);
    case kItemAccessory: return Pick(kAccessorySubtypes, subtype);
    case kItemBook: return Pick(kBookSubtypes, subtype);
    case kItemAlchemy: return subtype == 1 ? "Mortar/pestle" : "?";
    case kItemIngredient: return subtype == 1 ? "Ingredient" : "?";
    case kItemPotion: return subtype == 1 ? "Potion" : "?";
    case kItemMagic: return Pick(kMagicSubtypes, subtype);
    case kItemMoney: return subtype == 1 ? "Money" : "?";
    case kItemKey: return Pick(kKeySubtypes, subtype);
    case kItemRepair: return subtype == 1 ? "Hammer" : "?";
    case kItemMisc: return subtype == 1 ? "Miscellaneous" : "?";
    case kItemComestible: return Pick(kComestibleSubtypes, subtype);
    case kItemGem: return subtype == 1 ? "Gem" : "?";
    case kItemCard: return subtype == 1 ? "Card" : "?";
    default: return "?";
  }
}

// Only 0 to 2 have names; anything larger gives "?".
const char* ItemAlignmentName(u32 alignment) {
  static const char* const kNames[] = {"none", "good", "evil"};
  return alignment < 3 ? kNames[alignment] : "?";
}

// ---- item types

SItemType::~SItemType() { delete enchantment; }

// The same code reads and writes, so the order of these calls is the record layout; each version
// test adds or removes a field for data of that version.
void SItemType::Serialize(SStream& s, u32 version) {
  s.SerializeMarker(21);
  s.SerializeName(name);
  s.SerializeString(text1);
  s.SerializeString(text2);
  s.SerializeString(text3);
  // Data of versions 62 to 72 has one more string here. It is read into a local and then thrown
  // away, which keeps the stream aligned with the fields that follow.
  if (version >= 62 && version <= 72) {
    const char* dropped = nullptr;
    s.SerializeString(dropped);
  }
  s.SerializeString(text4);
  s.SerializeString(text5);
  s.SerializeString(text6);
  if (version >= 114) s.SerializeString(text7);
  // When writing, the byte records whether an enchantment list exists; when reading, the stream
  // overwrites it with the stored flag.
  u8 presence = enchantment ? 1 : 0;
  s.SerializeByte(presence);
  // On read, any old list is freed and a new empty one is made before it is filled. If the stream
  // has already failed, nothing is allocated.
  if (s.IsReading() && presence && s.Ok()) {
    delete enchantment;
    enchantment = new (std::nothrow) SEffectList;
    if (!enchantment) {
      s.SetFailed();
      return;
    }
  }
  // A failed enchantment marks the whole stream failed, so the caller's Failed check catches it.
  if (presence && enchantment && !enchantment->SerializeEnchantment(s, version)) s.SetFailed();
  s.Align(4);
  s.SerializeU32(value);
  // Each of these u16 fields starts on a 2-byte boundary, in this fixed order, after a
  // 4-byte-aligned value.
  for (u16* v : {&weight, &damageMin, &damageMax, &armorClass, &enchantCapacity, &maxCondition}) {
    s.Align(2);
    s.SerializeU16(*v);
  }
  s.SerializeByte(level);
  s.SerializeByte(itemClass);
  s.SerializeByte(subtype);
  s.SerializeByte(alignment);
  s.SerializeByte(flags);
  if (version >= 64) s.SerializeByte(outfit);
  if (version >= 85) s.SerializeByte(frequency);
}

// What the count means depends on the class. Missile weapons get a random stack size, and other
// weapons, armor, alchemy tools, keys and repair tools get a share of maxCondition. A magic item
// of subtype 4 takes the base of its first enchantment entry. All other items get 0.
u16 SItemType::DefaultCount(i32 conditionPercent, SRandom& random) const {
  switch (itemClass) {
    case kItemWeapon:
      // Weapons that are not missiles fall through and are scaled by condition like armor.
      if (IsMissile()) return u16(10 + random.Next(10));
      [[fallthrough]];
    case kItemHeavyArmor:
    case kItemLightArmor:
    case kItemAlchemy:
    case kItemKey:
    case kItemRepair:
      // A negative percentage means full condition; anything above 100 is treated as 100.
      if (conditionPercent < 0) return maxCondition;
      if (conditionPercent > 100) conditionPercent = 100;
      // The product is computed in 32 bits so that 65535 × 100 cannot overflow. For example,
      // maxCondition 250 at 40 percent gives 250 × 40 / 100 = 100.
      return u16(u32(maxCondition) * u32(conditionPercent) / 100);
    case kItemMagic:
      if (subtype == 4) {
        const SEffect* first = enchantment ? enchantment->Entry(0) : nullptr;
        return first ? u16(first->base) : 0;
      }
      return 0;
    default: return 0;
  }
}

// Returns null if allocation fails. The new item points back at this type and gets the count
// chosen for the given condition.
SItem* SItemType::CreateInstance(i32 conditionPercent, SRandom& random) {
  SItem* item = new (std::nothrow) SItem;
  if (!item) return nullptr;
  item->type = this;
  item->count = DefaultCount(conditionPercent, random);
  return item;
}

// The chain goes from this type's text2, to the text-picture record with that name, to the picture
// named by that record's text1, and then the cache loads the picture by name. Palettes are
// acquired even when the image load reports failure, and the image result is what gets returned.
bool SItemType::LoadPicture(SImageCache& cache) {
  if (!table) return false;
  SItemTextPicture* record = table->FindTextPicture(text2);
  SItemPicture* pic = record ? table->FindPicture(record->text1) : nullptr;
  if (!pic) return false;
  bool ok = cache.LoadImageByName(pic->name.Text());
  pic->AcquirePalettes(cache);
  return ok;
}

// ---- pictures

void SItemPicture::Serialize(SStream& s, u32 version) {
  // The layout is a marker, the name, the kind, then the palette data from SPaletteHolder.
  s.SerializeMarker(23);
  s.SerializeName(name);
  s.SerializeByte(pictureKind);
  // Versions 45 and 46 stored one extra byte for kind-0 pictures; it is read and dropped so the
  // palette data lines up.
  if ((version == 45 || version == 46) && pictureKind == 0) {
    u8 dropped = 0;
    s.SerializeByte(dropped);
  }
  SPaletteHolder::Serialize(s, version);
}

// Fields are added by data version, from version 4 up to version 107. The frame-name list is
// always present, and palette data follows only from version 18.
void SFpsItem::Serialize(SStream& s, u32 version) {
  s.SerializeMarker('9');
  s.SerializeName(name);
  s.SerializeByte(kind);
  s.SerializeString(textB);
  s.Align(2);
  s.SerializeI16(value1);
  s.Align(2);
  s.SerializeI16(value2);
  if (version >= 4) s.SerializeByte(p1);
  if (version >= 75) {
    s.SerializeByte(p4);
    s.SerializeByte(p5);
  }
  if (version >= 77) s.SerializeByte(p2);
  if (version >= 78) s.SerializeByte(p3);
  if (version >= 82) s.SerializeString(textA);
  if (version >= 107) s.SerializeString(sound);
  // A frame list that fails to transfer marks the stream failed, like any other field error.
  if (!frameNames.SerializeTexts(s)) s.SetFailed();
  if (version >= 18) SPaletteHolder::Serialize(s, version);
}

void SFpsItem::LoadFrames(SImageCache& cache) {
  // By name: preloading may run before the frame numbers are resolved.
  for (u32 i = 0; i < frameNames.Count(); ++i)
    if (const char* n = frameNames.Text(i32(i))) cache.LoadImageByName(n);
  // Palettes are acquired after all frames are requested, whether or not each frame loaded.
  AcquirePalettes(cache);
}

// Does nothing when no sound name is set.
void SFpsItem::PlaySound(SSoundTable& sounds) const {
  if (sound) sounds.PlayByName(sound, 10);
}

// Unlike the other records, this one has no marker of its own. The field order is name, three
// strings, a 4-byte-aligned u32, both u16 arrays, value6 from version 29, then two bytes.
void SItemTextPicture::Serialize(SStream& s, u32 version) {
  s.SerializeName(name);
  s.SerializeString(text1);
  s.SerializeString(text2);
  s.SerializeString(text3);
  s.Align(4);
  s.SerializeU32(value);
  for (u16& v : values) {
    s.Align(2);
    s.SerializeU16(v);
  }
  for (u16& v : values2) {
    s.Align(2);
    s.SerializeU16(v);
  }
  if (version >= 29) {
    s.Align(2);
    s.SerializeU16(value6);
  }
  s.SerializeByte(bytes[0]);
  s.SerializeByte(bytes[1]);
}

// ---- the table

const u16 SItemTable::kClassFlags[kItemClasses] = {0,   1, 2,   4,    8,    16,   32,   64,   128,
                                                   256, 0, 512, 1024, 2048, 4096, 8192, 16384};
const u8 SItemTable::kClassStock[kItemClasses] = {0, 10, 10, 10, 5, 10, 1, 10, 10, 10, 0, 5, 5, 1, 10, 5, 5};

SItemTable::SItemTable()
    : textPictures(true, 4), types(true, 4), fpsItems(true, 4), pictures(true, 4), rawRecords(true, 4) {}

// Clear frees the pick lists before the objects they index.
SItemTable::~SItemTable() { Clear(); }

// Copies the static per-class defaults into this table's classFlags array.
void SItemTable::InitFlagValues() {
  for (u32 c = 0; c < kItemClasses; ++c) classFlags[c] = kClassFlags[c];
}

// When writing, no palette block follows the pictures, only a zero u16 count from version 42 on.
// When reading, ReadPaletteBlock attaches each stored palette to the picture found by its name.
bool SItemTable::SerializePictures(SStream& s, u32 version) {
  s.SerializeMarker(22);
  if (!pictures.SerializeNamed(s, [version](SItemPicture& p, SStream& st) { p.Serialize(st, version); })) return false;
  if (s.IsWriting()) {
    u16 none = 0;
    if (version > 41) s.SerializeU16(none);
    return s.Ok();
  }
  return ReadPaletteBlock(s, version, [this](const char* n) -> SPaletteHolder* { return FindPicture(n); });
}

// Works the same way as SerializePictures, but for first-person items, with FindFpsItem as the
// name lookup.
bool SItemTable::SerializeFpsItems(SStream& s, u32 version) {
  s.SerializeMarker('8');
  if (!fpsItems.SerializeNamed(s, [version](SFpsItem& p, SStream& st) { p.Serialize(st, version); })) return false;
  if (s.IsWriting()) {
    u16 none = 0;
    if (version > 41) s.SerializeU16(none);
    return s.Ok();
  }
  return ReadPaletteBlock(s, version, [this](const char* n) -> SPaletteHolder* { return FindFpsItem(n); });
}

bool SItemTable::SerializeTextPictures(SStream& s, u32 version) {
  s.SerializeMarker(18);
  return textPictures.SerializeNamed(s, [version](SItemTextPicture& p, SStream& st) { p.Serialize(st, version); });
}

// Before data version 48, every item type sits inside this one record. From version 48 on, the
// record holds only the count, and Load reads each type from its own record. Types read here get
// their table back-pointer, which LoadPicture needs.
bool SItemTable::SerializeTypeHeader(SStream& s, u32 version) {
  s.SerializeMarker(20);
  if (version < 48) {
    bool ok = types.SerializeNamed(s, [version](SItemType& t, SStream& st) { t.Serialize(st, version); });
    if (s.IsReading())
      for (SItemType* t : types) t->table = this;
    return ok;
  }
  s.Align(2);
  u16 n = types.Count();
  s.SerializeU16(n);
  return s.Ok();
}

// The three list records come first and the type header comes next. `record` is passed by
// reference to each TakeRecord call and is shared by all of them. A missing record or a parse
// failure returns false and leaves everything read so far in place.
bool SItemTable::Load(SDatabase& db, u16& record, u32 version) {
  // Everything read keeps pointing into its record: each record is kept, also after a fault.
  auto keep = [this](std::unique_ptr<SRecordData>& r) {
    SRecordData* kept = r.release();
    rawRecords.Add(kept);
  };
  for (u32 k = 0; k < 3; ++k) {
    std::unique_ptr<SRecordData> r = db.TakeRecord(record);
    if (!r) return false;
    SStream s(version);
    s.OpenForRead(*r);
    bool ok = k == 0   ? SerializePictures(s, version)
              : k == 1 ? SerializeFpsItems(s, version)
                       : SerializeTextPictures(s, version);
    // The record is kept before ok is checked, so items already parsed from it still have their
    // backing data when the load fails.
    keep(r);
    if (!ok) return false;
  }
  u16 n = 0;
  {
    std::unique_ptr<SRecordData> r = db.TakeRecord(record);
    if (!r) return false;
    SStream s(version);
    s.OpenForRead(*r);
    // In older data every type is in the header record, so the load finishes here.
    if (version < 48) {
      bool ok = SerializeTypeHeader(s, version);
      keep(r);
      return ok;
    }
    // The header is parsed here directly rather than through SerializeTypeHeader, which would read
    // the count into its own local; Load needs the count in n.
    s.SerializeMarker(20);
    s.Align(2);
    s.SerializeU16(n);
    if (s.Failed()) return false;
  }
  for (u32 i = 0; i < n; ++i) {
    std::unique_ptr<SRecordData> r = db.TakeRecord(record);
    if (!r) return false;
    SItemType* t = new (std::nothrow) SItemType;
    if (!t) return false;
    SStream s(version);
    s.OpenForRead(*r);
    t->Serialize(s, version);
    t->table = this;
    // A stream failure, or an InsertByNameHash result of 0 or less, ends the load. The new type is
    // freed, but its record is still kept.
    if (s.Failed() || types.InsertByNameHash(t) <= 0) {
      delete t;
      keep(r);
      return false;
    }
    keep(r);
  }
  return true;
}

// Zeroing the counts matters as much as freeing: TypeAt and the Random lookups test the counts, so
// they return null until the lists are rebuilt.
void SItemTable::FreeLists() {
  for (u32 l = 0; l < kItemLevels; ++l) {
    delete[] level_[l];
    level_[l] = nullptr;
    levelCount_[l] = 0;
    for (u32 c = 0; c < kItemClasses; ++c) {
      delete[] levelClass_[l][c];
      levelClass_[l][c] = nullptr;
      levelClassCount_[l][c] = 0;
    }
  }
}

// The pick lists go first because they hold indices into types.
void SItemTable::Clear() {
  FreeLists();
  types.DeleteAll();
  textPictures.DeleteAll();
  fpsItems.DeleteAll();
  pictures.DeleteAll();
  rawRecords.DeleteAll();
}

// Works in two passes over the same filter: first count, then allocate, then fill. The level list
// holds each type once. The level-and-class list holds copies(t) entries, so frequency weights
// picks by class. Frequency 1 gives 1 copy, frequency 3 gives 15 copies, and frequency 0 gives
// none, so that type is never drawn by class.
void SItemTable::BuildLists() {
  FreeLists();
  // Counts in 32 bits: a type's copies (5 x frequency) summed over many types may pass a u16.
  u32 levelSum[kItemLevels] = {};
  u32 classSum[kItemLevels][kItemClasses] = {};
  auto copies = [](const SItemType* t) -> u32 { return t->frequency == 1 ? 1u : 5u * t->frequency; };
  for (SItemType* t : types) {
    // Level 0 is never offered; levels and classes past the tables are not offered either.
    if (t->level == 0 || t->level >= kItemLevels || t->itemClass >= kItemClasses) continue;
    ++levelSum[t->level];
    classSum[t->level][t->itemClass] += copies(t);
  }
  for (u32 l = 0; l < kItemLevels; ++l) {
    // A sum above kListCap is capped, so each list holds at most 65535 entries.
    u32 n = levelSum[l] < kListCap ? levelSum[l] : kListCap;
    if (n) {
      // If allocation fails the count stays 0, and that list simply offers nothing.
      level_[l] = new (std::nothrow) u16[n];
      if (level_[l]) levelCount_[l] = u16(n);
    }
    for (u32 c = 0; c < kItemClasses; ++c) {
      u32 m = classSum[l][c] < kListCap ? classSum[l][c] : kListCap;
      if (!m) continue;
      levelClass_[l][c] = new (std::nothrow) u16[m];
      if (levelClass_[l][c]) levelClassCount_[l][c] = u16(m);
    }
  }
  u32 levelFill[kItemLevels] = {};
  u32 classFill[kItemLevels][kItemClasses] = {};
  for (u32 i = 0; i < types.Count(); ++i) {
    const SItemType* t = types.At(i32(i));
    if (t->level == 0 || t->level >= kItemLevels || t->itemClass >= kItemClasses) continue;
    const u32 l = t->level, c = t->itemClass;
    // Each fill counter stops at the allocated count, so a capped or failed list is never overrun.
    // Entries store the type's position in types.
    if (levelFill[l] < levelCount_[l]) level_[l][levelFill[l]++] = u16(i);
    for (u32 k = copies(t); k > 0 && classFill[l][c] < levelClassCount_[l][c]; --k)
      levelClass_[l][c][classFill[l][c]++] = u16(i);
  }
}

// Must run after Load and after the images are in the cache. It rebuilds every frame list, updates
// kind-0 picture images and item picture numbers, and then rebuilds the pick lists.
void SItemTable::ResolveNames(SImageCache& images, u8* /*imageFlags*/) {
  // Every frame keeps its position: a name the cache lacks becomes image 0, so frame numbers stay valid.
  for (SFpsItem* f : fpsItems) {
    f->frames.Clear();
    for (u32 i = 0; i < f->frameNames.Count(); ++i) f->frames.Add(images.FindImageIndex(f->frameNames.Text(i32(i))));
  }
  for (SItemPicture* p : pictures)
    if (p->pictureKind == 0) {
      u16 image = images.FindImageIndex(p->name.Text());
      if (image) p->image = image;
    }
  for (SItemType* t : types) {
    // The path here uses the record's text2 to find the picture. A type with no matching record or
    // picture keeps its previous picture number.
    SItemTextPicture* record = FindTextPicture(t->text2);
    SItemPicture* pic = record ? FindPicture(record->text2) : nullptr;
    if (pic) t->picture = pic->image;
  }
  // Done last, so the lists reflect the types as they now stand.
  BuildLists();
}

// Level 0 is not rejected here, but BuildLists never fills it, so its count is 0. Because of the
// weighting copies, one type can appear at several indices.
SItemType* SItemTable::TypeAt(u32 level, u32 itemClass, u32 index) const {
  if (level >= kItemLevels || itemClass >= kItemClasses || index >= levelClassCount_[level][itemClass]) return nullptr;
  return types.At(levelClass_[level][itemClass][index]);
}

// Each type of the level is equally likely, whatever its frequency.
SItemType* SItemTable::RandomTypeOfLevel(u32 level, SRandom& random) const {
  if (level == 0 || level >= kItemLevels || !levelCount_[level]) return nullptr;
  return types.At(level_[level][random.Next(levelCount_[level])]);
}

// Picks from the level-and-class list, so a type with more copies is drawn more often.
SItemType* SItemTable::RandomTypeOfLevelAndClass(u32 level, u32 itemClass, SRandom& random) const {
  if (level == 0 || level >= kItemLevels || itemClass >= kItemClasses) return nullptr;
  const u32 n = levelClassCount_[level][itemClass];
  if (!n) return nullptr;
  return types.At(levelClass_[level][itemClass][random.Next(i32(n))]);
}

// Each spawn entry is rolled count times, and each roll creates at most one item. A roll goes
// ahead only when random.Next(100) is below chance. A fixed type wins; otherwise only entries with
// index 0 draw a random type of their level. Any other index, or an empty level, creates nothing.
void SItemTable::CreateItemsFromList(const SPtrArray<SItemSpawn>& list, SPtrArray<SItem>& out, SRandom& random) const {
  for (const SItemSpawn* e : list) {
    for (u32 k = 0; k < e->count; ++k) {
      if (random.Next(100) >= e->chance) continue;
      SItemType* type = nullptr;
      if (e->type)
        type = e->type;
      else if (e->index == 0)
        type = RandomTypeOfLevel(e->level, random);
      if (!type) continue;
      SItem* item = type->CreateInstance(e->condition, random);
      // If the item cannot be added, it is freed here, because out did not take it.
      if (item && !out.Add(item)) delete item;
    }
  }
}

// Preloads the image and palettes of every kind-0 picture, and the frames of first-person items
// that report IsPreloaded.
void SItemTable::LoadItemPictures(SImageCache& cache) {
  for (SItemPicture* p : pictures)
    if (p->pictureKind == 0) {
      cache.LoadImageByName(p->name.Text());
      p->AcquirePalettes(cache);
    }
  for (SFpsItem* f : fpsItems)
    if (f->IsPreloaded()) f->LoadFrames(cache);
}
