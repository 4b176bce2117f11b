// zg-gen: writes the game's sample data set.
//   zg-gen <output folder> [<contact sheet folder>]

#include <iostream>

#include "tools/generator/Generator.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: zg-gen <output folder> [<contact sheet folder>]\n";
        return 2;
    }
    Vorn::Gen::GenerateOptions options;
    options.outputFolder = argv[1];
    if (argc == 3)
        options.contactSheetFolder = argv[2];
    std::string error;
    if (!Vorn::Gen::GenerateDataSet(Vorn::Gen::ResourceTable::BuiltIn(), options, error)) {
        std::cerr << "zg-gen: " << error << "\n";
        return 1;
    }
    return 0;
}
