/*
 * Gathers static helpers for the toolkit, plus a few small components that keep state on a scene
 * object, such as cached button sprites, an animation's end action or a template to instantiate.
 * The function templates are defined in the header because each caller compiles them for its own
 * types. Records travel through the device store as JSON text under a string key, so SetObject and
 * GetObject must agree on both the key and the record type. The interface lookups run dynamic_cast
 * over an object's components, and of the list templates only Shuffle changes the list it is
 * given.
 */
#pragma once

// Small stateless helpers the slot machine and its windows call: pressed looks of buttons, null-safe
// setters, sprite and template creation with sorting, debug dumps, a date-format provider, device-store
// helpers for 64-bit integers, booleans and records, and list and scene-tree operations.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/json/record.h"
#include "engine/media/sprite.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/store/device_store.h"
#include "engine/text/culture.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "slot/toolkit/tween_scene.h"

namespace Spinwell {

// The sprites a button had when its pressed look was first switched.
class SourceButtonImages : public engine::Component {
public:
    engine::SpriteRef normalSprite;
    engine::SpriteRef pressedSprite;
};

class ButtonExtensions {
public:
    // Shows the pressed sprite as the image, the normal one as the pressed-state sprite.
    static void SetPressed(engine::Button* button);
    // Back to the sprites cached before the first switch.
    static void Release(engine::Button* button);
    static SourceButtonImages* CasheSourceImages(engine::Button* button);
};

class ImageExtension {
public:
    static void SetImageSprite(engine::Image* image, engine::SpriteRef sprite, bool nativeSize);
};

class TextExtension {
public:
    static void SetText(engine::Text* label, std::string text);
    static void SetText(engine::TextMesh* mesh, std::string text);
};

// End action of an animated template, called by its animation event "EndCallBack".
class AnimCallBack : public engine::Component, public engine::AnimationEventReceiver {
public:
    // Holds nothing until a caller assigns it. Calling a std::function in that state throws, so
    // code that runs it has to test it first.
    std::function<void()> endCallBack;
    void EndCallBack();
    void onAnimationEvent(const engine::AnimationEvent& event) override;
};

class TemplateInstantiator : public engine::Component {
public:
    SceneObject template_;
    void InstantiateTemplate();
};

// Keeps its object alive across scene loads.
class DontDestroyObj : public engine::Component {
protected:
    void awake() override;
};

class Creator {
public:
    static engine::SpriteRenderer* CreateSpriteAtPosition(engine::Transform* parent, engine::SpriteRef sprite,
                                                          Vector3 position);
    static engine::SpriteRenderer* CreateSpriteAtPosition(engine::Transform* parent, engine::SpriteRef sprite,
                                                          Vector3 position, int sortingOrder);
    static engine::SpriteRenderer* CreateSpriteAtPosition(engine::Transform* parent, engine::SpriteRef sprite,
                                                          Vector3 position, int sortingLayerID, int sortingOrder);
    static engine::SpriteRenderer* CreateSpriteAtPosition(engine::Transform* parent, engine::SpriteRef sprite,
                                                          engine::MaterialRef material, Vector3 position,
                                                          int sortingLayerID, int sortingOrder);

    static engine::GameObject* InstantiateTemplate(const engine::GameObject* tmpl, engine::Transform* parent,
                                                   Vector3 position, float destroyTime);
    static engine::GameObject* InstantiateTemplate(const engine::GameObject* tmpl, engine::Transform* parent,
                                                   Vector3 position, int sortingLayerID, int sortingOrder);
    static engine::GameObject* InstantiateTemplateAtPosition(const engine::GameObject* tmpl, engine::Transform* parent,
                                                             Vector3 position, float destroyTime);
    static engine::GameObject* InstantiateAnimTemplate(const engine::GameObject* tmpl, engine::Transform* parent,
                                                       Vector3 position, int sortingOrder);
    static engine::GameObject* InstantiateAnimTemplateAtPosition(const engine::GameObject* tmpl,
                                                                 engine::Transform* parent, Vector3 position,
                                                                 int sortingOrder, bool destroy,
                                                                 std::function<void()> completion);
};

class PrintData {
public:
    // One log line per row: prefix, then each element followed by the separator.
    static void BufTostring(std::span<const int> buffer, int width, int height, std::string_view prefix,
                            char separator);
    static void BufTostring(std::span<const float> buffer, int width, int height);
    static void BufTostring(std::span<const float> buffer, int width, int height, int row, int column);
    static void BufTostring(std::span<const float> buffer, int width, int height, int row, int column,
                            bool numbered);
    static void BufTostring(std::span<const std::int64_t> buffer, int width, int height);
    static std::string CharsToString(std::span<const char> chars, std::string_view separator, char end);
    static std::string FloatsToString(std::span<const float> numbers, std::string_view separator, char end);
};

// Format provider over a named culture.
class CustomProvider {
public:
    enum class FormatType { Number, DateTime };
    explicit CustomProvider(std::string name) : cultureName(std::move(name)) {}
    // Keeps only the culture's name and no reference to the culture, so the provider may outlive
    // the object passed in.
    explicit CustomProvider(const engine::Culture& culture) : cultureName(culture.name) {}

