/*
 * Turns float colours into bytes and runs the pixel loops for scaling, greying, tinting and
 * layering images. ResampleArea first tries a plain row copy; otherwise it calls BuildTaps once
 * per axis and makes two passes, across into a temporary strip and then down into the output.
 * Between the passes colours stay multiplied by alpha, and the last step divides them back. The
 * other functions change an image in place and share no state with the resizer.
 */
#include "engine/render/Resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tt {

Rgba8 Rgba8::From(Color c) {
  auto q = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.f)); };
  return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

namespace {

// Source weights of each output column (or row).
struct Taps {
  // Output i reads count[i] source pixels from first[i] on; their weights start at offset[i] in
  // the one shared weights array.
  std::vector<int> first, count, offset;
  std::vector<float> weights;
};

// Weights a source pixel by its overlap with the span an output covers. Going from 4 pixels to 2
// has step 2 and weights 0.5 and 0.5. Going from 2 to 4 has step 0.5: output 1 is centred at 0.75,
// its box is 0.25 to 1.25, and pixels 0 and 1 weigh 0.75 and 0.25.
Taps BuildTaps(float start, float length, int outCount, int imageExtent) {
  Taps t;
  t.first.resize(outCount);
  t.count.resize(outCount);
  t.offset.resize(outCount);
  float lo = std::max(0.f, start), hi = std::min(static_cast<float>(imageExtent), start + length);
  if (hi <= lo) {  // rectangle entirely outside the image: clamp to the nearest pixel
    lo = std::clamp(std::floor(start), 0.f, static_cast<float>(imageExtent - 1));
    hi = lo + 1;
  }
  float step = length / outCount;
  for (int i = 0; i < outCount; ++i) {
    float a = start + i * step, b = a + step;
    if (b - a < 1.f) {  // upscaling: a one-pixel box around the sample is linear interpolation
      float c = (a + b) / 2;
      a = c - 0.5f;
      b = c + 0.5f;
    }
    a = std::max(a, lo);
    b = std::min(b, hi);
    // The box misses the usable range, as when the rectangle hangs over the image edge, so the
    // nearest pixel inside is repeated.
    if (b <= a) {
      float c = std::clamp((a + b) / 2, lo, hi - 1e-3f);
      a = std::floor(c);
      b = a + 1;
    }
    int i0 = static_cast<int>(std::floor(a));
    int i1 = static_cast<int>(std::ceil(b));
    // At least one pixel is kept and the indices stay inside the image; the passes index with them
    // unchecked.
    i0 = std::clamp(i0, 0, imageExtent - 1);
    i1 = std::clamp(i1, i0 + 1, imageExtent);
    t.first[i] = i0;
    t.count[i] = i1 - i0;
    t.offset[i] = static_cast<int>(t.weights.size());
    float sum = 0;
    for (int k = i0; k < i1; ++k) {
      float w = std::min(b, k + 1.f) - std::max(a, static_cast<float>(k));
      w = std::max(0.f, w);
      t.weights.push_back(w);
      sum += w;
    }
    // Weights must sum to 1, or boxes cut off at an edge would come out fainter. With no overlap
    // the pixels share equally, which avoids dividing by zero.
    if (sum <= 0) {
      for (int k = 0; k < i1 - i0; ++k) t.weights[t.offset[i] + k] = 1.f / (i1 - i0);
    } else {
      for (int k = 0; k < i1 - i0; ++k) t.weights[t.offset[i] + k] /= sum;
    }
  }
  return t;
}

}  // namespace

