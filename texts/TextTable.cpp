/*
 * Looks up texts by id, through one process-wide translation hook when it is set, and fills
 * numbered arguments into patterns.
 */
#include "texts/TextTable.h"

#include <atomic>

namespace {

std::atomic<TextTranslator> g_translator{nullptr};

} // namespace

std::string Text(TextId id) {
    // Loaded once, so the null test and the call use the same pointer even if another thread
    // changes the hook in between.
    if (const TextTranslator translator = g_translator.load())
        return translator(id);
    return SourceText(id);
}

void SetTextTranslator(TextTranslator translator) {
    g_translator.store(translator);
}

std::string FormatTextArgs(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string text;
    text.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // A final '%', "%0" and "%%" fail this test and are copied unchanged.
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (n < args.size()) {
                text += *(args.begin() + n);
                ++i;
                continue;
            }
        }
        text += c;
    }
    return text;
}
