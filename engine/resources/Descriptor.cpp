/*
 * Reads descriptor files and turns them into parsed commands. A CommandReader pulls characters
 * from a PakFile and cuts out one command at a time, ending it at a ';' or at an unindented line,
 * as the parser's flags choose. RunLine splits that text into a tree of SingleDataElement tokens
 * and owned ListDataElement lists, then hands it to RunCommand. The ValueAs* accessors resolve
 * tokens against the upper-cased define map and expand lists, with nesting capped by
 * MAX_LIST_DEPTH. Failures return false; most also record text in `error` through RaiseError.
 */
#include "engine/resources/Descriptor.h"

#include <algorithm>
#include <cstdio>

#include "engine/resources/PakFile.h"
#include "engine/util/Common.h"

namespace Vorn {

// Deep copy: each item is cloned and the new list owns the clones, so the two lists never share
// elements.
ListDataElement::ListDataElement(const ListDataElement& other) : DataElement(other)
{
    isList = true;
    items.reserve(other.items.size());
    for (const DataElement* item : other.items)
        items.push_back(item->Clone());
}

// The self-check matters because Clear would otherwise delete the items it is about to clone.
ListDataElement& ListDataElement::operator=(const ListDataElement& other)
{
    if (this == &other)
        return *this;
    Clear();
    for (const DataElement* item : other.items)
        items.push_back(item->Clone());
    return *this;
}

// The list owns its items, so destroying it deletes every element in the tree below it.
ListDataElement::~ListDataElement()
{
    Clear();
}

void ListDataElement::Clear()
{
    for (DataElement* item : items)
        delete item;
    items.clear();
}

namespace {

// A '\r' is not a separator, but CommandReader already drops it before SplitList sees the text.
bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == ',';
}

bool StartsWithQuote(const std::string& token)
{
    return !token.empty() && (token[0] == '\'' || token[0] == '"');
}

// Only called on trees already bounded by MAX_LIST_DEPTH, so the recursion is shallow.
int ListDepth(const DataElement* element)
{
    // A plain token is depth 0, "(a b)" is depth 1 and "((a))" is depth 2.
    if (!element->isList)
        return 0;
    int deepest = 0;
    for (const DataElement* item : static_cast<const ListDataElement*>(element)->items)
        deepest = std::max(deepest, ListDepth(item));
    return deepest + 1;
}

std::string ListTooDeepError()
{
    return "Lists Nested Too Deeply";
}

// Cuts the next command out of an open descriptor file. Blank lines, leading blanks and comment
// lines are dropped; quotes only matter for keeping a ';' inside them from ending the command.
class CommandReader {
public:
    CommandReader(PakFile* file, unsigned endFlags) : file(file), endFlags(endFlags) {}

    // A character held in pushBack still counts as input, so a command cut at an unindented line
    // is not lost at end of file.
    bool AtEnd() { return pushBack < 0 && PakAtEnd(file); }

