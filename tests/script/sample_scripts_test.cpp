// The sample world's scripts: written from readable sources, loaded by the game core as a new game loads
// the world, stored byte for byte as the compiler lays them out at their record offsets, and saying
// what their sources say. The world builder refuses broken sources naming the place.
#include "ScriptCompiler.h"
#include "ScriptRig.h"
#include "support/SampleBuild.h"
#include "world/SampleCore.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Reads the whole file in binary mode, so the text reaches the compiler and the JSON parser byte
// for byte.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Passing false for exceptions makes nlohmann::json return a discarded value on a parse error
// instead of throwing.
nlohmann::json SourceJson(const std::string& relative) {
  return nlohmann::json::parse(ReadFile(std::string(DUSKMIRE_SOURCE_DIR) + "/data/sample/" + relative), nullptr, false);
}

// Disassembles a blob at its offset into numbered statements, the form the expected texts in these
// tests are written in.
std::string Listing(const u8* blob, u16 length, u32 offset) { return scriptc::Disassemble(blob, length, offset); }

// The stored blob is the source compiled and laid out for where it sits.
void ExpectCompiledFrom(const std::string& source, bool named, const u8* blob, u16 length, u32 offset) {
  // Named sources go through CompileFile and inline statements through CompileStatements. Either
  // way, exactly one program must result.
  scriptc::Result r = named ? scriptc::CompileFile(source) : scriptc::CompileStatements(source);
  ASSERT_TRUE(r.Ok());
  ASSERT_EQ(r.programs.size(), 1u);
  // The layout depends on the offset modulo 4. A blob stored at offset 10, for example, is
  // serialized for position 2, and the stored bytes must equal that serialization.
  const scriptc::Bytes expected = scriptc::Serialize(r.programs[0], offset % 4);
  // An ASSERT here returns only from this helper, so the caller keeps counting and checking the
  // remaining entries.
  ASSERT_EQ(length, expected.size());
  EXPECT_EQ(scriptc::Bytes(blob, blob + length), expected);
}

// Opens the sample world's archives, then prepares the world tables, then binds resources, in that
// order, as a new game does. Every test of this fixture starts from that loaded world.
class SampleScripts : public ::testing::Test {
 protected:
  void SetUp() override {
    // The archives are produced by the sample_world target, so the tests fail early with a hint if
    // it has not been built.
    ASSERT_TRUE(std::filesystem::exists(SampleDataFolder() + "DuskmireBase.pdb"))
        << "build the sample_world target first";
    SWorld& world = w.core.world;
    ASSERT_TRUE(world.modules.OpenGameArchives(nullptr)) << world.modules.LastError();
    w.core.PrepareWorldTables(nullptr);
    w.core.BindWorldResources(nullptr);
  }
  SampleCore w;
};

