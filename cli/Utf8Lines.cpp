#include "cli/Utf8Lines.h"

#include "platform/file/CodePage.h"

CResult<std::string> BytesFromUtf8Lines(std::string_view text) {
    std::string converted;
    std::size_t start = 0;
    for (std::size_t line = 1; start <= text.size(); ++line) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        char32_t bad = 0;
        auto bytes = codepage::BytesFromUtf8(text.substr(start, end - start), &bad);
        if (!bytes) {
            std::string where = "line " + std::to_string(line) + ": ";
            if (bad == 0xFFFD)
                return Failure(where + "the input is not valid UTF-8; nothing was written");
            return Failure(where + "Windows-1252 has no character " + codepage::CharacterName(bad) +
                           "; nothing was written");
        }
        converted += *bytes;
        if (end < text.size())
            converted += '\n';
        start = end + 1;
    }
    return converted;
}
