/*
 * Parses XML property lists into the engine's Value type. pugixml builds the element tree, then a
 * recursive reader dispatches on element names and turns dictionaries and arrays into maps and
 * vectors of values. An element it does not support is skipped, while a malformed one sets the
 * reader's error, which unwinds every level and fails the whole document. The file loader adds
 * only the reading and the file name in messages.
 */
#include "engine/resource/PropertyList.h"

#include <pugixml.hpp>

#include <cctype>
#include <cstdarg>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"

namespace engine {

namespace {

// Deeper nesting than any real file needs; it keeps a hostile file from exhausting the stack.
constexpr int kMaxDepth = 200;

// All the text of an element: its character data and CDATA sections, exactly as written.
std::string textOf(const pugi::xml_node& node) {
    // One text may be split over several nodes: "a<![CDATA[b]]>" has two, and they join to "ab".
    std::string text;
    for (const pugi::xml_node& child : node.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    return text;
}

// The result is a view into the caller's text and must not outlive it.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// Serves one document: `error` is not cleared between reads, so a reader that has failed stays
// failed.
class Reader {
public:
    // Tells the two kinds of empty result apart. Callers test it after each nested read, before
    // looking at the value.
    std::string error;

    // Nothing, with `error` set, for a malformed element; nothing and no error for a skipped one.
    std::optional<Value> read(const pugi::xml_node& node, int depth) {
        // The top value is at depth 0 and each dict or array adds one, so depth 200 is still read
        // and 201 fails.
        if (depth > kMaxDepth) return fail("nested deeper than %d levels", kMaxDepth);
        std::string_view name = node.name();
        if (name == "dict") return readDict(node, depth);
        if (name == "array") return readArray(node, depth);
        if (name == "string") return Value(textOf(node));
        if (name == "integer") return readInteger(node);
        if (name == "real") return readReal(node);
        if (name == "true") return Value(true);
        if (name == "false") return Value(false);
        log("plist: skipping unsupported element <%s>", node.name());
        return std::nullopt;
    }

private:
    // The attribute counts the hidden `this` as argument 1, hence format 2 and its values from 3.
    std::optional<Value> fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        error = formatv(format, args);
        va_end(args);
        return std::nullopt;
    }

    std::optional<Value> readDict(const pugi::xml_node& node, int depth) {
        ValueMap map;
        pugi::xml_node child = node.first_child();
        // Whitespace between elements is kept as text nodes by the parse flags, so siblings must
        // be stepped over until an element turns up. An empty node ends the search.
        auto nextElement = [](pugi::xml_node n) {
            while (n && n.type() != pugi::node_element) n = n.next_sibling();
            return n;
        };
        for (child = nextElement(child); child; child = nextElement(child.next_sibling())) {
            if (std::string_view(child.name()) != "key")
                return fail("<dict> holds <%s> where a <key> belongs", child.name());
            std::string key = textOf(child);
            pugi::xml_node value = nextElement(child.next_sibling());
            // Catches both a key at the end of the dict and two keys in a row.
            if (!value || std::string_view(value.name()) == "key")
                return fail("key \"%s\" has no value", key.c_str());
            std::optional<Value> read = this->read(value, depth + 1);
            if (!error.empty()) return std::nullopt;
            // When the value was skipped its key is left out too. If a key occurs twice, the later
            // value that could be read replaces the earlier.
            if (read) map[key] = std::move(*read);
            // Keys and values are siblings, so the walk jumps to the value and the loop step then
            // moves on to the next key.
            child = value;
        }
        return Value(std::move(map));
    }

    std::optional<Value> readArray(const pugi::xml_node& node, int depth) {
        ValueVector items;
        for (const pugi::xml_node& child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            std::optional<Value> read = this->read(child, depth + 1);
            if (!error.empty()) return std::nullopt;
            // Skipped elements leave no gap, so the items after them move up by one index.
            if (read) items.push_back(std::move(*read));
        }
        return Value(std::move(items));
    }

    std::optional<Value> readInteger(const pugi::xml_node& node) {
        std::string text = textOf(node);
        std::string_view digits = trimmed(text);
        // from_chars does not skip leading whitespace itself, so the text is trimmed first.
        long long value = 0;
        auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // Requires the whole text to be used: "12x" stops after 12 and is refused, as is a number
        // too large for long long.
        if (failure != std::errc() || end != digits.data() + digits.size() || digits.empty())
            return fail("<integer> holds \"%s\"", text.c_str());
        // Our values hold 32-bit ints; a larger one keeps its magnitude as a real.
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            return Value(static_cast<double>(value));
        // A value such as 3000000000 has already left as a double above, so this cast loses
        // nothing.
        return Value(static_cast<int>(value));
    }

    std::optional<Value> readReal(const pugi::xml_node& node) {
        std::string text = textOf(node);
        std::string_view digits = trimmed(text);
        double value = 0;
        auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // from_chars accepts "nan" as a number, so it has to be refused separately.
        if (failure != std::errc() || end != digits.data() + digits.size() || digits.empty() || std::isnan(value))
            return fail("<real> holds \"%s\"", text.c_str());
        return Value(value);
    }
};

}  // namespace

LoadResult<Value> parsePropertyList(std::string_view xml) {
    pugi::xml_document document;
    // Whitespace-only text is kept too: a "<string> </string>" is one blank, not empty.
    pugi::xml_parse_result parsed =
        document.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!parsed)
        return LoadResult<Value>::failure(
            format("not well-formed XML at byte %lld: %s", static_cast<long long>(parsed.offset), parsed.description()));
    pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "plist")
        return LoadResult<Value>::failure(format("the root element is <%s>, not <plist>", root.name()));
    // Skips whitespace and comments before the value. Only the first element is read; later ones
    // are ignored.
    pugi::xml_node top = root.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
    if (!top) return LoadResult<Value>::failure("<plist> holds no value");
    Reader reader;
    std::optional<Value> value = reader.read(top, 0);
    if (!reader.error.empty()) return LoadResult<Value>::failure(reader.error);
    // No value and no error means that the top element itself was skipped.
    if (!value) return LoadResult<Value>::failure(format("<plist> holds only an unsupported <%s>", top.name()));
    return LoadResult<Value>::success(std::move(*value));
}

LoadResult<Value> loadPropertyList(const FileUtils& files, const std::string& name) {
    std::optional<std::string> text = files.readFile(name);
    if (!text) return LoadResult<Value>::failure(format("cannot find \"%s\"", name.c_str()));
    LoadResult<Value> result = parsePropertyList(*text);
    if (!result) return LoadResult<Value>::failure(format("\"%s\": %s", name.c_str(), result.error().c_str()));
    return result;
}

}  // namespace engine