// Each named script, from data/sample/scripts, in the words of its source.
TEST_F(SampleScripts, NamedScriptsAsTheirSourcesSay) {
  // Maps each named script to the listing its stored bytes must disassemble to. Each statement is
  // numbered as the disassembler gives it, and blocks close where the source closes them.
  const std::map<std::string, std::string> intent = {
      {"base_script_lever",
       "7: if (!evtuse()) {\n"
       "8:   return; }\n"
       "10: if (getglobal(\"base_gateopen\") == 1) {\n"
       "11:   message(\"The lever does not move any more.\");\n"
       "12:   return; }\n"
       "14: if (answer() == 0) {\n"
       "15:   questionyesno(\"Pull the rusty lever?\");\n"
       "16:   return; }\n"
       "18: if (answer() == 4) {\n"
       "19:   default();\n"
       "20:   @base_obj_gate.open();\n"
       "21:   setglobal(\"base_gateopen\", 1);\n"
       "22:   message(\"Somewhere in the cellar a gate grinds open.\"); }"},
      {"base_script_chest",
       "29: if (!evtuse()) {\n"
       "30:   default();\n"
       "31:   return; }\n"
       "33: if (getglobal(\"base_chestasked\") == 1) {\n"
       "34:   setglobal(\"base_chestasked\", 0);\n"
       "35:   chosen = getobjectlistresult();\n"
       "36:   if (chosen == \"base_chest_open\") {\n"
       "37:     default(); } else {\n"
       "38:     if (chosen == \"base_chest_knock\") {\n"
       "39:       message(\"The lid sounds hollow.\"); } }\n"
       "41:   return; }\n"
       "43: setglobal(\"base_chestasked\", 1);\n"
       "44: createobjectlist(\"The old chest\");\n"
       "45: addobjecttolist(\"base_chest_open\", (\"Open it\"));\n"
       "46: addobjecttolist(\"base_chest_knock\", (\"Knock on the lid\"));\n"
       "47: showobjectlist();"},
      {"base_script_fogstone",
       "52: if (!evtuse()) {\n"
       "53:   return; }\n"
       "55: if (getglobal(\"base_fogon\") == 0) {\n"
       "56:   setmapfog(\"base_dungeon1\", 30, (\"203040\"));\n"
       "57:   setglobal(\"base_fogon\", 1);\n"
       "58:   message(\"A cold fog rises from the stone.\"); } else {\n"
       "60:   resetmapfog(\"base_dungeon1\");\n"
       "61:   setglobal(\"base_fogon\", 0);\n"
       "62:   message(\"The fog sinks back into the stone.\"); }"},
      {"base_script_crate",
       "69: if (!evtuse()) {\n"
       "70:   return; }\n"
       "72: if (getglobal(\"base_crateopen\") == 1) {\n"
       "73:   message(\"The crate is empty.\"); } else {\n"
       "74:   if (@player.hasitem(\"base_repair_hammerapprentice\", 1) || @player.hasitem(\"base_repair_hammer\", 1)) "
       "{\n"
       "75:     @base_obj_crate.setoff();\n"
       "76:     setglobal(\"base_crateopen\", 1);\n"
       "77:     message(\"You prise the crate open with the hammer and find a loaf of bread.\");\n"
       "78:     @player.receiveitem(\"base_food_bread\", 1); } else {\n"
       "80:     message(\"The crate is nailed shut. A hammer would prise it open.\"); } }"},
      {"base_script_cyclops",
       "88: if (evtuse()) {\n"
       "89:   message(\"The cyclops grunts: \\\"The gold is mine, %PCName%.\\\"\"); } else {\n"
       "90:   if (evtdie()) {\n"
       "91:     message(\"The cyclops falls, and its gold is free.\");\n"
       "92:     setglobal(\"base_cyclopsdead\", 1);\n"
       "93:     if (@player.hasquest(\"base_quest_cyclops\")) {\n"
       "94:       @player.solvequest(\"base_quest_cyclops\"); }\n"
       "96:     default(); } else {\n"
       "98:     default(); } }"},
      {"base_script_trap",
       "105: if (evtstepon()) {\n"
       "106:   message(\"Spikes shoot up from the iron plate under your feet!\"); }\n"
       "108: default();"},
      {"base_script_islechest",
       "5: if (!evtuse()) {\n"
       "6:   default();\n"
       "7:   return; }\n"
       "9: if (getglobal(\"base_islechesttrap\") == 1) {\n"
       "10:   setglobal(\"base_islechesttrap\", 0);\n"
       "11:   playsound(\"bsnd_trap\", 10);\n"
       "12:   @player.addhp(-5);\n"
       "13:   message(\"A needle springs from the lock and pricks your hand!\"); }\n"
       "15: default();"},
      {"base_script_guard",
       "52: if (!evtuse()) {\n"
       "53:   default();\n"
       "54:   return; }\n"
       "56: if (@player.getcrime() > 0) {\n"
       "57:   message(\"\\\"Thief! You will sit in the cells for that, %PCName%.\\\"\");\n"
       "58:   @player.movetojail(\"\");\n"
       "59:   return; }\n"
       "61: default();"},
      {"base_script_jailbench",
       "66: if (evtuse()) {\n"
       "67:   message(\"You sit on the hard bench and wait.\");\n"
       "68:   passtime(0, 0, 10); }"},
      {"base_script_ferry",
       "74: if (!evtuse()) {\n"
       "75:   return; }\n"
       "77: if (answer() == 0) {\n"
       "78:   questionyesno(\"Take the ferry for 20 gold?\");\n"
       "79:   return; }\n"
       "81: if (answer() != 4) {\n"
       "82:   return; }\n"
       "84: if (@player.getgold() < 20) {\n"
       "85:   message(\"You cannot pay the fare.\");\n"
       "86:   return; }\n"
       "88: @player.removegold(20);\n"
       "89: if (iscurrentmap(\"base_out0302\")) {\n"
       "90:   @player.movebyship(\"base_pos_harbour\", (\"The ferry beats back across the grey water to Duskmire.\")); "
       "} else {\n"
       "92:   @player.movebyship(\"base_pos_isle\", (\"The ferry crosses the grey water to Gull Isle.\")); }"},
      {"base_script_table",
       "5: if (evtuse()) {\n"
       "6:   message(\"A note on the table reads: \\\"%PCName%, on day %Day% %Global:base_innkeepername% has %AAN% "
       "errand and %AAN% reward for you at the inn.\\\"\"); }"},
      {"base_script_bell",
       "12: if (evtuse()) {\n"
       "13:   playsound(\"bsnd_clicks\", 8);\n"
       "14:   talknpc(\"base_merchant\"); }"},
      {"base_script_weatherstone",
       "20: if (!evtuse()) {\n"
       "21:   return; }\n"
       "23: if (getweathercloud() < 50) {\n"
       "24:   setweathercloud(\"\", 90);\n"
       "25:   setweatherrain(600);\n"
       "26:   message(\"Clouds gather over the town.\"); } else {\n"
       "28:   setweathercloud(\"\", 10);\n"
       "29:   setweatherrain(0);\n"
       "30:   message(\"The sky clears.\"); }"},
      {"base_script_storyteller",
       "36: if (evtuse()) {\n"
       "37:   playmusic(\"bmus_credits\");\n"
       "38:   playscene(\"bres_intro\"); }"},
      {"base_script_shrine",
       "44: if (evtuse()) {\n"
       "45:   passtimeto(\"7pm\");\n"
       "46:   message(\"You doze on the shrine's warm stones until the evening.\"); }"},
      {"base_script_ratnest",
       "5: if (evtstepon()) {\n"
       "6:   createmonsterpos(\"base_rat\", 11, 8);\n"
       "7:   createmonsterdir(\"base_rat\", (\"east\"), 3);\n"
       "8:   message(\"Rats scurry out of the nest!\"); }"},
      {"base_script_ratbane",
       "14: if (evtuse()) {\n"
       "15:   removemonstertypes(\"base_rat\");\n"
       "16:   message(\"The rats from the nest flee the smell.\"); }"},
      {"base_script_intropage",
       "6: message(\"You stand in the town's square, a few steps from the inn. Its keeper, Mara, has work for anyone "
       "who asks her about her cellar.\");\n"
       "7: playmusic(\"bmus_main\");\n"
       "8: setglobalstr(\"base_innkeepername\", (\"Mara\"));"},
  };
  // Counts every program compiled from the source folder, to compare with the loaded table and
  // with this map.
  u32 compiled = 0;
  // A source file may define several programs. Each one is checked against the script of its name
  // in the loaded world.
  for (const auto& file :
       std::filesystem::directory_iterator(std::string(DUSKMIRE_SOURCE_DIR) + "/data/sample/scripts")) {
    scriptc::Result r = scriptc::CompileFile(ReadFile(file.path()));
    ASSERT_TRUE(r.Ok()) << file.path();
    for (const scriptc::Program& p : r.programs) {
      SCOPED_TRACE(p.name);
      ++compiled;
      const SNamedScript* s = w.scripts.Find(p.name.c_str());
      ASSERT_NE(s, nullptr);
      // Every stored named script carries flag 5.
      EXPECT_EQ(s->flag, 5);
      EXPECT_EQ(s->program[0] | s->program[1], 0);  // the unused first word
      // The stored bytes must be the program serialized for the low two bits of where it sits in
      // the table.
      EXPECT_EQ(scriptc::Bytes(s->program, s->program + s->length), scriptc::Serialize(p, s->programOffset % 4));
      ASSERT_TRUE(intent.count(p.name));
      // Checks meaning, where the line before checks bytes: the disassembly must read as the
      // expected text.
      EXPECT_EQ(Listing(s->program, s->length, s->programOffset), intent.at(p.name));
    }
  }
  // Together with the next check, this means the loaded table holds exactly the scripts compiled
  // from the sources, each with an expected listing.
  EXPECT_EQ(compiled, w.scripts.scripts.Count());
  EXPECT_EQ(compiled, intent.size());
}

