/*
 * Checks that TMX map text becomes a TileMapData, or an error that says why not. Helpers write the
 * XML: mapXml() makes a 3 x 2 map unless told otherwise, smallMap() a 2 x 2 one, and base64(),
 * littleEndian() and deflated() pack tile numbers into layer encodings. Maps that refer to other
 * files get a reader over an in-memory table from readerOf(), while the last tests read real files
 * through FileUtils. A tile number (GID) is the first GID of its set plus the tile's id there, and
 * many expected values follow from that sum.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Format.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/TileMapData.h"
#include "tests/support/TestFiles.h"

namespace {

using engine::TileMapData;
using engine::Value;

// Standard base64 with "=" padding. Three bytes make a 24-bit number that is cut into four 6-bit
// indexes into the alphabet. The single byte 01 becomes 0x010000, whose top two indexes are 0 and
// 16, so the result is "AQ==".
std::string base64(const std::string& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap round for inputs shorter than two bytes.
    // At the end i stands at the 0, 1 or 2 bytes left over.
    for (; i + 2 < bytes.size(); i += 3) {
        // The cast to uint8_t comes first: where char is signed, a byte such as 0x80 would
        // otherwise widen to 0xffffff80 and spoil the higher bits.
        std::uint32_t n = (std::uint32_t(std::uint8_t(bytes[i])) << 16) | (std::uint32_t(std::uint8_t(bytes[i + 1])) << 8) |
                          std::uint8_t(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) out += alphabet[(n >> shift) & 63];
    }
    // One byte left is 8 bits and needs two characters; two bytes are 16 bits and need three. "="
    // fills the group up to four.
    if (i + 1 == bytes.size()) {
        std::uint32_t n = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        std::uint32_t n = (std::uint32_t(std::uint8_t(bytes[i])) << 16) | (std::uint32_t(std::uint8_t(bytes[i + 1])) << 8);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

// Writes each number as four bytes, lowest first, whatever the byte order of the machine.
// 0x80000002 becomes 02 00 00 80.
std::string littleEndian(const std::vector<std::uint32_t>& gids) {
    std::string bytes;
    for (std::uint32_t gid : gids)
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((gid >> shift) & 0xff));
    return bytes;
}

// windowBits 15 writes a zlib stream, 31 a gzip one.
std::string deflated(const std::string& bytes, int windowBits) {
    // Zeroing the stream leaves the allocator fields null, which makes zlib use its own
    // allocators.
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() needs an initialised stream. It gives the most that a single deflate() with
    // Z_FINISH can write, so the one call below can finish without a loop.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer to the bytes really written; the spare zeros would otherwise become part of
    // the packed data.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Floor covers GIDs 1 and 2, Props 10 to 13, and 3 to 9 belong to no set. The tile with id 1 in
// Floor is GID 2, and id 3 in Props is GID 13. The property "note" carries its value as element
// text instead of an attribute.
const char* kTileSet = R"(
 <tileset firstgid="1" name="Floor" tilewidth="8" tileheight="8" tilecount="2" columns="2">
  <image source="ShopTileSet.png" width="16" height="8"/>
  <tile id="1">
   <properties>
    <property name="Wall" value="1"/>
    <property name="cost" type="int" value="-3"/>
    <property name="speed" type="float" value="0.5"/>
    <property name="open" type="bool" value="false"/>
    <property name="note">two
lines</property>
   </properties>
  </tile>
 </tileset>
 <tileset firstgid="10" name="Props" tilewidth="8" tileheight="8" tilecount="4" columns="4">
  <tile id="3"><properties><property name="Lamp" value=""/></properties></tile>
 </tileset>)";

// width and height are used for the map and for its layer, so the two agree. data is the whole
// data element rather than its content, and may be empty to get a layer without one. extra goes
// after the layer.
std::string mapXml(const std::string& data, int width = 3, int height = 2, const std::string& tileSets = kTileSet,
                   const std::string& extra = "") {
    return engine::format(R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="%d" height="%d" tilewidth="8" tileheight="8" infinite="0">%s
 <layer id="1" name="Background" width="%d" height="%d">
  %s
 </layer>%s
</map>)",
                          width, height, tileSets.c_str(), width, height, data.c_str(), extra.c_str());
}

std::string csv(const std::string& cells) { return "<data encoding=\"csv\">\n" + cells + "\n</data>"; }

// Row 0 (top): floor, wall flipped horizontally, empty. Row 1: lamp, wall flipped all ways, floor.
const std::vector<std::uint32_t> kRaw = {1, 2u | engine::kTileFlipHorizontal, 0,
                                         13, 2u | engine::kTileFlagMask, 1};
// kRaw with its flip bits taken off, which is the form a parsed layer keeps.
const std::vector<std::uint32_t> kMasked = {1, 2, 0, 13, 2, 1};

TEST(TileMap, ReadsEveryEncodingAlike) {
    std::string bytes = littleEndian(kRaw);
    struct Case {
        const char* name;
        std::string data;
    };
    // The same six cells in five forms. 2147483650 is 0x80000002, tile 2 with the top bit set, and
    // 4026531842 is 0xF0000002, with the top four bits set. A tile element without a gid is an
    // empty cell.
    const Case cases[] = {
        {"csv", csv("1,2147483650,0,\n13,4026531842,1")},
        {"base64", "<data encoding=\"base64\">\n   " + base64(bytes) + "\n  </data>"},
        {"base64 zlib", "<data encoding=\"base64\" compression=\"zlib\">" + base64(deflated(bytes, 15)) + "</data>"},
        {"base64 gzip", "<data encoding=\"base64\" compression=\"gzip\">" + base64(deflated(bytes, 31)) + "</data>"},
        {"tile elements",
         "<data>\n <tile gid=\"1\"/><tile gid=\"2147483650\"/><tile/>\n <tile gid=\"13\"/><tile gid=\"4026531842\"/>"
         "<tile gid=\"1\"/>\n</data>"},
    };
    for (const Case& c : cases) {
        auto map = engine::parseTileMap(mapXml(c.data));
        ASSERT_TRUE(map.ok()) << c.name << ": " << map.error();
        EXPECT_EQ(map->width, 3);
        EXPECT_EQ(map->height, 2);
        EXPECT_EQ(map->tileSize(), engine::Size(8, 8));
        EXPECT_EQ(map->mapSizeInTiles(), engine::Size(3, 2));
        ASSERT_NE(map->layer("Background"), nullptr);
        EXPECT_EQ(map->layer("Background")->gids, kMasked) << c.name;
    }
}

TEST(TileMap, GidsAndProperties) {
    auto loaded = engine::parseTileMap(mapXml(csv("1,2147483650,0,\n13,4026531842,1")));
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const TileMapData& map = loaded.value();
    // Row 0 is the top row of the data.
    EXPECT_EQ(map.gidAt("Background", 0, 0), 1u);
    // Arguments are the layer name, the column and the row: column 1 of row 0 is the second cell,
    // and its flip bit is gone.
    EXPECT_EQ(map.gidAt("Background", 1, 0), 2u);
    EXPECT_EQ(map.gidAt("Background", 0, 1), 13u);
    EXPECT_EQ(map.gidAt("Background", 2, 1), 1u);
    // Outside the map or on a missing layer: empty.
    EXPECT_EQ(map.gidAt("Background", 3, 0), 0u);
    EXPECT_EQ(map.gidAt("Background", -1, 0), 0u);
    EXPECT_EQ(map.gidAt("Background", 0, 2), 0u);
    EXPECT_EQ(map.gidAt("Nothing", 0, 0), 0u);
    EXPECT_EQ(map.layer("background"), nullptr);

    const engine::ValueMap& wall = map.propertiesOf(2);
    EXPECT_EQ(wall.size(), 5u);
    // A property without a type is kept as text, so this is "1" and not the number 1.
    EXPECT_EQ(wall.at("Wall"), Value("1"));
    EXPECT_EQ(wall.at("cost"), Value(-3));
    EXPECT_EQ(wall.at("speed"), Value(0.5));
    EXPECT_EQ(wall.at("open"), Value(false));
    EXPECT_EQ(wall.at("note"), Value("two\nlines"));
    // A flipped GID keeps the tile's properties.
    for (std::uint32_t flags : {engine::kTileFlipHorizontal, engine::kTileFlipVertical, engine::kTileFlipDiagonal,
                                engine::kTileFlagMask})
        EXPECT_EQ(&map.propertiesOf(2u | flags), &wall) << std::hex << flags;
    // An empty cell, a tile without properties and a GID past the sets give an empty map, so
    // callers need no null check.
    EXPECT_TRUE(map.propertiesOf(0).empty());
    EXPECT_TRUE(map.propertiesOf(1).empty());
    EXPECT_TRUE(map.propertiesOf(99).empty());
    EXPECT_EQ(map.propertiesOf(13).count("Lamp"), 1u);
    ASSERT_NE(map.tileSetOf(13), nullptr);
    EXPECT_EQ(map.tileSetOf(13)->name, "Props");
    EXPECT_EQ(map.tileSetOf(1)->image, "ShopTileSet.png");
    EXPECT_EQ(map.tileSetOf(1)->imageSize, engine::Size(16, 8));
}

TEST(TileMap, MalformedMapsGiveAnError) {
    // Six cells are 6 x 4 = 24 bytes, the size the 3 x 2 layer needs. The rows below cut or double
    // this: 20 bytes are five cells, 16 are four.
    std::string sixGids = littleEndian({1, 1, 1, 1, 1, 1});
    struct Case {
        const char* name;
        std::string xml;
        const char* error;
    };
    // Rows that edit the map element take the position of the text from mapXml(""). That works
    // because both maps are the same up to the layer data, and the first "height=" match is the
    // map's own. GID 14 is one past Props, and as the sixth cell it lies at column 2, row 1. "huge
    // layer" declares 100000 x 100000 cells but holds one, so the size has to be refused before
    // the cells are counted. In "overlapping sets", A covers 1 to 4 and B starts at 3.
    const Case cases[] = {
        {"truncated xml", mapXml(csv("1,1,1,1,1,1")).substr(0, 200), "not well-formed XML"},
        {"not a map", "<plist/>", "root element is <plist>"},
        {"too few cells", mapXml(csv("1,1,1,1,1")), "holds 5 tiles, the layer needs 6"},
        {"too many cells", mapXml(csv("1,1,1,1,1,1,1")), "more than 6 tiles"},
        {"empty data", mapXml(csv("")), "holds 0 tiles"},
        {"trailing comma", mapXml(csv("1,1,1,1,1,1,")), "where a tile number belongs"},
        {"word in csv", mapXml(csv("1,1,wall,1,1,1")), "where a tile number belongs"},
        {"negative gid", mapXml(csv("1,1,-1,1,1,1")), "where a tile number belongs"},
        {"gid over 32 bits", mapXml(csv("1,1,4294967296,1,1,1")), "where a tile number belongs"},
        {"semicolons", mapXml(csv("1;1;1;1;1;1")), "where a comma belongs"},
        {"gid past the last set", mapXml(csv("1,1,1,1,1,14")), "tile 14 at (2, 1), which no tile set holds"},
        {"gid between sets", mapXml(csv("1,5,1,1,1,1")), "tile 5 at (1, 0)"},
        {"base64 garbage", mapXml("<data encoding=\"base64\">@@@!!</data>"), "not valid base64"},
        {"base64 bad padding", mapXml("<data encoding=\"base64\">QQ=A</data>"), "not valid base64"},
        {"base64 short", mapXml("<data encoding=\"base64\">" + base64(sixGids.substr(0, 20)) + "</data>"),
         "holds 20 bytes, the layer needs 24"},
        {"zlib garbage", mapXml("<data encoding=\"base64\" compression=\"zlib\">" + base64("not deflated data") + "</data>"),
         "does not unpack"},
        {"zlib too short",
         mapXml("<data encoding=\"base64\" compression=\"zlib\">" + base64(deflated(sixGids.substr(0, 16), 15)) + "</data>"),
         "unpacks to 16 bytes, the layer needs 24"},
        {"zlib too long",
         mapXml("<data encoding=\"base64\" compression=\"zlib\">" + base64(deflated(sixGids + sixGids, 15)) + "</data>"),
         "unpacks to more than 24 bytes"},
        {"zlib cut off",
         mapXml("<data encoding=\"base64\" compression=\"zlib\">" + base64(deflated(sixGids, 15).substr(0, 6)) + "</data>"),
         "does not unpack"},
        {"zstd", mapXml("<data encoding=\"base64\" compression=\"zstd\">AAAA</data>"), "unsupported compression"},
        {"unknown encoding", mapXml("<data encoding=\"hex\">01</data>"), "unsupported encoding \"hex\""},
        {"too few tile elements", mapXml("<data><tile gid=\"1\"/><tile/></data>"), "holds 2 tiles, the layer needs 6"},
        {"too many tile elements", mapXml("<data><tile/><tile/><tile/><tile/><tile/><tile/><tile/></data>"), "more than 6 tiles"},
        {"word in a tile element", mapXml("<data><tile gid=\"wall\"/></data>"), "<tile gid=\"wall\">, which is not a tile number"},
        {"compressed tile elements", mapXml("<data compression=\"zlib\"><tile/></data>"), "cannot be compressed"},
        {"no data", mapXml(""), "has no <data>"},
        {"isometric", std::string(mapXml(csv("1,1,1,1,1,1"))).replace(mapXml("").find("orthogonal"), 10, "isometric"),
         "orientation \"isometric\""},
        {"infinite", std::string(mapXml(csv("1,1,1,1,1,1"))).replace(mapXml("").find("infinite=\"0\""), 12, "infinite=\"1\""),
         "infinite maps"},
        {"zero width", mapXml(csv(""), 0, 2), "width=\"0\" is not a positive"},
        {"word height", std::string(mapXml(csv("1"))).replace(mapXml("").find("height=\"2\""), 10, "height=\"tall\""),
         "height=\"tall\""},
        {"huge layer", mapXml(csv("1"), 100000, 100000), "too large"},
        {"external set, map not from a file", mapXml(csv("1,1,1,1,1,1"), 3, 2, R"(<tileset firstgid="1" source="floor.tsx"/>)"),
         "tile set \"floor.tsx\" is in another file, and this map was not read from a file"},
        {"set with nothing to count", mapXml(csv("0,0,0,0,0,0"), 3, 2, R"(<tileset firstgid="1" name="E" tilewidth="8" tileheight="8"/>)"),
         "tile set \"E\" has no tilecount, no picture and no tile pictures"},
        {"picture without size, map not from a file",
         mapXml(csv("1,1,1,1,1,1"), 3, 2,
                R"(<tileset firstgid="1" name="Old" tilewidth="8" tileheight="8"><image source="old.png"/></tileset>)"),
         "tile set \"Old\" has no tilecount, and its picture \"old.png\" gives no size"},
        {"tile id outside its set",
         mapXml(csv("1,1,1,1,1,1"), 3, 2,
                R"(<tileset firstgid="1" name="S" tilewidth="8" tileheight="8" tilecount="2"><tile id="2"/></tileset>)"),
         "tile with id \"2\" outside 0..1"},
        {"overlapping sets",
         mapXml(csv("1,1,1,1,1,1"), 3, 2,
                R"(<tileset firstgid="1" name="A" tilewidth="8" tileheight="8" tilecount="4"/>
                   <tileset firstgid="3" name="B" tilewidth="8" tileheight="8" tilecount="4"/>)"),
         "overlap"},
        {"bad int property",
         mapXml(csv("1,1,1,1,1,1"), 3, 2,
                R"(<tileset firstgid="1" name="S" tilewidth="8" tileheight="8" tilecount="2">
                   <tile id="0"><properties><property name="n" type="int" value="x"/></properties></tile></tileset>)"),
         "property \"n\" is not an int"},
        {"bad bool property",
         mapXml(csv("1,1,1,1,1,1"), 3, 2,
                R"(<tileset firstgid="1" name="S" tilewidth="8" tileheight="8" tilecount="2">
                   <tile id="0"><properties><property name="b" type="bool" value="maybe"/></properties></tile></tileset>)"),
         "property \"b\" is not a bool"},
    };
    for (const Case& c : cases) {
        auto map = engine::parseTileMap(c.xml);
        ASSERT_FALSE(map.ok()) << c.name;
        EXPECT_NE(map.error().find(c.error), std::string::npos) << c.name << ": " << map.error();
    }
}

TEST(TileMap, TileCountFromTheImageWhenNotDeclared) {
    auto map = engine::parseTileMap(mapXml(
        csv("1,2,3,4,5,6"), 3, 2,
        R"(<tileset firstgid="1" name="S" tilewidth="8" tileheight="8"><image source="s.png" width="24" height="16"/></tileset>)"));
    ASSERT_TRUE(map.ok()) << map.error();
    // The picture is 24 x 16 and a tile 8 x 8, so 3 columns and 2 rows make 6 tiles. GID 6 in the
    // data would be refused if fewer were counted.
    EXPECT_EQ(map->tileSets[0].tileCount, 6);
    EXPECT_EQ(map->tileSets[0].columns, 3);
}

// Files a map refers to, by their path relative to the map's folder.
using Files = std::map<std::string, std::string>;

// The reader keeps a reference to files, so the table must outlive it; the tests pass the reader
// straight to parseTileMap(). A path that is not in the table gives an empty optional, which the
// parser reports as a file it cannot read.
engine::MapFileReader readerOf(const Files& files) {
    return [&files](const std::string& path) -> std::optional<std::string> {
        auto found = files.find(path);
        if (found == files.end()) return std::nullopt;
        return found->second;
    };
}

// A 2 x 2 map of 8-pixel tiles holding the given tile sets and layers.
std::string smallMap(const std::string& tileSets, const std::string& layers) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" width="2" height="2" tilewidth="8" tileheight="8" infinite="0">)" +
           tileSets + layers + "\n</map>";
}

std::string layer(const char* name, const char* cells) {
    return engine::format(R"(
 <layer name="%s" width="2" height="2"><data encoding="csv">%s</data></layer>)",
                          name, cells);
}

// The set holds two tiles, so it covers firstGid and firstGid + 1. After kFurniture it has to
// start at 5, since that set reaches GID 4.
std::string floorSet(int firstGid) {
    return engine::format(R"(
 <tileset firstgid="%d" name="Floor" tilewidth="8" tileheight="8" tilecount="2" columns="2">
  <image source="floor.png" width="16" height="8"/>
 </tileset>)",
                          firstGid);
}

// Tiles 0, 1 and 3 of a collection of separate pictures; tile 2 was deleted in the editor.
const char* kFurniture = R"(
 <tileset firstgid="1" name="Furniture" tilewidth="32" tileheight="32" tilecount="3" columns="0">
  <grid orientation="orthogonal" width="1" height="1"/>
  <tile id="0"><image width="32" height="32" source="chair.png"/></tile>
  <tile id="1"><image width="32" height="32" source="pictures/desk.png"/></tile>
  <tile id="3">
   <properties><property name="Wall" value="1"/></properties>
   <image width="32" height="48" source="lamp.png"/>
  </tile>
 </tileset>)";

// A 100 x 60 picture of 16-pixel tiles, 2 pixels apart after a 1-pixel margin: 5 x 3 tiles,
// where a count that ignores both would find 6 x 3.
const char* kSpaced = R"(
 <tileset firstgid="1" name="Spaced" tilewidth="16" tileheight="16" spacing="2" margin="1">
  <image source="spaced.png" width="100" height="60"/>
 </tileset>)";

// As older files wrote it: neither a tile count nor the picture's size.
const char* kOld = R"(
 <tileset firstgid="1" name="Old" tilewidth="8" tileheight="8">
  <image source="old.png"/>
 </tileset>)";

// The two sets meet without a gap: floor.tsx declares two tiles, GIDs 1 and 2, and props.tsx goes
// on from 3.
const char* kExternalSets = R"(
 <tileset firstgid="1" source="sets/floor.tsx"/>
 <tileset firstgid="3" source="sets/props.tsx"/>)";

// Props declares neither tile count nor picture size, so both must come from the 32 x 8 PNG
// header, which makes four tiles, GIDs 3 to 6. Its picture is named from the folder of the set
// file, so the parser has to ask for "sets/props.png". The picture of Floor is not in the table
// and need not be, because the set states its size and count.
const Files kSetFiles = {
    {"sets/floor.tsx", R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="Floor" tilewidth="8" tileheight="8" tilecount="2" columns="2">
 <image source="../pictures/floor.png" width="16" height="8"/>
 <tile id="1"><properties><property name="Wall" value="1"/></properties></tile>
</tileset>)"},
    {"sets/props.tsx", R"(<tileset name="Props" tilewidth="8" tileheight="8">
 <image source="props.png"/>
</tileset>)"},
    {"sets/props.png", test::pngHeader(32, 8)},
    {"old.png", test::pngHeader(24, 16)},
};

TEST(TileMap, MapsAsTheEditorSavesThem) {
    struct Layer {
        std::string name;
        std::vector<std::uint32_t> gids;
    };
    struct Case {
        const char* name;
        std::string xml;
        std::vector<Layer> layers;
    };
    // The group row expects the nested layers in one flat list in document order, with the hidden
    // group's layers kept and the object group left out. The collection has ids 0, 1 and 3, hence
    // GIDs 1, 2 and 4, and Floor follows at 5. The last two rows use the last GID of their set, 15
    // for 5 x 3 spaced tiles and 6 for a 24 x 16 picture of 8-pixel tiles, so a count that came
    // out too small would be refused.
    const Case cases[] = {
        {"group layers",
         smallMap(floorSet(1), layer("Floor", "1,1,1,1") + R"(
 <group id="2" name="Walls" visible="0" offsetx="4" offsety="-2">)" +
                                   layer("Rugs", "0,1,0,0") + "\n <group name=\"Inner\">" +
                                   layer("Background", "2,2,1,2") + "</group></group>\n <objectgroup name=\"Spots\"/>" +
                                   layer("Top", "0,0,0,2")),
         {{"Floor", {1, 1, 1, 1}}, {"Rugs", {0, 1, 0, 0}}, {"Background", {2, 2, 1, 2}}, {"Top", {0, 0, 0, 2}}}},
        {"tile sets in their own files", smallMap(kExternalSets, layer("Background", "1,2,3,6")),
         {{"Background", {1, 2, 3, 6}}}},
        {"image collection with a gap in its ids", smallMap(kFurniture + floorSet(5), layer("Background", "1,2,4,6")),
         {{"Background", {1, 2, 4, 6}}}},
        {"spacing and margin", smallMap(kSpaced, layer("Background", "1,5,11,15")), {{"Background", {1, 5, 11, 15}}}},
        {"no tile count, counted from the picture", smallMap(kOld, layer("Background", "1,3,4,6")),
         {{"Background", {1, 3, 4, 6}}}},
    };
    for (const Case& c : cases) {
        auto map = engine::parseTileMap(c.xml, readerOf(kSetFiles));
        ASSERT_TRUE(map.ok()) << c.name << ": " << map.error();
        ASSERT_EQ(map->layers.size(), c.layers.size()) << c.name;
        for (std::size_t i = 0; i < c.layers.size(); ++i) {
            EXPECT_EQ(map->layers[i].name, c.layers[i].name) << c.name;
            // Turns the cell number into column and row of the 2-wide layer: cell 3 is column 1,
            // row 1.
            for (int cell = 0; cell < 4; ++cell)
                EXPECT_EQ(map->layers[i].gidAt(cell % 2, cell / 2), c.layers[i].gids[static_cast<std::size_t>(cell)])
                    << c.name << ", layer " << c.layers[i].name << ", cell " << cell;
        }
    }
}

TEST(TileMap, TileSetsKeepWhatTheEditorWrote) {
    auto external = engine::parseTileMap(smallMap(kExternalSets, layer("Background", "1,2,3,6")), readerOf(kSetFiles));
    ASSERT_TRUE(external.ok()) << external.error();
    ASSERT_EQ(external->tileSets.size(), 2u);
    // Pictures are named from the map's folder, whichever file named them.
    EXPECT_EQ(external->tileSets[0].image, "pictures/floor.png");
    // Named "props.png" in sets/props.tsx, so the folder of that file is put in front. For Floor,
    // "sets/" and the ".." of "../pictures/floor.png" cancel out.
    EXPECT_EQ(external->tileSets[1].image, "sets/props.png");
    EXPECT_EQ(external->tileSets[1].imageSize, engine::Size(32, 8));
    EXPECT_EQ(external->tileSets[1].tileCount, 4);
    EXPECT_EQ(external->tileSets[1].firstGid, 3u);
    EXPECT_EQ(external->propertiesOf(2).count("Wall"), 1u);
    EXPECT_TRUE(external->propertiesOf(3).empty());

    // No reader is passed: the collection states the sizes of its pictures, so nothing has to be
    // read.
    auto collection = engine::parseTileMap(smallMap(kFurniture + floorSet(5), layer("Background", "1,2,4,6")));
    ASSERT_TRUE(collection.ok()) << collection.error();
    const engine::TileSetData& furniture = collection->tileSets[0];
    // The declared number of tiles, not the highest id plus one, which would be 4.
    EXPECT_EQ(furniture.tileCount, 3);
    EXPECT_EQ(furniture.tileImages,
              (std::map<int, std::string>{{0, "chair.png"}, {1, "pictures/desk.png"}, {3, "lamp.png"}}));
    EXPECT_EQ(collection->tileSetOf(4), &furniture);
    // GID 3 is id 2, the hole in the ids. It must not be taken for a tile just because it lies
    // between the first and last GID.
    EXPECT_EQ(collection->tileSetOf(3), nullptr) << "the deleted tile";
    EXPECT_EQ(collection->propertiesOf(4).count("Wall"), 1u);
    EXPECT_EQ(collection->tileSetOf(5)->name, "Floor");

    auto spaced = engine::parseTileMap(smallMap(kSpaced, layer("Background", "1,1,1,1")));
    ASSERT_TRUE(spaced.ok()) << spaced.error();
    EXPECT_EQ(spaced->tileSets[0].spacing, 2);
    EXPECT_EQ(spaced->tileSets[0].margin, 1);
    // Five tiles need 1 + 5 x 16 + 4 x 2 = 89 pixels of the 100; a sixth would need 107. Down the
    // picture three need 53 of 60 and a fourth would need 71, so there are 5 x 3 = 15 tiles.
    EXPECT_EQ(spaced->tileSets[0].columns, 5);
    EXPECT_EQ(spaced->tileSets[0].tileCount, 15);
}

// Wraps one good layer in depth groups, so the nesting is the sole fault once the limit is passed.
// The test below uses 65, one more than the 64 allowed.
std::string nestedGroups(int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<group>";
        close += "</group>";
    }
    return open + layer("Background", "1,1,1,1") + close;
}

// Layer data of zeros for a layer of the given size, packed small.
std::string packedZeros(const char* name, int width, int height) {
    // Four bytes for each cell, the raw size the layer asks for after unpacking. The casts make
    // the product a size_t, so it is not limited to the range of int.
    std::string zeros(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, '\0');
    return engine::format(R"(<layer name="%s" width="%d" height="%d"><data encoding="base64" compression="zlib">%s</data></layer>)",
                          name, width, height, base64(deflated(zeros, 15)).c_str());
}

TEST(TileMap, EditorMapsItCannotReadAreRefusedSayingWhy) {
    // A copy, so the broken files added here stay out of the shared table.
    Files files = kSetFiles;
    files["sets/bad.tsx"] = "<tileset name=\"Bad\"";
    files["sets/map.tsx"] = smallMap("", "");
    // Leaves out tilewidth, to show that a fault in a set file is reported with the name of that
    // file.
    files["sets/narrow.tsx"] = R"(<tileset name="Narrow" tileheight="8" tilecount="1"/>)";
    files["sets/onward.tsx"] = R"(<tileset source="floor.tsx"/>)";
    files["text.png"] = "not a picture";
    auto external = [](const char* file) { return engine::format(R"(<tileset firstgid="1" source="%s"/>)", file); };
    auto old = [](const char* picture) {
        return engine::format(R"(<tileset firstgid="1" name="Old" tilewidth="8" tileheight="8"><image source="%s"/></tileset>)",
                              picture);
    };
    const std::string ones = layer("Background", "1,1,1,1");
    struct Case {
        const char* name;
        std::string xml;
        const char* error;
    };
    // The furniture rows edit a copy of kFurniture at a place found by search. With 268435453 as
    // first GID, id 3 lands on 268435456, which is 2 to the power 28 and one more than fits under
    // four flag bits; three tiles counted without the hole would still fit. In the last row, 2048
    // x 2048 is 4194304 cells, so four layers reach the limit of 16777216 exactly and the single
    // cell of E goes past it.
    const Case cases[] = {
        {"groups nested too deep", smallMap(floorSet(1), nestedGroups(65)), "group layers nest deeper than 64 levels"},
        {"tile set file missing", smallMap(external("sets/none.tsx"), ones),
         "cannot read the tile set file \"sets/none.tsx\""},
        {"tile set file not XML", smallMap(external("sets/bad.tsx"), ones),
         "tile set file \"sets/bad.tsx\" is not well-formed XML"},
        {"tile set file holds a map", smallMap(external("sets/map.tsx"), ones),
         "tile set file \"sets/map.tsx\" has the root element <map>, not <tileset>"},
        {"fault inside a tile set file", smallMap(external("sets/narrow.tsx"), ones),
         "tile set file \"sets/narrow.tsx\": <tileset> has no tilewidth"},
        {"tile set file sends on to another", smallMap(external("sets/onward.tsx"), ones), "points to yet another file"},
        {"cell on a deleted tile of a collection", smallMap(kFurniture, layer("Background", "1,3,1,1")),
         "tile 3 at (1, 0), which no tile set holds"},
        {"collection tile without a picture",
         smallMap(std::string(kFurniture).insert(std::string(kFurniture).find("</tileset>"),
                                                 "<tile id=\"7\"><properties><property name=\"Wall\"/></properties></tile>"),
                  ones),
         "tile set \"Furniture\" has a tile with id 7 but no picture for it"},
        {"one picture and tile pictures",
         smallMap(std::string(kFurniture).insert(std::string(kFurniture).find("<grid"), "<image source=\"all.png\" width=\"8\" height=\"8\"/>"),
                  ones),
         "has a picture of its own and pictures for single tiles"},
        {"collection past the largest tile number",
         smallMap(std::string(kFurniture).replace(std::string(kFurniture).find("firstgid=\"1\""), 12, "firstgid=\"268435453\""),
                  layer("Background", "0,0,0,0")),
         "tile set \"Furniture\" runs past the largest tile number"},
        {"cell past the tiles spacing and margin leave", smallMap(kSpaced, layer("Background", "1,1,1,16")),
         "tile 16 at (1, 1), which no tile set holds"},
        {"picture smaller than a tile",
         smallMap(R"(<tileset firstgid="1" name="Tiny" tilewidth="8" tileheight="8"><image source="t.png" width="6" height="6"/></tileset>)",
                  ones),
         "tile set \"Tiny\": its picture (6x6) holds no whole 8x8 tile"},
        {"uncounted set, picture missing", smallMap(old("gone.png"), ones),
         "tile set \"Old\" has no tilecount, and its picture \"gone.png\" gives no size and cannot be read"},
        {"uncounted set, picture not a PNG", smallMap(old("text.png"), ones),
         "its picture \"text.png\" gives no size and is not a PNG"},
        {"layers together too large",
         smallMap(floorSet(1), packedZeros("A", 2048, 2048) + packedZeros("B", 2048, 2048) + packedZeros("C", 2048, 2048) +
                                   packedZeros("D", 2048, 2048) + packedZeros("E", 1, 1)),
         "the map's layers hold more than 16777216 cells"},
    };
    for (const Case& c : cases) {
        auto map = engine::parseTileMap(c.xml, readerOf(files));
        ASSERT_FALSE(map.ok()) << c.name;
        EXPECT_NE(map.error().find(c.error), std::string::npos) << c.name << ": " << map.error();
    }
}

TEST(TileMap, TileSetFilesAreFoundBesideTheMap) {
    test::TempDir dir;
    dir.write("maps/floor.tmx", smallMap(R"(<tileset firstgid="1" source="../sets/floor.tsx"/>)", layer("Background", "1,2,2,1")));
    // No tile count and no picture size: the count of 2 below shows that the picture was found
    // too, by going from the set file to pictures/.
    dir.write("sets/floor.tsx", R"(<tileset name="Floor" tilewidth="8" tileheight="8">
 <image source="../pictures/floor.png"/>
 <tile id="1"><properties><property name="Wall" value="1"/></properties></tile>
</tileset>)");
    dir.write("pictures/floor.png", test::pngHeader(16, 8));
    dir.write("maps/lost.tmx", smallMap(R"(<tileset firstgid="1" source="floor.tsx"/>)", layer("Background", "1,1,1,1")));
    engine::FileUtils files(dir.path());
    files.setSearchPaths({"maps"});

    auto map = engine::loadTileMap(files, "floor.tmx");
    ASSERT_TRUE(map.ok()) << map.error();
    // Seen from sets/ the picture is "../pictures/floor.png", and seen from maps/ it reads the
    // same, since both folders lie side by side.
    EXPECT_EQ(map->tileSets[0].image, "../pictures/floor.png");
    EXPECT_EQ(map->tileSets[0].tileCount, 2);
    // Column 1 of the top row holds GID 2, id 1, the tile with "Wall"; column 0 holds GID 1
    // without it.
    EXPECT_EQ(map->propertiesOf(map->gidAt("Background", 1, 0)).count("Wall"), 1u);
    EXPECT_TRUE(map->propertiesOf(map->gidAt("Background", 0, 0)).empty());

    // The set is looked for in the map's folder, not wherever the search paths lead.
    dir.write("floor.tsx", R"(<tileset name="Floor" tilewidth="8" tileheight="8" tilecount="2"/>)");
    // A floor.tsx now lies in the root of the resource folder, but lost.tmx is in maps/, so the
    // set stays missing. The loader puts the name of the map in front of the parser's message.
    EXPECT_EQ(engine::loadTileMap(files, "lost.tmx").error(), "\"lost.tmx\": cannot read the tile set file \"floor.tsx\"");
}


TEST(TileMap, FloorMapOfTheAssetPack) {
    engine::FileUtils files(PLOVENHART_ASSETS);
    auto map = engine::loadTileMap(files, "ShopTile.tmx");
    ASSERT_TRUE(map.ok()) << map.error();
    // The size here and the wall tile at the top left are facts of this one map, so they have to
    // be updated when it is edited.
    EXPECT_EQ(map->mapSizeInTiles(), engine::Size(142, 80));
    EXPECT_EQ(map->tileSize(), engine::Size(8, 8));
    EXPECT_EQ(map->propertiesOf(map->gidAt("Background", 0, 0)).count("Wall"), 1u);
    EXPECT_EQ(engine::loadTileMap(files, "NoSuchMap.tmx").error(), "cannot find \"NoSuchMap.tmx\"");
}

}  // namespace