    // Appends the next command's text to `command`; `commandLine` gets the line it begins on.
    void ReadCommand(std::string& command, int& commandLine)
    {
        bool atLineStart = true;
        bool inComment = false;
        bool inSingle = false;
        bool inDouble = false;
        bool escapePending = false;
        bool lineIndented = false;
        for (;;) {
            const int ch = NextChar();
            if (ch == EOF)
                return;
            // Dropping '\r' makes CRLF files behave like LF ones.
            if (ch == '\r')
                continue;
            // lineCounter counts newlines consumed so far; lineCounter + 1 is therefore the
            // 1-based line of the current character.
            if (ch == '\n')
                ++lineCounter;
            // At a line start, blanks and empty lines are skipped and are never added to the
            // command.
            if (atLineStart) {
                if (ch == ' ' || ch == '\t')
                    lineIndented = true;
                if (ch == ' ' || ch == '\t' || ch == '\n')
                    continue;
                // The first character of an unindented line ends a command that already has text,
                // and it is pushed back to open the next command. For example, "Foo a\n  b\nBar"
                // gives the command "Foo a\nb\n" and leaves 'B' pending.
                if ((endFlags & DescParser::END_AT_UNINDENTED_LINE) && !lineIndented && !command.empty()) {
                    pushBack = ch;
                    return;
                }
                // A '#' starts a comment only as the first non-blank character of a line; anywhere
                // else it is plain text.
                if (ch == '#')
                    inComment = true;
                atLineStart = false;
            }
            if (ch == '\n') {
                lineIndented = false;
                atLineStart = true;
                // The newline that ends a comment line is dropped too, so comment lines leave
                // nothing in the command.
                if (inComment) {
                    inComment = false;
                    continue;
                }
            }
            if (inComment)
                continue;
            // A backslash is held back only inside quotes and re-emitted before the next
            // character. That character then cannot toggle a quote or end the command. Outside
            // quotes a backslash is ordinary text.
            if (ch == '\\' && (inSingle || inDouble) && !escapePending) {
                escapePending = true;
                continue;
            }
            if (ch == '\'' && !inDouble && !escapePending) {
                inSingle = !inSingle;
            } else if (ch == '"' && !inSingle && !escapePending) {
                inDouble = !inDouble;
            } else if (ch == ';' && !inSingle && !inDouble && (endFlags & DescParser::END_AT_SEMICOLON)) {
                return;
            }
            if (escapePending) {
                command += '\\';
                escapePending = false;
            }
            // The line is recorded at the first appended character, so skipped blanks and comments
            // do not move it.
            if (command.empty())
                commandLine = lineCounter + 1;
            command += static_cast<char>(ch);
        }
    }

private:
    int NextChar()
    {
        if (pushBack >= 0) {
            const int ch = pushBack;
            pushBack = -1;
            return ch;
        }
        return PakGetChar(file);
    }

    PakFile* file;
    unsigned endFlags;
    int pushBack = -1;
    int lineCounter = 0;
};

}  // namespace

// Always returns false, so callers can write "return RaiseError(...)".
bool DescParser::RaiseError(const std::string& text)
{
    error = text;
    return false;
}

// The lookup upper-cases the name, so names match without regard to case. It returns the stored
// element itself, not a copy.
DataElement* DescParser::FindDefine(const std::string& name)
{
    const auto found = defineMap.find(ToUpperCopy(name));
    return found == defineMap.end() ? nullptr : found->second;
}

// If the file cannot be opened it returns false with `error` left empty. Otherwise it stops at the
// first command that fails, leaves that error in place and closes the file on both paths.
bool DescParser::ReadDescriptorFile(const std::string& path)
{
    currentCommandLine = 0;
    error.clear();
    PakFile* file = PakOpenFile(path, "r");
    if (!file)
        return false;

    CommandReader reader(file, commandEndFlags);
    bool failed = false;
    while (!reader.AtEnd()) {
        reader.ReadCommand(currentCommand, currentCommandLine);
        // A command left empty, for example by comment-only input, is skipped rather than run.
        if (!currentCommand.empty() && !RunLine(currentCommand)) {
            failed = true;
            break;
        }
        currentCommand.clear();
    }
    currentCommand.clear();
    currentCommandLine = 0;
    PakCloseFile(file);
    return !failed;
}

bool DescParser::RunLine(const std::string& text)
{
    // The parsed tree lives on the stack, so all of its items are freed when this returns.
    ListDataElement command;
    if (!SplitLine(text, &command, false, nullptr))
        return false;
    if (command.items.empty())
        return true;
    // The first item must be a plain token; input such as "(a) b" is rejected with Missing
    // Command.
    if (command.items[0]->isList)
        return RaiseError("Missing Command");
    return RunCommand(&command);
}

bool DescParser::SplitLine(const std::string& text, ListDataElement* out, bool inList, int* position)
{
    int localPosition = 0;
    // A caller-supplied position lets parsing resume where it stopped; otherwise parsing starts at
    // 0.
    int& pos = position ? *position : localPosition;
    return SplitList(text, out, inList, pos, inList ? 1 : 0);
}

