// Centring at load, in whole twips, without a screen.

#include "ui/form_load.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace calvoro;

namespace {

// Stands in for the window: a screen and an outer size, and every move in the order it came.
struct FakePlacement : WindowPlacement {
  TwipsSize screen;
  TwipsSize outer;
  std::vector<std::string> moves;  // "left=..." and "top=..."

  TwipsSize screenSize() const override { return screen; }
  TwipsSize outerSize() const override { return outer; }
  void moveLeft(long long twips) override { moves.push_back("left=" + std::to_string(twips)); }
  void moveTop(long long twips) override { moves.push_back("top=" + std::to_string(twips)); }
};

struct Centring {
  const char* name;
  TwipsSize screen;
  TwipsSize outer;
  const char* left;
  const char* top;
};

TEST(FormLoad, CentresInWholeTwipsLeftEdgeFirst) {
  const Centring cases[] = {
      {"halves drop their remainders", {12000, 9000}, {7001, 6511}, "left=2500", "top=1245"},
      // 1024 x 768 pixels at 15 twips each; the window 489 x 460 pixels with its frame.
      {"1024 x 768 screen", {15360, 11520}, {7335, 6900}, "left=4013", "top=2310"},
      {"sizes round to whole twips, halves to even",
       {12001.5, 9001.5},
       {7000.5, 6000.4},
       "left=2501",
       "top=1501"},
      // QT_SCALE_FACTOR=2 on 1024 x 768: the window 974 x 868 pixels.
      {"taller than the screen: the top edge at the screen's top",
       {15360, 11520},
       {14610, 13020},
       "left=375",
       "top=0"},
      {"wider and taller than the screen", {6000, 4000}, {7305, 6510}, "left=0", "top=0"},
      {"two twips wider than the screen", {7000, 9000}, {7002, 6000}, "left=0", "top=1500"},
      {"as large as the screen", {7305, 6510}, {7305, 6510}, "left=0", "top=0"},
  };
  for (const Centring& c : cases) {
    FakePlacement window;
    window.screen = c.screen;
    window.outer = c.outer;
    Form_Load(window);
    EXPECT_EQ(window.moves, (std::vector<std::string>{c.left, c.top})) << c.name;
  }
}

}  // namespace
