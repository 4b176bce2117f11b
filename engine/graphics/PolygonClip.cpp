/*
 * Clips screen-space polygons against axis-aligned planes, one plane at a time, and draws what is
 * left as a triangle fan. Each plane pass walks the polygon's edges through ClipEdge, which writes
 * kept vertices and crossing points into a second VertexList. Four passes alternate between two
 * lists. The same chain clips both to the screen rectangle and to the 0..1 texture range.
 */
#include "engine/graphics/PolygonClip.h"

#include <algorithm>
#include <utility>

namespace Vorn {

// Members start on the inner buffer, so Assign only reaches the heap when the source holds more
// than 100 vertices.
VertexList::VertexList(const VertexList& other)
{
    Assign(other);
}

VertexList& VertexList::operator=(const VertexList& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

VertexList::~VertexList()
{
    // Only heap blocks are freed; the inner buffer belongs to the object itself.
    if (vertices != inner)
        delete[] vertices;
}

void VertexList::Reserve(int n)
{
    if (capacity >= n)
        return;
    auto* block = new TLVertex[static_cast<std::size_t>(n)];
    std::copy(vertices, vertices + count, block);
    if (vertices != inner)
        delete[] vertices;
    vertices = block;
    capacity = n;
}

void VertexList::Add(const TLVertex& vertex)
{
    // Capacity starts at 100 and doubles each time the list fills: 100, 200, 400.
    if (count == capacity)
        Reserve(capacity * 2);
    vertices[count++] = vertex;
}

void VertexList::Assign(const VertexList& other)
{
    Reserve(other.count);
    std::copy(other.vertices, other.vertices + other.count, vertices);
    count = other.count;
}

float GetVertexComponent(const TLVertex& vertex, int axis)
{
    switch (axis) {
    case 0:
        return vertex.x;
    case 1:
        return vertex.y;
    case 2:
        return vertex.z;
    case 3:
        return vertex.u;
    case 4:
        return vertex.v;
    default:
        return 0.0f;
    }
}

namespace {

std::uint32_t LerpChannel(std::uint32_t a, std::uint32_t b, int shift, float t)
{
    const auto ca = static_cast<int>((a >> shift) & 0xFF);
    const auto cb = static_cast<int>((b >> shift) & 0xFF);
    // Example: halfway (t 0.5) from 0x00 to 0xFF gives 127.5, which truncates to 127.
    const auto v = static_cast<int>(static_cast<float>(ca) + t * static_cast<float>(cb - ca));
    return static_cast<std::uint32_t>(std::clamp(v, 0, 255)) << shift;
}

float Fraction(float bound, float from, float to)
{
    // Share of the edge at which it meets the plane: from -10 to 30 with bound 0 gives 0.25.
    // Callers only ask when one end is on each side, so to never equals from.
    return (bound - from) / (to - from);
}

}  // namespace

TLVertex InterpolateVertex(const TLVertex& a, const TLVertex& b, float t)
{
    // z, rhw and specular stay those of a; only position, texture coordinates and, when the two
    // differ, colour are blended.
    TLVertex v = a;
    v.x = a.x + (b.x - a.x) * t;
    v.y = a.y + (b.y - a.y) * t;
    v.u = a.u + (b.u - a.u) * t;
    v.v = a.v + (b.v - a.v) * t;
    if (a.color != b.color) {
        v.color = LerpChannel(a.color, b.color, 16, t) | LerpChannel(a.color, b.color, 8, t) |
                  LerpChannel(a.color, b.color, 0, t) | LerpChannel(a.color, b.color, 24, t);
    }
    return v;
}

namespace {

template <class Outside>
void ClipEdge(int axis, float bound, const TLVertex& prev, const TLVertex& cur, VertexList& out, Outside outside)
{
    const float p = GetVertexComponent(prev, axis);
    const float c = GetVertexComponent(cur, axis);
    // Four cases: both ends outside emit nothing, entering emits the crossing then cur, leaving
    // emits only the crossing, and both inside emit cur.
    if (outside(p)) {
        if (outside(c))
            return;
        out.Add(InterpolateVertex(prev, cur, Fraction(bound, p, c)));
        out.Add(cur);
    } else if (outside(c)) {
        out.Add(InterpolateVertex(prev, cur, Fraction(bound, p, c)));
    } else {
        out.Add(cur);
    }
}

template <class EdgeClip>
void ClipPolygon(const VertexList& in, EdgeClip clipEdge)
{
    const int n = in.Count();
    if (n < 2)
        return;
    // The closing edge goes first, so every vertex appears once as cur and the output keeps the
    // input's order.
    clipEdge(in[n - 1], in[0]);
    for (int i = 1; i < n; ++i)
        clipEdge(in[i - 1], in[i]);
}

}  // namespace

void ClipEdgeMin(int axis, float bound, const TLVertex& prev, const TLVertex& cur, VertexList& out)
{
    ClipEdge(axis, bound, prev, cur, out, [bound](float v) { return v < bound; });
}

void ClipEdgeMax(int axis, float bound, const TLVertex& prev, const TLVertex& cur, VertexList& out)
{
    ClipEdge(axis, bound, prev, cur, out, [bound](float v) { return v >= bound; });
}

void ClipPolygonMin(int axis, float bound, const VertexList& in, VertexList& out)
{
    ClipPolygon(in, [&](const TLVertex& a, const TLVertex& b) { ClipEdgeMin(axis, bound, a, b, out); });
}

void ClipPolygonMax(int axis, float bound, const VertexList& in, VertexList& out)
{
    ClipPolygon(in, [&](const TLVertex& a, const TLVertex& b) { ClipEdgeMax(axis, bound, a, b, out); });
}

namespace {

// Four clipping steps, each reading the previous step's output; the result ends in `a`.
void ClipFourPlanes(VertexList& a, VertexList& b, int axisX, int axisY, float minX, float minY, float maxX,
                    float maxY)
{
    // Each pass appends to its target, so the target is emptied first.
    b.Clear();
    ClipPolygonMin(axisX, minX, a, b);
    a.Clear();
    ClipPolygonMin(axisY, minY, b, a);
    b.Clear();
    ClipPolygonMax(axisX, maxX, a, b);
    a.Clear();
    ClipPolygonMax(axisY, maxY, b, a);
}

}  // namespace

void DrawClippedPolygon(PrimitiveSink& device, const Rect& clip, const VertexList& polygon)
{
    VertexList a(polygon);
    VertexList b;
    ClipFourPlanes(a, b, 0, 1, static_cast<float>(clip.x), static_cast<float>(clip.y),
                   static_cast<float>(clip.x + clip.width), static_cast<float>(clip.y + clip.height));
    // Fewer than three vertices means the polygon lay outside the clip or shrank to a line or
    // point, so nothing is drawn.
    if (a.Count() > 2) {
        device.CheckResult(device.DrawPrimitive(PRIMITIVE_TRIANGLEFAN, FVF_TLVERTEX, a.Data(), a.Count(), 0),
                           "DrawPrimitive (Tri) 2");
    }
}

void ClipTextureCoords(VertexList& polygon)
{
    VertexList scratch;
    ClipFourPlanes(polygon, scratch, 3, 4, 0.0f, 0.0f, 1.0f, 1.0f);
}

}  // namespace Vorn