Image ResampleArea(const Image& src, float sx, float sy, float sw, float sh, int w, int h) {
  Image out;
  // The negated tests also turn away NaN sizes.
  if (src.empty() || w <= 0 || h <= 0 || !(sw > 0) || !(sh > 0)) return out;
  out.width = w;
  out.height = h;
  out.rgba.resize(static_cast<size_t>(w) * h * 4);
  // Exact 1:1 copy on the pixel grid.
  if (sw == w && sh == h && sx == std::floor(sx) && sy == std::floor(sy) && sx >= 0 && sy >= 0 &&
      sx + sw <= src.width && sy + sh <= src.height) {
    for (int y = 0; y < h; ++y) {
      const uint8_t* s = &src.rgba[((static_cast<size_t>(sy) + y) * src.width + static_cast<size_t>(sx)) * 4];
      std::copy(s, s + static_cast<size_t>(w) * 4, &out.rgba[static_cast<size_t>(y) * w * 4]);
    }
    return out;
  }
  Taps tx = BuildTaps(sx, sw, w, src.width);
  Taps ty = BuildTaps(sy, sh, h, src.height);
  // The strip holds just the rows from rowLo to rowHi, so its row 0 is source row rowLo.
  int rowLo = ty.first[0], rowHi = 0;
  for (int i = 0; i < h; ++i) {
    rowLo = std::min(rowLo, ty.first[i]);
    rowHi = std::max(rowHi, ty.first[i] + ty.count[i]);
  }
  // Horizontal pass over the needed rows, premultiplied. Pixels are handled as four
  // floats at a time so the compiler keeps them in one vector register.
  struct Px {
    float c[4];
  };
  std::vector<Px> srcRow(static_cast<size_t>(src.width));
  std::vector<Px> tmp(static_cast<size_t>(rowHi - rowLo) * w);
  int colLo = tx.first[0], colHi = 0;
  for (int i = 0; i < w; ++i) {
    colLo = std::min(colLo, tx.first[i]);
    colHi = std::max(colHi, tx.first[i] + tx.count[i]);
  }
  for (int r = rowLo; r < rowHi; ++r) {
    const uint8_t* row = &src.rgba[static_cast<size_t>(r) * src.width * 4];
    for (int x = colLo; x < colHi; ++x) {
      const uint8_t* p = row + static_cast<size_t>(x) * 4;
      float a = p[3];
      // An opaque red pixel averaged with a clear one gives red 32512.5 and alpha 127.5; the final
      // division returns red 255 with alpha 128.
      srcRow[x] = Px{{p[0] * a, p[1] * a, p[2] * a, a}};
    }
    Px* o = &tmp[static_cast<size_t>(r - rowLo) * w];
    for (int x = 0; x < w; ++x) {
      Px acc{{0, 0, 0, 0}};
      const float* wt = &tx.weights[tx.offset[x]];
      const Px* p = &srcRow[tx.first[x]];
      for (int k = 0; k < tx.count[x]; ++k)
        for (int c = 0; c < 4; ++c) acc.c[c] += p[k].c[c] * wt[k];
      o[x] = acc;
    }
  }
  std::vector<Px> acc(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    std::fill(acc.begin(), acc.end(), Px{{0, 0, 0, 0}});
    const float* wt = &ty.weights[ty.offset[y]];
    for (int k = 0; k < ty.count[y]; ++k) {
      const Px* row = &tmp[static_cast<size_t>(ty.first[y] + k - rowLo) * w];
      float wk = wt[k];
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 4; ++c) acc[x].c[c] += row[x].c[c] * wk;
    }
    uint8_t* o = &out.rgba[static_cast<size_t>(y) * w * 4];
    for (int x = 0; x < w; ++x) {
      float a = acc[x].c[3];  // alpha * 255
      // Almost no alpha: the pixel is cleared, which also keeps the division below away from zero.
      if (a <= 0.5f) {
        o[x * 4 + 0] = o[x * 4 + 1] = o[x * 4 + 2] = o[x * 4 + 3] = 0;
        continue;
      }
      float inv = 1.f / a;
      for (int c = 0; c < 3; ++c) o[x * 4 + c] = static_cast<uint8_t>(std::min(255.f, acc[x].c[c] * inv + 0.5f));
      o[x * 4 + 3] = static_cast<uint8_t>(std::min(255.f, a + 0.5f));
    }
  }
  return out;
}

// The three weights add up to 256, so white stays white: (65280 + 128) >> 8 is 255.
void MakeGrey(Image& img) {
  for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
    int y = (img.rgba[i] * 77 + img.rgba[i + 1] * 150 + img.rgba[i + 2] * 29 + 128) >> 8;
    img.rgba[i] = img.rgba[i + 1] = img.rgba[i + 2] = static_cast<uint8_t>(y);
  }
}

void TintInPlace(Image& img, Rgba8 t) {
  if (t.white()) return;
  // v * m / 255 rounded, as (x + (x >> 8)) >> 8 with x = v * m + 128 (exact for 8 bits).
  auto mul = [](unsigned v, unsigned m) {
    unsigned x = v * m + 128;
    return static_cast<uint8_t>((x + (x >> 8)) >> 8);
  };
  uint8_t* p = img.rgba.data();
  for (size_t i = 0, n = img.rgba.size() / 4; i < n; ++i, p += 4) {
    p[0] = mul(p[0], t.r);
    p[1] = mul(p[1], t.g);
    p[2] = mul(p[2], t.b);
    p[3] = mul(p[3], t.a);
  }
}

// Images of different sizes leave dst untouched. Each colour counts by its share of the resulting
// alpha: white at alpha 128 over opaque black gives 128 per channel and alpha 255.
void CompositeOver(Image& dst, const Image& src) {
  if (dst.width != src.width || dst.height != src.height) return;
  for (size_t i = 0; i + 3 < dst.rgba.size(); i += 4) {
    float sa = src.rgba[i + 3] / 255.f, da = dst.rgba[i + 3] / 255.f;
    float oa = sa + da * (1 - sa);
    if (oa <= 0) {
      dst.rgba[i] = dst.rgba[i + 1] = dst.rgba[i + 2] = dst.rgba[i + 3] = 0;
      continue;
    }
    for (int c = 0; c < 3; ++c) {
      float v = (src.rgba[i + c] * sa + dst.rgba[i + c] * da * (1 - sa)) / oa;
      dst.rgba[i + c] = static_cast<uint8_t>(std::min(255.f, v + 0.5f));
    }
    dst.rgba[i + 3] = static_cast<uint8_t>(std::min(255.f, oa * 255.f + 0.5f));
  }
}

}  // namespace tt
