/*
 * Covers the geometry behind three kinds of renderer: mesh data with its checks and bounds, line
 * width, colour and point spaces, and the layout of text about an anchor. A mesh passes from its
 * own setters through a filter to a renderer, which places its bounds in the world by the object's
 * transform. Refused input leaves earlier data in place, and the log capture has to exist before
 * the refused call for its message to be seen.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/virtual_clock.h"
#include "engine/media/mesh.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"

namespace {

using engine::GameObject;
using engine::Vector3;

class MeshesAndLines : public ::testing::Test {
protected:
    engine::VirtualClock clock;
};

TEST_F(MeshesAndLines, AMeshChecksItsDataAndFitsItsBounds) {
    engine::LogCapture log;
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "grid";
    mesh->setVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
    EXPECT_TRUE(mesh->setUV({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    // One coordinate for four vertices is refused: the counts must match.
    EXPECT_FALSE(mesh->setUV({{0, 0}}));
    EXPECT_TRUE(mesh->setTriangles({0, 1, 2, 2, 3, 0}));
    EXPECT_FALSE(mesh->setTriangles({0, 1, 4}));  // no vertex 4
    EXPECT_FALSE(mesh->setTriangles({0, 1}));     // not whole triangles
    // Still the six indices of the accepted call; the two refused ones changed nothing.
    EXPECT_EQ(mesh->triangles().size(), 6u);
    EXPECT_EQ(mesh->bounds().size(), Vector3::zero());  // kept until recalculated
    mesh->recalculateBounds();
    EXPECT_EQ(mesh->bounds().size(), Vector3(2, 2, 0));
    EXPECT_TRUE(log.contains("names no vertex"));

    auto* go = GameObject::create("Tile");
    go->transform()->setPosition({5, 0, 0});
    go->transform()->setLocalScale({0.5f, 1, 1});
    auto* filter = go->addComponent<engine::MeshFilter>();
    filter->setSharedMesh(mesh);
    auto* renderer = go->addComponent<engine::MeshRenderer>();
    EXPECT_EQ(renderer->bounds().center, Vector3(5, 0, 0));
    // The 2 by 2 mesh is halved along x by the scale, then centred on the object at x = 5.
    EXPECT_EQ(renderer->bounds().size(), Vector3(1, 2, 0));
    EXPECT_EQ(renderer->describe(), "grid");
    // The filter's own mesh is a copy: the shared one stays.
    filter->mesh().setVertices({});
    EXPECT_EQ(mesh->vertexCount(), 4);
}

TEST_F(MeshesAndLines, LineWidthsColoursAndSpaces) {
    auto* go = GameObject::create("Line");
    go->transform()->setPosition({10, 0, 0});
    auto* line = go->addComponent<engine::LineRenderer>();
    EXPECT_EQ(line->startWidth(), 1.0f);
    line->setStartWidth(0.2f);
    line->setEndWidth(0.6f);
    // Halfway between 0.2 and 0.6 is 0.4; the multiplier below doubles the result without touching
    // the stored ends.
    EXPECT_NEAR(line->widthAt(0.5f), 0.4f, 1e-6f);
    line->widthMultiplier = 2.0f;
    EXPECT_NEAR(line->widthAt(0.5f), 0.8f, 1e-6f);
    line->setStartColor(engine::Color(1, 0, 0, 1));
    line->setEndColor(engine::Color(0, 0, 1, 0));
    EXPECT_NEAR(line->colorAt(0.5f).r, 0.5f, 1e-6f);
    EXPECT_NEAR(line->colorAt(0.5f).a, 0.5f, 1e-6f);

    line->setPositions({{0, 0, 0}, {4, 2, 0}});
    // World space is the default, so the object's x = 10 is ignored. In local space it is added: 4
    // + 10 = 14.
    EXPECT_EQ(line->worldPositions()[1], Vector3(4, 2, 0));
    line->useWorldSpace = false;
    EXPECT_EQ(line->worldPositions()[1], Vector3(14, 2, 0));
    line->setPositionCount(3);
    // A point added by growing the count starts at zero, and reading past the end also gives zero,
    // so the value alone cannot tell the two apart.
    EXPECT_EQ(line->getPosition(2), Vector3::zero());
    EXPECT_EQ(line->getPosition(7), Vector3::zero());
    engine::LogCapture log;
    line->setPosition(7, {1, 1, 1});
    EXPECT_TRUE(log.contains("no point 7"));
}

TEST_F(MeshesAndLines, ATextMeshLaysItsTextOutAboutItsOrigin) {
    auto* go = GameObject::create("Amount");
    auto* text = go->addComponent<engine::TextMesh>();
    text->setText("1000");
    text->setFontSize(10);
    text->setCharacterSize(1);  // a 1-unit font size
    text->setAnchor(engine::TextAnchor::MiddleCenter);
    engine::Bounds b = text->bounds();
    const float advance = engine::fontMetrics().advance;
    EXPECT_NEAR(b.center.x, 0.0f, 1e-5f);
    EXPECT_NEAR(b.center.y, 0.0f, 1e-5f);
    // Four characters of one advance each. Font size 10 with character size 1 makes the font one
    // unit, so the metrics apply unscaled.
    EXPECT_NEAR(b.size().x, 4 * advance, 1e-5f);
    EXPECT_NEAR(b.size().y, engine::fontMetrics().lineHeight, 1e-5f);
    EXPECT_EQ(text->kind(), "text");
    EXPECT_EQ(text->describe(), "1000");
}

}  // namespace
