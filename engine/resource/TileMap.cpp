/*
 * Turns an orthogonal tile map in XML into TileMapData and answers lookups by layer name and tile
 * number. loadTileMap finds the file and supplies a reader for the files it refers to,
 * parseTileMap parses the XML, and readMap reads the tile sets before the layers, since every cell
 * that is not empty is checked against them. The reading helpers report bad input by throwing
 * through fail(), and parseTileMap turns that into a failed LoadResult, so a map comes back whole
 * or not at all.
 */
#include <pugixml.hpp>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdarg>
#include <filesystem>
#include <limits>

#include "engine/base/Format.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/PngHeader.h"
#include "engine/resource/TileMapData.h"

namespace engine {

namespace {

// Far above any real map; keeps a hostile header from asking for gigabytes.
constexpr long long kMaxCells = 1 << 22;
// All layers together, so that many layers of packed data cannot do the same.
constexpr long long kMaxMapCells = 1 << 24;

// Carries an error from any depth of the reading helpers up to parseTileMap, so that they can
// return plain values.
struct Failure {
    std::string message;
};

// Because it never returns, callers can go on after a check as if it had passed: pictureSize
// dereferences its optionals that way. The format attribute lets the compiler check the arguments
// against the format text.
[[noreturn]] void fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
void fail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = formatv(format, args);
    va_end(args);
    throw Failure{std::move(message)};
}

// Takes the whole text or nothing. from_chars stops at the first character it cannot use, so
// "12px" leaves `end` short of the text's end, and a leading space or plus sign fails at once. A
// minus sign passes, so callers check the range themselves.
bool parseInt(std::string_view text, long long& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// A required positive int attribute.
int positive(const pugi::xml_node& node, const char* name, long long max = 1 << 20) {
    pugi::xml_attribute attribute = node.attribute(name);
    long long value = 0;
    if (!attribute) fail("<%s> has no %s", node.name(), name);
    // The range is checked while the value is still a long long, before the cast to int. Two
    // values at the default limit of 1,048,576 multiply to 2^40, which is why the cell counts
    // further down are also worked out as long long.
    if (!parseInt(attribute.value(), value) || value <= 0 || value > max)
        fail("<%s> %s=\"%s\" is not a positive whole number", node.name(), name, attribute.value());
    return static_cast<int>(value);
}

// An optional non-negative int attribute.
int optionalCount(const pugi::xml_node& node, const char* name, int fallback) {
    pugi::xml_attribute attribute = node.attribute(name);
    // Only an absent attribute gives the fallback. One that is present but empty or malformed is
    // an error, and zero is a valid value.
    if (!attribute) return fallback;
    long long value = 0;
    if (!parseInt(attribute.value(), value) || value < 0 || value > (1 << 24))
        fail("<%s> %s=\"%s\" is not a whole number", node.name(), name, attribute.value());
    return static_cast<int>(value);
}

// Converts a property to the type it declares. Without a type it is a string, and a type not
// handled here also keeps its text, so only int, float and bool can fail.
Value propertyValue(const pugi::xml_node& property) {
    std::string name = property.attribute("name").value();
    // Multi-line values are written as the element's text instead of the attribute.
    std::string text = property.attribute("value") ? property.attribute("value").value() : property.text().get();
    std::string_view type = property.attribute("type") ? property.attribute("type").value() : "string";
    if (type == "int") {
        long long value = 0;
        if (!parseInt(text, value) || value < std::numeric_limits<int>::min() ||
            value > std::numeric_limits<int>::max())
            fail("property \"%s\" is not an int: \"%s\"", name.c_str(), text.c_str());
        return Value(static_cast<int>(value));
    }
    if (type == "float") {
        double value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || text.empty())
            fail("property \"%s\" is not a float: \"%s\"", name.c_str(), text.c_str());
        return Value(value);
    }
    if (type == "bool") {
        if (text == "true" || text == "1") return Value(true);
        if (text == "false" || text == "0") return Value(false);
        fail("property \"%s\" is not a bool: \"%s\"", name.c_str(), text.c_str());
    }
    return Value(text);
}

// `path` relative to the folder of the file `from` (both relative to the map's folder).
std::string besides(const std::string& from, const std::string& path) {
    // For example, "../img/a.png" named in "sets/town.tsx" becomes "img/a.png". With an empty
    // `from` the path is only tidied. The disk is not touched, so the file need not exist.
    return (std::filesystem::path(from).parent_path() / path).lexically_normal().string();
}

// Local tile ids: far above any real set, and low enough that a GID keeps clear of the flag bits.
constexpr long long kMaxTileId = (1 << 24) - 1;

// The size of a tile set's picture whose <image> does not give it, read from the picture.
Size pictureSize(const std::string& path, const MapFileReader& readFile, const std::string& setName) {
    if (!readFile)
        fail("tile set \"%s\" has no tilecount, and its picture \"%s\" gives no size", setName.c_str(), path.c_str());
    std::optional<std::string> bytes = readFile(path);
    if (!bytes)
        fail("tile set \"%s\" has no tilecount, and its picture \"%s\" gives no size and cannot be read",
             setName.c_str(), path.c_str());
    std::optional<Size> size = pngSize(*bytes);
    if (!size)
        fail("tile set \"%s\" has no tilecount, and its picture \"%s\" gives no size and is not a PNG",
             setName.c_str(), path.c_str());
    return *size;
}

// How many tiles fit along a side of a picture, cut as the map editor cuts it: the margin
// first, then tiles with `spacing` between them.
int tilesAlong(float side, int margin, int spacing, int tile) {
    // n tiles need margin + n * tile + (n - 1) * spacing pixels, so one extra spacing is added to
    // make the division come out even. A side of 100 with margin 2, spacing 1 and tile 32 leaves
    // 99, and 99 / 33 gives 3 tiles. A margin larger than the side gives 0.
    long long room = static_cast<long long>(side) - margin + spacing;
    return room <= 0 ? 0 : static_cast<int>(room / (tile + spacing));
}

int tileId(const pugi::xml_node& tile, const std::string& setName) {
    // A missing id reads as an empty text, which parseInt refuses, so it is reported like a
    // malformed one.
    long long id = -1;
    if (!parseInt(tile.attribute("id").value(), id) || id < 0 || id > kMaxTileId)
        fail("tile set \"%s\" has a tile with id \"%s\"", setName.c_str(), tile.attribute("id").value());
    return static_cast<int>(id);
}

// `node` holds the set's definition: the <tileset> in the map, or the root of its own file at
// `path` (relative to the map's folder; empty for a set inside the map).
TileSetData readTileSet(const pugi::xml_node& node, std::uint32_t firstGid, const std::string& path,
                        const MapFileReader& readFile) {
    TileSetData set;
    set.firstGid = firstGid;
    set.name = node.attribute("name").value();
    set.tileWidth = positive(node, "tilewidth");
    set.tileHeight = positive(node, "tileheight");
    set.spacing = optionalCount(node, "spacing", 0);
    set.margin = optionalCount(node, "margin", 0);
    // Pictures of single tiles are gathered in a pass of their own: the branches below need to
    // know whether the set is a collection, and how many pictures it has, before tile ids can be
    // checked.
    for (const pugi::xml_node& tile : node.children("tile"))
        if (pugi::xml_node image = tile.child("image"))
            set.tileImages[tileId(tile, set.name)] = besides(path, image.attribute("source").value());

    bool declared = node.attribute("tilecount");
    if (pugi::xml_node image = node.child("image")) {
        if (set.isImageCollection())
            fail("tile set \"%s\" has a picture of its own and pictures for single tiles", set.name.c_str());
        set.image = besides(path, image.attribute("source").value());
        // The picture file is opened only when its size is needed, that is, when the XML gives
        // neither the size nor both tilecount and columns. With both declared, the numbers
        // calculated from the size go unused.
        if (image.attribute("width") && image.attribute("height"))
            set.imageSize = Size(static_cast<float>(optionalCount(image, "width", 0)),
                                 static_cast<float>(optionalCount(image, "height", 0)));
        else if (!declared || !node.attribute("columns"))
            set.imageSize = pictureSize(set.image, readFile, set.name);
        int across = tilesAlong(set.imageSize.width, set.margin, set.spacing, set.tileWidth);
        int down = tilesAlong(set.imageSize.height, set.margin, set.spacing, set.tileHeight);
        // Declared numbers win over the calculated ones. A picture of 128x64 with 32x32 tiles and
        // no margin or spacing gives 4 columns and 8 tiles if the set declares neither.
        set.columns = optionalCount(node, "columns", across);
        set.tileCount = optionalCount(node, "tilecount", across * down);
        if (!declared && set.tileCount == 0)
            fail("tile set \"%s\": its picture (%gx%g) holds no whole %dx%d tile", set.name.c_str(),
                 set.imageSize.width, set.imageSize.height, set.tileWidth, set.tileHeight);
    } else if (set.isImageCollection()) {
        set.columns = optionalCount(node, "columns", 0);
        set.tileCount = optionalCount(node, "tilecount", static_cast<int>(set.tileImages.size()));
    } else {
        if (!declared) fail("tile set \"%s\" has no tilecount, no picture and no tile pictures", set.name.c_str());
        set.columns = optionalCount(node, "columns", 0);
        set.tileCount = optionalCount(node, "tilecount", 0);
    }

    // The second pass over the tiles runs once tileCount is final. With a single picture, ids must
    // lie below that count; in a collection, each listed tile must have its own picture instead,
    // as ids there may have gaps.
    for (const pugi::xml_node& tile : node.children("tile")) {
        int id = tileId(tile, set.name);
        if (set.isImageCollection() && !set.tileImages.count(id))
            fail("tile set \"%s\" has a tile with id %d but no picture for it", set.name.c_str(), id);
        if (!set.isImageCollection() && id >= set.tileCount)
            fail("tile set \"%s\" has a tile with id \"%d\" outside 0..%d", set.name.c_str(), id, set.tileCount - 1);
        ValueMap properties;
        for (const pugi::xml_node& property : tile.child("properties").children("property"))
            properties[property.attribute("name").value()] = propertyValue(property);
        if (!properties.empty()) set.tileProperties[id] = std::move(properties);
    }
    // The set's last number must still fit below the flag bits, or masking them off would turn it
    // into another tile. The sum is made in 64 bits so that it cannot wrap.
    if (static_cast<std::uint64_t>(set.firstGid) + set.gidSpan() > std::uint64_t{~kTileFlagMask} + 1)
        fail("tile set \"%s\" runs past the largest tile number", set.name.c_str());
    return set;
}

// A <tileset> of the map: its definition is inline or in a file of its own.
TileSetData readMapTileSet(const pugi::xml_node& node, const MapFileReader& readFile) {
    // The first number belongs to the map, even when the definition is in its own file, so it is
    // read here and passed on to readTileSet.
    auto firstGid = static_cast<std::uint32_t>(positive(node, "firstgid", ~kTileFlagMask));
    if (!node.attribute("source")) return readTileSet(node, firstGid, {}, readFile);
    std::string path = std::filesystem::path(node.attribute("source").value()).lexically_normal().string();
    if (!readFile)
        fail("tile set \"%s\" is in another file, and this map was not read from a file", path.c_str());
    std::optional<std::string> text = readFile(path);
    if (!text) fail("cannot read the tile set file \"%s\"", path.c_str());
    // `root` is only a handle into this document, which therefore has to live until readTileSet
    // has copied what it needs.
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_buffer(text->data(), text->size());
    if (!parsed)
        fail("tile set file \"%s\" is not well-formed XML at byte %lld: %s", path.c_str(),
             static_cast<long long>(parsed.offset), parsed.description());
    pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "tileset")
        fail("tile set file \"%s\" has the root element <%s>, not <tileset>", path.c_str(), root.name());
    // One step is the limit, so set files cannot refer to each other in a circle.
    if (root.attribute("source")) fail("tile set file \"%s\" points to yet another file", path.c_str());
    try {
        return readTileSet(root, firstGid, path, readFile);
    } catch (Failure& failure) {
        // The exception is caught by reference and `throw;` passes on the same object, so the file
        // name added here reaches parseTileMap.
        failure.message = format("tile set file \"%s\": %s", path.c_str(), failure.message.c_str());
        throw;
    }
}

