#pragma once
// Turning authored polygons into what Box2D accepts: convex pieces of at most 8 vertices with no
// degenerate edges (b2PolygonShape::Set asserts on those, and the assert aborts).
#include <box2d/box2d.h>

#include <vector>

namespace lumen::physics_detail {

/// Drops points closer than Box2D's weld distance to the previous kept one (and the closing
/// duplicate) and points collinear with their neighbours.
std::vector<b2Vec2> CleanOutline(const std::vector<b2Vec2>& points);

/// The convex hull, anticlockwise, without collinear points.
std::vector<b2Vec2> ConvexHull(std::vector<b2Vec2> points);

/// Whether b2PolygonShape::Set takes these hull points without asserting.
bool IsUsableHull(const std::vector<b2Vec2>& hull);

/// Convex pieces of a simple polygon (either winding): the polygon itself when it is convex and
/// small enough, otherwise triangles by ear clipping. Empty when nothing usable is left; `ok`
/// is false when part of the outline could not be split (self-intersecting).
std::vector<std::vector<b2Vec2>> SplitPolygon(const std::vector<b2Vec2>& points, bool& ok);

}  // namespace lumen::physics_detail
