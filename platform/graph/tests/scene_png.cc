// Host twin of the DOS test program: draws the same scene into the memory framebuffer
// and saves it as a PNG with the colours the screen shows.
//   graph_scene <out.png>

#include <cstdio>

#include "platform/graph/graph.h"
#include "platform/graph/host/memfb.h"
#include "platform/graph/tests/scene.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: graph_scene <out.png>\n");
    return 2;
  }
  if (!RegisterSceneGraphics() || !StartSceneGraphics()) {
    std::fprintf(stderr, "graph_scene: graphics did not start\n");
    return 1;
  }
  DrawTestScene();
  if (!WriteScreenPng(argv[1])) {
    std::fprintf(stderr, "graph_scene: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