// The merchant's conversation as the person table reads it: its own topic list and a greeting shared with
// the base table, entries carrying inline scripts, each stored as compiled from its source.
TEST_F(SampleScripts, TheMerchantsConversationIsRead) {
  SNpc* merchant = w.core.world.rules.people.FindByName("base_merchant");
  ASSERT_NE(merchant, nullptr);
  auto* talk = static_cast<SDialogEntryListPair*>(merchant->conversation);
  ASSERT_NE(talk, nullptr);
  // A greeting for a player he knows, then the first, which names him and remembers it.
  ASSERT_EQ(talk->second.Count(), 2);
  EXPECT_EQ(talk->second[0], w.dialogs.FindSecond("base_merchantagain"));  // the base table's own lists
  SDialogEntryList* greeting = talk->second[1];
  EXPECT_EQ(greeting, w.dialogs.FindSecond("base_merchantgreeting"));
  ASSERT_EQ(greeting->entries.Count(), 1);
  EXPECT_STREQ(greeting->entries[0]->text, "Welcome, traveller. I am %NPCName%; have a look at my wares.");
  const SDialogEntry* welcome = greeting->entries[0];
  // The first greeting's inline script records that the player has met him, which is the global
  // that chooses base_merchantagain later.
  EXPECT_EQ(Listing(welcome->script, welcome->scriptLength, welcome->scriptOffset),
            "1: setglobal(\"base_methobb\", 1);");

  // His own topic, then the base table's rumours, which give the cyclops quest.
  ASSERT_EQ(talk->first.Count(), 2);
  EXPECT_EQ(talk->first[1], w.dialogs.FindFirst("base_merchantrumours"));
  SDialogEntryList* cellar = talk->first[0];
  EXPECT_STREQ(cellar->name.Text(), "base_merchant_cellar");
  ASSERT_EQ(cellar->entries.Count(), 2);
  const SDialogEntry* rumour = cellar->entries[1];
  // Inline scripts are compiled as bare statements, so each statement gets number 1.
  EXPECT_EQ(Listing(rumour->script, rumour->scriptLength, rumour->scriptOffset),
            "1: if (getglobal(\"base_gateopen\") == 1) {\n1:   message(\"\\rSo you found it already.\"); }");

  // The rumour of a cyclops already felled gives its quest solved to a player who never had it, and nothing
  // to one who had; the last gives the quest.
  const SDialogEntryList* rumours = w.dialogs.FindFirst("base_merchantrumours");
  ASSERT_EQ(rumours->entries.Count(), 3);
  const SDialogEntry* felled = rumours->entries[0];
  EXPECT_EQ(Listing(felled->script, felled->scriptLength, felled->scriptOffset),
            "1: @player.addquest(\"base_quest_cyclops\");\n1: @player.solvequest(\"base_quest_cyclops\");");
  // The middle rumour carries no script, so its length is 0.
  EXPECT_EQ(rumours->entries[1]->scriptLength, 0);
  const SDialogEntry* cyclops = rumours->entries[2];
  EXPECT_EQ(Listing(cyclops->script, cyclops->scriptLength, cyclops->scriptOffset),
            "1: if (!@player.hasquest(\"base_quest_cyclops\")) {\n1:   @player.addquest(\"base_quest_cyclops\"); }");

  // Every inline script of the sources, where the tables hold it.
  u32 scripted = 0;
  // For each source entry carrying a script, takes the read entry at the same index. Its offset
  // must be even, and its bytes must be those statements compiled for that offset. Entries that
  // are not objects, or have no script, are skipped but still count for the index.
  auto check = [&](const nlohmann::json& list, SDialogEntryList* read) {
    // An ASSERT inside the lambda returns only from the lambda, so a missing list skips just that
    // list.
    ASSERT_NE(read, nullptr) << list["name"];
    for (size_t i = 0; i < list["entries"].size(); ++i) {
      const nlohmann::json& e = list["entries"][i];
      if (!e.is_object() || !e.contains("script")) continue;
      const SDialogEntry* entry = read->entries[i32(i)];
      SCOPED_TRACE(e["script"].get<std::string>());
      EXPECT_EQ(entry->scriptOffset % 2, 0u);
      ExpectCompiledFrom(e["script"].get<std::string>(), false, entry->script, entry->scriptLength,
                         entry->scriptOffset);
      ++scripted;
    }
  };
  // Parse errors give discarded values here instead of exceptions.
  const nlohmann::json baseSource = SourceJson("world/base.json"), resSource = SourceJson("world/res.json"),
                       rulesSource = SourceJson("world/rules.json");
  // Greetings and monsters' lists are in the second array, topics in the first.
  auto inTable = [&](const nlohmann::json& l) {
    const std::string name = l["name"].get<std::string>();
    return l.value("greeting", false) ? w.dialogs.FindSecond(name.c_str()) : w.dialogs.FindFirst(name.c_str());
  };
  for (const auto& l : baseSource["dialogLists"]) check(l, inTable(l));
  for (const auto& l : resSource["dialogLists"]) check(l, inTable(l));
  // People's own topic lists are found by name in their conversation pair. Topics that are plain
  // names are not objects and are passed over.
  for (const auto& p : rulesSource["people"]) {
    if (!p.contains("conversation")) continue;
    SNpc* person = w.core.world.rules.people.FindByName(p["name"].get<std::string>().c_str());
    auto* pair = static_cast<SDialogEntryListPair*>(person->conversation);
    for (const auto& l : p["conversation"]["topics"])
      if (l.is_object()) check(l, pair->first.FindByName(l["name"].get<std::string>().c_str()));
  }
  // Twenty inline scripts across the base table, the res table and people's own topics.
  EXPECT_EQ(scripted, 20u);
}

