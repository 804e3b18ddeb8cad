// The world builder refuses bad sources of the graphics data with a message naming the file and the fault,
// and writes nothing.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Result of one tool run: status is what pclose returned (-1 if the pipe never opened), and output
// is everything the tool printed.
struct BuildRun {
  int status;
  std::string output;
};

// Runs worldbuild through the shell with both paths in single quotes; 2>&1 sends stderr into the
// pipe, so error messages reach output.
BuildRun Build(const fs::path& source, const fs::path& out) {
  const std::string command = std::string(DUSKMIRE_BIN_DIR) + "/worldbuild --source '" + source.string() + "' --out '" +
                              out.string() + "' 2>&1";
  // If popen fails, status stays -1 and output empty: the nonzero-status check still passes, but
  // the file and message checks fail.
  BuildRun run{-1, ""};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  // fgets reads at most 511 characters plus the terminator, so a long line arrives in several
  // pieces that are appended in order.
  std::array<char, 512> buffer;
  while (fgets(buffer.data(), buffer.size(), pipe)) run.output += buffer.data();
  // pclose gives the shell's wait status, not a plain exit code; the test only needs it to be
  // nonzero.
  run.status = pclose(pipe);
  return run;
}

// A copy of the sample sources with one file replaced.
fs::path SourcesWith(const std::string& name, const std::string& file, const std::string& text) {
  // Named after the process: other builds may run this test at the same time.
  const fs::path dir = fs::temp_directory_path() / ("duskmire_wb_" + std::to_string(getpid()) + "_" + name);
  // Clears any folder left by an earlier run, so the copy holds only the sample sources and
  // fs::copy does not hit files that already exist.
  fs::remove_all(dir);
  // The copy includes every subfolder, so the replaced file is the only difference from the
  // sample.
  fs::copy(fs::path(DUSKMIRE_SOURCE_DIR) / "data/sample", dir, fs::copy_options::recursive);
  // Truncates the named file and writes the text as given, with no trailing newline.
  std::ofstream(dir / file) << text;
  return dir;
}

TEST(WorldBuilder, BadGraphicsSourcesFailWithTheirFileNamed) {
  // Stops at once if the tool was not built, rather than letting every case fail on an unclear
  // shell error.
  ASSERT_TRUE(fs::exists(std::string(DUSKMIRE_BIN_DIR) + "/worldbuild")) << "build the worldbuild target first";
  // file is relative to the sources folder and must appear in the output; message only needs to
  // appear somewhere in it.
  struct Case {
    const char* name;
    const char* file;
    const char* text;
    const char* message;
  } cases[] = {
      {"noview", "layout/game.json",
       R"({"screens": [{"id": 43, "variants": [{"modes": [6, 7, 9, 10, 8, 11, 14, 15], "size": [320, 240],
          "controls": [[550, 0, 0, 320, 176]]}]}]})",
       "no control 550 (the 3D view) for mode 16"},
      {"wideview", "layout/game.json",
       R"({"screens": [{"id": 43, "variants": [{"modes": [6, 7, 9, 10, 8, 11, 14, 15, 16], "size": [900, 480],
          "controls": [[550, 0, 0, 900, 400]]}]}]})",
       "1 to 800 pixels wide"},
      {"outside", "layout/game.json",
       R"({"screens": [{"id": 43, "variants": [{"modes": [7], "size": [240, 320], "controls": [[550, 0, 0, 241, 10]]}]}]})",
       "control 550 lies outside the screen size"},
      {"scaledfromnothing", "layout/game.json",
       R"({"screens": [{"id": 43, "variants": [{"modes": [7], "size": [240, 320], "from": 10}]}]})",
       "\"from\": 10 names no drawn variant"},
      {"smallpanel", "layout/game.json",
       R"({"screens": [{"id": 43, "variants": [{"modes": [7], "size": [240, 320], "panel": [240, 300],
          "controls": [[550, 0, 0, 240, 200]]}]}]})",
       "no smaller than the variant's size"},
      {"replacenothing", "layout/game.json",
       R"({"screens": [{"id": 43, "variants": [{"modes": [7], "size": [240, 320], "controls": [[550, 0, 0, 240, 200]]},
          {"modes": [6], "from": 7, "size": [320, 240], "replace": [[551, 0, 0, 10, 10]]}]}]})",
       "\"replace\" names control 551"},
      {"fitoutside", "layout/game.json",
       R"({"screens": [{"id": 43, "variants": [{"modes": [7], "size": [240, 320], "controls": [[550, 0, 0, 240, 200]],
          "fit": [[550, 250, 100]]}]}]})",
       "\"fit\" puts control 550 outside the screen size"},
      {"fitmoved", "layout/game.json",
       R"({"screens": [{"id": 43, "variants": [{"modes": [7], "size": [240, 320], "controls": [[550, 0, 0, 240, 200]],
          "fit": [[550, 240, 200, "top", 121]]}]}]})",
       "\"fit\" puts control 550 outside the screen size"},
      {"fitmovedbadly", "layout/game.json",
       R"({"screens": [{"id": 43, "variants": [{"modes": [7], "size": [240, 320], "controls": [[550, 0, 0, 240, 200]],
          "fit": [[550, 240, 200, "top", "down"]]}]}]})",
       "then a move down"},
      {"fontsize", "fonts/fonts.json", R"({"strips": [{"record": 3010, "face": "DejaVuSans.ttf", "size": 40}]})",
       "line height 15"},
      {"fontface", "fonts/fonts.json", R"({"strips": [{"record": 3010, "face": "NoSuchFace.ttf", "size": 10}]})",
       "NoSuchFace.ttf"},
      {"fontstem", "fonts/fonts.json",
       R"({"strips": [{"record": 3014, "face": "DejaVuSans-Bold.ttf", "size": 19, "stem": 1}]})",
       "\"stem\" must be at least the 2 rows of the face's bars"},
      {"pictures", "pictures/3015.png", "not a picture", "3015.png"},
  };
  // Each case gets its own folder named after it, with the build output under that same folder.
  for (const auto& c : cases) {
    const fs::path source = SourcesWith(c.name, c.file, c.text);
    const fs::path out = source / "out";
    const BuildRun run = Build(source, out);
    EXPECT_NE(run.status, 0) << c.name;
    // The output is attached to the failure message, so a wrong or missing error text is shown in
    // the test log.
    EXPECT_NE(run.output.find(c.file), std::string::npos) << c.name << ": " << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.name << ": " << run.output;
    // A refused source must leave no database behind, not even a partial one.
    EXPECT_FALSE(fs::exists(out / "DuskmireData.pdb")) << c.name;
    // Removes the sources and any output, so the next case starts from a fresh copy.
    fs::remove_all(source);
  }
}

}  // namespace
