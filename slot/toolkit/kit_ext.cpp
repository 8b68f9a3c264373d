/*
 * Collects small helpers for buttons, images, labels, object creation, debug printing, number
 * storage and scene trees. Most are independent static functions that keep no state. The button
 * helpers are the exception: they share a SourceButtonImages component stored on the button, which
 * has to be filled before the sprites are first swapped. The creation helpers are layered, with
 * the longer overloads calling the shorter ones or placeCopy() and then adding sorting, material
 * or an end callback. The printing helpers format through two templates, one for rows of a grid
 * and one for joined lists.
 */
#include "slot/toolkit/kit_ext.h"

#include <algorithm>
#include <string>

#include "engine/core/transform.h"
#include "engine/text/format.h"
#include "engine/ui/rect_transform.h"

namespace Spinwell {

// ---- buttons ----

namespace {

// Prefers the button's target graphic. The cast gives null both for a missing graphic and for one
// that is not an image, and the button's own object is then searched.
engine::Image* buttonImage(engine::Button* button) {
    if (auto* image = dynamic_cast<engine::Image*>(button->targetGraphic.get())) return image;
    return button->gameObject()->getComponent<engine::Image>();
}

}  // namespace

SourceButtonImages* ButtonExtensions::CasheSourceImages(engine::Button* button) {
    if (!button) return nullptr;
    // An existing cache is returned untouched. Refilling it after SetPressed() would record the
    // swapped sprites as the originals, and Release() could no longer restore them.
    if (auto* cached = button->gameObject()->getComponent<SourceButtonImages>()) return cached;
    auto* cached = button->gameObject()->addComponent<SourceButtonImages>();
    if (engine::Image* image = buttonImage(button)) cached->normalSprite = image->sprite();
    cached->pressedSprite = button->spriteState.pressedSprite;
    return cached;
}

// Swaps the two looks: the image shows the pressed sprite while the button's pressed state shows
// the normal one. Both come from the cache and not from the button, so calling this twice gives
// the same result as calling it once.
void ButtonExtensions::SetPressed(engine::Button* button) {
    SourceButtonImages* source = CasheSourceImages(button);
    if (!source) return;
    if (engine::Image* image = buttonImage(button)) image->setSprite(source->pressedSprite);
    button->spriteState.pressedSprite = source->normalSprite;
}

// Puts both sprites back from the cache. On a button that was never pressed this way, the cache is
// filled first and the same sprites are written back.
void ButtonExtensions::Release(engine::Button* button) {
    SourceButtonImages* source = CasheSourceImages(button);
    if (!source) return;
    if (engine::Image* image = buttonImage(button)) image->setSprite(source->normalSprite);
    button->spriteState.pressedSprite = source->pressedSprite;
}

// ---- setters ----

void ImageExtension::SetImageSprite(engine::Image* image, engine::SpriteRef sprite, bool nativeSize) {
    if (!image) return;
    const bool resize = sprite && nativeSize;
    // The size is read before the sprite is moved into the image, because the local reference must
    // not be used after the move. A null sprite clears the image and leaves the rectangle's size
    // alone.
    const engine::Vector2 size = sprite ? engine::Vector2{sprite->rect().width, sprite->rect().height}
                                        : engine::Vector2::zero();
    image->setSprite(std::move(sprite));
    if (!resize) return;
    if (auto* rt = image->gameObject()->getComponent<engine::RectTransform>()) rt->setSizeDelta(size);
}

void TextExtension::SetText(engine::Text* label, std::string text) {
    if (label) label->setText(std::move(text));
}

void TextExtension::SetText(engine::TextMesh* mesh, std::string text) {
    if (mesh) mesh->setText(std::move(text));
}

// ---- small components ----

void AnimCallBack::EndCallBack() {
    if (endCallBack) endCallBack();
}

void AnimCallBack::onAnimationEvent(const engine::AnimationEvent& event) {
    // Animation events arrive by function name; other names are ignored.
    if (event.functionName == "EndCallBack") EndCallBack();
}

void TemplateInstantiator::InstantiateTemplate() {
    // The copy is created under this component's own transform, and an unset template creates
    // nothing.
    if (const engine::GameObject* t = template_.get()) engine::instantiate(t, transform());
}

void DontDestroyObj::awake() { engine::dontDestroyOnLoad(gameObject()); }

// ---- creation ----

engine::SpriteRenderer* Creator::CreateSpriteAtPosition(engine::Transform* parent, engine::SpriteRef sprite,
                                                        Vector3 position) {
    engine::GameObject* go = engine::GameObject::create("Sprite", parent);
    // The scale is local, so the sprite still follows the scale of its parent.
    go->transform()->setLocalScale(Vector3::one());
    go->transform()->setPosition(position);
    auto* renderer = go->addComponent<engine::SpriteRenderer>();
    renderer->setSprite(std::move(sprite));
    return renderer;
}

engine::SpriteRenderer* Creator::CreateSpriteAtPosition(engine::Transform* parent, engine::SpriteRef sprite,
                                                        Vector3 position, int sortingOrder) {
    // Each longer overload delegates to the next shorter one and sets one more property, so a
    // change to the basic setup belongs in the shortest overload.
    auto* renderer = CreateSpriteAtPosition(parent, std::move(sprite), position);
    renderer->setSortingOrder(sortingOrder);
    return renderer;
}

engine::SpriteRenderer* Creator::CreateSpriteAtPosition(engine::Transform* parent, engine::SpriteRef sprite,
                                                        Vector3 position, int sortingLayerID, int sortingOrder) {
    auto* renderer = CreateSpriteAtPosition(parent, std::move(sprite), position, sortingOrder);
    renderer->setSortingLayerID(sortingLayerID);
    return renderer;
}

engine::SpriteRenderer* Creator::CreateSpriteAtPosition(engine::Transform* parent, engine::SpriteRef sprite,
                                                        engine::MaterialRef material, Vector3 position,
                                                        int sortingLayerID, int sortingOrder) {
    auto* renderer = CreateSpriteAtPosition(parent, std::move(sprite), position, sortingLayerID, sortingOrder);
    renderer->setSharedMaterial(std::move(material));
    return renderer;
}

namespace {

// A copy at the world position, parented with the parent's world scale as its local scale.
engine::GameObject* placeCopy(const engine::GameObject* tmpl, engine::Transform* parent, Vector3 position) {
    if (!tmpl) return nullptr;
    engine::GameObject* copy = engine::instantiate(tmpl, position, engine::Quaternion::identity());
    if (parent) {
        // The scale is assigned while the copy has no parent yet, so at this point it acts as a
        // world scale; parenting comes after it.
        copy->transform()->setLocalScale(parent->lossyScale());
        copy->transform()->setParent(parent, true);
    }
    return copy;
}

// Gives all the sprite renderers found the same order, so any differences in order within the
// template are lost. Without a layer, the renderers keep the layers they had.
void sortAll(engine::GameObject* copy, std::optional<int> layer, int order) {
    for (auto* r : copy->getComponentsInChildren<engine::SpriteRenderer>(true)) {
        if (layer) r->setSortingLayerID(*layer);
        r->setSortingOrder(order);
    }
}

}  // namespace

engine::GameObject* Creator::InstantiateTemplate(const engine::GameObject* tmpl, engine::Transform* parent,
                                                 Vector3 position, float destroyTime) {
    engine::GameObject* copy = placeCopy(tmpl, parent, position);
    // A destroyTime of zero or less leaves the copy alive until someone else destroys it.
    if (copy && destroyTime > 0.0f) engine::destroy(copy, destroyTime);
    return copy;
}

engine::GameObject* Creator::InstantiateTemplate(const engine::GameObject* tmpl, engine::Transform* parent,
                                                 Vector3 position, int sortingLayerID, int sortingOrder) {
    // Passes 0 as the destroy time, so sorted copies are not scheduled for destruction.
    engine::GameObject* copy = InstantiateTemplate(tmpl, parent, position, 0.0f);
    if (copy) sortAll(copy, sortingLayerID, sortingOrder);
    return copy;
}

engine::GameObject* Creator::InstantiateTemplateAtPosition(const engine::GameObject* tmpl, engine::Transform* parent,
                                                           Vector3 position, float destroyTime) {
    return InstantiateTemplate(tmpl, parent, position, destroyTime);
}

engine::GameObject* Creator::InstantiateAnimTemplate(const engine::GameObject* tmpl, engine::Transform* parent,
                                                     Vector3 position, int sortingOrder) {
    engine::GameObject* copy = placeCopy(tmpl, parent, position);
    if (copy) {
        // Sets the position once more after parenting, so the requested place is what counts in
        // the end.
        copy->transform()->setPosition(position);
        sortAll(copy, std::nullopt, sortingOrder);
    }
    return copy;
}

engine::GameObject* Creator::InstantiateAnimTemplateAtPosition(const engine::GameObject* tmpl,
                                                               engine::Transform* parent, Vector3 position,
                                                               int sortingOrder, bool destroy,
                                                               std::function<void()> completion) {
    engine::Log::info("anim");
    engine::GameObject* copy = placeCopy(tmpl, parent, position);
    if (!copy) return nullptr;
    copy->transform()->setPosition(position);
    // Only the renderer on the copy's own object is sorted here, unlike InstantiateAnimTemplate(),
    // which also sorts the children.
    if (auto* r = copy->getComponent<engine::SpriteRenderer>()) r->setSortingOrder(sortingOrder);
    // Both destroy and completion depend on an AnimCallBack on the copy's own object, since they
    // run from its end event. Assigning endCallBack replaces a callback the template may have
    // carried.
    if (auto* callBack = copy->getComponent<AnimCallBack>()) {
        engine::Log::info("ac");
        const engine::Handle<engine::GameObject> held(copy);
        // The callback keeps a handle because the copy may be gone before the animation reports
        // its end; the completion still runs in that case. Destruction is requested before the
        // completion is called.
        callBack->endCallBack = [held, destroy, completion = std::move(completion)] {
            if (destroy)
                if (engine::GameObject* go = held.get()) engine::destroy(go);
            if (completion) completion();
        };
    }
    return copy;
}

// ---- debug dumps ----

namespace {

// Logs a row-major buffer, one line per row, starting at firstRow. Cells past the end of the
// buffer are skipped: 5 values at width 3 give a row of 3 and a row of 2. The index is computed in
// size_t so that large dimensions do not overflow int. Rows with no text are not logged, but a
// non-empty prefix makes every row count as text.
template <class T, class F>
void dumpRows(std::span<const T> buffer, int width, int height, std::string_view prefix, F element, int firstRow = 0) {
    for (int r = firstRow; r < height; ++r) {
        std::string line(prefix);
        for (int c = 0; c < width; ++c) {
            const std::size_t at = static_cast<std::size_t>(r) * static_cast<std::size_t>(width) + static_cast<std::size_t>(c);
            if (at < buffer.size()) line += element(buffer[at], at);
        }
        if (!line.empty()) engine::Log::info(line);
    }
}

}  // namespace

void PrintData::BufTostring(std::span<const int> buffer, int width, int height, std::string_view prefix,
                            char separator) {
    dumpRows(buffer, width, height, prefix,
             [separator](int v, std::size_t) { return std::to_string(v) + separator; });
}

void PrintData::BufTostring(std::span<const float> buffer, int width, int height) {
    // A row and column of -1 select the whole buffer.
    BufTostring(buffer, width, height, -1, -1, false);
}

void PrintData::BufTostring(std::span<const float> buffer, int width, int height, int row, int column) {
    BufTostring(buffer, width, height, row, column, false);
}

void PrintData::BufTostring(std::span<const float> buffer, int width, int height, int row, int column,
                            bool numbered) {
    engine::Log::info("float [] buffer");
    auto element = [numbered](float v, std::size_t at) {
        return (numbered ? std::to_string(at) + ")" : std::string()) + engine::formatInvariant("{0:0.000 } ", v);
    };
    // A row or column counts only when it lies inside the grid. Both negative prints everything; a
    // selection that is too large prints nothing beyond the heading; two valid ones print the row
    // first and then the column.
    const bool oneRow = row >= 0 && row < height, oneColumn = column >= 0 && column < width;
    if (!oneRow && !oneColumn && row < 0 && column < 0) {
        dumpRows(buffer, width, height, "", element);
        return;
    }
    if (oneRow) {
        engine::Log::info("buffer row: " + std::to_string(row));
        // Using row + 1 as the height and row as the first row makes the loop run exactly once.
        dumpRows(buffer, width, row + 1, "", element, row);
    }
    if (oneColumn) {
        engine::Log::info("buffer column: " + std::to_string(column));
        std::string line;
        for (int r = 0; r < height; ++r) {
            // Steps through the buffer one width at a time: column 1 of a grid 3 wide reads
            // indices 1, 4 and 7, all put on a single line.
            const std::size_t at = static_cast<std::size_t>(r) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column);
            if (at < buffer.size()) line += element(buffer[at], at);
        }
        if (!line.empty()) engine::Log::info(line);
    }
}

