/*
 * Builds circle outlines and shortened lines as point lists and hands them to a container's
 * LineRenderer. Both drawing methods first get that renderer from Line, which adds one or looks up
 * the existing one, and they stop if it gives null. A container must therefore be drawn once with
 * setLine true, or carry its own renderer, before it can be redrawn.
 */
#include "game/dressing/Circle.h"

#include <cmath>

#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/render2d.h"

namespace lumen {

namespace {

// lineWidth and color are applied here only to a new renderer; a reused one keeps its width, and
// its colour too unless the caller sets it.
LineRenderer* Line(SceneObject& container, bool setLine, float lineWidth, Color color) {
    if (setLine) {
        auto& line = container.AddComponent<LineRenderer>();
        line.SetMaterial(Material("Particles/Alpha Blended Premultiply"));
        line.SetUseWorldSpace(false);
        line.SetWidth(lineWidth);
        line.SetColorGradient(Gradient::TwoColor(color, color));
        return &line;
    }
    LineRenderer* line = container.GetComponent<LineRenderer>();
    if (!line) log::Error("Circle: no line renderer to reuse on ", container.name());
    return line;
}

}  // namespace

void Circle::DrawCircle(SceneObject& container, float radius, float lineWidth, Color color, bool addEdgeCollider,
                        int sortOrder, bool setLine, int circlePoints, float angle) {
    if (circlePoints < 1) {
        log::Error("Circle: a circle needs at least one point, got ", circlePoints);
        return;
    }
    LineRenderer* line = Line(container, setLine, lineWidth, color);
    if (!line) return;
    if (!setLine) line->SetColorGradient(Gradient::TwoColor(color, color));
    EdgeCollider2D* edge = nullptr;
    if (addEdgeCollider) edge = setLine ? &container.AddComponent<EdgeCollider2D>() : container.GetComponent<EdgeCollider2D>();
    line->SetSortingOrder(sortOrder);
    std::vector<Vec3> points;
    std::vector<Vec2> edgePoints;
    // Runs one step past the last point so the outline closes: with 4 points, angle 0 and radius 1
    // it visits (0, 1), (1, 0), (0, -1), (-1, 0) and (0, 1) again.
    for (int i = 0; i <= circlePoints; ++i) {
        const float theta = (static_cast<float>(i) * 360.0f / static_cast<float>(circlePoints) + angle) * kDeg2Rad;
        points.push_back({radius * std::sin(theta), radius * std::cos(theta), 0});
        edgePoints.push_back(points.back().xy());
    }
    if (edge) edge->SetPoints(edgePoints);
    else if (addEdgeCollider) log::Error("Circle: no edge collider to reuse on ", container.name());
    line->SetPositions(std::move(points));
}

void Circle::DrawLine(SceneObject& container, Vec3 startPosition, Vec3 endPosition, float lineWidth, Color color,
                      bool setLine, bool useSameStartPosition, float radius) {
    LineRenderer* line = Line(container, setLine, lineWidth, color);
    if (!line) return;
    if (setLine) line->SetSortingOrder(0);
    // Read before SetPositions replaces the points; a line with none yet falls back to
    // startPosition.
    const Vec3 start = useSameStartPosition && line->positionCount() > 0 ? line->GetPosition(0) : startPosition;
    const Vec3 d = endPosition - start;
    const float len = d.Length();
    // Coinciding ends give a zero direction instead of a division by zero.
    const Vec3 unit = len > 0.00001f ? d * (1.0f / len) : Vec3{};
    line->SetPositions({start, endPosition - unit * radius});
}

float Circle::Lerp(float a, float b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
}

}  // namespace lumen
