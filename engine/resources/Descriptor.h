#pragma once
// A small line-oriented command language: a file is cut into commands (ended by ';'), each command
// into a command word and a tree of parameter values. Interpreters derive from DescParser and run
// the commands; the parser keeps named values (Defines) and converts parameters for them.

#include <map>
#include <string>
#include <vector>

namespace Vorn {

class DataElement {
public:
    bool isList = false;

    DataElement() = default;
    DataElement(const DataElement&) = default;
    DataElement& operator=(const DataElement&) = default;
    virtual ~DataElement() = default;
    // A new deep copy; the caller owns it.
    virtual DataElement* Clone() const = 0;
};

class SingleDataElement : public DataElement {
public:
    std::string value;  // the token as read, quotes included

    SingleDataElement() = default;
    explicit SingleDataElement(std::string text) : value(std::move(text)) {}
    DataElement* Clone() const override { return new SingleDataElement(*this); }
};

// The token of an element known not to be a list.
inline const std::string& TokenOf(const DataElement* element)
{
    return static_cast<const SingleDataElement*>(element)->value;
}

class ListDataElement : public DataElement {
public:
    std::vector<DataElement*> items;  // owned

    ListDataElement() { isList = true; }
    ListDataElement(const ListDataElement& other);
    ListDataElement& operator=(const ListDataElement& other);
    ~ListDataElement() override;
    DataElement* Clone() const override { return new ListDataElement(*this); }

    void Clear();
};

class DescParser {
public:
    static constexpr unsigned END_AT_SEMICOLON = 1;
    static constexpr unsigned END_AT_UNINDENTED_LINE = 2;
    // Real descriptors nest a few lists deep; the bound keeps a hostile file from exhausting the stack
    // in the recursive walks over a value tree (tokenising, expanding, cloning, deleting).
    static constexpr int MAX_LIST_DEPTH = 64;

    unsigned commandEndFlags = END_AT_SEMICOLON;
    std::string error;
    int currentCommandLine = 0;
    std::string currentCommand;
    std::map<std::string, DataElement*> defineMap;  // keys upper-cased; the interpreter owns the values

    DescParser() = default;
    DescParser(const DescParser&) = delete;
    DescParser& operator=(const DescParser&) = delete;
    virtual ~DescParser() = default;

    virtual bool RaiseError(const std::string& text);
    virtual DataElement* FindDefine(const std::string& name);
    virtual bool RunCommand(ListDataElement* command) = 0;

    bool ReadDescriptorFile(const std::string& path);
    bool RunLine(const std::string& text);
    bool SplitLine(const std::string& text, ListDataElement* out, bool inList, int* position);

    static bool IsLiteralToken(const std::string& token);
    static std::string StripQuotes(const std::string& token);
    static std::string ValueToText(const DataElement* element);

    bool ExpandDefine(const ListDataElement* source, ListDataElement* out);
    bool ValueAsString(const DataElement* element, std::string& out);
    bool ValueAsList(const DataElement* element, std::vector<std::string>& out);
    bool ValueAsListElement(const DataElement* element, ListDataElement* out);
    bool ValueAsIntList(const DataElement* element, std::vector<int>& out);
    bool ValueAsDoubleList(const DataElement* element, std::vector<double>& out);

private:
    std::string DereferenceError(const std::string& token) const;
    bool SplitList(const std::string& text, ListDataElement* out, bool inList, int& pos, int depth);
    bool ExpandList(const ListDataElement* source, ListDataElement* out, int depth);
};

}  // namespace Vorn
