/*
 * Converts each line separately, counting from 1, and returns at the first refusal, so the lines
 * already converted are dropped.
 */
#include "cli/Utf8Lines.h"

#include "platform/file/CodePage.h"
#include "texts/TextTable.h"

CResult<std::string> BytesFromUtf8Lines(std::string_view text) {
    std::string converted;
    std::size_t start = 0;
    // With <= the empty piece after a final LF is visited too and adds nothing; the last line sets
    // `start` past the size, which ends the loop.
    for (std::size_t line = 1; start <= text.size(); ++line) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        char32_t bad = 0;
        auto bytes = codepage::BytesFromUtf8(text.substr(start, end - start), &bad);
        if (!bytes) {
            const std::string number = std::to_string(line);
            if (bad == 0xFFFD)
                return Failure(FormatText(Text(TextId::qvnLineNotUtf8), number));
            return Failure(FormatText(Text(TextId::qvnLineLacksCharacter), number,
                                      codepage::CharacterName(bad)));
        }
        converted += *bytes;
        if (end < text.size())
            converted += '\n';
        start = end + 1;
    }
    return converted;
}
