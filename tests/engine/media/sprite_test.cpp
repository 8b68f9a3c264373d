/*
 * Checks sprites as rectangles cut from a shared texture, and the atlas that finds them by name.
 * Sprite pixels are addressed relative to the rectangle, and the numbered texture stores its own
 * coordinates as colours, so a pixel that is read back tells where it came from. An unusable
 * rectangle, scale or texture yields no sprite and one log message.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/media/sprite.h"

namespace {

// Red holds x and green holds y. The values stay unique up to 256 pixels per side.
std::shared_ptr<engine::Texture2D> numbered(int w, int h) {
    auto t = std::make_shared<engine::Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->setPixel(x, y, engine::Color32(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 255));
    return t;
}

TEST(Sprite, CutFromARectangleWithPivotAndScale) {
    auto texture = numbered(64, 32);
    texture->name = "coins";
    const auto sprite = engine::Sprite::create(texture, engine::Rect(16, 8, 32, 16), engine::Vector2(0, 0), 16);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->name, "coins");
    EXPECT_EQ(sprite->texture(), texture);
    EXPECT_EQ(sprite->rect().x, 16);
    EXPECT_EQ(sprite->pivot(), engine::Vector2(0, 0));
    // The size is in units: 32 / 16 = 2 by 16 / 16 = 1.
    EXPECT_EQ(sprite->size(), engine::Vector2(2, 1));
    EXPECT_EQ(sprite->pixel(0, 0), engine::Color32(16, 8, 0, 255));
    // The rectangle's origin is added: 16 + 31 = 47 and 8 + 15 = 23. Out of range, (99, -5) is
    // first clamped to (31, 0), which gives (47, 8).
    EXPECT_EQ(sprite->pixel(31, 15), engine::Color32(47, 23, 0, 255));
    EXPECT_EQ(sprite->pixel(99, -5), engine::Color32(47, 8, 0, 255));  // clamped to the rectangle

    const auto whole = engine::Sprite::wholeTexture(texture);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->normalizedPivot(), engine::Vector2(0.5f, 0.5f));
    // The pivot in pixels is the normalized pivot times the rectangle's size: 0.5 * 64 and 0.5 *
    // 32.
    EXPECT_EQ(whole->pivot(), engine::Vector2(32, 16));
    EXPECT_EQ(whole->pixelsPerUnit(), 100.0f);
    EXPECT_EQ(whole->rect().width, 64);
}

TEST(Sprite, RefusesRectanglesOutsideTheTexture) {
    auto texture = numbered(8, 8);
    engine::LogCapture capture;
    // One column too wide: 4 + 5 = 9 in a texture of 8.
    EXPECT_FALSE(engine::Sprite::create(texture, engine::Rect(4, 4, 5, 4), engine::Vector2(0.5f, 0.5f)));
    EXPECT_FALSE(engine::Sprite::create(texture, engine::Rect(-1, 0, 4, 4), engine::Vector2(0.5f, 0.5f)));
    EXPECT_FALSE(engine::Sprite::create(texture, engine::Rect(0, 0, 0, 4), engine::Vector2(0.5f, 0.5f)));
    EXPECT_FALSE(engine::Sprite::create(texture, engine::Rect(0, 0, 8, 8), engine::Vector2(0.5f, 0.5f), 0));
    EXPECT_FALSE(engine::Sprite::create(nullptr, engine::Rect(0, 0, 1, 1), engine::Vector2(0.5f, 0.5f)));
    EXPECT_FALSE(engine::Sprite::wholeTexture(std::make_shared<engine::Texture2D>()));
    // The capture has to exist before the first call. Six refusals must leave exactly six
    // messages.
    EXPECT_EQ(capture.count("Sprite: "), 6u);
    EXPECT_TRUE(engine::Sprite::create(texture, engine::Rect(0, 0, 8, 8), engine::Vector2(0.5f, 0.5f)));
}

TEST(SpriteAtlas, NamedSpritesAndCountedLookups) {
    auto texture = numbered(30, 10);
    engine::SpriteAtlas atlas("coins");
    for (int i = 0; i < 3; ++i) {
        auto s = engine::Sprite::create(texture, engine::Rect(static_cast<float>(i * 10), 0, 10, 10),
                                        engine::Vector2(0.5f, 0.5f));
        // A new sprite carries its texture's name, so its own has to be set before add for the
        // atlas to find it under that name.
        s->name = "coin0000" + std::to_string(i);
        atlas.add(s);
    }
    EXPECT_EQ(atlas.spriteCount(), 3u);
    EXPECT_EQ(atlas.names(), (std::vector<std::string>{"coin00000", "coin00001", "coin00002"}));
    const auto second = atlas.getSprite("coin00001");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->rect().x, 10);
    EXPECT_FALSE(atlas.getSprite("Coin00001"));  // exact names only
    EXPECT_FALSE(atlas.getSprite("coin00003"));
    // Misses count as lookups too: one hit and two misses.
    EXPECT_EQ(atlas.lookups(), 3u);

    auto replacement = engine::Sprite::wholeTexture(texture);
    replacement->name = "coin00001";
    // Adding under a name already in use replaces the old sprite, so the count stays at 3. A null
    // sprite is ignored.
    atlas.add(replacement);
    EXPECT_EQ(atlas.spriteCount(), 3u);
    EXPECT_EQ(atlas.getSprite("coin00001"), replacement);
    atlas.add(nullptr);
    EXPECT_EQ(atlas.spriteCount(), 3u);
}

}  // namespace