// `depth` counts the lists open around `out`; the command itself is depth 0.
bool DescParser::SplitList(const std::string& text, ListDataElement* out, bool inList, int& pos, int depth)
{
    bool inSingle = false;
    bool inDouble = false;
    bool escapePending = false;
    SingleDataElement* building = nullptr;

    // A token is created lazily on its first character; a separator resets `building`, so the next
    // character starts a new token.
    const auto add = [&](char c) {
        if (!building) {
            building = new SingleDataElement;
            out->items.push_back(building);
        }
        building->value += c;
    };

    while (pos >= 0 && pos < static_cast<int>(text.size())) {
        const char c = text[pos++];
        // The escaped character is added literally and the backslash is dropped, so "a\,b" becomes
        // the single token "a,b".
        if (escapePending) {
            add(c);
            escapePending = false;
            continue;
        }
        // Quote characters toggle state and are then kept in the token, so "'a b'" stays one token
        // with its quotes for StripQuotes to remove later.
        if (c == '\'' && !inDouble)
            inSingle = !inSingle;
        else if (c == '"' && !inSingle)
            inDouble = !inDouble;

        if (c == '\\') {
            escapePending = true;
        } else if (inSingle || inDouble) {
            add(c);
        } else if (c == ')') {
            if (inList)
                return true;
            return RaiseError("Unexpected List End");
        } else if (c == '(') {
            // A '(' directly after token text, as in "a(", is rejected.
            if (building)
                return RaiseError("Unexpected List Start");
            if (depth >= MAX_LIST_DEPTH)
                return RaiseError(ListTooDeepError());
            auto* list = new ListDataElement;
            out->items.push_back(list);
            if (!SplitList(text, list, true, pos, depth + 1))
                return false;
        } else if (IsSeparator(c)) {
            building = nullptr;
        } else {
            add(c);
        }
    }

    // A nested call that runs out of text before its ')' ends here with Unterminated List.
    if (inSingle)
        return RaiseError("Unterminated Single Quotes");
    if (inDouble)
        return RaiseError("Unterminated Double Quotes");
    if (inList)
        return RaiseError("Unterminated List");
    return true;
}

bool DescParser::IsLiteralToken(const std::string& token)
{
    if (token.empty())
        return false;
    const char first = token[0];
    // Tokens starting with a digit, a sign or a quote are literals and are never looked up as
    // defines.
    return (first >= '0' && first <= '9') || first == '-' || first == '+' || first == '\'' || first == '"';
}

std::string DescParser::StripQuotes(const std::string& token)
{
    // Every quote character of the opening kind is removed, except that a doubled one leaves a
    // single copy. For example, 'it''s' becomes it's. The other quote kind is kept.
    if (!StartsWithQuote(token))
        return token;
    const char quote = token[0];
    std::string result;
    for (std::size_t i = 0; i < token.size(); ++i) {
        const char c = token[i];
        if (c != quote)
            result += c;
        else if (i > 0 && token[i - 1] == quote)
            result += quote;
    }
    return result;
}

std::string DescParser::ValueToText(const DataElement* element)
{
    // Lists are rendered as "(a, (b, c))" with ", " between items.
    if (!element->isList)
        return TokenOf(element);
    const auto* list = static_cast<const ListDataElement*>(element);
    std::string text = "(";
    for (std::size_t i = 0; i < list->items.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += ValueToText(list->items[i]);
    }
    return text + ")";
}

std::string DescParser::DereferenceError(const std::string& token) const
{
    return "Unable to Dereference \"" + token + "\"";
}

bool DescParser::ExpandDefine(const ListDataElement* source, ListDataElement* out)
{
    // Starts at depth 1 because `out` is itself a list.
    return ExpandList(source, out, 1);
}

