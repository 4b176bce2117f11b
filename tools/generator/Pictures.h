#pragma once
// Placeholder pictures for every image id of the table: shapes and colours that show what each
// thing is, the words of pictures that show text, and hit masks and glows derived from the
// silhouettes of the pictures they belong to.

#include <map>
#include <string>

#include "tools/generator/Canvas.h"
#include "tools/generator/ResourceTable.h"

namespace Vorn::Gen {

class PicturePainter {
public:
    explicit PicturePainter(const ResourceTable& table) : mTable(table) {}

    // The whole image of an id (all cels), painted once and kept.
    const Canvas& Picture(const ResourceRow& row);

private:
    Canvas Paint(const ResourceRow& row);
    Canvas PaintMask(const ResourceRow& row);
    Canvas PaintHoleOverlayMask(const ResourceRow& row);
    Canvas PaintGlow(const ResourceRow& row);
    Canvas PaintShard(const ResourceRow& row);
    Canvas PaintTutorial(const ResourceRow& row);
    void PaintCel(const ResourceRow& row, int cel, Canvas& canvas);
    // Cel `cel` of the picture of `id`; empty when there is no such image.
    Canvas SourceCel(const std::string& id, int cel);

    const ResourceTable& mTable;
    std::map<std::string, Canvas> mCache;
};

}  // namespace Vorn::Gen
