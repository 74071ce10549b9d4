#pragma once
// Outlines drawn on a container's line renderer: circles (optionally with a matching edge
// collider) and lines that stop a radius short of their end.
#include "platform/math.h"
#include "platform/scene.h"

namespace lumen {

class Circle {
public:
    Circle() = delete;

    /// `circlePoints` + 1 points in the container's local space, from the top (turned by
    /// `angle` degrees) clockwise back to the first. `setLine` adds the line renderer (and, with
    /// addEdgeCollider, the edge collider); otherwise the container's own are reused.
    static void DrawCircle(SceneObject& container, float radius, float lineWidth, Color color, bool addEdgeCollider,
                           int sortOrder, bool setLine, int circlePoints, float angle);
    /// A two-point line from startPosition (or, with useSameStartPosition, the line's current
    /// first point) to `radius` short of endPosition.
    static void DrawLine(SceneObject& container, Vec3 startPosition, Vec3 endPosition, float lineWidth, Color color,
                         bool setLine, bool useSameStartPosition, float radius);
    /// a + (b - a) t, t clamped to [0, 1].
    static float Lerp(float a, float b, float t);
};

}  // namespace lumen
