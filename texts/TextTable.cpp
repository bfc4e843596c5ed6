#include "texts/TextTable.h"

#include <atomic>

namespace {

std::atomic<TextTranslator> g_translator{nullptr};

} // namespace

std::string Text(TextId id) {
    if (const TextTranslator translator = g_translator.load())
        return translator(id);
    return SourceText(id);
}

void SetTextTranslator(TextTranslator translator) {
    g_translator.store(translator);
}

std::string FormatText(std::string pattern, const std::string& arg) {
    if (const auto at = pattern.find("%1"); at != std::string::npos)
        pattern.replace(at, 2, arg);
    return pattern;
}