void PrintData::BufTostring(std::span<const std::int64_t> buffer, int width, int height) {
    engine::Log::info("long [] buffer");
    dumpRows(buffer, width, height, "", [](std::int64_t v, std::size_t) { return std::to_string(v) + " "; });
}

namespace {

// The separator goes between items only, and end is added once after the last. Items a, b, c with
// separator "," and end ';' give "a,b,c;", while an empty list gives just the end character.
template <class T, class F>
std::string joinWith(std::span<const T> items, std::string_view separator, char end, F text) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += separator;
        out += text(items[i]);
    }
    out += end;
    return out;
}

}  // namespace

std::string PrintData::CharsToString(std::span<const char> chars, std::string_view separator, char end) {
    return joinWith(chars, separator, end, [](char c) { return std::string(1, c); });
}

std::string PrintData::FloatsToString(std::span<const float> numbers, std::string_view separator, char end) {
    // Numbers get an f suffix only when a separator is given: 1.5 and 2.5 with "," read
    // "1.5f,2.5f" before the end character.
    const bool suffix = !separator.empty();
    return joinWith(numbers, separator, end,
                    [suffix](float v) { return engine::toString(v, {}, engine::Culture::invariant()) + (suffix ? "f" : ""); });
}

// ---- format provider ----

const engine::Culture* CustomProvider::GetFormat(FormatType type) const {
    // Answers for dates only. An empty name selects the invariant culture, and any other name is
    // found only if it is that of the current culture; otherwise the caller gets null and must
    // handle it.
    if (type != FormatType::DateTime) return nullptr;
    if (cultureName.empty()) return &engine::Culture::invariant();
    if (engine::currentCulture().name == cultureName) return &engine::currentCulture();
    return nullptr;
}

