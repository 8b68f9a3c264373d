#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/pointer_events.h"

namespace testsupport {

// Notes every pointer callback it gets as "<object>:<callback>" (with "#<pointer id>" when
// asked) in a journal shared with the test.
class PointerRecorder : public engine::Component,
                        public engine::IPointerEnterHandler,
                        public engine::IPointerExitHandler,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IPointerClickHandler,
                        public engine::IBeginDragHandler,
                        public engine::IDragHandler,
                        public engine::IEndDragHandler,
                        public engine::IDropHandler {
public:
    std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();
    bool withPointer = false;
    // Drags come once per frame; a test of the order of the rest may leave them out.
    bool noteDrags = true;

    void onPointerEnter(engine::PointerEventData& d) override { note("enter", d); }
    void onPointerExit(engine::PointerEventData& d) override { note("exit", d); }
    void onPointerDown(engine::PointerEventData& d) override { note("down", d); }
    void onPointerUp(engine::PointerEventData& d) override { note("up", d); }
    void onPointerClick(engine::PointerEventData& d) override { note("click", d); }
    void onBeginDrag(engine::PointerEventData& d) override { note("begin-drag", d); }
    void onDrag(engine::PointerEventData& d) override {
        if (noteDrags) note("drag", d);
    }
    void onEndDrag(engine::PointerEventData& d) override { note("end-drag", d); }
    void onDrop(engine::PointerEventData& d) override { note("drop", d); }

private:
    void note(const char* what, const engine::PointerEventData& d) {
        std::string line = name() + ":" + what;
        if (withPointer) line += "#" + std::to_string(d.pointerId);
        journal->push_back(line);
    }
};

}  // namespace testsupport