// Reads exactly `cells` numbers separated by commas, with white space allowed around each. A comma
// promises another number, so "1,2," fails at its end just as "1,,2" does in the middle. Numbers
// are read as 32 unsigned bits because the flag bits may still be set.
std::vector<std::uint32_t> readCsv(std::string_view text, std::size_t cells) {
    std::vector<std::uint32_t> gids;
    gids.reserve(cells);
    std::size_t pos = 0;
    while (true) {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
        // Blank data leaves the loop here and is reported by the count check below as holding 0
        // tiles.
        if (pos == text.size() && gids.empty()) break;
        std::size_t start = pos;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) ++pos;
        std::uint32_t gid = 0;
        auto [end, error] = std::from_chars(text.data() + start, text.data() + pos, gid);
        if (start == pos || error != std::errc())
            fail("layer data has \"%.*s\" where a tile number belongs", static_cast<int>(std::min<std::size_t>(pos - start + 1, 20)),
                 text.data() + start);
        // Checked before the push, so the list never grows past the space reserved for the layer.
        if (gids.size() == cells) fail("layer data holds more than %zu tiles", cells);
        gids.push_back(gid);
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
        if (pos == text.size()) break;
        if (text[pos] != ',') fail("layer data has '%c' where a comma belongs", text[pos]);
        ++pos;
    }
    if (gids.size() != cells) fail("layer data holds %zu tiles, the layer needs %zu", gids.size(), cells);
    return gids;
}

