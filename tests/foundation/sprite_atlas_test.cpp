// Atlas lookups through the shared cache, name-matched assignment and the frame animation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "foundation/sprite_animation_loader.h"
#include "foundation/sprite_atlas_manager.h"
#include "foundation/sprite_atlas_util.h"
#include "tests/foundation/app_fixture.h"

namespace {

using namespace Quillnet;

// Each test builds an atlas in memory, hands it to the code under test and reads the outcome from
// the spawned objects' sprites, the cache sizes and the captured log lines. Sprites are compared
// by reference, so equality means the very same object and not just an equal name. The cache
// behind SpriteAtlasUtil is static and outlives a single test, so the fixture empties it on both
// sides. Tasks and animations move only when the fixture's virtual clock is run, stepped or
// advanced.
SpriteRef makeSprite(const std::string& name) {
    auto sprite = engine::Sprite::wholeTexture(std::make_shared<engine::Texture2D>(2, 2));
    sprite->name = name;
    return sprite;
}

// The atlas gets sprite objects of its own. A test that also calls makeSprite with one of these
// names holds a different object, so comparing references shows which of the two was assigned.
std::shared_ptr<engine::SpriteAtlas> atlasWith(std::initializer_list<const char*> names) {
    auto atlas = std::make_shared<engine::SpriteAtlas>("atlas");
    for (const char* n : names) atlas->add(makeSprite(n));
    return atlas;
}

// The name is what Assign matches against, so two images spawned with one name are both targets of
// the same sprite.
engine::Image* imageNamed(const std::string& name) { return testsupport::spawn<engine::Image>(name); }
engine::SpriteRenderer* rendererNamed(const std::string& name) {
    return testsupport::spawn<engine::SpriteRenderer>(name);
}

class SpriteAtlasTest : public ::testing::Test {
protected:
    engine::VirtualClock clock;
    engine::LogCapture log;
    // An entry left behind by an earlier test would upset the exact cache sizes of 0 and 1
    // expected below.
    void SetUp() override { SpriteAtlasUtil::ClearCache(); }
    void TearDown() override { SpriteAtlasUtil::ClearCache(); }
};

TEST_F(SpriteAtlasTest, TwoLookupsOfOneNameAskTheAtlasOnce) {
    auto atlas = atlasWith({"chip"});
    // The count is taken after the atlas is filled and compared as a difference, so only the two
    // LoadSprite calls matter: the first asks the atlas, the second is answered from the cache.
    const std::size_t before = atlas->lookups();
    SpriteRef first = SpriteAtlasUtil::LoadSprite(atlas.get(), "chip");
    SpriteRef second = SpriteAtlasUtil::LoadSprite(atlas.get(), "chip");
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(atlas->lookups() - before, 1u);
}

TEST_F(SpriteAtlasTest, MissingAtlasOrSpriteGivesNothingWithALogLine) {
    EXPECT_FALSE(SpriteAtlasUtil::LoadSprite(nullptr, "chip"));
    EXPECT_TRUE(log.contains("SpriteAtlas is null. Please provide a valid Sprite Atlas."));
    auto atlas = atlasWith({"chip"});
    EXPECT_FALSE(SpriteAtlasUtil::LoadSprite(atlas.get(), "coin"));
    EXPECT_TRUE(log.contains("Sprite 'coin' not found in the provided Sprite Atlas."));
    // A miss is not remembered: neither the null atlas nor the unknown "coin" leaves an entry.
    EXPECT_EQ(SpriteAtlasUtil::CacheSize(), 0u);
}

TEST_F(SpriteAtlasTest, AssignmentMatchesTargetsByObjectName) {
    auto atlas = atlasWith({"gold", "silver", "bronze"});
    engine::Image* gold1 = imageNamed("gold");
    engine::Image* gold2 = imageNamed("gold");
    engine::Image* silver = imageNamed("silver");
    engine::Image* other = imageNamed("plain");
    auto cache = std::make_shared<SpriteCache>();
    // The sprites in the third argument serve only as a source of names. The targets receive the
    // atlas's own objects, as the comparisons with getSprite show. The null target is logged and
    // skipped without stopping the rest.
    clock.run(SpriteAtlasUtil::Assign({gold1, gold2, silver, other, nullptr}, {},
                                      {makeSprite("gold"), makeSprite("silver"), makeSprite("wood")}, cache, atlas));
    ASSERT_TRUE(gold1->sprite());
    EXPECT_EQ(gold1->sprite(), atlas->getSprite("gold"));
    EXPECT_EQ(gold2->sprite(), gold1->sprite());
    EXPECT_EQ(silver->sprite(), atlas->getSprite("silver"));
    EXPECT_FALSE(other->sprite());
    // One entry per name used, not per target: "gold" serves two images but counts once, "silver"
    // adds the second, "wood" has no target, and "bronze" was not asked for.
    EXPECT_EQ(cache->size(), 2u);
    EXPECT_TRUE(log.contains("Null target image found in the targetImages array."));
    EXPECT_TRUE(log.contains("No matching targets found for sprite name: wood"));
}

TEST_F(SpriteAtlasTest, RenderersAreUsedWhenNoImageHasTheName) {
    auto atlas = atlasWith({"gold", "silver"});
    engine::Image* image = imageNamed("gold");
    engine::SpriteRenderer* renderer = rendererNamed("silver");
    engine::SpriteRenderer* both = rendererNamed("gold");
    // The choice between images and renderers is made for each name separately, so one call can
    // fill an image with "gold" and a renderer with "silver".
    clock.run(SpriteAtlasUtil::Assign({image}, {renderer, both, nullptr}, {makeSprite("gold"), makeSprite("silver")},
                                      std::make_shared<SpriteCache>(), atlas));
    EXPECT_TRUE(image->sprite());
    EXPECT_TRUE(renderer->sprite());
    EXPECT_FALSE(both->sprite());  // "gold" went to the images
    EXPECT_TRUE(log.contains("Null target renderer found in the targetRenderers array."));
}

TEST_F(SpriteAtlasTest, AssignmentWithoutTargetsOrNamesOnlyLogs) {
    auto atlas = atlasWith({"gold"});
    // Bad input is reported in the log and the task still ends normally; an exception would come
    // out of run and fail the test.
    clock.run(SpriteAtlasUtil::Assign({}, {}, {makeSprite("gold")}, nullptr, atlas));
    EXPECT_TRUE(log.contains("No target images or renderers provided. Please provide at least one target."));
    clock.run(SpriteAtlasUtil::Assign({imageNamed("gold")}, {}, {}, nullptr, atlas));
    EXPECT_TRUE(log.contains("No sprite names provided. Please provide at least one sprite name."));
}

TEST_F(SpriteAtlasTest, ANameTheAtlasLacksIsReportedForItsTargets) {
    auto atlas = atlasWith({"gold"});
    engine::Image* image = imageNamed("ruby");
    // Unlike "wood" above, "ruby" has a target but no sprite in the atlas, which gives a different
    // message and leaves the image blank.
    clock.run(SpriteAtlasUtil::Assign({image}, {}, {makeSprite("ruby")}, nullptr, atlas));
    EXPECT_TRUE(log.contains("Failed to load sprite: ruby"));
    EXPECT_FALSE(image->sprite());
}

TEST_F(SpriteAtlasTest, TheManagerAssignsOnEnableAndClearsBothCachesWhenDestroyed) {
    auto atlas = atlasWith({"gold"});
    engine::Image* image = imageNamed("gold");
    SpriteAtlasManager* manager = nullptr;
    {
        // The hold delays the component's start-up until the block closes, so the atlas, targets
        // and names are in place when the manager is enabled. Without it the manager would start
        // with empty fields.
        engine::AwakeHold hold;
        manager = testsupport::spawn<SpriteAtlasManager>("Atlas");
        manager->spriteAtlas = atlas;
        manager->targetImages = {image};
        manager->sprite = {makeSprite("gold")};
    }
    EXPECT_TRUE(image->sprite());
    EXPECT_EQ(manager->spriteCache->size(), 1u);
    EXPECT_EQ(SpriteAtlasUtil::CacheSize(), 1u);
    // This copy keeps the cache alive after its manager is destroyed, so that its contents can
    // still be checked.
    auto cache = manager->spriteCache;
    engine::destroy(manager->gameObject());
    clock.step();
    EXPECT_TRUE(cache->empty());
    EXPECT_EQ(SpriteAtlasUtil::CacheSize(), 0u);
}

TEST_F(SpriteAtlasTest, SceneSetUpOperationsCollectClearAndCopy) {
    engine::Image* shown = imageNamed("a");
    shown->setSprite(makeSprite("a"));
    // A renderer without a sprite, which CollectTargets has to pass over: two exist, one is
    // collected.
    engine::SpriteRenderer* blank = rendererNamed("b");
    engine::SpriteRenderer* drawn = rendererNamed("c");
    drawn->setSprite(makeSprite("c"));
    auto* manager = testsupport::spawn<SpriteAtlasManager>("Atlas");
    manager->CollectTargets();
    ASSERT_EQ(manager->targetImages.size(), 1u);
    EXPECT_EQ(manager->targetImages[0].get(), shown);
    ASSERT_EQ(manager->targetRenderers.size(), 1u);  // renderers with a sprite only
    EXPECT_EQ(manager->targetRenderers[0].get(), drawn);

    // The list is set by hand to bring the skipped renderer back in. CopyRendererSprites then also
    // renames each object after its sprite, so "b" becomes "star".
    manager->targetRenderers = {blank, drawn};
    blank->setSprite(makeSprite("star"));
    manager->CopyRendererSprites();
    ASSERT_EQ(manager->sprite.size(), 2u);
    EXPECT_EQ(blank->gameObject()->name(), "star");
    EXPECT_TRUE(log.contains("Sprite at position 0: star"));
    EXPECT_TRUE(log.contains("Sprites added to SpriteAtlas successfully!"));

    manager->ClearTargetImages();
    EXPECT_FALSE(shown->sprite());
    // This assignment goes by index and ignores names: the image called "a" receives entry 0,
    // which is the "star" sprite.
    manager->AssignSpritesByPosition();
    EXPECT_EQ(shown->sprite(), manager->sprite[0]);
}

// Short numbers are padded with zeros, so 7 becomes 00007, while a longer one such as 123456 is
// kept whole and not cut to five digits.
TEST(SpriteAnimationNames, FrameNamesHaveAtLeastFiveDigits) {
    EXPECT_EQ(SpriteAnimationLoader::FrameName("P", 0), "P00000");
    EXPECT_EQ(SpriteAnimationLoader::FrameName("P", 2), "P00002");
    EXPECT_EQ(SpriteAnimationLoader::FrameName("coin_", 7), "coin_00007");
    EXPECT_EQ(SpriteAnimationLoader::FrameName("x", 123456), "x123456");
}

TEST_F(SpriteAtlasTest, TheAnimationShowsEachFoundFrameInTurn) {
    auto atlas = atlasWith({"fx00000", "fx00001", "fx00003"});
    auto* go = engine::GameObject::create("Effect");
    auto* display = go->addComponent<engine::Image>();
    SpriteAnimationLoader* anim = nullptr;
    {
        engine::AwakeHold hold;
        anim = go->addComponent<SpriteAnimationLoader>();
        anim->spriteAtlas = atlas;
        anim->spritePrefix = "fx";
        // The end index is inclusive. Numbers 0 to 3 are tried, 2 is missing from the atlas and is
        // logged, and three frames remain.
        anim->endIndex = 3;
        // The value acts as seconds per frame, not frames per second: each advance of 0.1 below
        // shows the next frame.
        anim->frameRate = 0.1f;
    }
    clock.step();
    ASSERT_EQ(anim->animationFrames.size(), 3u);
    EXPECT_TRUE(log.contains("Sprite 'fx00002' not found in Sprite Atlas!"));
    EXPECT_EQ(display->sprite()->name, "fx00000");
    clock.advance(0.1f);
    EXPECT_EQ(display->sprite()->name, "fx00001");
    clock.advance(0.1f);
    EXPECT_EQ(display->sprite()->name, "fx00003");
    // After the third frame the animation wraps round to the first. The gap at number 2 costs no
    // time, because missing frames are not in the list.
    clock.advance(0.1f);
    EXPECT_EQ(display->sprite()->name, "fx00000");
}

TEST_F(SpriteAtlasTest, TheAnimationStopsWithoutAnAtlasOrFrames) {
    auto* go = engine::GameObject::create("Effect");
    go->addComponent<engine::Image>();
    // No hold is used here, so the loader starts with its atlas still unset.
    go->addComponent<SpriteAnimationLoader>();
    clock.step();
    EXPECT_TRUE(log.contains("SpriteAnimationLoader: the sprite atlas is not assigned."));

    auto* other = engine::GameObject::create("Effect2");
    other->addComponent<engine::Image>();
    {
        engine::AwakeHold hold;
        auto* anim = other->addComponent<SpriteAnimationLoader>();
        // The atlas is valid, but neither fx00000 nor fx00001 is in it, so the frame list ends up
        // empty.
        anim->spriteAtlas = atlasWith({"else"});
        anim->spritePrefix = "fx";
        anim->endIndex = 1;
    }
    clock.step();
    EXPECT_TRUE(log.contains("No valid sprites found! Check naming in the Sprite Atlas."));
}

}  // namespace
