// Script functions on map objects: the state functions as a table (function, argument, state before,
// result, state after), the door's own forms, and the item functions on an object's container.
#include "kinds_fake.h"
#include "world/SItem.h"
#include "world/SMapArea.h"
#include "world/kinds/SMapObjectDoor.h"
#include "world/kinds/SMapObjectWall.h"

#include <gtest/gtest.h>

namespace {

// Sentinel that Call returns both when ScriptCall reports the function as not handled and when it
// is handled but writes no result, so a row with kNone covers "not handled" and "handled but
// silent" alike; rows tell them apart by the state, packed word and changed flag.
constexpr i32 kNone = -9999;  // no result

// One table row: the function id and its first argument, the instance's state byte and packed word
// before the call, then the expected result, state, packed word and changed flag after it.
struct Row {
  i32 function;
  i32 argument;
  u8 state;
  u16 packed;
  i32 result;
  u8 stateAfter;
  u16 packedAfter;
  bool changed;
};

// Always passes 3 and 4 for the object's position, which the door sound test relies on when it
// places the player relative to them. The return value of ScriptCall decides between the written
// result and kNone.
i32 Call(SMapObjectType* t, SMapArea* area, SMapObjectInst* inst, i32 function, SMapScriptArg first,
         SMapScriptArg second, bool& changed) {
  i32 result = kNone;
  // Starting from true means a row that expects false proves ScriptCall itself cleared the flag,
  // not that it was never touched.
  changed = true;  // the call must clear it
  const i32 got = t->ScriptCall(area, inst, 3, 4, function, first, second, 2, result, changed);
  return got ? result : kNone;
}

// Each row gets a fresh instance, so no state leaks from one row into the next. The packed word
// goes in through i16 and is compared as u16, so a row can use 0xFFFF and still compare exactly.
void RunTable(SMapObjectType* type, const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    SMapObjectInst inst;
    inst.state = r.state;
    inst.packed = i16(r.packed);
    bool changed = false;
    const i32 result = Call(type, nullptr, &inst, r.function, {r.argument, nullptr}, {}, changed);
    SCOPED_TRACE("function " + std::to_string(r.function) + " argument " + std::to_string(r.argument));
    EXPECT_EQ(result, r.result);
    EXPECT_EQ(inst.state, r.stateAfter);
    EXPECT_EQ(u16(inst.packed), r.packedAfter);
    EXPECT_EQ(changed, r.changed);
  }
}

// The lever table pins the field from bit 6: 105 reads it times ten (5 << 6 gives 50), and 106
// stores the argument divided by ten, masked to four bits, leaving every other bit alone (59 gives
// 5; 160 gives 16 & 15 = 0; -15 gives -1 & 15 = 15). 107 and 108 do the same for the field from
// bit 10 (7 gives 70, 35 stores 3).
TEST(KindsScript, StateFunctionsOnAnyKind) {
  KindFixture f;
  SMapObjectType* lever = f.Make("lever", 16, 4);
  RunTable(lever, {
                      {102, 0, 1, 0, 1, 1, 0, false},  // isopened: bit 1 clear
                      {102, 0, 3, 0, 0, 3, 0, false},
                      {103, 0, 3, 0, kNone, 1, 0, true},  // open also asks for the cell to be rebuilt
                      {104, 0, 1, 0, kNone, 3, 0, true},  // close
                      {105, 0, 1, 5 << 6, 50, 1, 5 << 6, false},
                      {106, 59, 1, 0, kNone, 1, 5 << 6, false},        // 59 -> 5
                      {106, 160, 1, 0xFFFF, kNone, 1, 0xFC3F, false},  // 16 & 15 = 0, other bits kept
                      {106, -15, 1, 0, kNone, 1, 15 << 6, false},      // -1 & 15
                      {107, 0, 1, 7 << 10, 70, 1, 7 << 10, false},
                      {108, 35, 1, 0, kNone, 1, 3 << 10, false},
                      {109, 0, 1, 0, 1, 1, 0, false},
                      {109, 0, 0, 0, 0, 0, 0, false},
                      {110, 0, 0, 0, kNone, 1, 0, true},
                      {111, 0, 3, 0, kNone, 2, 0, true},
                      {112, 0, 1, 0, 1, 1, 0, false},
                      {113, 0, 3, 0, kNone, 1, 0, true},
                      {114, 0, 1, 0, kNone, 3, 0, true},
                      {126, 0, 3, 0, 2, 3, 0, false},  // isdead gives the bit's value
                      {126, 0, 1, 0, 0, 1, 0, false},
                      {101, 0, 1, 0, kNone, 1, 0, false},  // outside the range
                      {120, 0, 1, 0, kNone, 1, 0, false},  // inside, not listed
                  });
}