// ---- device store ----

void DeviceStoreExtension::SetLong(std::string_view key, std::int64_t value) {
    if (key.empty()) return;
    // The 64-bit value is stored as text. Writing and reading both use the invariant culture, so a
    // change of device language does not affect the stored number.
    engine::DeviceStore::instance().setString(key, engine::toString(value, {}, engine::Culture::invariant()));
}

// Returns 0 on failure, so parsed is what tells a stored zero from unreadable text.
std::int64_t DeviceStoreExtension::StringToLongInt(std::string_view text, bool& parsed) {
    const auto n = engine::parseInt64(text, engine::NumberStyles::Integer, engine::Culture::invariant());
    parsed = n.has_value();
    return n.value_or(0);
}

std::int64_t DeviceStoreExtension::GetLong(std::string_view key, std::int64_t defaultValue) {
    const std::string text = engine::DeviceStore::instance().getString(key);
    // Empty text and text that does not parse both lead to the default, so the caller cannot tell
    // the two apart.
    if (text.empty()) return defaultValue;
    bool parsed = false;
    const std::int64_t n = StringToLongInt(text, parsed);
    return parsed ? n : defaultValue;
}

void DeviceStoreExtension::SetBool(std::string_view key, bool value) {
    engine::DeviceStore::instance().setInt(key, value ? 1 : 0);
}