// Collects 6 bits per character and writes a byte whenever 8 are ready. "AQ==" gives the values 0
// and 16, together 12 bits: the upper 8 make the byte 1 and the other 4 are dropped. Old bits
// simply shift out of the top of the unsigned buffer.
std::string decodeBase64(std::string_view text) {
    auto valueOf = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string bytes;
    bytes.reserve(text.size() * 3 / 4);
    std::uint32_t buffer = 0;
    int bits = 0;
    std::size_t padding = 0;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        int value = valueOf(c);
        // Padding may only stand at the end, so any further character after a '=' is an error.
        if (value < 0 || padding > 0) fail("layer data is not valid base64");
        buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((buffer >> bits) & 0xff));
        }
    }
    // A last group of two or three characters leaves 4 or 2 bits over. Six left over mean a single
    // stray character, which cannot make a byte.
    if (padding > 2 || bits >= 6) fail("layer data is not valid base64");
    return bytes;
}

// Inflates exactly `expected` bytes from zlib or gzip data; anything else is an error.
std::string inflateExactly(const std::string& compressed, std::size_t expected) {
    std::string out(expected, '\0');
    z_stream stream{};
    // 15 is the largest window, and adding 32 makes zlib detect from the header whether the data
    // is in zlib or gzip format.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) fail("cannot start decompressing layer data");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    int rc = inflate(&stream, Z_FINISH);
    std::size_t produced = stream.total_out;
    inflateEnd(&stream);
    // The output buffer has exactly the expected size and cannot grow, so data that unpacks to
    // more stops with the buffer full and no stream end. That case gets its own message; other
    // failures show zlib's code.
    if (rc != Z_STREAM_END) {
        if ((rc == Z_BUF_ERROR || rc == Z_OK) && produced == expected) fail("layer data unpacks to more than %zu bytes", expected);
        fail("layer data does not unpack (zlib error %d)", rc);
    }
    if (produced != expected) fail("layer data unpacks to %zu bytes, the layer needs %zu", produced, expected);
    return out;
}

