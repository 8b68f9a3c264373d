#pragma once

// What the foundation, lobby and app tests share: a fresh device store, the local sandbox
// backend as the app's backend host, the engine on the virtual clock, and the device services
// reset. Header only, so every room's tests can use it.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/reset_hooks.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/virtual_clock.h"
#include "engine/device/system.h"
#include "engine/device/toast.h"
#include "foundation/configuration.h"
#include "foundation/product_identity.h"
#include "tests/support/sandbox.h"
#include "tests/support/store_fixture.h"

namespace testsupport {

// The app hands its identity to the engine at start; these tests run the app's code, so they do too.
inline const bool kProductIdentityInstalled = (Quillnet::InstallProductIdentity(), true);

// Points the app's addresses, API token and CA file at a sandbox while it lives.
class ScopedBackend {
public:
    explicit ScopedBackend(const Sandbox& sandbox)
        : savedToken_(Quillnet::Configuration::ApiToken()), savedCa_(Quillnet::Configuration::CaFile()) {
        const std::string host = "127.0.0.1:" + std::to_string(sandbox.port());
        Quillnet::Configuration::Configure({host, host});
        Quillnet::Configuration::SetApiToken(sandbox.token());
        Quillnet::Configuration::SetCaFile(Sandbox::testCaFile());
    }
    ~ScopedBackend() {
        Quillnet::Configuration::Configure(Quillnet::Configuration::BuildHosts());
        Quillnet::Configuration::SetApiToken(savedToken_);
        Quillnet::Configuration::SetCaFile(savedCa_);
    }
    ScopedBackend(const ScopedBackend&) = delete;
    ScopedBackend& operator=(const ScopedBackend&) = delete;

private:
    std::string savedToken_;
    std::string savedCa_;
};

// Every service's reset hook (device services, tweens, input), as an engine reset runs them.
inline void resetDeviceServices() { engine::ResetHooks::runAll(); }

// A test against the sandbox: a fresh store, the sandbox as the app's backend, the virtual clock
// and the log captured.
class SandboxTest : public ::testing::Test {
protected:
    ScopedDeviceStore store;
    Sandbox sandbox;
    ScopedBackend backend{sandbox};
    engine::VirtualClock clock;
    engine::LogCapture log;
};

// A root object holding one component of type T, made outside any scene builder.
template <class T>
T* spawn(const std::string& name) {
    return engine::GameObject::create(name)->addComponent<T>();
}

}  // namespace testsupport
