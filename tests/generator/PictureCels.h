// The generator's pictures as the tests look at them: the built-in resource table's rows, painted once
// and cut into cels.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tools/generator/Canvas.h"
#include "tools/generator/Pictures.h"
#include "tools/generator/ResourceTable.h"

namespace Vorn::Gen::Testing {

inline PicturePainter& Painter() {
    static PicturePainter painter(ResourceTable::BuiltIn());
    return painter;
}

inline const ResourceRow& Row(const std::string& id) {
    const ResourceRow* row = ResourceTable::BuiltIn().Find(id);
    static const ResourceRow empty;
    EXPECT_NE(row, nullptr) << id;
    return row ? *row : empty;
}

inline Canvas Cel(const std::string& id, int cel) {
    const ResourceRow& row = Row(id);
    if (row.celWidth <= 0)
        return {};
    return Painter().Picture(row).Crop((cel % row.cols) * row.celWidth, (cel / row.cols) * row.celHeight,
                                       row.celWidth, row.celHeight);
}

}  // namespace Vorn::Gen::Testing
