/*
 * Converts between document bytes, the characters shown in the view and text exchanged with other
 * programs. `DisplayFromBytes` and `BytesFromDisplay` are counterparts and use control pictures
 * for control bytes, while `BytesFromOutside` and `PlainTextFromBytes` do not know that notation.
 * The two functions that produce bytes gather code points first and leave the code-page conversion
 * to one call at the end.
 */
#include "platform/window/EditText.h"

#include "platform/file/CodePage.h"
#include "platform/window/QtCodePage.h"

#include <QList>

#include <array>

namespace edittext {

namespace {

constexpr char16_t kControlPictures = 0x2400;
constexpr char16_t kDeletePicture = 0x2421;

// The tab test has to come first, since a tab is also below 0x20 and would become a picture.
QChar DisplayChar(unsigned char b) {
    if (b == '\t')
        return QChar(u'\t');
    if (b < 0x20)
        return QChar(static_cast<char16_t>(kControlPictures + b));
    if (b == 0x7F)
        return QChar(kDeletePicture);
    return QChar(static_cast<char16_t>(codepage::ToUnicode(b)));
}

bool IsBreak(char32_t c) {
    return c == 0x2029 || c == 0x2028;
}

// The character a shown one stands for: a control picture its control
// character; every other character itself.
char32_t CharFromDisplay(char32_t c) {
    // This keeps a lone LF apart from a line break: it is shown as U+240A and returns as the
    // single byte 0x0A, not as CR LF.
    if (c >= kControlPictures && c < kControlPictures + 0x20)
        return c - kControlPictures;
    if (c == kDeletePicture)
        return 0x7F;
    return c;
}

} // namespace

QString DisplayFromBytes(std::string_view bytes) {
    // Every opened file's whole text comes through here: one table for the
    // 256 bytes, made once, and the characters written straight into place.
    static const std::array<char16_t, 256> kDisplay = [] {
        std::array<char16_t, 256> table{};
        for (int b = 0; b < 256; ++b)
            table[static_cast<std::size_t>(b)] =
                DisplayChar(static_cast<unsigned char>(b)).unicode();
        return table;
    }();
    // The result is never longer than the input, so this buffer is large enough and `truncate`
    // cuts the rest. The bytes 'A', CR, LF, 0x01 fill three of four places: 'A', U+2029, U+2401.
    QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* pOut = out.data();
    qsizetype n = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            pOut[n++] = QChar(QChar::ParagraphSeparator);
            ++i;
        } else {
            pOut[n++] = QChar(kDisplay[b]);
        }
    }
    out.truncate(n);
    return out;
}

std::string BytesFromDisplay(QStringView text) {
    std::u32string chars;
    chars.reserve(static_cast<std::size_t>(text.size()));
    // Decoding to code points first makes a surrogate pair one character, hence one replacement if
    // the code page lacks it.
    for (char32_t c : text.toUcs4()) {
        if (IsBreak(c))
            chars += U"\r\n";
        else
            chars += CharFromDisplay(c);
    }
    return codepage::BytesFromUnicodeLossy(chars);
}

std::string BytesFromOutside(QStringView text) {
    std::u32string chars;
    chars.reserve(static_cast<std::size_t>(text.size()));
    auto ucs4 = text.toUcs4();
    for (qsizetype i = 0; i < ucs4.size(); ++i) {
        char32_t c = ucs4[i];
        // A CR takes a directly following LF with it, so CR LF CR yields two breaks, not three.
        if (c == '\r') {
            if (i + 1 < ucs4.size() && ucs4[i + 1] == '\n')
                ++i;
            chars += U"\r\n";
        } else if (c == '\n' || IsBreak(c)) {
            chars += U"\r\n";
        } else {
            chars += c;
        }
    }
    return codepage::BytesFromUnicodeLossy(chars);
}

QString PlainTextFromBytes(std::string_view bytes) {
    std::string plain;
    plain.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Skips just the CR; the LF is then copied below. A CR without an LF after it stays.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        plain += bytes[i];
    }
    return codepage::ToQString(plain);
}

} // namespace edittext
