#pragma once

#include <cstdint>

#include "engine/util/Rect.h"

namespace Vorn {

// A pre-transformed, lit vertex as the renderer draws it.
struct TLVertex {
    float x = 0, y = 0, z = 0, rhw = 0;
    std::uint32_t color = 0;
    std::uint32_t specular = 0;
    float u = 0, v = 0;
};

constexpr int PRIMITIVE_TRIANGLEFAN = 6;
constexpr std::uint32_t FVF_TLVERTEX = 0x1C4;

// Where clipped polygons are drawn: the renderer's device and its error check.
class PrimitiveSink {
public:
    virtual ~PrimitiveSink() = default;
    virtual std::int32_t DrawPrimitive(int primitiveType, std::uint32_t vertexFormat, const TLVertex* vertices,
                                       int count, std::uint32_t flags) = 0;
    // True when hr is a failure, which is then recorded with the step text.
    virtual bool CheckResult(std::int32_t hr, const char* what) = 0;
};

// A vertex list that keeps up to 100 vertices inside itself, so clipping quads and triangles needs no
// heap memory.
class VertexList {
public:
    static constexpr int kInnerCapacity = 100;

    VertexList() = default;
    VertexList(const VertexList& other);
    VertexList& operator=(const VertexList& other);
    ~VertexList();

    void Reserve(int n);
    void Add(const TLVertex& vertex);
    void Assign(const VertexList& other);
    void Clear() { count = 0; }

    int Count() const { return count; }
    int Capacity() const { return capacity; }
    const TLVertex& operator[](int i) const { return vertices[i]; }
    TLVertex& operator[](int i) { return vertices[i]; }
    const TLVertex* Data() const { return vertices; }
    bool OnHeap() const { return vertices != inner; }

private:
    TLVertex inner[kInnerCapacity];
    TLVertex* vertices = inner;
    int count = 0;
    int capacity = kInnerCapacity;
};

// Axis numbers: 0 x, 1 y, 2 z, 3 u, 4 v; any other reads 0.
float GetVertexComponent(const TLVertex& vertex, int axis);
TLVertex InterpolateVertex(const TLVertex& a, const TLVertex& b, float t);

// One edge (prev -> cur) against a plane: kept side component >= bound (Min) or < bound (Max).
void ClipEdgeMin(int axis, float bound, const TLVertex& prev, const TLVertex& cur, VertexList& out);
void ClipEdgeMax(int axis, float bound, const TLVertex& prev, const TLVertex& cur, VertexList& out);
// The whole polygon against one plane, appended to out.
void ClipPolygonMin(int axis, float bound, const VertexList& in, VertexList& out);
void ClipPolygonMax(int axis, float bound, const VertexList& in, VertexList& out);

// Clips to the rectangle and draws what remains as a fan (nothing when fewer than 3 vertices remain).
void DrawClippedPolygon(PrimitiveSink& device, const Rect& clip, const VertexList& polygon);
// Clips in place to 0 <= u <= 1, 0 <= v <= 1.
void ClipTextureCoords(VertexList& polygon);

}  // namespace Vorn