// What scene pages and map objects name exists: the intro's page script and the cellar lever's, whose
// gate opens by no other way (method 3 in its cell), and the town table's.
TEST_F(SampleScripts, PagesAndObjectsNameTheirScripts) {
  SScene* intro = w.core.world.rules.scenes.FindByName("bres_intro");
  ASSERT_NE(intro, nullptr);
  // The third text of the intro's third page names the script the page runs. The next line checks
  // that the script exists.
  EXPECT_STREQ(intro->pages[2].texts[2], "base_script_intropage");
  EXPECT_NE(w.scripts.Find(intro->pages[2].texts[2]), nullptr);
  struct Object {
    const char* map;
    const char* name;
    const char* script;
  } objects[] = {{"base_dungeon1", "base_obj_lever", "base_script_lever"},
                 {"base_out0101", "base_obj_table", "base_script_table"}};
  // Each listed object on its map must name the listed script, and that script must be loaded.
  for (const Object& o : objects) {
    SMapArea* map = w.core.world.modules.FindMap(o.map);
    ASSERT_NE(map, nullptr);
    SMapObjectInst* inst = map->FindObjectByName(o.name);
    ASSERT_NE(inst, nullptr) << o.name;
    EXPECT_STREQ(inst->scriptName, o.script);
    EXPECT_NE(w.scripts.Find(inst->scriptName), nullptr);
  }
  SMapArea* cellar = w.core.world.modules.FindMap("base_dungeon1");
  // The cellar has no town door, and the town's door carries no script.
  EXPECT_EQ(cellar->FindObjectByName("base_obj_towndoor"), nullptr);
  EXPECT_EQ(w.core.world.modules.FindMap("base_out0101")->FindObjectByName("base_obj_towndoor")->scriptName, nullptr);
  ASSERT_NE(cellar->FindObjectByName("base_obj_gate"), nullptr);
  // The gate global starts at 0, so the lever's first use still asks its question.
  EXPECT_EQ(w.globals.GetValue("base_gateopen"), 0);
}

