#include "platform/window/QtCodePage.h"

#include "platform/file/CodePage.h"

#include <QList>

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
    // toUcs4() gives a list of uint in Qt 6.4; copy it into char32_t.
    const auto ucs4 = text.toUcs4();
    std::u32string chars(ucs4.begin(), ucs4.end());
    return CredentialFromUnicode(chars, bad);
}

} // namespace codepage
