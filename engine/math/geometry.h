/*
 * Answers containment, overlap and ray queries for shapes kept in compact form: corner plus size,
 * centre plus half size, or normal plus offset. The tests derive the corners again on each call,
 * so a changed field needs no refresh. Ray distances are lengths in world units as long as the
 * direction keeps the unit length its constructor gives it.
 */
#pragma once
// Rects (x, y from the lower left in screen space), bounds, rays and planes.

#include <algorithm>
#include <cmath>

#include "engine/math/vector.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) { return {xmin, ymin, xmax - xmin, ymax - ymin}; }

    // Sizes may be negative, so the edges are sorted: x 10 with width -4 spans 6 to 10.
    float xMin() const { return std::min(x, x + width); }
    float yMin() const { return std::min(y, y + height); }
    float xMax() const { return std::max(x, x + width); }
    float yMax() const { return std::max(y, y + height); }
    Vector2 position() const { return {x, y}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 min() const { return {xMin(), yMin()}; }
    Vector2 max() const { return {xMax(), yMax()}; }
    // The lower edges belong to the rect and the upper ones do not, so rects laid side by side
    // never share a point and a rect of zero size contains nothing.
    bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
    bool Overlaps(const Rect& o) const {
        // Strict comparisons: rects that only touch along an edge do not overlap.
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    bool operator==(const Rect& o) const {
        return std::fabs(x - o.x) < 1e-5f && std::fabs(y - o.y) < 1e-5f && std::fabs(width - o.width) < 1e-5f &&
               std::fabs(height - o.height) < 1e-5f;
    }
};

struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const RectInt&) const = default;
};

struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};
    Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Bounds {
    Vector3 center;
    // Half the size along each axis; a box 4 wide stores 2.
    Vector3 extents;
    Bounds() = default;
    Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetMinMax(Vector3 mn, Vector3 mx) {
        extents = (mx - mn) * 0.5f;
        center = mn + extents;
    }
    // Growth starts from the current box, and a default Bounds is a point at the origin, so start
    // from a first real point unless the origin should be included.
    void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
    void Encapsulate(const Bounds& b) { Encapsulate(b.min()); Encapsulate(b.max()); }
    bool Contains(Vector3 p) const {
        Vector3 a = min(), b = max();
        // Both faces count as inside, unlike Rect::Contains.
        return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
    }
    bool Intersects(const Bounds& o) const {
        Vector3 a = min(), b = max(), c = o.min(), d = o.max();
        return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
    }
    // Slab test; distance is the entry distance along the ray (0 when inside).
    bool IntersectRay(const Ray& ray, float& distance) const {
        // Starting tmin at 0 discards the part of the line behind the origin, so a box wholly
        // behind fails the tmin > tmax test.
        float tmin = 0.0f, tmax = Mathf::Infinity;
        Vector3 mn = min(), mx = max();
        for (int i = 0; i < 3; ++i) {
            float o = ray.origin[i], d = ray.direction[i];
            // A ray parallel to this slab never crosses its faces, and dividing by d would be
            // meaningless; only the origin's position decides.
            if (std::fabs(d) < 1e-12f) {
                if (o < mn[i] || o > mx[i]) return false;
            } else {
                float t1 = (mn[i] - o) / d, t2 = (mx[i] - o) / d;
                // A ray running towards negative values meets the max face first; the swap keeps
                // t1 as the entry. From z = -5 along +Z, faces at -1 and 1 give 4 and 6.
                if (t1 > t2) std::swap(t1, t2);
                tmin = std::max(tmin, t1);
                tmax = std::min(tmax, t2);
                if (tmin > tmax) return false;
            }
        }
        distance = tmin;
        return true;
    }
};

struct Plane {
    Vector3 normal{0, 1, 0};
    float distance = 0;  // plane: dot(normal, p) + distance = 0
    Plane() = default;
    // The offset reads the normalized member, so normal must stay declared before distance. A
    // plane facing up through (0, 3, 0) stores -3.
    Plane(Vector3 n, Vector3 point) : normal(n.normalized()), distance(-Vector3::Dot(normal, point)) {}
    float GetDistanceToPoint(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
    bool Raycast(const Ray& ray, float& enter) const {
        float vdot = Vector3::Dot(ray.direction, normal);
        float ndot = -Vector3::Dot(ray.origin, normal) - distance;
        if (std::fabs(vdot) < 1e-12f) {
            enter = 0.0f;
            return false;
        }
        // Solves the plane equation for the distance along the ray: from height 5 straight down to
        // y = 0, -5 / -1 gives 5. A plane behind the ray still writes its negative distance but
        // returns false.
        enter = ndot / vdot;
        return enter > 0.0f;
    }
};

}  // namespace engine
