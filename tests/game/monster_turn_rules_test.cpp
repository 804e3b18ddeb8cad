// Monsters' and people's turns as a player meets them: a monster of melee and spells strikes only from the
// cell next to the player in its row or column, a monster's touch spell reaches toward the player, and a
// person's voice is any of its base type's sounds.
#include "MonsterWindow.h"
#include "core/SGameCore.h"
#include "player/SPlayer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

struct TurnWindow : MonsterWindow {
  // The monster's act with a record of the turn, as the fight gives it, standing at (x, y) on `side`.
  u32 Act(SMonster& t, SMapMonster& m, i32 x, i32 y, u8 side) {
    auto* r = new SFightRecord;
    r->monster = &m;
    r->area = area;
    r->currentX = i8(x);
    r->currentY = i8(y);
    r->side = side;
    r->kind = kFightActed;
    state.fightList.Add(r);
    return t.Act(state, *area, m);
  }
};

TEST(MonsterTurnRules, MeleeOrSpellStrikesOnlyFromTheCellNextToThePlayer) {
  const struct {
    const char* what;
    i32 x, y;
    u8 side;
    u32 act;
  } cases[] = {
      {"north of the player", 17, 16, 0, SMonster::kActMelee},
      {"diagonal to the player", 18, 16, 1, SMonster::kActSpell},
      {"two cells off in line", 17, 15, 0, SMonster::kActSpell},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TurnWindow w;
    w.Spell("base_spellbolt", {{25, 0, 0}}, 3);
    SMonster& t = w.Template(2, 4);
    MonsterWindow::Know(t, "base_spellbolt");
    SMapMonster* m = w.Place(t, c.x, c.y);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(w.Act(t, *m, c.x, c.y, c.side), c.act);
  }
}

TEST(MonsterTurnRules, AMonstersTouchSpellReachesThePlayerItFaces) {
  TurnWindow w;
  w.core.player.Attach(&w.core);
  SSpell* touch = w.Spell("base_spelltouch", {{25, 0, 0}}, 2);
  touch->effects.entries[0]->base = 6;
  SMonster& t = w.Template(2, 3);
  MonsterWindow::Know(t, "base_spelltouch");
  SMapMonster* m = w.Place(t, 17, 16);
  ASSERT_NE(m, nullptr);
  SPlayer& p = w.core.player;
  p.attributes[3] = 50;
  p.hp = 100;
  EXPECT_EQ(w.Act(t, *m, 17, 16, 0), SMonster::kActSpell);
  EXPECT_LT(p.hp, 100) << "cast south, from the north side";
}

TEST(MonsterTurnRules, APersonsVoiceIsAnyOfItsSounds) {
  MonsterWindow w;
  w.people.sound1 = "";
  w.people.sound2 = "bsnd_hello";
  w.people.sound3 = nullptr;
  w.people.sound4 = "bsnd_goodday";
  SMonster& person = w.Template(4, 1, 8);
  std::set<std::string> heard;
  for (int i = 0; i < 200; ++i) {
    const char* voice = person.PickVoice(*w.core.random);
    ASSERT_NE(voice, nullptr);
    heard.insert(voice);
  }
  EXPECT_EQ(heard, (std::set<std::string>{"bsnd_hello", "bsnd_goodday"}));
}

}  // namespace
