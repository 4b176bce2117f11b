/*
 * Each override turns one drawing call into one text line appended to calls, so a test can compare
 * the whole sequence with a list of expected strings. Rectangles and colours are formatted by R
 * and C. Several overrides leave out arguments such as colours, modes, matrices and vertices.
 */
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "engine/graphics/Image.h"

namespace Vorn::Testing {

// An image that draws nothing and writes down every operation the drawing context hands it, with the
// arguments as text, so that tests can compare what arrives after translation and clipping.
class RecordingImage : public Image {
public:
    // Holds one entry per call, in arrival order; nothing here clears it.
    std::vector<std::string> calls;

    // Sets only the size; no pixels are stored.
    RecordingImage(int w, int h)
    {
        width = w;
        height = h;
    }

    // Rect(1, 2, 3, 4) prints as 1,2,3,4, in the order x, y, width, height.
    static std::string R(const Rect& r)
    {
        std::ostringstream s;
        s << r.x << "," << r.y << "," << r.width << "," << r.height;
        return s.str();
    }
    // Prints the channels in red, green, blue, alpha order, comma separated.
    static std::string C(const Color& c)
    {
        std::ostringstream s;
        s << c.red << "," << c.green << "," << c.blue << "," << c.alpha;
        return s.str();
    }
    void Log(const std::string& call) { calls.push_back(call); }

    // The mode is logged as m followed by its number, so a changed drawing mode shows in the text.
    void FillRect(const Rect& r, const Color& c, int mode) override
    {
        Log("FillRect " + R(r) + " " + C(c) + " m" + std::to_string(mode));
    }
    void DrawRect(const Rect& r, const Color& c, int mode) override
    {
        Log("DrawRect " + R(r) + " " + C(c) + " m" + std::to_string(mode));
    }
    void ClearRect(const Rect& r) override { Log("ClearRect " + R(r)); }
    // Only the endpoints are logged, so a test cannot see a line's colour or mode.
    void DrawLine(double x1, double y1, double x2, double y2, const Color&, int) override
    {
        std::ostringstream s;
        s << "DrawLine " << x1 << "," << y1 << " " << x2 << "," << y2;
        Log(s.str());
    }
    void Blt(Image*, int x, int y, const Rect& src, const Color& c, int mode) override
    {
        Log("Blt " + std::to_string(x) + "," + std::to_string(y) + " src " + R(src) + " " + C(c) + " m" +
            std::to_string(mode));
    }
    void BltMirror(Image*, int x, int y, const Rect& src, const Color&, int) override
    {
        Log("BltMirror " + std::to_string(x) + "," + std::to_string(y) + " src " + R(src));
    }
    void BltF(Image*, float x, float y, const Rect& src, const Rect& clip, const Color&, int) override
    {
        std::ostringstream s;
        s << "BltF " << x << "," << y << " src " << R(src) << " clip " << R(clip);
        Log(s.str());
    }
    void BltRotated(Image*, float x, float y, const Rect& src, const Rect& clip, const Color&, int, double angle,
                    float cx, float cy) override
    {
        std::ostringstream s;
        s << "BltRotated " << x << "," << y << " src " << R(src) << " clip " << R(clip) << " a" << angle << " c"
          << cx << "," << cy;
        Log(s.str());
    }
    // fast appears only when set; the mirrored form omits the flag.
    void StretchBlt(Image*, const Rect& dest, const Rect& src, const Rect& clip, const Color&, int,
                    bool fast) override
    {
        Log("StretchBlt " + R(dest) + " src " + R(src) + " clip " + R(clip) + (fast ? " fast" : ""));
    }
    void StretchBltMirror(Image*, const Rect& dest, const Rect& src, const Rect& clip, const Color&, int,
                          bool) override
    {
        Log("StretchBltMirror " + R(dest) + " src " + R(src) + " clip " + R(clip));
    }
    // The matrix is not logged, so only position, source, clip and the blend flag can be checked.
    void BltMatrix(Image*, float x, float y, const Matrix3&, const Rect& clip, const Color&, int, const Rect& src,
                   bool blend) override
    {
        std::ostringstream s;
        s << "BltMatrix " << x << "," << y << " src " << R(src) << " clip " << R(clip) << (blend ? " blend" : "");
        Log(s.str());
    }
    // Only the triangle count, clip and offset are logged, never the vertices.
    void BltTrianglesTex(Image*, const TriVertex (*)[3], int count, const Rect& clip, const Color&, int, float tx,
                         float ty, bool) override
    {
        std::ostringstream s;
        s << "BltTrianglesTex " << count << " clip " << R(clip) << " t" << tx << "," << ty;
        Log(s.str());
    }
};

}  // namespace Vorn::Testing
