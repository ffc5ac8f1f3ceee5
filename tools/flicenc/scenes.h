// The project's own animations, drawn by a small program so that every test and
// benchmark has files to play: together they carry every chunk kind the writer makes
// and the edge cases of the routines (see scenes.cc).
#pragma once

#include <string>
#include <vector>

#include "tools/flicenc/flic_writer.h"

namespace flicenc {

struct Scene {
  std::string file;  // "SCENE.FLI", ...
  Settings settings;
  std::vector<Picture> pictures;
};

// Every scene, in a fixed order, the same on every run.
std::vector<Scene> Scenes();

}  // namespace flicenc
