#include "tests/support/secrets.h"

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

void expectNoSecret(const engine::LogCapture& capture, std::string_view secret) {
    ASSERT_FALSE(secret.empty());
    // A secret cut in half is still a leak: look for any 12-character window of it too.
    const std::size_t window = secret.size() < 12 ? secret.size() : 12;
    for (const auto& line : capture.lines()) {
        for (std::size_t i = 0; i + window <= secret.size(); ++i) {
            EXPECT_EQ(line.text.find(secret.substr(i, window)), std::string::npos)
                << "log line leaks a secret: " << line.text;
        }
    }
}

}  // namespace testsupport
