#include "platform/window/QtCodePage.h"

#include "platform/file/CodePage.h"

#include <QList>

namespace codepage {
namespace {

// Qt text as the characters codepage:: converts: UTF-16 pairs joined, a lone
// surrogate U+FFFD (which the code page lacks). toUcs4() gives a list of
// uint in Qt 6.4; it is copied into char32_t.
std::u32string Ucs4FromQString(QStringView text) {
    const auto ucs4 = text.toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

} // namespace

QString ToQString(std::string_view bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (char ch : bytes)
        out.append(QChar(static_cast<char16_t>(ToUnicode(static_cast<unsigned char>(ch)))));
    return out;
}

std::string FromQStringLossy(QStringView text) {
    return BytesFromUnicodeLossy(Ucs4FromQString(text));
}

std::optional<std::string> FromQString(QStringView text, char32_t* bad) {
    return BytesFromUnicode(Ucs4FromQString(text), bad);
}

std::optional<std::string> CredentialFromQString(const QString& text, char32_t* bad) {
    return CredentialFromUnicode(Ucs4FromQString(text), bad);
}

} // namespace codepage
