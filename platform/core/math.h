// Small value types shared by the whole runtime: vectors and colours.
// Plain aggregates so scripts can write {1.f, 2.f} and tests can compare them.
#pragma once

#include <cmath>

namespace bw {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

// Sprite tint. Four floats kept exactly as written, never clamped: the game's
// layers may hold an alpha slightly above 1 or below 0 between frames, and
// rules compare against the value they wrote. Drawing clamps.
struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;
  friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color kShown{1.0f, 1.0f, 1.0f, 1.0f};   // opaque white
inline constexpr Color kHidden{1.0f, 1.0f, 1.0f, 0.0f};  // transparent white

// World-space axis-aligned box.
struct Rect {
  float minX = 0.0f;
  float minY = 0.0f;
  float maxX = 0.0f;
  float maxY = 0.0f;

  Vec2 center() const { return {(minX + maxX) * 0.5f, (minY + maxY) * 0.5f}; }
  /// The smallest box around some points (at least one).
  template <class Points>
  static Rect around(const Points& points) {
    Rect r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const auto& c : points) {
      r.minX = c.x < r.minX ? c.x : r.minX;
      r.minY = c.y < r.minY ? c.y : r.minY;
      r.maxX = c.x > r.maxX ? c.x : r.maxX;
      r.maxY = c.y > r.maxY ? c.y : r.maxY;
    }
    return r;
  }

  /// A point on an edge is inside (taps on overlay buttons).
  bool contains(Vec2 p) const { return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY; }
  // Strict test: a point on an edge is outside (the drag rules rely on it).
  bool containsStrict(float x, float y) const { return x > minX && x < maxX && y > minY && y < maxY; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline constexpr float kPi = 3.14159265358979323846f;
inline float degToRad(float d) { return d * (kPi / 180.0f); }

}  // namespace bw
