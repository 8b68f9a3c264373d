#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The texts and names a culture uses to write and read numbers and dates. Only the invariant
// culture ships; another culture is a copy of it with its own texts. The number layouts
// (negative sign in front, "-n" for N) are the invariant ones for every culture.
struct Culture {
    std::string name;  // "" for the invariant culture

    // Numbers
    std::string decimalSeparator = ".";
    std::string groupSeparator = ",";
    std::vector<int> groupSizes = {3};  // from the decimal point leftwards; the last size repeats
    std::string negativeSign = "-";
    std::string positiveSign = "+";
    std::string nanSymbol = "NaN";
    std::string positiveInfinitySymbol = "Infinity";
    std::string negativeInfinitySymbol = "-Infinity";
    std::string percentSymbol = "%";
    std::string perMilleSymbol = "\u2030";
    int numberDecimalDigits = 2;  // F and N without a precision

    // Dates
    std::array<std::string, 12> monthNames = {"January",   "February", "March",    "April",
                                              "May",       "June",     "July",     "August",
                                              "September", "October",  "November", "December"};
    std::array<std::string, 12> abbreviatedMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 7> dayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};
    std::array<std::string, 7> abbreviatedDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::string amDesignator = "AM";
    std::string pmDesignator = "PM";
    std::string eraName = "A.D.";
    std::string dateSeparator = "/";
    std::string timeSeparator = ":";
    std::string shortDatePattern = "MM/dd/yyyy";
    std::string longDatePattern = "dddd, dd MMMM yyyy";
    std::string shortTimePattern = "HH:mm";
    std::string longTimePattern = "HH:mm:ss";
    std::string monthDayPattern = "MMMM dd";
    std::string yearMonthPattern = "yyyy MMMM";

    // The culture-neutral texts; wire and store numbers always use it.
    static const Culture& invariant();
};

// The culture screens format and read with; the invariant culture until set.
const Culture& currentCulture();

// Replaces the current culture (a copy is kept for the rest of the process, so references
// returned earlier stay valid). Safe from any thread.
void setCurrentCulture(const Culture& culture);

}  // namespace engine