// `depth` is the nesting of `out` itself; a Define's list value sinks one level deeper into it, so
// chains of Defines are bounded here as well as the text's own lists.
bool DescParser::ExpandList(const ListDataElement* source, ListDataElement* out, int depth)
{
    out->Clear();
    if (depth > MAX_LIST_DEPTH)
        return RaiseError(ListTooDeepError());
    for (const DataElement* item : source->items) {
        if (item->isList) {
            auto* nested = new ListDataElement;
            out->items.push_back(nested);
            if (!ExpandList(static_cast<const ListDataElement*>(item), nested, depth + 1))
                return false;
            continue;
        }
        const std::string& token = TokenOf(item);
        // Quoted tokens are unquoted and other literals copied as they are. Any other token is
        // replaced by a clone of its define's value, which is not expanded again. At depth 1, a
        // define whose value is ((x)) reaches depth 3.
        if (StartsWithQuote(token)) {
            out->items.push_back(new SingleDataElement(StripQuotes(token)));
        } else if (IsLiteralToken(token)) {
            out->items.push_back(item->Clone());
        } else {
            const DataElement* value = FindDefine(token);
            if (!value)
                return RaiseError(DereferenceError(token));
            if (depth + ListDepth(value) > MAX_LIST_DEPTH)
                return RaiseError(ListTooDeepError());
            out->items.push_back(value->Clone());
        }
    }
    return true;
}

bool DescParser::ValueAsString(const DataElement* element, std::string& out)
{
    // A list gives false. A literal or an unknown name yields its own unquoted text without an
    // error. A define holding a token yields that token unquoted, and a define holding a list
    // gives false.
    out.clear();
    if (element->isList)
        return false;
    const std::string& token = TokenOf(element);
    const DataElement* value = IsLiteralToken(token) ? nullptr : FindDefine(token);
    if (!value) {
        out = StripQuotes(token);
        return true;
    }
    if (value->isList)
        return false;
    out = StripQuotes(TokenOf(value));
    return true;
}

bool DescParser::ValueAsList(const DataElement* element, std::vector<std::string>& out)
{
    out.clear();
    ListDataElement expanded;
    const ListDataElement* list = &expanded;
    // An inline list is expanded through the defines. A bare token must name a define; a literal
    // or unknown name raises a dereference error. A define that holds a plain token gives false
    // without an error. The items of a define's list are passed on as stored.
    if (element->isList) {
        if (!ExpandDefine(static_cast<const ListDataElement*>(element), &expanded))
            return false;
    } else {
        const std::string& token = TokenOf(element);
        const DataElement* value = IsLiteralToken(token) ? nullptr : FindDefine(token);
        if (!value)
            return RaiseError(DereferenceError(token));
        if (!value->isList)
            return false;
        list = static_cast<const ListDataElement*>(value);
    }
    for (const DataElement* item : list->items) {
        // Nested lists are not accepted: any list item empties `out` and fails.
        if (item->isList) {
            out.clear();
            return false;
        }
        out.push_back(TokenOf(item));
    }
    return true;
}

bool DescParser::ValueAsListElement(const DataElement* element, ListDataElement* out)
{
    // An inline list is expanded; a name is deep-copied from its define's list. Any other case
    // fails without setting `error`.
    if (element->isList)
        return ExpandDefine(static_cast<const ListDataElement*>(element), out);
    const std::string& token = TokenOf(element);
    const DataElement* value = IsLiteralToken(token) ? nullptr : FindDefine(token);
    if (!value || !value->isList)
        return false;
    *out = *static_cast<const ListDataElement*>(value);
    return true;
}

bool DescParser::ValueAsIntList(const DataElement* element, std::vector<int>& out)
{
    out.clear();
    std::vector<std::string> texts;
    if (!ValueAsList(element, texts))
        return false;
    for (const std::string& text : texts) {
        int value = 0;
        // One item that does not parse fails the whole call, leaving the values parsed so far in
        // `out`.
        if (!StringToInt(text, &value))
            return false;
        out.push_back(value);
    }
    return true;
}

bool DescParser::ValueAsDoubleList(const DataElement* element, std::vector<double>& out)
{
    out.clear();
    std::vector<std::string> texts;
    if (!ValueAsList(element, texts))
        return false;
    for (const std::string& text : texts) {
        double value = 0;
        // Like ValueAsIntList, one item that is not a number fails the call and leaves earlier
        // values in `out`.
        if (!StringToDouble(text, &value))
            return false;
        out.push_back(value);
    }
    return true;
}

}  // namespace Vorn
