/*
 * Checks the polygon clipper and its vertex list. DrawClippedPolygon clips a VertexList against a
 * rectangle and hands the result to a PrimitiveSink. ClipPolygonMin and ClipPolygonMax cut against
 * one bound on one axis, and ClipTextureCoords cuts by texture coordinates. RecordingSink captures
 * what reaches the sink, so the tests can see whether a fan was drawn and with which vertices. The
 * last test checks how VertexList moves from inline storage to the heap and how it copies.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/PolygonClip.h"

namespace Vorn {
namespace {

// Builds a vertex. By default it is opaque white with texture coordinates (0, 0).
TLVertex V(float x, float y, std::uint32_t colour = 0xFFFFFFFF, float u = 0, float v = 0)
{
    TLVertex t;
    t.x = x;
    t.y = y;
    t.color = colour;
    t.u = u;
    t.v = v;
    return t;
}

VertexList ListOf(std::initializer_list<TLVertex> vs)
{
    VertexList l;
    for (const auto& v : vs)
        l.Add(v);
    return l;
}

// Records the type of every primitive drawn. It keeps only the vertices of the most recent call,
// because assign replaces them.
class RecordingSink : public PrimitiveSink {
public:
    std::int32_t DrawPrimitive(int type, std::uint32_t, const TLVertex* v, int count, std::uint32_t) override
    {
        types.push_back(type);
        drawn.assign(v, v + count);
        return 0;
    }
    // Returns true only for negative results. DrawPrimitive here always returns 0.
    bool CheckResult(std::int32_t hr, const char*) override { return hr < 0; }
    std::vector<int> types;
    std::vector<TLVertex> drawn;
};

TEST(PolygonClip, InsideComesOutUnchangedAndOutsideDrawsNothing)
{
    RecordingSink sink;
    // The right edge lies exactly on the clip's right side: the corners are kept.
    DrawClippedPolygon(sink, Rect(0, 0, 10, 10), ListOf({V(1, 1), V(10, 1), V(10, 5), V(1, 5)}));
    // A polygon that needs no cut keeps its four vertices in their original order.
    ASSERT_EQ(sink.drawn.size(), 4u);
    const float expected[4][2] = {{1, 1}, {10, 1}, {10, 5}, {1, 5}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(sink.drawn[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(sink.drawn[i].y, expected[i][1]) << i;
    }
    // Exactly one draw call, as a triangle fan.
    EXPECT_EQ(sink.types, std::vector<int>{PRIMITIVE_TRIANGLEFAN});

    RecordingSink outside;
    // A triangle wholly outside the clip produces no draw call.
    DrawClippedPolygon(outside, Rect(0, 0, 10, 10), ListOf({V(20, 20), V(30, 20), V(30, 30)}));
    EXPECT_TRUE(outside.types.empty());
}

TEST(PolygonClip, IntersectionsInterpolateColoursPerChannelTruncated)
{
    VertexList out;
    // Keeps x <= 5. The edge from (0, 0) to (10, 0) is cut at its midpoint, t = 0.5. Red goes 0 to
    // 255, giving 127.5, which truncates to 0x7F, while alpha stays 0xFF at both ends.
    ClipPolygonMax(0, 5.0f, ListOf({V(0, 0, 0xFF000000), V(10, 0, 0xFFFF0000), V(0, 10, 0xFF000000)}), out);
    bool found = false;
    // The order of the output vertices is not pinned, so the cut vertex is searched for.
    for (int i = 0; i < out.Count(); ++i) {
        if (out[i].x == 5.0f && out[i].y == 0.0f) {
            EXPECT_EQ(out[i].color, 0xFF7F0000u);  // halfway between red 0 and 255
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

TEST(PolygonClip, TooFewVerticesClipToNothing)
{
    VertexList out;
    // A single vertex cannot form a polygon, so the output is empty.
    ClipPolygonMin(0, 0.0f, ListOf({V(1, 1)}), out);
    EXPECT_EQ(out.Count(), 0);
    RecordingSink sink;
    // A sliver cut down to a line is never drawn.
    DrawClippedPolygon(sink, Rect(0, 0, 10, 10), ListOf({V(1, 1), V(5, 1)}));
    EXPECT_TRUE(sink.types.empty());
}

TEST(PolygonClip, TextureClipKeepsTheUnitSquare)
{
    // u runs from -1 at x = 0 to 1 at x = 20, so the cut at u = 0 falls at x = 10.
    VertexList poly = ListOf({V(0, 0, 0, -1, 0), V(20, 0, 0, 1, 0), V(20, 10, 0, 1, 1), V(0, 10, 0, -1, 1)});
    ClipTextureCoords(poly);
    // The cut across the rectangle leaves four vertices, all with u >= 0.
    ASSERT_EQ(poly.Count(), 4);
    for (int i = 0; i < poly.Count(); ++i) {
        EXPECT_GE(poly[i].u, 0.0f);
        EXPECT_GE(poly[i].x, 10.0f);  // u = 0 lies halfway across
    }
}

TEST(PolygonClip, ListGrowsOntoTheHeapAndCopiesBack)
{
    VertexList big;
    // 150 vertices outgrow the inline storage, and the list then reports a capacity of 200.
    for (int i = 0; i < 150; ++i)
        big.Add(V(static_cast<float>(i), 0));
    EXPECT_TRUE(big.OnHeap());
    EXPECT_EQ(big.Capacity(), 200);
    // The copy keeps every vertex, including the last one added.
    const VertexList copy(big);
    ASSERT_EQ(copy.Count(), 150);
    EXPECT_FLOAT_EQ(copy[149].x, 149.0f);
    // A short list stays in inline storage.
    VertexList small = ListOf({V(1, 2)});
    EXPECT_FALSE(small.OnHeap());
}

}  // namespace
}  // namespace Vorn
