#include "QtCodePage.h"

#include "CodePage.h"

namespace codepage {

QString ToQString(std::string_view bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (char ch : bytes)
        out.append(QChar(static_cast<char16_t>(ToUnicode(static_cast<unsigned char>(ch)))));
    return out;
}

std::string FromQStringLossy(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (char32_t c : text.toUcs4()) {
        auto b = FromUnicode(c);
        out += b ? static_cast<char>(*b) : '?';
    }
    return out;
}

std::optional<std::string> CredentialFromQString(const QString& text, char32_t* bad) {
    auto ucs4 = text.toUcs4();
    return CredentialFromUnicode(std::u32string_view(ucs4.constData(), static_cast<std::size_t>(ucs4.size())), bad);
}

} // namespace codepage
