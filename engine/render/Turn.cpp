#include "engine/render/Turn.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace tt {

PixelRect TurnedPlacement::Bounds() const {
  const Vec2 far = topRight + bottomLeft - topLeft;
  float x0 = std::min({topLeft.x, topRight.x, bottomLeft.x, far.x});
  float x1 = std::max({topLeft.x, topRight.x, bottomLeft.x, far.x});
  float y0 = std::min({topLeft.y, topRight.y, bottomLeft.y, far.y});
  float y1 = std::max({topLeft.y, topRight.y, bottomLeft.y, far.y});
  if (!(x1 > x0) || !(y1 > y0) || !std::isfinite(x0 + x1 + y0 + y1)) return {};
  // Guard the conversion: anything this far off lies outside every output.
  constexpr float kLimit = 1 << 24;
  x0 = std::clamp(x0, -kLimit, kLimit);
  x1 = std::clamp(x1, -kLimit, kLimit);
  y0 = std::clamp(y0, -kLimit, kLimit);
  y1 = std::clamp(y1, -kLimit, kLimit);
  const int ix = static_cast<int>(std::floor(x0)), iy = static_cast<int>(std::floor(y0));
  return {ix, iy, static_cast<int>(std::ceil(x1)) - ix, static_cast<int>(std::ceil(y1)) - iy};
}

namespace {

// The x range [lo, hi) of a row where start + x * step stays inside (minV, maxV).
void Narrow(float start, float step, float minV, float maxV, float& lo, float& hi) {
  if (std::fabs(step) < 1e-12f) {
    if (start <= minV || start >= maxV) hi = lo;  // the whole row is outside
    return;
  }
  float a = (minV - start) / step, b = (maxV - start) / step;
  if (a > b) std::swap(a, b);
  lo = std::max(lo, a);
  hi = std::min(hi, b);
}

uint8_t Mul(unsigned v, unsigned m) {
  unsigned x = v * m + 128;  // v * m / 255 rounded, as the tinting of cached copies does
  return static_cast<uint8_t>((x + (x >> 8)) >> 8);
}

}  // namespace

bool DrawTurned(const Image& src, const TurnedPlacement& at, const PixelRect& area, Rgba8 tint, uint8_t* out,
                int pitch) {
  if (src.empty() || area.empty() || !out || pitch < area.w * 4) return false;
  const int W = src.width, H = src.height;
  // Output step per source pixel along the image's rows (a) and columns (b).
  const Vec2 a{(at.topRight.x - at.topLeft.x) / W, (at.topRight.y - at.topLeft.y) / W};
  const Vec2 b{(at.bottomLeft.x - at.topLeft.x) / H, (at.bottomLeft.y - at.topLeft.y) / H};
  const double det = static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x;
  if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
  // Source position per output pixel: the inverse map.
  const float iux = static_cast<float>(b.y / det), iuy = static_cast<float>(-b.x / det);
  const float ivx = static_cast<float>(-a.y / det), ivy = static_cast<float>(a.x / det);

  // A transparent border of one pixel, so that every tap near an edge reads something.
  const int PW = W + 2, PH = H + 2;
  static thread_local std::vector<uint8_t> padded;
  padded.assign(static_cast<size_t>(PW) * PH * 4, 0);
  for (int y = 0; y < H; ++y)
    std::memcpy(&padded[(static_cast<size_t>(y + 1) * PW + 1) * 4], &src.rgba[static_cast<size_t>(y) * W * 4],
                static_cast<size_t>(W) * 4);
  const uint8_t* base = padded.data();
  const bool tinted = !tint.white();

  for (int row = 0; row < area.h; ++row) {
    uint8_t* dst = out + static_cast<size_t>(row) * pitch;
    std::memset(dst, 0, static_cast<size_t>(area.w) * 4);
    // Source coordinates (texel centres at .5) of this row's first pixel centre.
    const float dx = area.x + 0.5f - at.topLeft.x, dy = area.y + row + 0.5f - at.topLeft.y;
    const float u0 = dx * iux + dy * iuy - 0.5f, v0 = dx * ivx + dy * ivy - 0.5f;
    // Taps reach the image while the sample lies within one pixel of it.
    float lo = 0, hi = static_cast<float>(area.w);
    Narrow(u0, iux, -1.f, static_cast<float>(W), lo, hi);
    Narrow(v0, ivx, -1.f, static_cast<float>(H), lo, hi);
    if (!(hi > lo)) continue;
    const int x0 = std::max(0, static_cast<int>(std::floor(lo))), x1 = std::min(area.w, static_cast<int>(std::ceil(hi)));
    // 16.16 fixed point in the padded image (+1), where every sample of the span lies in
    // [0, W + 1) x [0, H + 1).
    const int64_t kOne = 1 << 16;
    int64_t U = std::llround((u0 + x0 * iux + 1.f) * kOne), V = std::llround((v0 + x0 * ivx + 1.f) * kOne);
    const int64_t dU = std::llround(iux * kOne), dV = std::llround(ivx * kOne);
    const int64_t maxU = static_cast<int64_t>(W + 1) * kOne, maxV = static_cast<int64_t>(H + 1) * kOne;
    for (int x = x0; x < x1; ++x, U += dU, V += dV) {
      if (U < 0 || V < 0 || U >= maxU || V >= maxV) continue;
      const unsigned iu = static_cast<unsigned>(U >> 16), iv = static_cast<unsigned>(V >> 16);
      const unsigned fx = static_cast<unsigned>(U >> 8) & 0xFF, fy = static_cast<unsigned>(V >> 8) & 0xFF;
      const uint8_t* p00 = base + (static_cast<size_t>(iv) * PW + iu) * 4;
      const uint8_t* p10 = p00 + 4;
      const uint8_t* p01 = p00 + static_cast<size_t>(PW) * 4;
      const uint8_t* p11 = p01 + 4;
      const unsigned w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy, w11 = fx * fy;
      const unsigned a00 = w00 * p00[3], a10 = w10 * p10[3], a01 = w01 * p01[3], a11 = w11 * p11[3];
      const unsigned A = a00 + a10 + a01 + a11;  // at most 65536 * 255
      if (A == 0) continue;
      const float inv = 1.f / static_cast<float>(A);
      // Colours weighted by alpha (fits: 65536 * 255 * 255), so clear pixels add no black.
      const unsigned R = a00 * p00[0] + a10 * p10[0] + a01 * p01[0] + a11 * p11[0];
      const unsigned G = a00 * p00[1] + a10 * p10[1] + a01 * p01[1] + a11 * p11[1];
      const unsigned B = a00 * p00[2] + a10 * p10[2] + a01 * p01[2] + a11 * p11[2];
      unsigned r = static_cast<unsigned>(static_cast<float>(R) * inv + 0.5f);
      unsigned g = static_cast<unsigned>(static_cast<float>(G) * inv + 0.5f);
      unsigned bl = static_cast<unsigned>(static_cast<float>(B) * inv + 0.5f);
      unsigned al = (A + 32768) >> 16;
      if (tinted) {
        r = Mul(r, tint.r);
        g = Mul(g, tint.g);
        bl = Mul(bl, tint.b);
        al = Mul(al, tint.a);
      }
      uint8_t* o = dst + x * 4;
      o[0] = static_cast<uint8_t>(std::min(255u, r));
      o[1] = static_cast<uint8_t>(std::min(255u, g));
      o[2] = static_cast<uint8_t>(std::min(255u, bl));
      o[3] = static_cast<uint8_t>(al);
    }
  }
  return true;
}

}  // namespace tt
