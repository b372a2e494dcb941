// The menus without a mouse, through the assembled game with keys only: the garage opens
// on RACE, the city panel on START, the arrows pick a city, Return reaches the road; on
// the road the arrows steer, and the pause menu opens on RESUME.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.h"

using testing_support::runKorvanta;
using testing_support::TempDir;

namespace {

// The trace's lines of one word, as "<text>", in order, with the frame of each.
struct Line {
  int frame;
  std::string word, text;
};
std::vector<Line> lines(const std::string& trace) {
  std::vector<Line> out;
  std::istringstream in(trace);
  std::string l;
  while (std::getline(in, l)) {
    std::istringstream ls(l);
    Line x;
    if (!(ls >> x.frame >> x.word)) continue;
    std::getline(ls, x.text);
    if (!x.text.empty() && x.text[0] == ' ') x.text.erase(0, 1);
    out.push_back(x);
  }
  return out;
}

TEST(KeyboardMenus, KeysAloneTakeThePlayerFromTheGarageToTheRoadAndThroughThePauseMenu) {
  TempDir dir;
  auto key = [](int frame, const char* name) {
    return std::to_string(frame) + " key down " + name + "\n" + std::to_string(frame + 1) + " key up " + name + "\n";
  };
  // Three cities passed before: four starts to choose from.
  dir.write("keys.txt", key(280, "return")        // OK on the first run's privacy notice
                            + key(300, "return")  // RACE: the city panel
                            + key(330, "left") + key(335, "left") + key(340, "return")  // the second city
                            + key(345, "right") + key(350, "right") + key(355, "down") + key(360, "return")  // START
                            + "600 key down left\n640 key up left\n"  // on the road the arrows steer
                            + key(700, "escape")                      // pause
                            + key(750, "return"));                    // RESUME
  auto r = runKorvanta({"--headless", "--frames", "900", "--data-dir", dir.path(), "--input", dir.file("keys.txt"),
                        "--set", "LastFinished=i:2", "--trace", "--print-store"});
  ASSERT_EQ(r.exitCode, 0) << r.err;

  std::vector<std::string> seen;  // focus, scene and pause lines, in order
  int playAt = -1;
  for (const Line& l : lines(r.err)) {
    if (l.word == "scene" && l.text == "PlayScene") playAt = l.frame;
    if (l.word == "focus" || (l.word == "scene" && l.text != "Loading") || l.word == "pause")
      seen.push_back(l.word + " " + l.text);
    // Driving, nothing takes the focus: the arrows held at 600 steer.
    if (l.word == "focus" && playAt >= 0 && l.frame < 700)
      ADD_FAILURE() << "focus while driving at " << l.frame << ": " << l.text;
  }
  const std::vector<std::string> expected = {
      "scene Splash",
      "scene MainMenu",
      "focus Close",  // the privacy notice opens on its OK
      "focus press Close",
      "focus SpecialCheck",  // the garage on RACE
      "focus press SpecialCheck",
      "focus Start",  // the city panel on START
      "focus 2",
      "focus 1",  // the nearest city to the left, then the one beside it
      "focus press 1",
      "focus 2",
      "focus Close",
      "focus Start",  // across to BACK, down to START
      "focus press Start",
      "scene PlayScene",
      "pause shown",
      "focus Resume",  // the pause menu on RESUME
      "focus press Resume",
      "pause hidden",
  };
  EXPECT_EQ(seen, expected) << r.err;
  auto j = nlohmann::json::parse(r.lastLine());
  EXPECT_EQ(j["CityStart"], 1);  // the city Return picked is where the drive started
}

}  // namespace