TileLayerData readLayer(const pugi::xml_node& node) {
    TileLayerData layer;
    layer.name = node.attribute("name").value();
    layer.width = positive(node, "width");
    layer.height = positive(node, "height");
    // Checked before any cell data is decoded, since this count sets how much memory the readers
    // below reserve. At the limit of 4,194,304 cells the numbers take 16 MiB.
    long long cells = static_cast<long long>(layer.width) * layer.height;
    if (cells > kMaxCells) fail("layer \"%s\" is too large (%dx%d)", layer.name.c_str(), layer.width, layer.height);
    pugi::xml_node data = node.child("data");
    if (!data) fail("layer \"%s\" has no <data>", layer.name.c_str());
    if (data.child("chunk")) fail("layer \"%s\" is stored in chunks (infinite maps are not read)", layer.name.c_str());
    std::string_view encoding = data.attribute("encoding").value();
    std::string_view compression = data.attribute("compression").value();
    std::string text;
    // A comment or CDATA section can split the text into several nodes, so all the pieces are
    // joined.
    for (const pugi::xml_node& child : data.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    std::size_t count = static_cast<std::size_t>(cells);
    if (encoding == "csv") {
        if (!compression.empty()) fail("layer \"%s\": CSV data cannot be compressed", layer.name.c_str());
        layer.gids = readCsv(text, count);
    } else if (encoding == "base64") {
        std::string bytes = decodeBase64(text);
        if (compression == "zlib" || compression == "gzip") {
            bytes = inflateExactly(bytes, count * 4);
        } else if (!compression.empty()) {
            fail("layer \"%s\" uses unsupported compression \"%.*s\"", layer.name.c_str(),
                 static_cast<int>(compression.size()), compression.data());
        }
        // This is the only length check for data that is not compressed, and the loop below relies
        // on it to stay inside `bytes`.
        if (bytes.size() != count * 4)
            fail("layer data holds %zu bytes, the layer needs %zu", bytes.size(), count * 4);
        layer.gids.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + i * 4);
            // Each number is stored with its lowest byte first, so the bytes 2, 1, 0, 0 give 2 +
            // 256 = 258. Building it from single bytes works whatever the machine's byte order or
            // alignment.
            layer.gids[i] = std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
                            (std::uint32_t{b[3]} << 24);
        }
    } else if (encoding.empty()) {
        // The oldest form: one <tile gid="..."/> per cell, with no gid for an empty cell.
        if (!compression.empty()) fail("layer \"%s\": tile elements cannot be compressed", layer.name.c_str());
        layer.gids.reserve(count);
        for (const pugi::xml_node& tile : data.children("tile")) {
            if (layer.gids.size() == count) fail("layer data holds more than %zu tiles", count);
            std::uint32_t gid = 0;
            pugi::xml_attribute attribute = tile.attribute("gid");
            std::string_view text = attribute.value();
            // Without a gid attribute the text is empty and `gid` keeps its 0. The test below
            // therefore looks at `error` only when the attribute exists.
            auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), gid);
            if (attribute && (text.empty() || error != std::errc() || end != text.data() + text.size()))
                fail("layer \"%s\" has <tile gid=\"%s\">, which is not a tile number", layer.name.c_str(),
                     attribute.value());
            layer.gids.push_back(gid);
        }
        if (layer.gids.size() != count)
            fail("layer data holds %zu tiles, the layer needs %zu", layer.gids.size(), count);
    } else {
        fail("layer \"%s\" uses unsupported encoding \"%.*s\"", layer.name.c_str(), static_cast<int>(encoding.size()),
             encoding.data());
    }
    // From here on the cells hold plain tile numbers, which the check in readLayers and later
    // lookups can compare directly. How a tile was flagged is not kept.
    for (std::uint32_t& gid : layer.gids) gid &= ~kTileFlagMask;
    return layer;
}