    std::string cultureName;
    // The culture's date texts for FormatType::DateTime; nullptr otherwise or for a culture not known here.
    const engine::Culture* GetFormat(FormatType type) const;
};

// Device-store helpers (the process-wide store).
class DeviceStoreExtension {
public:
    static void SetLong(std::string_view key, std::int64_t value);
    static std::int64_t GetLong(std::string_view key, std::int64_t defaultValue);
    static std::int64_t StringToLongInt(std::string_view text, bool& parsed);
    static void SetBool(std::string_view key, bool value);
    static bool GetBool(std::string_view key, bool defaultValue);

    template <engine::json::detail::Record T>
    static void SetObject(std::string_view key, const T& record) {
        // The whole record is stored as one string, so a later write under the same key replaces
        // all of its fields together.
        engine::DeviceStore::instance().setString(key, engine::json::writeRecord(record));
    }
    // The default for an empty key and (with a log line) for a value that is not such a record.
    template <engine::json::detail::Record T>
    static T GetObject(std::string_view key, T defaultValue) {
        // Reads the raw text first, so that a key without a value can be told apart from one whose
        // text fails to parse. The first case is ordinary and stays silent, the second is logged.
        const std::string text = engine::DeviceStore::instance().getString(key);
        if (text.empty()) return defaultValue;
        // The result tests false when the text could not be read as a T. Its error text then goes
        // into the log line, and its record must not be touched.
        auto read = engine::json::readRecord<T>(text);
        if (!read) {
            engine::Log::warning("Device store: " + std::string(key) + " does not hold a " +
                                 std::string(engine::json::recordName<T>()) + ": " + read.error);
            return defaultValue;
        }
        // Reached only after a successful read, so the record is present. It is moved out because
        // the local result is about to be destroyed anyway.
        return std::move(*read.record);
    }
};

class CollectionExtension {
public:
    static int Sum(const std::vector<int>& list);

    template <class T>
    static std::string MakeString(const std::vector<T>& list, std::string_view divider);
    template <class C>
    static bool IsNullOrEmpty(const C* collection) {
        // The null test has to come first: the short circuit keeps empty() from being called
        // through a null pointer.
        return collection == nullptr || collection->empty();
    }
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        // Fisher-Yates shuffle from the back: each pass picks one of the first i elements and
        // fixes it in slot i - 1. With 4 elements i runs 4, 3, 2, which makes three swaps. Lists
        // of 0 or 1 elements skip the loop, and stopping at i > 1 also keeps the unsigned counter
        // from wrapping below zero.
        for (std::size_t i = list.size(); i > 1; --i) {
            // The range has to start at 0 and exclude i. Slot i - 1 must be able to stay where it
            // is for the orders to be equally likely, while index i would lie outside the part
            // still being shuffled.
            const auto j = static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(i)));
            std::swap(list[i - 1], list[j]);
        }
    }
    // Returns a view and copies nothing. The span is valid only while the vector lives and is not
    // reallocated, so don't keep it across a push_back or take it from a temporary.
    template <class T>
    static std::span<const T> ToEnumerable(const std::vector<T>& array) {
        return array;
    }
    // A uniformly random element; nullopt for an empty list.
    template <class T>
    static std::optional<T> GetRandomPos(const std::vector<T>& list) {
        // Must precede the draw: an empty list has no valid index, and the range below would be 0
        // to 0.
        if (list.empty()) return std::nullopt;
        // The size is the excluded upper bound, so a list of 3 gives index 0, 1 or 2. The element
        // is returned as a copy, independent of the list.
        return list[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(list.size())))];
    }
    // The elements before the index and from it (the index clamped to the list).
    template <class T>
    static std::pair<std::vector<T>, std::vector<T>> Split(const std::vector<T>& list, int index) {
        // Negative values are caught before the cast, since as an unsigned number -1 would become
        // huge and be clamped to the end instead of the start. For 5 elements, index 2 splits them
        // 2 and 3, index -1 gives 0 and 5, and index 9 gives 5 and 0.
        const std::size_t at = index < 0 ? 0 : std::min(list.size(), static_cast<std::size_t>(index));
        // Both halves are copies that meet at the same position, so together they hold each
        // element once and in the old order. The source list is unchanged.
        return {std::vector<T>(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(at)),
                std::vector<T>(list.begin() + static_cast<std::ptrdiff_t>(at), list.end())};
    }
    // Works on a copy, so neither argument changes and a list may be joined with itself. {1, 2}
    // and {3} give {1, 2, 3}.
    template <class T>
    static std::vector<T> Join(const std::vector<T>& list, const std::vector<T>& other) {
        std::vector<T> out = list;
        out.insert(out.end(), other.begin(), other.end());
        return out;
    }
};

