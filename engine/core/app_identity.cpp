/*
 * Keeps one process-wide identity, built with defaults on first use; setting it replaces the whole
 * value.
 */
#include "engine/core/app_identity.h"

#include <utility>

namespace engine {
namespace {

AppIdentity& current() {
    static AppIdentity identity;
    return identity;
}

}  // namespace

void setAppIdentity(AppIdentity identity) { current() = std::move(identity); }

const AppIdentity& appIdentity() { return current(); }

}  // namespace engine
