#include "buildtools/mkchr/seeds.h"

#include <algorithm>

namespace mkchr {

std::vector<OutlineText> TitleTexts(const std::string& brandLine) {
  return {{"@", 9, 80, -80, 15}, {brandLine, 5, 153, -20, 10}};
}

Bitmap DrawOutlineTexts(const StrokeFont& font, const std::vector<OutlineText>& texts,
                        uint8_t background, uint8_t outline) {
  Bitmap b(kScreenW, kScreenH, background);
  BitmapSink sink(&b, outline);
  for (const OutlineText& t : texts)
    DrawStrokeText(font, t.size, LeftText, TopText, t.x, t.y,
                   reinterpret_cast<const unsigned char*>(t.text.data()), int(t.text.size()),
                   sink);
  return b;
}

std::vector<DrawnGlyph> DrawnGlyphs(const StrokeFont& font,
                                    const std::vector<OutlineText>& texts,
                                    const Bitmap& outlines, uint8_t outline) {
  std::vector<DrawnGlyph> out;
  for (int t = 0; t < int(texts.size()); ++t) {
    const OutlineText& text = texts[size_t(t)];
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text.text.data());
    for (int i = 0; i < int(text.text.size()); ++i) {
      // The glyph's own origin: where the text before it leaves the current position.
      RecordingSink none;
      int x = DrawStrokeText(font, text.size, LeftText, TopText, text.x, text.y, s, i, none);
      RecordingSink glyph;
      DrawStrokeText(font, text.size, LeftText, TopText, x, text.y, s + i, 1, glyph);
      std::vector<Polygon> polys = ChainSegments(glyph.segments);
      DrawnGlyph g{t, i, std::vector<uint8_t>(outlines.px.size(), 0)};
      int x0 = kScreenW, x1 = -1, y0 = kScreenH, y1 = -1;
      for (const Segment& seg : glyph.segments) {
        x0 = std::min({x0, seg.x1, seg.x2});
        x1 = std::max({x1, seg.x1, seg.x2});
        y0 = std::min({y0, seg.y1, seg.y2});
        y1 = std::max({y1, seg.y1, seg.y2});
      }
      for (int y = std::max(y0, 0); y <= std::min(y1, kScreenH - 1); ++y)
        for (int xx = std::max(x0, 0); xx <= std::min(x1, kScreenW - 1); ++xx)
          if (outlines.At(xx, y) != outline && InsideClosed(polys, xx, y))
            g.inside[size_t(y) * kScreenW + xx] = 1;
      out.push_back(std::move(g));
    }
  }
  return out;
}

namespace {

// The pixel of the region farthest (in 4-connected steps) from any pixel outside it.
int DeepestPixel(const Bitmap& shape, const std::vector<int>& region) {
  std::vector<int> dist(shape.px.size(), -1);
  std::vector<uint8_t> member(shape.px.size(), 0);
  for (int i : region) member[size_t(i)] = 1;
  std::vector<int> queue;
  for (int i : region) {
    int x = i % shape.w, y = i / shape.w;
    bool edge = false;
    const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k) {
      int nx = x + dx[k], ny = y + dy[k];
      if (!shape.In(nx, ny) || !member[size_t(ny * shape.w + nx)]) edge = true;
    }
    if (edge) dist[size_t(i)] = 0, queue.push_back(i);
  }
  for (size_t q = 0; q < queue.size(); ++q) {
    int i = queue[q], x = i % shape.w, y = i / shape.w;
    const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k) {
      int nx = x + dx[k], ny = y + dy[k];
      if (!shape.In(nx, ny)) continue;
      int n = ny * shape.w + nx;
      if (member[size_t(n)] && dist[size_t(n)] < 0) {
        dist[size_t(n)] = dist[size_t(i)] + 1;
        queue.push_back(n);
      }
    }
  }
  int best = region[0];
  for (int i : region)  // region is in raster order: the first maximum is top-left
    if (dist[size_t(i)] > dist[size_t(best)]) best = i;
  return best;
}

}  // namespace

bool MakeSeeds(const StrokeFont& font, const std::vector<OutlineText>& texts,
               std::vector<SeedPoint>* seeds, std::string* error) {
  const uint8_t kBackground = 1, kOutline = 15;
  Bitmap outlines = DrawOutlineTexts(font, texts, kBackground, kOutline);
  seeds->clear();
  for (const DrawnGlyph& g : DrawnGlyphs(font, texts, outlines, kOutline)) {
    std::vector<std::vector<int>> regions = Regions(outlines, g.inside);
    std::stable_sort(regions.begin(), regions.end(),
                     [](const std::vector<int>& a, const std::vector<int>& b) {
                       return a.size() > b.size();
                     });
    for (const std::vector<int>& region : regions) {
      int seed = DeepestPixel(outlines, region);
      Bitmap probe = outlines;
      FillResult fill = FloodFill4(&probe, seed % kScreenW, seed / kScreenW, kOutline, 0);
      if (fill.touchedEdge || fill.pixels != long(region.size())) {
        *error = "character " + std::to_string(g.index + 1) + " of \"" +
                 texts[size_t(g.text)].text + "\": region at (" + std::to_string(seed % kScreenW) +
                 "," + std::to_string(seed / kScreenW) + ") is not closed off";
        return false;
      }
      seeds->push_back({seed % kScreenW, seed / kScreenW, texts[size_t(g.text)].fillColour});
    }
  }
  return true;
}

}  // namespace mkchr