class SceneObjectExtensions {
public:
    // Appends every descendant depth first (or only the direct children).
    static void GetChilds(const engine::GameObject* object, std::vector<engine::GameObject*>& list);
    static void GetChilds(const engine::GameObject* object, bool recursively, std::vector<engine::GameObject*>& list);
    static void SetInActive(engine::GameObject* object, bool active);

    // Looks for an existing T first, so repeated calls give back the same component instead of
    // stacking up new ones. The object must not be null.
    template <class T>
    static T* GetOrAddComponent(engine::GameObject* object) {
        if (T* c = object->getComponent<T>()) return c;
        return object->addComponent<T>();
    }
    template <class I>
    static I* GetInterface(const engine::GameObject* object) {
        for (engine::Component* c : object->getComponents<engine::Component>())
            if (auto* i = dynamic_cast<I*>(c)) return i;
        return nullptr;
    }
    // Same test as GetInterface, but collects the matches in component order. No match gives an
    // empty vector. The pointers are not owned and last only as long as their components.
    template <class I>
    static std::vector<I*> GetInterfaces(const engine::GameObject* object) {
        std::vector<I*> out;
        for (engine::Component* c : object->getComponents<engine::Component>())
            if (auto* i = dynamic_cast<I*>(c)) out.push_back(i);
        return out;
    }
    // Like GetInterface, but over the component list of the hierarchy. When several components
    // match, the order of that list decides which one is returned.
    template <class I>
    static I* GetInterfaceInChildren(const engine::GameObject* object) {
        for (engine::Component* c : object->getComponentsInChildren<engine::Component>())
            if (auto* i = dynamic_cast<I*>(c)) return i;
        return nullptr;
    }
    // The hierarchy-wide form of GetInterfaces, with the same order and ownership rules.
    template <class I>
    static std::vector<I*> GetInterfacesInChildren(const engine::GameObject* object) {
        std::vector<I*> out;
        for (engine::Component* c : object->getComponentsInChildren<engine::Component>())
            if (auto* i = dynamic_cast<I*>(c)) out.push_back(i);
        return out;
    }
};

class ClassExt {
public:
    enum class FieldAllign { Left, Right, Center };
    // Through the composite format "{0,<width>:<format>}" (invariant culture).
    static std::string ToString(float value, std::string_view format, int fieldWidth);
    // Padded with '*' to the width: on the right (left-aligned) unless told otherwise.
    static std::string ToString(std::string_view text, int fieldWidth);
    static std::string ToString(std::string_view text, int fieldWidth, FieldAllign align);
    static std::vector<std::string> ToStrings(std::span<const float> values, std::string_view format, int fieldWidth);
    static std::vector<std::string> ToStrings(std::span<const std::string> texts, int fieldWidth, FieldAllign align);
    // Element-wise product over the shorter length.
    static std::vector<float> Mul(std::span<const float> a, std::span<const float> b);
};

// Defined outside the class but still in the header, as a template's body must be visible wherever
// it is used. {1, 2, 3} with the divider ", " gives "1, 2, 3".
template <class T>
std::string CollectionExtension::MakeString(const std::vector<T>& list, std::string_view divider) {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The divider goes in front of each element but the first, so there is none at the end and
        // an empty list gives an empty string.
        if (i) out += divider;
        // Chosen at compile time: text is appended as it is, other types go through
        // std::to_string. Only the chosen branch is compiled for a given T, so a list of strings
        // needs no to_string overload. Floating-point values get six decimals, so 1.5f becomes
        // "1.500000".
        if constexpr (std::is_convertible_v<const T&, std::string_view>)
            out += std::string_view(list[i]);
        else
            out += std::to_string(list[i]);
    }
    return out;
}

}  // namespace Spinwell