bool DeviceStoreExtension::GetBool(std::string_view key, bool defaultValue) {
    // The default goes through the same 1 or 0 coding as stored values. Anything above zero reads
    // as true; zero and negative numbers read as false.
    return engine::DeviceStore::instance().getInt(key, defaultValue ? 1 : 0) > 0;
}

// ---- lists and scene trees ----

int CollectionExtension::Sum(const std::vector<int>& list) {
    // An empty list gives 0. The running total is an int, so the sum has to fit in one.
    int sum = 0;
    for (int v : list) sum += v;
    return sum;
}

void SceneObjectExtensions::GetChilds(const engine::GameObject* object, std::vector<engine::GameObject*>& list) {
    GetChilds(object, true, list);
}

// Appends to the list without clearing it and leaves out the object itself. Each child comes
// before its own descendants: children B and D, with C under B, are listed as B, C, D.
void SceneObjectExtensions::GetChilds(const engine::GameObject* object, bool recursively,
                                      std::vector<engine::GameObject*>& list) {
    if (!object) return;
    for (engine::Transform* child : object->transform()->children()) {
        list.push_back(child->gameObject());
        if (recursively) GetChilds(child->gameObject(), true, list);
    }
}

void SceneObjectExtensions::SetInActive(engine::GameObject* object, bool active) {
    if (object) object->setActive(active);
}

