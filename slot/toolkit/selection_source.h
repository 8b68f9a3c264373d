#pragma once

#include "slot/toolkit/multicast.h"

namespace Spinwell {

// Something a kit effect can follow the selection of (a pay line of the slot): the kit sees this
// much of it and nothing of the slot itself.
class SelectionSource {
public:
    virtual ~SelectionSource() = default;
    virtual bool IsSelected() const = 0;
    // Raised with the new state after every select and deselect.
    virtual Multicast<bool>& SelectionChanged() = 0;
};

}  // namespace Spinwell