// Groups nest no deeper than this; far beyond what anyone builds in the editor.
constexpr int kMaxGroupDepth = 64;

// The tile layers under `parent` in drawing order, those inside groups included. Object and
// image layers hold nothing the game reads.
void readLayers(const pugi::xml_node& parent, int depth, TileMapData& map, long long& cells) {
    for (const pugi::xml_node& node : parent.children()) {
        std::string_view kind = node.name();
        if (kind == "group") {
            // The map's own children are at depth 0, so 64 nested groups are read and a 65th is
            // refused before recursing into it.
            if (depth == kMaxGroupDepth) fail("group layers nest deeper than %d levels", kMaxGroupDepth);
            readLayers(node, depth + 1, map, cells);
            continue;
        }
        if (kind != "layer") continue;
        TileLayerData layer = readLayer(node);
        // `cells` is shared by the whole recursion, so layers inside groups count towards the same
        // total. Four layers of the largest size reach it exactly and still pass.
        cells += static_cast<long long>(layer.gids.size());
        if (cells > kMaxMapCells) fail("the map's layers hold more than %lld cells", kMaxMapCells);
        for (std::size_t i = 0; i < layer.gids.size(); ++i) {
            std::uint32_t gid = layer.gids[i];
            // 0 is an empty cell and needs no set. The test relies on map.tileSets being complete,
            // and the message turns the index into column and row: index 23 in a layer 10 wide is
            // (3, 2).
            if (gid != 0 && !map.tileSetOf(gid))
                fail("layer \"%s\" has tile %u at (%zu, %zu), which no tile set holds", layer.name.c_str(), gid,
                     i % static_cast<std::size_t>(layer.width), i / static_cast<std::size_t>(layer.width));
        }
        map.layers.push_back(std::move(layer));
    }
}

