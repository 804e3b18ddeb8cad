// Switches, traps, webs and passages: toggling, weight on floor switches, trap damage and spikes, webs and
// walls of force that block and clear, the teleport's frames, and the travel each passage queues.
#include "kinds_fake.h"
#include "world/SImageCache.h"
#include "world/kinds/SMapObjectSwitch.h"

#include <gtest/gtest.h>

namespace {

// Light level handed to every build call. The tests that check a changed light pass their own
// local instead.
u16 gLight = 256;

// Clears the fake's log and the changed flag before the event, so the returned text and the flag
// reflect this one event only. The event always fires at position (1, 1) with no area.
std::string Event(SMapObjectType* t, u16 event, SMapObjectInst* inst, SMapCell* cell, bool& changed) {
  auto* fake = static_cast<FakeKindServices*>(t->Services());
  fake->log.clear();
  changed = false;
  t->OnEvent(event, nullptr, inst, cell, 1, 1, changed);
  return fake->Log();
}

// InitInstance leaves a lever off (state 3). A lever drawn on side 0 writes into the face's slot
// 2. Off, it shows image 101 with overlay 103, pick code 22 and the high bit of the place word.
// Using it turns it on, and the on look is image 100 with overlay 102. Being struck neither
// toggles it nor sets changed. The secret switch on side 3 writes slot 1, takes its place word
// from WallPlacement with its decal and placement values, and has neither a pick code nor the high
// bit.
TEST(KindsSwitches, LeversAndSecretSwitchesToggleTheirLook) {
  KindFixture f;
  SMapObjectType* lever = f.Make("lever", 16, 4);
  SMapObjectType* secret = f.Make("brick", 28, 3);
  SMapCell cell;
  bool changed = false;
  SMapObjectInst inst;
  lever->InitInstance(&inst);
  EXPECT_EQ(inst.state, 3);  // off
  u16 face[MapRecord::kFaceWords] = {};
  lever->BuildSide(&inst, &cell, 0, face, gLight);
  EXPECT_EQ(face[MapRecord::kSideImage + 2], 101);
  EXPECT_EQ(face[MapRecord::kSideOverlay + 2], 103);
  EXPECT_EQ(face[MapRecord::kSidePick + 2], 22);
  EXPECT_TRUE(face[MapRecord::kSidePlace + 2] & 0x8000);
  EXPECT_EQ(Event(lever, MapEvent::kUse, &inst, &cell, changed), "sound bsnd_switchlargeon 10\n");
  EXPECT_TRUE(changed);
  lever->BuildSide(&inst, &cell, 0, face, gLight);
  EXPECT_EQ(face[MapRecord::kSideImage + 2], 100);
  EXPECT_EQ(face[MapRecord::kSideOverlay + 2], 102);
  EXPECT_EQ(Event(lever, MapEvent::kUse, &inst, &cell, changed), "sound bsnd_switchlargeoff 10\n");
  EXPECT_EQ(Event(lever, MapEvent::kStruck, &inst, &cell, changed), "");
  EXPECT_FALSE(changed);

  SMapObjectInst hidden;
  secret->InitInstance(&hidden);
  EXPECT_EQ(Event(secret, MapEvent::kUse, &hidden, &cell, changed), "sound bsnd_switchsecreton 10\n");
  secret->decalX = 5;
  secret->decalY = 20;
  secret->placement[3] = 7;
  secret->BuildSide(&hidden, &cell, 3, face, gLight);
  EXPECT_EQ(face[MapRecord::kSideImage + 1], 101);
  EXPECT_EQ(face[MapRecord::kSideOverlay + 1], 102);
  EXPECT_EQ(face[MapRecord::kSidePlace + 1], secret->WallPlacement(1, 101, 5, 7));
  EXPECT_EQ(face[MapRecord::kSidePick + 1], 0);
  EXPECT_FALSE(face[MapRecord::kSidePlace + 1] & 0x8000);

  // A lever type with too few images shows image 0 rather than reading past its list.
  SMapObjectType* poor = f.Make("poor lever", 16, 1);
  poor->BuildSide(&inst, &cell, 0, face, gLight);
  EXPECT_EQ(face[MapRecord::kSideOverlay + 2], 0);
}

// Entering turns the plate on with a sound, and entering again only marks the cell changed. On
// leaving, a weight of 1000 keeps it pressed (bit 1 stays clear) while 999 lets it go. Released,
// it draws image 101 with pick code 17.
TEST(KindsSwitches, FloorSwitchStaysPressedUnderWeight) {
  KindFixture f;
  SMapObjectType* plate = f.Make("plate", 31, 2);
  SMapObjectInst inst;
  plate->InitInstance(&inst);
  SMapCell cell;
  bool changed = false;
  EXPECT_EQ(Event(plate, MapEvent::kEnter, &inst, &cell, changed), "sound bsnd_switchflooron 10\n");
  EXPECT_EQ(Event(plate, MapEvent::kEnter, &inst, &cell, changed), "");  // already on: only a change
  EXPECT_TRUE(changed);
  f.game.weight = 1000;
  EXPECT_EQ(Event(plate, MapEvent::kLeave, &inst, &cell, changed), "");
  EXPECT_EQ(inst.state & 2, 0);
  f.game.weight = 999;
  EXPECT_EQ(Event(plate, MapEvent::kLeave, &inst, &cell, changed), "sound bsnd_switchflooroff 10\n");
  u16 record[MapRecord::kObjectWords] = {};
  plate->BuildCell(&inst, &cell, record, gLight);
  EXPECT_EQ(record[1], 101);
  EXPECT_EQ(record[30], 17);
}

// The damage level sits in the packed word from bit 8. Every entry moves the trap to phase 1,
// whether or not it hurts. A disarmed trap (state 3) neither hurts nor plays a sound. The cases
// pin the random draws: with armour 40, a first draw of 50 spares the player and 51 goes on to a
// second draw that gives the damage.
TEST(KindsSwitches, TrapDamageAgainstArmour) {
  struct Case {
    u32 damageLevel;
    i32 armour;
    std::deque<i32> randoms;
    std::string log;
  };
  const Case cases[] = {
      {5, 20, {}, "hp -30\nhit 30 -1\nsound bsnd_trap 10\n"},
      {3, 40, {50}, "sound bsnd_trap 10\n"},  // 50 < 51: spared
      {3, 40, {51, 4}, "hp -4\nhit 4 -1\nsound bsnd_trap 10\n"},
      {3, 40, {99, 0}, "sound bsnd_trap 10\n"},  // random(5) gave 0
      {3, 30, {51, 3}, "hp -3\nhit 3 -1\nsound bsnd_trap 10\n"},  // armour takes all 30: still a chance
  };
  for (const Case& c : cases) {
    KindFixture f;
    SMapObjectType* trap = f.Make("spikes", 42, 2);
    f.game.armour = c.armour;
    f.game.randoms = c.randoms;
    SMapObjectInst inst;
    inst.packed = i16(c.damageLevel << 8);
    bool changed = false;
    EXPECT_EQ(Event(trap, MapEvent::kEnter, &inst, nullptr, changed), c.log);
    EXPECT_EQ(SMapObjectTrap::Phase(&inst), 1u);
  }
  KindFixture f;
  SMapObjectType* trap = f.Make("spikes", 42, 2);
  SMapObjectInst disarmed;
  disarmed.state = 3;
  bool changed = false;
  EXPECT_EQ(Event(trap, MapEvent::kEnter, &disarmed, nullptr, changed), "");
}

// With facing 270 the spike offsets come from index 3 of the game's tables: record[15] from
// spikes[0][3][0] and record[25] from spikes[1][3][3]. The first refresh in phase 1 plays the
// return sound, raises record[29] to -8000 and the next to -10000. Five more refreshes bring the
// phase back to 0 and image 100. Building at rest gives kind 13, pick 39 and size 32768.
TEST(KindsSwitches, TrapSpikesRiseAndReset) {
  KindFixture f;
  SMapObjectType* trap = f.Make("spikes", 42, 2);
  SMapCell cell, elsewhere;
  f.game.playerCell = &cell;
  f.game.facing = 270;
  f.game.spikes[0][3][0] = 11;
  f.game.spikes[1][3][3] = 44;
  SMapObjectInst inst;
  SMapObjectTrap::SetPhase(&inst, 1);
  u16 record[MapRecord::kObjectWords] = {};
  trap->RefreshCell(&inst, &cell, record, gLight);
  EXPECT_EQ(f.game.Log(), "sound bsnd_trapback 10\n");
  EXPECT_EQ(record[1], 101);
  EXPECT_EQ(record[3], 101);
  EXPECT_EQ(record[15], 11);
  EXPECT_EQ(record[25], 44);
  EXPECT_EQ(record[29], u16(-8000));
  trap->RefreshCell(&inst, &cell, record, gLight);
  EXPECT_EQ(record[29], u16(-10000));
  for (u32 i = 0; i < 5; ++i) trap->RefreshCell(&inst, &cell, record, gLight);
  EXPECT_EQ(SMapObjectTrap::Phase(&inst), 0u);
  EXPECT_EQ(record[1], 100);  // at rest again
  u16 rest[MapRecord::kObjectWords] = {};
  trap->BuildCell(&inst, &cell, rest, gLight);
  EXPECT_EQ(rest[0], 13);
  EXPECT_EQ(rest[30], 39);
  EXPECT_EQ(rest[15], 32768);
  // A phase of 8 or more reads as negative: a trap at rest, nothing drawn.
  SMapObjectTrap::SetPhase(&inst, 9);
  f.game.log.clear();
  trap->RefreshCell(&inst, &cell, rest, gLight);
  EXPECT_EQ(f.game.Log(), "");
  EXPECT_EQ(rest[1], 100);
  // Seen from another cell, a moving trap is put back at rest.
  SMapObjectTrap::SetPhase(&inst, 4);
  trap->RefreshCell(&inst, &elsewhere, record, gLight);
  EXPECT_EQ(SMapObjectTrap::Phase(&inst), 0u);
}

// Two strikes clear a web to state 3, after which it stops blocking. In a cell with flag 1 it
// draws kind 266 with image 101 and pick 53. A hidden instance (state 0) blocks for neither kind.
// In a plain cell both draw kind 10, with pick 52 for the web and 50 for the force wall. The web
// is not drawn at all while the player stands in its cell.
TEST(KindsSwitches, WebsAndWallsOfForceBlockAndClear) {
  KindFixture f;
  SMapObjectType* web = f.Make("web", 35, 2);
  SMapObjectType* force = f.Make("force", 37, 3);
  force->frameCountA = 3;
  force->texts[1] = "bsnd_hum";
  SMapCell cell;
  cell.cellFlags = 1;
  SMapObjectInst inst;
  bool changed = false;
  EXPECT_TRUE(web->IsBlocking(&inst));
  Event(web, MapEvent::kStruck, &inst, &cell, changed);
  Event(web, MapEvent::kStruck, &inst, &cell, changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(inst.state, 3);
  EXPECT_FALSE(web->IsBlocking(&inst));
  u16 record[MapRecord::kObjectWords] = {};
  web->BuildCell(&inst, &cell, record, gLight);
  EXPECT_EQ(record[0], 266);
  EXPECT_EQ(record[1], 101);
  EXPECT_EQ(record[30], 53);

  // Hidden, neither blocks; the web's own side is plain, and from inside its cell it is not drawn.
  SMapObjectInst hidden;
  hidden.state = 0;
  EXPECT_FALSE(web->IsBlocking(&hidden));
  EXPECT_FALSE(force->IsBlocking(&hidden));
  SMapCell plainCell;
  u16 plain[MapRecord::kObjectWords] = {};
  web->BuildCell(&hidden, &plainCell, plain, gLight);
  EXPECT_EQ(plain[0], 10);
  EXPECT_EQ(plain[30], 52);
  u16 forcePlain[MapRecord::kObjectWords] = {};
  force->BuildCell(&hidden, &plainCell, forcePlain, gLight);
  EXPECT_EQ(forcePlain[0], 10);
  EXPECT_EQ(forcePlain[30], 50);
  f.game.playerCell = &plainCell;
  u16 inside[MapRecord::kObjectWords] = {};
  web->BuildCell(&hidden, &plainCell, inside, gLight);
  EXPECT_EQ(inside[0], 0);
  f.game.playerCell = nullptr;

  // The force wall animates from counter 0 modulo its frame count. It blocks and hums until state
  // 3, after which it does neither.
  SMapObjectInst wall;
  f.game.counters[0] = 7;
  u16 forceRecord[MapRecord::kObjectWords] = {};
  force->BuildCell(&wall, &cell, forceRecord, gLight);
  EXPECT_TRUE(force->IsBlocking(&wall));
  EXPECT_EQ(forceRecord[1], 101);  // 7 mod 3
  EXPECT_STREQ(force->GetAmbientSound(&wall, &cell), "bsnd_hum");
  wall.state = 3;  // dispelled
  EXPECT_FALSE(force->IsBlocking(&wall));
  EXPECT_EQ(force->GetAmbientSound(&wall, &cell), nullptr);
}

// Each case lists the image positions FramePosition gives for counters 0, 1, 2 and so on, for a
// gate with the given image count and frameCountA. The refresh at counter 1000 checks that the
// drawn image stays inside the list, and is 0 when there are no images.
TEST(KindsSwitches, TeleportFramesGoForthAndBack) {
  struct Case {
    u32 images;
    u8 a;
    std::vector<u32> frames;
  };
  const Case cases[] = {
      {0, 255, {1, 2}},  // no images: A = 255, positions past the empty list show image 0
      {1, 0, {0, 0}},
      {2, 1, {0, 0, 0}},  // one animation image: shown idle instead of dividing by 0
      {3, 2, {1, 2, 1, 2}},
      {4, 3, {1, 2, 3, 2, 1}},
      {5, 4, {1, 2, 3, 4, 2, 1, 1}},
      // From six images the count back would show the idle image and then none: forth and back instead.
      {6, 5, {1, 2, 3, 4, 5, 4, 3, 2, 1}},
      {8, 7, {1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    KindFixture f;
    auto* gate = static_cast<SMapObjectTeleport*>(f.Make("gate", 25, c.images));
    gate->frameCountA = c.a;
    SMapObjectInst inst;
    std::vector<u32> got;
    for (u32 counter = 0; counter < c.frames.size(); ++counter) got.push_back(gate->FramePosition(&inst, counter));
    EXPECT_EQ(got, c.frames) << c.images << " images";
    SMapCell cell;
    u16 record[MapRecord::kObjectWords] = {};
    f.game.counters[0] = 1000;
    gate->RefreshCell(&inst, &cell, record, gLight);  // any image position stays inside the list
    EXPECT_EQ(record[1], c.images ? 100 + gate->FramePosition(&inst, 1000) : 0);
  }
}

// A target of the form "map#question" queues a transition with that question, while a bare map
// name or a name with an empty question queues a teleport. An empty map part, a missing target or
// a gate in state 3 queues nothing, and a stair reacts only to use.
TEST(KindsSwitches, PassagesQueueTheirTransitions) {
  KindFixture f;
  SMapObjectType* gate = f.Make("gate", 25, 3);
  SMapObjectType* hole = f.Make("hole", 15, 2);
  hole->typeFlags |= MapTypeFlag::kTravels;
  SMapObjectType* stair = f.Make("stair", 33, 3);
  struct Case {
    SMapObjectType* type;
    u16 event;
    u8 state;
    i16 packed;
    const char* target;
    std::string log;
  };
  const Case cases[] = {
      {gate, MapEvent::kEnter, 1, 0, "crypt#Enter the crypt?", "transition crypt Enter the crypt? 1 1\n"},
      {gate, MapEvent::kEnter, 1, 0, "altar", "teleport altar 1\n"},
      {gate, MapEvent::kEnter, 3, 0, "altar", ""},  // switched off
      {gate, MapEvent::kEnter, 1, 0, nullptr, ""},
      {hole, MapEvent::kEnter, 1, 0, "cellar2#", "teleport cellar2 4\n"},
      {hole, MapEvent::kEnter, 3, 0, "pit", "teleport pit 2\n"},
      {hole, MapEvent::kEnter, 3, 0, "pit#", "teleport pit 2\n"},  // no map part: a fall within this map
      {hole, MapEvent::kEnter, 3, 0, "below#Jump?", "transition below Jump? 3 1\n"},
      {stair, MapEvent::kUse, 1, 0, "up#", "teleport up 7\n"},
      {stair, MapEvent::kUse, 1, 1, "down#Go down?", "transition down Go down? 6 0\n"},
      {stair, MapEvent::kUse, 1, 0, "#somewhere", ""},
      {stair, MapEvent::kEnter, 1, 0, "up", ""},  // a stair travels only on use
  };
  for (const Case& c : cases) {
    SMapObjectInst inst;
    inst.state = c.state;
    inst.packed = c.packed;
    inst.targetText = c.target;
    bool changed = false;
    EXPECT_EQ(Event(c.type, c.event, &inst, nullptr, changed), c.log)
        << c.type->name.Text() << " " << (c.target ? c.target : "-");
  }
  // A hole without the travel flag is just a hole.
  SMapObjectType* pit = f.Make("pit", 15, 2);
  SMapObjectInst inst;
  inst.targetText = "anywhere";
  bool changed = false;
  EXPECT_EQ(Event(pit, MapEvent::kEnter, &inst, nullptr, changed), "");
}

// Holes, teleports and stairs as drawn: the hole open or covered, flat with its flag; the teleport's glow
// centred over it, lit only at night on a day/night map, silent without frames; the stair's steps, and its
// torch silent by day.
TEST(KindsSwitches, PassageLooksAndSounds) {
  // An open hole draws kind 1 with image 101, pick 19 and size 32768, and state 3 covers it with
  // image 100. The flat flag switches it to kind 7 with no pick code.
  KindFixture f;
  SMapObjectType* hole = f.Make("hole", 15, 2);
  SMapCell cell;
  SMapObjectInst inst;
  u16 record[MapRecord::kObjectWords] = {};
  hole->BuildCell(&inst, &cell, record, gLight);
  EXPECT_EQ(record[0], 1);
  EXPECT_EQ(record[1], 101);
  EXPECT_EQ(record[30], 19);
  EXPECT_EQ(record[15], 32768);
  inst.state = 3;
  hole->BuildCell(&inst, &cell, record, gLight);
  EXPECT_EQ(record[1], 100);
  hole->typeFlags |= MapTypeFlag::kFlat;
  u16 flat[MapRecord::kObjectWords] = {};
  hole->BuildCell(&inst, &cell, flat, gLight);
  EXPECT_EQ(flat[0], 7);
  EXPECT_EQ(flat[1], 100);
  EXPECT_EQ(flat[30], 0);

  // The glow from the cell's style type is placed over the gate's image 101: across, (40 - 10) / 2
  // = 15, and down, 50 - 20 - placement[3] = 26. On a day/night map the light stays 256 by day. At
  // night, with a random draw of 1, the refresh raises it to 512 + 32. With frameCountA 0 the gate
  // has no ambient sound.
  auto* gate = static_cast<SMapObjectTeleport*>(f.Make("gate", 25, 3));
  gate->frameCountA = 2;
  gate->texts[1] = "bsnd_hum";
  gate->placement[2] = 1;
  gate->placement[3] = 4;
  SMapObjectType* glow = f.Make("glow", 3, 2, 300);
  glow->frameCountA = 2;
  SPaletteEntry centre, style;
  centre.slot = 5;
  style.slot = 9;
  SMapCell gateCell;
  gateCell.centrePalette = &centre;
  gateCell.styleType = glow;
  gateCell.stylePalette = &style;
  f.game.imageSizes[101] = {40, 50};
  f.game.imageSizes[300] = {10, 20};
  f.game.dayNight = true;
  SMapObjectInst open;
  u16 light = 256;
  u16 gateRecord[MapRecord::kObjectWords] = {};
  gate->BuildCell(&open, &gateCell, gateRecord, light);
  EXPECT_EQ(light, 256);  // by day
  EXPECT_EQ(gateRecord[1], 101);
  EXPECT_EQ(gateRecord[8], 5);
  EXPECT_EQ(gateRecord[2], 300);
  EXPECT_EQ(gateRecord[9], 9);
  EXPECT_EQ(gateRecord[16], (40 - 10) / 2);
  EXPECT_EQ(gateRecord[23], 50 - 20 - 4);
  f.game.night = true;
  f.game.randoms = {1};
  gate->RefreshCell(&open, &gateCell, gateRecord, light);
  EXPECT_EQ(light, 512 + (16 << 1));
  EXPECT_STREQ(gate->GetAmbientSound(&open, &gateCell), "bsnd_hum");
  gate->frameCountA = 0;
  EXPECT_EQ(gate->GetAmbientSound(&open, &gateCell), nullptr);

  // The linked torch makes the stair crackle at night and fall silent by day.
  SMapObjectType* stair = f.Make("stair", 33, 3);
  SMapObjectType* torch = f.Make("torch", 3, 2, 400);
  torch->frameCountA = 2;
  stair->linkedTypeName = "torch";
  u16 steps[MapRecord::kObjectWords] = {};
  stair->BuildCell(&open, &cell, steps, light);
  EXPECT_EQ(steps[16], 44);
  EXPECT_EQ(steps[23], 44);
  EXPECT_EQ(steps[18], 0);
  EXPECT_STREQ(stair->GetAmbientSound(&open, &cell), "bsnd_fire");
  f.game.night = false;
  EXPECT_EQ(stair->GetAmbientSound(&open, &cell), nullptr);
}

// With packed 1 the stair draws kind 3 with images 102 and 100 and the torch frames 300 and 301,
// and it blocks. The torch sits 64 - 16 - placement[0] = 44 down, and the pick code is 34.
TEST(KindsSwitches, StairRenderWordsAndTorch) {
  KindFixture f;
  SMapObjectType* stair = f.Make("stair", 33, 3);
  SMapObjectType* torch = f.Make("torch", 3, 2, 300);
  torch->frameCountA = 2;
  stair->linkedTypeName = "torch";
  stair->placement[0] = 4;
  f.game.imageSizes[100] = {64, 64};
  f.game.imageSizes[300] = {16, 16};
  SMapObjectInst inst;
  inst.packed = 1;
  SMapCell cell;
  u16 record[MapRecord::kObjectWords] = {};
  u16 light = 256;
  stair->BuildCell(&inst, &cell, record, light);
  EXPECT_TRUE(stair->IsBlocking(&inst));
  EXPECT_EQ(record[0], 3);
  EXPECT_EQ(record[2], 102);
  EXPECT_EQ(record[4], 100);
  EXPECT_EQ(record[5], 300);
  EXPECT_EQ(record[7], 301);
  EXPECT_EQ(record[21], 64 - 16 - 4);
  EXPECT_EQ(record[30], 34);
  EXPECT_STREQ(stair->GetAmbientSound(&inst, &cell), "bsnd_fire");
}

}  // namespace
