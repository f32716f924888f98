#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Format.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/TileMapData.h"

namespace {

using engine::TileMapData;
using engine::Value;

std::string base64(const std::string& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        std::uint32_t n = (std::uint32_t(std::uint8_t(bytes[i])) << 16) | (std::uint32_t(std::uint8_t(bytes[i + 1])) << 8) |
                          std::uint8_t(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) out += alphabet[(n >> shift) & 63];
    }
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

std::string littleEndian(const std::vector<std::uint32_t>& gids) {
    std::string bytes;
    for (std::uint32_t gid : gids)
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((gid >> shift) & 0xff));
    return bytes;
}

// windowBits 15 writes a zlib stream, 31 a gzip one.
std::string deflated(const std::string& bytes, int windowBits) {
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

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
const std::vector<std::uint32_t> kMasked = {1, 2, 0, 13, 2, 1};

TEST(TileMap, ReadsEveryEncodingAlike) {
    std::string bytes = littleEndian(kRaw);
    struct Case {
        const char* name;
        std::string data;
    };
    const Case cases[] = {
        {"csv", csv("1,2147483650,0,\n13,4026531842,1")},
        {"base64", "<data encoding=\"base64\">\n   " + base64(bytes) + "\n  </data>"},
        {"base64 zlib", "<data encoding=\"base64\" compression=\"zlib\">" + base64(deflated(bytes, 15)) + "</data>"},
        {"base64 gzip", "<data encoding=\"base64\" compression=\"gzip\">" + base64(deflated(bytes, 31)) + "</data>"},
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
    EXPECT_EQ(wall.at("Wall"), Value("1"));
    EXPECT_EQ(wall.at("cost"), Value(-3));
    EXPECT_EQ(wall.at("speed"), Value(0.5));
    EXPECT_EQ(wall.at("open"), Value(false));
    EXPECT_EQ(wall.at("note"), Value("two\nlines"));
    // A flipped GID keeps the tile's properties.
    for (std::uint32_t flags : {engine::kTileFlipHorizontal, engine::kTileFlipVertical, engine::kTileFlipDiagonal,
                                engine::kTileFlagMask})
        EXPECT_EQ(&map.propertiesOf(2u | flags), &wall) << std::hex << flags;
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
    std::string sixGids = littleEndian({1, 1, 1, 1, 1, 1});
    struct Case {
        const char* name;
        std::string xml;
        const char* error;
    };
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
        {"xml tiles", mapXml("<data><tile gid=\"1\"/></data>"), "unsupported encoding"},
        {"no data", mapXml(""), "has no <data>"},
        {"isometric", std::string(mapXml(csv("1,1,1,1,1,1"))).replace(mapXml("").find("orthogonal"), 10, "isometric"),
         "orientation \"isometric\""},
        {"infinite", std::string(mapXml(csv("1,1,1,1,1,1"))).replace(mapXml("").find("infinite=\"0\""), 12, "infinite=\"1\""),
         "infinite maps"},
        {"zero width", mapXml(csv(""), 0, 2), "width=\"0\" is not a positive"},
        {"word height", std::string(mapXml(csv("1"))).replace(mapXml("").find("height=\"2\""), 10, "height=\"tall\""),
         "height=\"tall\""},
        {"huge layer", mapXml(csv("1"), 100000, 100000), "too large"},
        {"external set", mapXml(csv("1,1,1,1,1,1"), 3, 2, R"(<tileset firstgid="1" source="floor.tsx"/>)"),
         "in another file"},
        {"set without tiles", mapXml(csv("0,0,0,0,0,0"), 3, 2, R"(<tileset firstgid="1" name="E" tilewidth="8" tileheight="8"/>)"),
         "declares no tiles"},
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
    EXPECT_EQ(map->tileSets[0].tileCount, 6);
    EXPECT_EQ(map->tileSets[0].columns, 3);
}

TEST(TileMap, FloorMapOfTheAssetPack) {
    engine::FileUtils files(PLOVENHART_ASSETS);
    auto map = engine::loadTileMap(files, "ShopTile.tmx");
    ASSERT_TRUE(map.ok()) << map.error();
    EXPECT_EQ(map->mapSizeInTiles(), engine::Size(142, 80));
    EXPECT_EQ(map->tileSize(), engine::Size(8, 8));
    EXPECT_EQ(map->propertiesOf(map->gidAt("Background", 0, 0)).count("Wall"), 1u);
    EXPECT_EQ(engine::loadTileMap(files, "NoSuchMap.tmx").error(), "cannot find \"NoSuchMap.tmx\"");
}

}  // namespace
