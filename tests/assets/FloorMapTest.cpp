#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/resource/FileUtils.h"
#include "engine/resource/TileMapData.h"

namespace {

// Every place the floor sends an actor to, or starts one from, in floor pixels (origin at the
// bottom left). A point on a wall or in a closed-off pocket leaves an actor stuck silently.
struct FloorPoint {
    const char* use;
    int x;
    int y;
};

constexpr FloorPoint kEntrance{"entrance", 1, 3};

const std::vector<FloorPoint>& floorPoints() {
    static const std::vector<FloorPoint> points = [] {
        std::vector<FloorPoint> p = {
            kEntrance,
            {"exit", 1135, 155},
            {"stylist start, billing computer, tool 0", 1053, 75},
            {"stylist at tool 1", 1053, 67},
            {"stylist at tool 2", 1053, 65},
            {"stylist at tools 15-17", 397, 409},
            {"stylist at tools 18-21", 653, 408},
            {"stylist at jewellery chairs", 109, 215},
            {"stylist at make-up chairs", 839, 414},
            {"stylist at nail chairs", 1053, 412},
            {"stylist at changing room 0", 102, 397},
            {"stylist at changing room 1", 245, 397},
            {"stylist at sewing machine 0", 445, 428},
            {"stylist at sewing machine 1", 550, 428},
            {"stylist at showcase 0", 486, 245},
            {"stylist at showcase 1", 566, 245},
            {"stylist at hat station", 798, 240},
            {"stylist at cupboard", 578, 59},
            {"stylist at cloth-pair desk", 661, 242},
            {"customer at changing room 0", 69, 410},
            {"customer at changing room 1", 214, 410},
            {"customer at showcase 0", 486, 280},
            {"customer at showcase 1", 566, 280},
            {"customer at hat station", 798, 258},
            {"customer at cupboard", 533, 59},
            {"customer at cloth-pair desk", 661, 257},
        };
        for (int x : {1026, 971, 907, 851, 792, 734, 668, 725, 776}) p.push_back({"stylist at tools 3-14", x, 59});
        for (int x : {237, 141, 51}) {
            p.push_back({"waiting chair target", x, 16});
            p.push_back({"waiting chair seat", x, 23});
        }
        for (int x : {1058, 998, 938, 878, 818, 1033, 1008, 983, 958, 1020, 982, 944, 906})
            p.push_back({"cash counter place", x, 154});
        for (int x : {60, 160}) {
            p.push_back({"customer to jewellery chair", x, 210});
            p.push_back({"customer at jewellery chair", x, 215});
        }
        for (int x : {783, 886}) {
            p.push_back({"customer to make-up chair", x, 408});
            p.push_back({"customer at make-up chair", x, 415});
        }
        for (int x : {1005, 1108}) {
            p.push_back({"customer to nail chair", x, 409});
            p.push_back({"customer at nail chair", x, 416});
        }
        return p;
    }();
    return points;
}

using Tile = std::pair<int, int>;  // column, row counted from the top

class AssetFloorMap : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::FileUtils files(PLOVENHART_ASSETS);
        auto loaded = engine::loadTileMap(files, "ShopTile.tmx");
        if (loaded.ok()) {
            map_ = new engine::TileMapData(loaded.value());
        } else {
            loadError_ = new std::string(loaded.error());
        }
    }
    static void TearDownTestSuite() {
        delete map_;
        map_ = nullptr;
        delete loadError_;
        loadError_ = nullptr;
    }
    void SetUp() override { ASSERT_NE(map_, nullptr) << "ShopTile.tmx: " << (loadError_ ? *loadError_ : ""); }

    // The same conversion the actors use: truncate, rows counted from the top.
    static Tile tileOf(const FloorPoint& p) {
        return {p.x / map_->tileWidth, (map_->height * map_->tileHeight - p.y) / map_->tileHeight};
    }
    static bool inside(Tile t) { return t.first >= 0 && t.second >= 0 && t.first < map_->width && t.second < map_->height; }
    static bool isWall(Tile t) {
        return map_->propertiesOf(map_->gidAt("Background", t.first, t.second)).count("Wall") > 0;
    }

    static std::set<Tile> reachableFrom(Tile start) {
        std::set<Tile> seen{start};
        std::deque<Tile> queue{start};
        while (!queue.empty()) {
            auto [c, r] = queue.front();
            queue.pop_front();
            for (Tile next : std::array<Tile, 4>{{{c + 1, r}, {c, r + 1}, {c - 1, r}, {c, r - 1}}}) {
                if (inside(next) && !isWall(next) && seen.insert(next).second) queue.push_back(next);
            }
        }
        return seen;
    }

    static engine::TileMapData* map_;
    static std::string* loadError_;
};

engine::TileMapData* AssetFloorMap::map_ = nullptr;
std::string* AssetFloorMap::loadError_ = nullptr;

TEST_F(AssetFloorMap, CoversTheFloorInEightPixelTilesWithOneWallTile) {
    EXPECT_EQ(map_->width, 142);
    EXPECT_EQ(map_->height, 80);
    EXPECT_EQ(map_->tileWidth, 8);
    EXPECT_EQ(map_->tileHeight, 8);
    ASSERT_NE(map_->layer("Background"), nullptr);
    ASSERT_EQ(map_->tileSets.size(), 1u);
    EXPECT_EQ(map_->tileSets[0].image, "ShopTileSet.png");
    EXPECT_EQ(map_->propertiesOf(1).count("Wall"), 0u);
    EXPECT_EQ(map_->propertiesOf(2).count("Wall"), 1u);

    // Row 0 is the top: the back wall fills the upper rows, the entrance row is open.
    EXPECT_TRUE(isWall({70, 0}));
    EXPECT_FALSE(isWall({70, 79}));
    int free = 0;
    for (int r = 0; r < map_->height; ++r)
        for (int c = 0; c < map_->width; ++c) free += isWall({c, r}) ? 0 : 1;
    EXPECT_EQ(free, 6088);
}

TEST_F(AssetFloorMap, EveryFloorPointIsOnAFreeTileReachableFromTheEntrance) {
    const std::set<Tile> reachable = reachableFrom(tileOf(kEntrance));
    for (const FloorPoint& p : floorPoints()) {
        const Tile t = tileOf(p);
        SCOPED_TRACE(std::string(p.use) + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
        ASSERT_TRUE(inside(t));
        if (isWall(t)) {
            ADD_FAILURE() << "tile (" << t.first << ", " << t.second << ") is a wall";
        } else {
            EXPECT_TRUE(reachable.count(t)) << "tile (" << t.first << ", " << t.second << ") is cut off";
        }
    }
}

TEST_F(AssetFloorMap, TileSetPictureHasAManifestRowOfItsSize) {
    std::ifstream manifest(std::string(PLOVENHART_ASSETS) + "/images.tsv");
    ASSERT_TRUE(manifest) << "images.tsv not readable";
    const auto& set = map_->tileSets[0];
    const std::string expected = set.image + "\t" + std::to_string(static_cast<int>(set.imageSize.width)) + "\t" +
                                 std::to_string(static_cast<int>(set.imageSize.height));
    std::string line;
    bool found = false;
    while (std::getline(manifest, line)) found = found || line == expected;
    EXPECT_TRUE(found) << "no row \"" << expected << "\"";
    EXPECT_EQ(set.imageSize.width, 2.0f * set.tileWidth);
    EXPECT_EQ(set.imageSize.height, static_cast<float>(set.tileHeight));
}

}  // namespace
