// Reads every node of the input as an XML file, with and without comments returned.

#include "engine/resources/XMLParser.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = VornFuzz::WriteInput(data, size, "input.xml");
    for (const bool returnComments : {false, true}) {
        Vorn::XMLParser parser;
        parser.returnComments = returnComments;
        if (!parser.Open(path))
            return 0;
        Vorn::XMLNode node;
        while (parser.ReadNode(node)) {
        }
    }
    return 0;
}
