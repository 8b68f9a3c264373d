#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/color.h"
#include "engine/media/texture.h"

namespace engine {

// How a renderer would draw: a shader by name, a main texture and colour, and named
// properties. Shared by reference; a renderer's own instance is a copy (Renderer::material()).
class Material {
public:
    // What a sprite renderer uses when given no material.
    static constexpr const char* kDefaultSpriteShader = "sprite-unlit";

    explicit Material(std::string shaderName = kDefaultSpriteShader) : shader_(std::move(shaderName)) {}
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string name;

    const std::string& shaderName() const { return shader_; }
    void setShaderName(std::string shader) { shader_ = std::move(shader); }

    const std::shared_ptr<Texture2D>& mainTexture() const { return mainTexture_; }
    void setMainTexture(std::shared_ptr<Texture2D> t) { mainTexture_ = std::move(t); }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }

    void setFloat(std::string_view property, float value) { floats_[std::string(property)] = value; }
    // 0 when the property was never set.
    float getFloat(std::string_view property) const;
    void setColor(std::string_view property, Color value) { colors_[std::string(property)] = value; }
    // Clear (0, 0, 0, 0) when never set.
    Color getColor(std::string_view property) const;
    void setTexture(std::string_view property, std::shared_ptr<Texture2D> t) {
        textures_[std::string(property)] = std::move(t);
    }
    std::shared_ptr<Texture2D> getTexture(std::string_view property) const;
    bool hasProperty(std::string_view property) const;

private:
    std::string shader_;
    std::shared_ptr<Texture2D> mainTexture_;
    Color color_ = Color::white();
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures_;
};

using MaterialRef = std::shared_ptr<Material>;

}  // namespace engine
