// zg-levels <output folder>: writes the level table, the level files of the three boards and the
// mini-game layouts of the generated data set below <output folder>/data.
#include <cstdio>
#include <string>

#include "tools/levels/LevelWriter.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zg-levels <output folder>\n");
        return 2;
    }
    std::string error;
    if (!Vorn::Levels::WriteLevelSet(argv[1], error)) {
        std::fprintf(stderr, "zg-levels: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
