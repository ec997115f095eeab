#pragma once
// Development logs in colour markup: "<color=#rrggbb>text</color>".
#include <string>
#include <string_view>

namespace Tessel::Utilities {

class DLog {
public:
    // Colour codes, hexadecimal RGB without "#".
    static constexpr std::string_view BlueColor = "1982c4";
    static constexpr std::string_view GrayColor = "666666";
    static constexpr std::string_view YellowColor = "ffca3a";
    static constexpr std::string_view OrangeColor = "ffb300";
    static constexpr std::string_view GreenColor = "8ac926";
    static constexpr std::string_view Red = "E22121";

    // The markup text: "<color=" + color (with "#" added when missing) + ">" + message + "</color>".
    static std::string Colored(std::string_view message, std::string_view color);
    // Logs Colored(message, color) at info level.
    static void PrintColored(std::string_view message, std::string_view color);
    static void PrintRed(std::string_view message) { PrintColored(message, Red); }
    static void PrintGray(std::string_view message) { PrintColored(message, GrayColor); }
    static void PrintOrange(std::string_view message) { PrintColored(message, OrangeColor); }
    static void PrintBlue(std::string_view message) { PrintColored(message, BlueColor); }
};

}  // namespace Tessel::Utilities
