#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Vorn::Blit {

// What a blit may read of a memory-image source: its 32-bit ARGB bits, or a palette with one index byte
// per pixel. Exactly one of the two forms is used for a call; `palette` wins when both are set.
struct SourceView {
    const std::uint32_t* bits = nullptr;
    const std::uint32_t* palette = nullptr;
    const std::uint8_t* indices = nullptr;
    int width = 0;   // also the row pitch of every form
    int height = 0;

    bool IsPalettized() const { return palette != nullptr && indices != nullptr; }
    bool IsReadable() const { return IsPalettized() || bits != nullptr; }
};

// Source forms as the pixel loops see them. Each gives a row cursor whose operator[] returns the ARGB
// word of a pixel; the loops are written once over this interface and instantiated per form.
struct Bits32Source {
    const std::uint32_t* bits;
    int pitch;

    struct Row {
        const std::uint32_t* p;
        std::uint32_t operator[](int i) const { return p[i]; }
        // Copies `count` ARGB words from pixel `first` on.
        void CopyTo(std::uint32_t* out, int first, int count) const
        {
            std::memcpy(out + first, p + first, static_cast<std::size_t>(count) * sizeof(std::uint32_t));
        }
    };

    explicit Bits32Source(const SourceView& v) : bits(v.bits), pitch(v.width) {}
    Row RowAt(int x, int y) const { return Row{bits + static_cast<std::ptrdiff_t>(y) * pitch + x}; }
};

struct PaletteSource {
    const std::uint8_t* indices;
    const std::uint32_t* palette;
    int pitch;

    struct Row {
        const std::uint8_t* p;
        const std::uint32_t* palette;
        std::uint32_t operator[](int i) const { return palette[p[i]]; }
        void CopyTo(std::uint32_t* out, int first, int count) const
        {
            for (int i = first; i < first + count; ++i)
                out[i] = palette[p[i]];
        }
    };

    explicit PaletteSource(const SourceView& v) : indices(v.indices), palette(v.palette), pitch(v.width) {}
    Row RowAt(int x, int y) const
    {
        return Row{indices + static_cast<std::ptrdiff_t>(y) * pitch + x, palette};
    }
};

// Index of a source form in the kernels' dispatch tables.
enum class SourceForm { Bits32 = 0, Palette = 1 };
constexpr int kSourceFormCount = 2;

inline SourceForm FormOf(const SourceView& v)
{
    return v.IsPalettized() ? SourceForm::Palette : SourceForm::Bits32;
}

// Walks one row of run-length bytes in steps: each step covers min(pixels left, run byte) pixels and
// takes its class from its first pixel. `visit(first, count)` is called for every step.
template <class Visit>
inline void ForEachRunStep(const std::uint8_t* runs, int count, Visit&& visit)
{
    int i = 0;
    while (i < count) {
        // A run byte is at least 1 by construction; never let a damaged table stall the walk.
        const int step = std::max(1, std::min(count - i, static_cast<int>(runs[i])));
        visit(i, step);
        i += step;
    }
}

}  // namespace Vorn::Blit
