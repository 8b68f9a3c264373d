// A tile with nothing to bend keeps drawing as it was: no grid, no per-frame squeeze.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/virtual_clock.h"
#include "engine/render/sprite_renderer.h"
#include "slot/engine/slot_reel.h"
#include "slot/engine/symbol_deformer.h"

namespace {

using Spinwell::IconSpriteDeformerMesh;

TEST(SymbolDeformerWithoutPicture, BuildsNoGrid) {
    engine::VirtualClock clock;
    for (const bool withRenderer : {false, true}) {
        SCOPED_TRACE(withRenderer ? "a sprite renderer without a sprite" : "no sprite renderer");
        auto* reel = engine::GameObject::create("Reel");
        reel->addComponent<Spinwell::SlotGroupBehavior>();
        auto* tile = engine::GameObject::create("Tile", reel);
        if (withRenderer) tile->addComponent<engine::SpriteRenderer>();
        auto* d = tile->addComponent<IconSpriteDeformerMesh>();
        clock.step(2);  // its first frame finds the reel and tries to build
        EXPECT_FALSE(d->CanUpdate());
        EXPECT_TRUE(d->Vertices().empty());
        EXPECT_TRUE(d->Triangles().empty());
        EXPECT_TRUE(d->NewVertices().empty());
        EXPECT_EQ(tile->getComponent<engine::SpriteRenderer>() != nullptr, withRenderer);
        engine::destroyImmediate(reel);
    }
}

}  // namespace
