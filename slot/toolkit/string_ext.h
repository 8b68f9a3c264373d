#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Spinwell {

// Text helpers of the kit.
class StringExtension {
public:
    // Splits at "\r\n", "\r" and "\n"; with removeEmpty the empty pieces are dropped.
    static std::vector<std::string> GetLines(std::string_view text, bool removeEmpty);
    // The lines as a line reader gives them: no trailing empty line after a final break.
    static std::vector<std::string> GetLines(std::string_view text);
    static std::string RemoveChar(std::string_view text, char c);
};

}  // namespace Spinwell
