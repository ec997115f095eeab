/*
 * Wraps a message in colour markup and passes the finished text to the engine log.
 */
#include "kit/utilities/DLog.h"

#include "platform/engine/Log.h"

namespace Tessel::Utilities {

std::string DLog::Colored(std::string_view message, std::string_view color) {
    std::string text;
    // The fixed markup is 17 characters with the added "#", so the text grows without
    // reallocating.
    text.reserve(message.size() + color.size() + 18);
    text += "<color=";
    if (color.empty() || color.front() != '#') text += '#';
    text += color;
    text += '>';
    text += message;
    text += "</color>";
    return text;
}

void DLog::PrintColored(std::string_view message, std::string_view color) {
    Platform::Log::Write(Platform::LogLevel::Info, Colored(message, color));
}

}  // namespace Tessel::Utilities
