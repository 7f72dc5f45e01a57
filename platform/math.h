// Small value types shared by the scene, the UI and the game: points, rectangles and colours.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace plat {

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vec3 a, Vec3 b) = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    Vec2 xy() const { return {x, y}; }
    static Vec3 lerp(Vec3 a, Vec3 b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    // Spherical interpolation of two positions taken as vectors from the origin: the direction
    // turns evenly from a's to b's and the length changes linearly; t is limited to 0..1.
    static Vec3 slerp(Vec3 a, Vec3 b, float t);
};

inline Vec3 Vec3::slerp(Vec3 a, Vec3 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float la = a.length(), lb = b.length();
    if (la < 1e-6f || lb < 1e-6f) return lerp(a, b, t);
    const Vec3 ua = a * (1 / la), ub = b * (1 / lb);
    const float cosAngle = std::clamp(ua.x * ub.x + ua.y * ub.y + ua.z * ub.z, -1.0f, 1.0f);
    const float angle = std::acos(cosAngle);
    const float length = la + (lb - la) * t;
    Vec3 dir;
    if (angle < 1e-4f) {
        dir = lerp(ua, ub, t);
    } else if (std::abs(angle - 3.14159265f) < 1e-4f) {
        // Opposite directions: any turn will do; turn through a perpendicular axis.
        Vec3 axis = std::abs(ua.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        const float d = axis.x * ua.x + axis.y * ua.y + axis.z * ua.z;
        Vec3 perp = axis - ua * d;
        perp = perp * (1 / perp.length());
        const float turn = angle * t;
        dir = ua * std::cos(turn) + perp * std::sin(turn);
    } else {
        const float s = std::sin(angle);
        dir = ua * (std::sin((1 - t) * angle) / s) + ub * (std::sin(t * angle) / s);
    }
    const float dl = dir.length();
    return dl < 1e-6f ? lerp(a, b, t) : dir * (length / dl);
}

// Axis-aligned rectangle in screen space (origin top-left, y grows downwards).
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    Vec2 center() const { return {x + w / 2, y + h / 2}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Colour with float channels 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
    static Color lerp(Color x, Color y, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

// Colour with four 8-bit channels.
struct Color32 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    friend bool operator==(const Color32&, const Color32&) = default;
    Color toColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    static Color32 fromColor(Color c) {
        auto ch = [](float v) {
            return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        };
        return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
    }
};

}  // namespace plat