// Every script of the sample world, named or in a dialog entry, as the world assembly loaded it, runs to
// its end with calls answered from a table, whichever way the answers go; the lever's "yes" path makes
// the calls its source says.
TEST_F(SampleScripts, EveryScriptRunsToItsEnd) {
  // One blob to run: a label for traces, its bytes, its length and its offset.
  struct Blob {
    std::string what;
    const u8* program;
    u16 length;
    u32 offset;
  };
  std::vector<Blob> blobs;
  for (const SNamedScript* s : w.scripts.scripts)
    blobs.push_back({s->name.Text(), s->program, s->length, s->programOffset});
  // Gathers every entry of the given lists that carries a script. Lists that people share with the
  // base table are gathered again and run again.
  auto entries = [&](const SPtrArray<SDialogEntryList>& lists) {
    for (const SDialogEntryList* list : lists)
      for (const SDialogEntry* e : list->entries)
        if (e->scriptLength) blobs.push_back({list->name.Text(), e->script, e->scriptLength, e->scriptOffset});
  };
  entries(w.dialogs.base.first);
  entries(w.dialogs.base.second);
  for (const SNpc* person : w.core.world.rules.people.records)
    if (auto* pair = static_cast<SDialogEntryListPair*>(person->conversation)) {
      entries(pair->first);
      entries(pair->second);
    }
  ASSERT_GE(blobs.size(), 7u);  // three named scripts, four entry scripts

  // Each blob runs once for each answer value.
  for (i32 answer : {0, 1, 4}) {
    for (const Blob& b : blobs) {
      SCOPED_TRACE(b.what + " with answers " + std::to_string(answer));
      ScriptRig rig;
      // Functions that give a value answer with the chosen integer, or with an empty string where
      // they answer text. Functions that give no value get null.
      rig.context.answer = [answer](u32 id, const SScriptValue&, const SScriptValue&, const SScriptValue&) {
        const SScriptCatalogueRow* row = FindScriptFunction(id);
        if (!row || !row->GivesValue()) return static_cast<SScriptValue*>(nullptr);
        return row->answers & ScriptTarget::kAnswersText ? SScriptValue::MakeString("") : SScriptValue::MakeInt(answer);
      };
      // The blob is loaded at its own offset, as the world stores it.
      ASSERT_TRUE(rig.interpreter.LoadProgram(b.program, b.length, b.offset));
      const u32 code = rig.interpreter.Execute();
      // A run may end normally or by a return statement. Anything else fails with the
      // interpreter's error text.
      EXPECT_TRUE(code == 0 || code == SScriptInterpreter::kReturn) << code << " " << rig.interpreter.LastErrorText();
      EXPECT_EQ(rig.ScriptErrors(), 0u);
      // Each script makes at least one call on every path tried.
      EXPECT_FALSE(rig.context.calls.empty());
    }
  }

  const SNamedScript* lever = w.scripts.Find("base_script_lever");
  ASSERT_NE(lever, nullptr);
  ScriptRig rig;
  // evtuse, getglobal, answer
  rig.context.answers = {{226, Int(1)}, {100, Int(0)}, {232, Int(4)}};
  ASSERT_TRUE(rig.interpreter.LoadProgram(lever->program, lever->length, lever->programOffset));
  // Run reports success. The calls below record each function with its three arguments, ""
  // standing for an empty one.
  EXPECT_TRUE(rig.interpreter.Run());
  std::string calls;
  for (const std::string& c : rig.context.calls) calls += c + "\n";
  EXPECT_EQ(calls,
            "evtuse(\"\",\"\",\"\")\n"
            "getglobal(\"base_gateopen\",\"\",\"\")\n"
            "answer(\"\",\"\",\"\")\n"
            "answer(\"\",\"\",\"\")\n"
            "default(\"\",\"\",\"\")\n"
            "base_obj_gate.open(\"\",\"\",\"\")\n"
            "setglobal(\"base_gateopen\",1,\"\")\n"
            "message(\"Somewhere in the cellar a gate grinds open.\",\"\",\"\")\n");
}