TileMapData readMap(const pugi::xml_node& root, const MapFileReader& readFile) {
    if (std::string_view(root.name()) != "map") fail("the root element is <%s>, not <map>", root.name());
    std::string_view orientation = root.attribute("orientation").value();
    // A missing orientation is accepted as orthogonal.
    if (!orientation.empty() && orientation != "orthogonal")
        fail("orientation \"%.*s\" is not read; only orthogonal maps are", static_cast<int>(orientation.size()),
             orientation.data());
    if (std::string_view(root.attribute("infinite").value()) == "1") fail("infinite maps are not read");
    TileMapData map;
    map.width = positive(root, "width");
    map.height = positive(root, "height");
    map.tileWidth = positive(root, "tilewidth");
    map.tileHeight = positive(root, "tileheight");
    if (static_cast<long long>(map.width) * map.height > kMaxCells)
        fail("the map is too large (%dx%d)", map.width, map.height);

    for (const pugi::xml_node& node : root.children("tileset")) map.tileSets.push_back(readMapTileSet(node, readFile));
    // Sorted by first number, so that the overlap check below only has to compare neighbours.
    std::sort(map.tileSets.begin(), map.tileSets.end(),
              [](const TileSetData& a, const TileSetData& b) { return a.firstGid < b.firstGid; });
    for (std::size_t i = 1; i < map.tileSets.size(); ++i) {
        const TileSetData& previous = map.tileSets[i - 1];
        // A set that starts at 1 and spans 16 numbers holds 1 to 16, so the next may start at 17
        // but not at 16. Gaps are allowed; a cell whose number falls into one is refused in
        // readLayers.
        if (static_cast<std::uint64_t>(previous.firstGid) + previous.gidSpan() > map.tileSets[i].firstGid)
            fail("tile sets \"%s\" and \"%s\" overlap", previous.name.c_str(), map.tileSets[i].name.c_str());
    }

    long long cells = 0;
    readLayers(root, 0, map, cells);
    return map;
}

}  // namespace

// If several layers share a name, the first in drawing order is found. The pointer leads into
// `layers`, so it lasts only as long as that list is left unchanged.
const TileLayerData* TileMapData::layer(std::string_view name) const {
    for (const TileLayerData& candidate : layers)
        if (candidate.name == name) return &candidate;
    return nullptr;
}

// An unknown layer gives 0, the same as an empty cell, so a caller who must tell them apart should
// ask layer() first.
std::uint32_t TileMapData::gidAt(std::string_view layerName, int x, int y) const {
    const TileLayerData* found = layer(layerName);
    return found ? found->gidAt(x, y) : 0;
}

// Flag bits are masked off here too, so a number that still carries them finds the same set. Null
// means that no set holds it.
const TileSetData* TileMapData::tileSetOf(std::uint32_t gid) const {
    gid &= ~kTileFlagMask;
    for (const TileSetData& set : tileSets)
        if (set.holds(gid)) return &set;
    return nullptr;
}

const ValueMap& TileMapData::propertiesOf(std::uint32_t gid) const {
    // The function returns a reference, so "no properties" needs an object that outlives the call.
    // One shared empty map serves each such answer.
    static const ValueMap none;
    gid &= ~kTileFlagMask;
    const TileSetData* set = tileSetOf(gid);
    if (!set) return none;
    // Properties are stored under the id within the set: in a set that starts at 17, tile 20 has
    // the id 3.
    auto found = set->tileProperties.find(static_cast<int>(gid - set->firstGid));
    return found == set->tileProperties.end() ? none : found->second;
}

LoadResult<TileMapData> parseTileMap(std::string_view xml, const MapFileReader& readFile) {
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    if (!parsed)
        return LoadResult<TileMapData>::failure(
            format("not well-formed XML at byte %lld: %s", static_cast<long long>(parsed.offset), parsed.description()));
    // Only Failure is turned into a result here; other exceptions, such as running out of memory,
    // pass on to the caller.
    try {
        return LoadResult<TileMapData>::success(readMap(document.document_element(), readFile));
    } catch (const Failure& failure) {
        return LoadResult<TileMapData>::failure(failure.message);
    }
}

LoadResult<TileMapData> loadTileMap(const FileUtils& files, const std::string& name) {
    std::string path = files.fullPath(name);
    std::optional<std::string> text = path.empty() ? std::nullopt : files.readFile(path);
    if (!text) return LoadResult<TileMapData>::failure(format("cannot find \"%s\"", name.c_str()));
    std::error_code error;
    // The error code form does not throw. If the folder cannot be made absolute, the reader below
    // finds nothing, so a map that needs no other file still loads.
    std::filesystem::path folder = std::filesystem::absolute(std::filesystem::path(path).parent_path(), error);
    // Paths arrive relative to the map's folder, as besides() builds them. The lambda captures
    // locals by reference, so it may only be used during this call, which holds since parseTileMap
    // keeps no copy.
    MapFileReader beside = [&](const std::string& relative) -> std::optional<std::string> {
        if (error) return std::nullopt;
        return files.readFile((folder / relative).lexically_normal().string());
    };
    LoadResult<TileMapData> result = parseTileMap(*text, beside);
    // parseTileMap does not know the file's name, so it is put in front of the message here.
    if (!result) return LoadResult<TileMapData>::failure(format("\"%s\": %s", name.c_str(), result.error().c_str()));
    return result;
}

}  // namespace engine