std::string ClassExt::ToString(float value, std::string_view format, int fieldWidth) {
    // Builds a composite format from its parts: format "0.00" with width 8 becomes "{0,8:0.00}".
    const std::string composite = "{0," + std::to_string(fieldWidth) + ":" + std::string(format) + "}";
    return engine::formatInvariant(composite, value);
}

std::string ClassExt::ToString(std::string_view text, int fieldWidth) {
    return ToString(text, fieldWidth, FieldAllign::Left);
}

std::string ClassExt::ToString(std::string_view text, int fieldWidth, FieldAllign align) {
    // A negative width counts as zero, which also keeps the conversion to an unsigned type from
    // producing a huge pad. Text that is already wide enough is returned whole, never cut. Width
    // is counted in bytes, so a multi-byte UTF-8 character takes up more than one place.
    const std::size_t width = fieldWidth < 0 ? 0 : static_cast<std::size_t>(fieldWidth);
    if (text.size() >= width) return std::string(text);
    const std::size_t pad = width - text.size();
    switch (align) {
        // The alignment names the side the text is on, so the stars fill the opposite side.
        case FieldAllign::Left: return std::string(text) + std::string(pad, '*');
        case FieldAllign::Right: return std::string(pad, '*') + std::string(text);
        case FieldAllign::Center: break;
    }
    // An odd star goes to the right: "abc" at width 8 needs 5 stars, 2 on the left and 3 on the
    // right, giving "**abc***".
    const std::size_t left = pad / 2;
    return std::string(left, '*') + std::string(text) + std::string(pad - left, '*');
}

std::vector<std::string> ClassExt::ToStrings(std::span<const float> values, std::string_view format, int fieldWidth) {
    std::vector<std::string> out;
    for (float v : values) out.push_back(ToString(v, format, fieldWidth));
    return out;
}

std::vector<std::string> ClassExt::ToStrings(std::span<const std::string> texts, int fieldWidth, FieldAllign align) {
    std::vector<std::string> out;
    for (const std::string& t : texts) out.push_back(ToString(t, fieldWidth, align));
    return out;
}

std::vector<float> ClassExt::Mul(std::span<const float> a, std::span<const float> b) {
    // The result is as long as the shorter input, and extra values are ignored: {2, 3, 4} and {5,
    // 6} give {10, 18}.
    std::vector<float> out(std::min(a.size(), b.size()));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = a[i] * b[i];
    return out;
}

}  // namespace Spinwell