// The world builder on a copy of the sample sources with one fault each: what it says and whether it
// still writes the world.
TEST(SampleScriptSources, BrokenSourcesFailTheBuildNamingThePlace) {
  // Each case edits one file in a copy of the sample sources by replacing find with replace. It
  // then builds and checks the status, whether the world was written, and a fragment of the
  // output.
  struct Case {
    const char* what;
    const char* file;  // relative to the source folder
    const char* find;
    const char* replace;
    bool builds;
    const char* says;
    // Extra options for the builder. Only the strict case passes any.
    const char* options = "";
  } cases[] = {
      {"a compile error", "scripts/town.script", "if (evtuse())", "if (evtuse() {", false,
       "scripts/town.script:5:16: expected ) after the condition"},
      {"an inline script's error", "world/base.json", "\"base_methobb\\\", 1);", "\"base_methobb\\\", );", false,
       "world/base.json:136: dialog list base_merchantgreeting, entry 1, script line 1 column 27: expected a value"},
      {"a map object names a missing script", "maps/maps.json", "\"base_script_lever\"", "\"base_script_levr\"", false,
       "maps/maps.json:966: names the script base_script_levr, which no file in scripts/ defines"},
      {"a scene page names a missing script", "world/rules.json", "\"base_script_intropage\"", "\"base_script_nopage\"",
       false, "world/rules.json:95: names the script base_script_nopage"},
      {"a global the world lacks", "scripts/cellar.script", "setglobal(\"base_gateopen\", 1)",
       "setglobal(\"base_gateopened\", 1)", false,
       "scripts/cellar.script:21:15: the script global base_gateopened is not in the world"},
      {"an unknown quest only warns", "world/base.json", "base_quest_cyclops\\\"); }", "base_quest_cyclopes\\\"); }",
       true, "script line 1 column 63: warning: the quest base_quest_cyclopes is not in the world"},
      {"an unknown target only warns", "scripts/cellar.script", "base_obj_gate.open", "base_obj_grate.open", true,
       "scripts/cellar.script:20:5: warning: the target map object base_obj_grate is not in the world"},
      {"two map objects of one name", "maps/maps.json", "\"name\": \"base_obj_crate\"", "\"name\": \"base_obj_table\"",
       false, "base_dungeon1: a second map object named base_obj_table (the first is in base_out0101)"},
      {"a monster's script that answers its death alone", "scripts/cellar.script",
       "solvequest(\"base_quest_cyclops\");\n    }\n    default();", "solvequest(\"base_quest_cyclops\");\n    }",
       false, "scripts/cellar.script:87:8: base_script_cyclops runs for the monster bound to base_obj_cyclops ("},
      {"a script on a sign only warns", "maps/maps.json", "\"centre\": \"base_table\"", "\"centre\": \"base_sign\"",
       true, "base_obj_table: its type base_sign (class 18) reacts to no event, so the script never runs"},
      // The shipped world is built strictly: a warning fails it.
      {"a warning fails a strict build", "scripts/cellar.script", "base_obj_gate.open", "base_obj_grate.open", false,
       "1 warning with --strict; nothing was written", "--strict"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The copy is built by the helper. The result carries whether the edit applied, the status,
    // whether a world was written, and the builder's output.
    const testbuild::Result r = testbuild::BuildEditedSample("duskmire-scripts", c.file, c.find, c.replace, c.options);
    // The find text must have been present and replaced, or the case would test the unedited
    // sources.
    ASSERT_TRUE(r.edited);
    // A zero status means the build passed. Cases that only warn still build.
    EXPECT_EQ(r.status == 0, c.builds) << r.output;
    // A world is written exactly when the build passes. Under --strict a warning leaves nothing
    // written.
    EXPECT_EQ(r.wrote, c.builds);
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  }
}

}  // namespace

// The interpreter's program points into the script table's records: unloading the world lets go of it, so a
// run after the unload runs nothing instead of reading freed records.
TEST(ScriptsAndWorlds, UnloadingTheWorldDropsTheLoadedProgram) {
  ScriptRig rig;
  // The file store serves the built sample data to the rig's world, which opens its archives from
  // it.
  SFileStore files(SampleDataFolder());
  rig.core.world.SetFileStore(&files);
  ASSERT_TRUE(rig.core.world.modules.OpenGameArchives(nullptr)) << rig.core.world.modules.LastError();
  const SNamedScript* lever = rig.core.world.scripts.Find("base_script_lever");
  ASSERT_NE(lever, nullptr);
  // The interpreter now holds the lever's program from the loaded records.
  ASSERT_TRUE(rig.interpreter.LoadProgram(lever->program, lever->length, lever->programOffset));
  rig.core.UnloadWorld();
  // Executing after the unload makes no call and counts no script error. The return code is not
  // checked.
  rig.interpreter.Execute();
  EXPECT_TRUE(rig.context.calls.empty());
  EXPECT_EQ(rig.ScriptErrors(), 0u);
}
