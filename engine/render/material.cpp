/*
 * Looks up a material's named properties, kept in one map per value type; a missing name yields a
 * neutral value and adds no entry.
 */
#include "engine/render/material.h"

namespace engine {

float Material::getFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

Color Material::getColor(std::string_view property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::clear() : it->second;
}

// A null result can also mean the property was set to null; hasProperty() tells the two apart.
std::shared_ptr<Texture2D> Material::getTexture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
}

bool Material::hasProperty(std::string_view property) const {
    return floats_.count(property) || colors_.count(property) || textures_.count(property);
}

}  // namespace engine