// Function 116 keeps only the low byte of its argument (0x1FE is stored as 0xFE), which 115 reads
// back. Without an instance even a state function gives no result and leaves changed false.
TEST(KindsScript, ScriptStateByteAndNoInstance) {
  KindFixture f;
  SMapObjectType* t = f.Make("plain", 2);
  SMapObjectInst inst;
  bool changed = false;
  EXPECT_EQ(Call(t, nullptr, &inst, 116, {0x1FE, nullptr}, {}, changed), kNone);
  EXPECT_EQ(Call(t, nullptr, &inst, 115, {}, {}, changed), 0xFE);
  EXPECT_EQ(Call(t, nullptr, nullptr, 102, {}, {}, changed), kNone);
  EXPECT_FALSE(changed);
}

// The door's own 102 counts a closing door as still open. 103 clears kClosing and sets kOpening
// only when closed or closing, and 104 does the reverse. None of them sets changed. Its 106 and
// 108 clamp instead of masking: 200 stores 11 in the bit-6 field and 10 in the bit-10 field, and
// -5 stores 0.
TEST(KindsScript, DoorFormsClampAndAnimate) {
  KindFixture f;
  auto* door = static_cast<SMapObjectDoor*>(f.Make("door", 22, 3));
  constexpr u8 kClosed = SMapObjectDoor::kClosed, kOpening = SMapObjectDoor::kOpening;
  constexpr u8 kClosing = SMapObjectDoor::kClosing;
  RunTable(door, {
                     {102, 0, 1 | kClosed, 0, 0, 1 | kClosed, 0, false},
                     {102, 0, 1 | kClosing, 0, 1, 1 | kClosing, 0, false},
                     {103, 0, 1 | kClosed, 0, kNone, 1 | kClosed | kOpening, 0, false},
                     {103, 0, 1 | kClosing, 0, kNone, 1 | kOpening, 0, false},  // interrupts the closing
                     {103, 0, 1, 0, kNone, 1, 0, false},                        // already open
                     {104, 0, 1, 0, kNone, 1 | kClosing, 0, false},
                     {104, 0, 1 | kClosed | kOpening, 0, kNone, 1 | kClosed | kClosing, 0, false},
                     {104, 0, 1 | kClosed, 0, kNone, 1 | kClosed, 0, false},
                     {106, 200, 1, 0, kNone, 1, 11 << 6, false},  // 110: above any spell's reach
                     {106, -5, 1, 0xFFFF, kNone, 1, 0xFC3F, false},
                     {105, 0, 1, 11 << 6, 110, 1, 11 << 6, false},
                     {108, 200, 1, 0, kNone, 1, 10 << 10, false},
                     {107, 0, 1, 10 << 10, 100, 1, 10 << 10, false},
                     {110, 0, 0, 0, kNone, 1, 0, true},  // others go to the base
                 });
}

// The volume follows distance from the object at (3, 4): with the player 4 cells across and 1 down
// the opening sound plays at 5, and with the player moved to x 30 the closing sound drops to 1.
TEST(KindsScript, DoorSoundsFollowDistance) {
  KindFixture f;
  auto* door = static_cast<SMapObjectDoor*>(f.Make("door", 20, 3));
  door->texts[1] = "bsnd_open";
  door->texts[2] = "bsnd_close";
  f.game.playerX = 3 + 4;
  f.game.playerY = 4 + 1;
  SMapObjectInst inst;
  inst.state = 1 | SMapObjectDoor::kClosed;
  bool changed = false;
  Call(door, nullptr, &inst, 103, {}, {}, changed);
  f.game.playerX = 30;
  Call(door, nullptr, &inst, 104, {}, {}, changed);
  EXPECT_EQ(f.game.Log(), "sound bsnd_open 5\nsound bsnd_close 1\n");
}

