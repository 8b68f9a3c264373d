// The scene header on its own, with nothing before it that brings in the objects.
#include "engine/core/scene.h"

#include <gtest/gtest.h>

namespace {

TEST(SceneHeader, CompilesAndServesOnItsOwn) {
    EXPECT_EQ(engine::SceneManager::buildIndexInBuild("Nowhere"), -1);
    EXPECT_EQ(engine::SceneManager::loadedBuildIndex("Nowhere"), -1);
    EXPECT_EQ(engine::SceneManager::keepAliveScene().name(), "DontDestroyOnLoad");
    EXPECT_EQ(engine::SceneManager::keepAliveScene().rootCount(), 0);
}

}  // namespace
