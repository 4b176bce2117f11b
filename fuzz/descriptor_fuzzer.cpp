// Reads the input as a descriptor file with a parser whose commands convert every parameter
// every way an interpreter could, and keeps each command's first parameter as a Define, so that
// later commands expand what earlier ones stored.

#include <string>
#include <vector>

#include "engine/resources/Descriptor.h"
#include "engine/resources/PakFile.h"
#include "fuzz/FuzzInput.h"

namespace {

class ConvertingParser : public Vorn::DescParser {
public:
    ~ConvertingParser() override {
        for (auto& entry : defineMap)
            delete entry.second;
    }

    bool RunCommand(Vorn::ListDataElement* command) override {
        for (std::size_t i = 1; i < command->items.size(); ++i)
            ConvertEveryWay(command->items[i]);
        if (command->items.size() > 1 && defineMap.size() < 64) {
            const std::string name = Vorn::ToUpperCopy(ValueToText(command->items[0]));
            Vorn::DataElement*& slot = defineMap[name];
            delete slot;
            slot = command->items[1]->Clone();
        }
        return true;
    }

private:
    void ConvertEveryWay(const Vorn::DataElement* parameter) {
        std::string text;
        std::vector<std::string> texts;
        std::vector<int> ints;
        std::vector<double> reals;
        Vorn::ListDataElement list;
        ValueAsString(parameter, text);
        ValueAsList(parameter, texts);
        ValueAsIntList(parameter, ints);
        ValueAsDoubleList(parameter, reals);
        ValueAsListElement(parameter, &list);
        ValueToText(parameter);
        if (!parameter->isList)
            StripQuotes(ValueToText(parameter));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = VornFuzz::WriteInput(data, size, "input.txt");
    ConvertingParser parser;
    parser.ReadDescriptorFile(path);
    return 0;
}
