// The README's two commands are all a new machine needs: each script sets the machine up first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string readScript(const std::string& name) {
    std::ifstream in(std::filesystem::path(QUILLNET_SOURCE_DIR) / "scripts" / name);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Scripts, RunAndTestSetTheMachineUpBeforeTheyBuild) {
    for (const char* name : {"run", "test"}) {
        SCOPED_TRACE(name);
        const std::string text = readScript(name);
        ASSERT_FALSE(text.empty());
        const auto setup = text.find("\nscripts/setup");
        const auto build = text.find("\ncmake ");
        ASSERT_NE(setup, std::string::npos);
        ASSERT_NE(build, std::string::npos);
        EXPECT_LT(setup, build);
    }
}

}  // namespace
