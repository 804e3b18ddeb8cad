// The picture a monster shows at the edges of its animation: the wind-up's own picture only once its
// countdown is below 5, the second picture held over the last two frames of a stroke (the first, mirrored,
// where the base type lacks it), and a person's third frame shown as its first.
#include "MonsterWindow.h"

#include <gtest/gtest.h>

namespace {

TEST(MonsterPictureRules, TheEdgesOfTheWindUpTheStrokeAndAPersonsSteps) {
  MonsterWindow w;
  SMonster& creature = w.Template(2);
  SMonster& person = w.Template(4, 1, 8);
  const struct Case {
    const char* what;
    bool people, secondPicture;
    u8 state, countdown;
    u32 frame;
    u32 picture, frameAfter;
    bool mirrored;
  } cases[] = {
      {"wind-up, countdown 5", false, true, 32, 5, 1, 101, 1, false},
      {"wind-up, countdown 4", false, true, 32, 4, 1, 103, 1, false},
      {"stroke, frame 3", false, true, 96, 0, 2, 102, 3, false},
      {"stroke, frame 0", false, true, 96, 0, 3, 100, 0, false},
      {"stroke without a second picture, frame 2", false, false, 96, 0, 1, 100, 2, true},
      {"stroke without a second picture, frame 3", false, false, 96, 0, 2, 100, 3, true},
      {"stroke without a second picture, frame 1", false, false, 96, 0, 0, 100, 1, false},
      {"person standing, frame 3", true, true, 0, 0, 3, 101, 3, false},
      {"person walking into frame 3", true, true, 96, 4, 2, 101, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.creature.frames[2] = c.secondPicture ? 102 : 0;
    SMapMonster m;
    m.monster = c.people ? &person : &creature;
    m.flags = c.state;
    m.poisonShown = c.countdown;
    u16 record[14] = {};
    record[MonsterDraw::kFrame] = u16(c.frame << 8);
    m.monster->StepAnimation(m, record, 0);
    EXPECT_EQ(record[MonsterDraw::kPicture], c.picture);
    EXPECT_EQ((record[MonsterDraw::kFrame] >> 8) & 7, c.frameAfter);
    EXPECT_EQ(record[MonsterDraw::kFlags] & 1, c.mirrored ? 1 : 0);
  }
}

}  // namespace
