// How the picture pages fill and free, on SDL's software renderer drawing into memory (no
// window needed).
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/backend/desktop/TextureAtlas.h"

namespace {

using engine::TextureAtlas;

class Pages : public ::testing::Test {
protected:
    void SetUp() override {
        target_ = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(target_, nullptr) << SDL_GetError();
        renderer_ = SDL_CreateSoftwareRenderer(target_);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        atlas_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (target_) SDL_FreeSurface(target_);
    }

    std::optional<TextureAtlas::Slot> add(int width, int height, int near = -1) {
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        std::optional<TextureAtlas::Slot> slot = atlas().add(picture, near);
        SDL_FreeSurface(picture);
        return slot;
    }
    TextureAtlas& atlas() {
        if (!atlas_) atlas_.emplace(renderer_);
        return *atlas_;
    }

    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::optional<TextureAtlas> atlas_;
};

TEST_F(Pages, AFreedPlaceIsTakenAgainByAPictureThatFitsIt) {
    std::vector<TextureAtlas::Slot> row;
    for (int i = 0; i < 5; ++i) row.push_back(*add(60, 30));
    atlas().release(row[1]);
    atlas().release(row[2]);
    // Two freed neighbours make one place: a wider picture of the shelf's height fits there.
    std::optional<TextureAtlas::Slot> wide = add(110, 30);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->page, 0);
    EXPECT_EQ(wide->rect.x, row[1].rect.x);
    EXPECT_EQ(wide->rect.y, row[1].rect.y);
    // The last picture freed gives its place back to the end of the shelf.
    atlas().release(row[4]);
    std::optional<TextureAtlas::Slot> last = add(60, 30);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->rect.x, row[4].rect.x);
    EXPECT_EQ(last->rect.y, row[4].rect.y);
}

TEST_F(Pages, WithEveryPageInUseASmallerPictureTakesAFreedPlace) {
    std::vector<TextureAtlas::Slot> large;
    while (std::optional<TextureAtlas::Slot> slot = add(1000, 1000)) large.push_back(*slot);
    ASSERT_EQ(large.size(), 4u * TextureAtlas::kMaxPages) << "four to a page";
    EXPECT_FALSE(add(500, 300)) << "no room left";
    atlas().release(large[5]);
    std::optional<TextureAtlas::Slot> small = add(500, 300);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->page, large[5].page);
    EXPECT_EQ(small->rect.x, large[5].rect.x);
    EXPECT_EQ(small->rect.y, large[5].rect.y);
}

TEST_F(Pages, ArtMadeAgainStaysInItsPageWhenThereIsRoom) {
    // Page 0 full, one picture on page 1, then a place freed on page 0: both pages have room.
    std::vector<TextureAtlas::Slot> first;
    for (int i = 0; i < 4; ++i) first.push_back(*add(1000, 1000));
    ASSERT_EQ(add(1000, 1000)->page, 1);
    atlas().release(first[2]);
    EXPECT_EQ(add(1000, 1000, 1)->page, 1) << "the page asked for has room";
    EXPECT_EQ(add(1000, 1000)->page, 0) << "otherwise the first page with room";
}

TEST_F(Pages, TextThatKeepsChangingNeverFillsThePages) {
    // A picture that stays keeps the first page from ever being wholly free, while a counter
    // beside it shows a new number, of a width of its own, a hundred thousand times.
    ASSERT_TRUE(add(200, 200));
    std::optional<TextureAtlas::Slot> shown = add(30, 24);
    for (int i = 0; i < 100000; ++i) {
        std::optional<TextureAtlas::Slot> next = add(20 + i % 40, 24);
        ASSERT_TRUE(next) << "the pages are full after " << i << " numbers";
        ASSERT_EQ(next->page, 0) << "after " << i << " numbers";
        atlas().release(*shown);
        shown = next;
    }
}

}  // namespace