// The apple is inserted by name hash so item functions can find it by name. The bag belongs to the
// area, so an instance reaches it only through its containerId.
struct ContainerFixture : KindFixture {
  SItemTable items;
  SItemType* apple = nullptr;
  SMapArea area;
  SItemContainer* bag = nullptr;

  ContainerFixture() {
    apple = new SItemType;
    apple->name.Set("apple");
    apple->itemClass = 7;
    items.types.InsertByNameHash(apple);
    game.items = &items;
    bag = area.AddContainer();
  }
};

// 139 adds an amount of the named item and gives no result, while 141 counts it and ignores its
// second argument. None of the item functions sets changed.
TEST(KindsScript, ItemFunctionsOnTheObjectsContainer) {
  ContainerFixture f;
  SMapObjectType* chest = f.Make("chest", 14);
  SMapObjectInst inst;
  inst.containerId = f.bag->id;
  bool changed = false;
  const SMapScriptArg apple{0, "apple"};
  EXPECT_EQ(Call(chest, &f.area, &inst, 139, apple, {2, nullptr}, changed), kNone);
  EXPECT_EQ(Call(chest, &f.area, &inst, 141, apple, {5, nullptr}, changed), 2);  // the amount is not used
  Call(chest, &f.area, &inst, 138, apple, {1, nullptr}, changed);
  Call(chest, &f.area, &inst, 140, apple, {2, nullptr}, changed);
  EXPECT_EQ(Call(chest, &f.area, &inst, 141, apple, {}, changed), 1);
  // A negative amount is no request for billions of items.
  Call(chest, &f.area, &inst, 139, apple, {-3, nullptr}, changed);
  // Still one after the negative amount: 139 added nothing.
  EXPECT_EQ(f.bag->GetItemCount(), 1);
  EXPECT_EQ(Call(chest, &f.area, &inst, 141, {0, "pear"}, {}, changed), 0);
  EXPECT_FALSE(changed);

  // No container, no instance or no such container: nothing happens and the count is 0.
  SMapObjectInst bare;
  // An instance whose containerId was never set adds nothing and counts zero, as do a null
  // instance and an id the area does not know.
  EXPECT_EQ(Call(chest, &f.area, &bare, 139, apple, {1, nullptr}, changed), kNone);
  EXPECT_EQ(Call(chest, &f.area, &bare, 141, apple, {}, changed), 0);
  EXPECT_EQ(Call(chest, &f.area, nullptr, 141, apple, {}, changed), 0);
  SMapObjectInst lost;
  lost.containerId = 77;
  EXPECT_EQ(Call(chest, &f.area, &lost, 141, apple, {}, changed), 0);
  EXPECT_EQ(f.bag->GetItemCount(), 1);
  // The last one goes with an amount of 1.
  Call(chest, &f.area, &inst, 140, apple, {1, nullptr}, changed);
  EXPECT_EQ(f.bag->GetItemCount(), 0);
}

// Texture decor (class 4) ignores the instance's container and works on the game's cellBag. A null
// instance still counts zero, and so does a missing cellBag.
TEST(KindsScript, TextureDecorUsesThePlayersCellContainer) {
  ContainerFixture f;
  SMapObjectType* decor = f.Make("moss", 4, 1);
  SMapObjectInst inst;  // container id 0: the instance's own would be none
  f.game.cellBag = f.bag;
  bool changed = false;
  Call(decor, &f.area, &inst, 139, {0, "apple"}, {3, nullptr}, changed);
  EXPECT_EQ(Call(decor, &f.area, &inst, 141, {0, "apple"}, {}, changed), 3);
  EXPECT_EQ(Call(decor, &f.area, nullptr, 141, {0, "apple"}, {}, changed), 0);
  f.game.cellBag = nullptr;
  EXPECT_EQ(Call(decor, &f.area, &inst, 141, {0, "apple"}, {}, changed), 0);
  // Other ids are the base's.
  inst.state = 3;
  // Function 112 falls through to the base, where state 3 reads as 0.
  EXPECT_EQ(Call(decor, &f.area, &inst, 112, {}, {}, changed), 0);
}

}  // namespace
