#pragma once
// A document text held as plain bytes, for programs without an edit view. It
// holds either alphabet (code page by default) and converts between them.

#include "platform/file/TextPayload.h"
#include "secret/CSecret.h"

#include <string>

class CTextBuffer : public ITextPayload {
public:
    CTextBuffer() = default;
    explicit CTextBuffer(std::string text, ETextAlphabet alphabet = ETextAlphabet::codePage)
        : m_text(std::move(text)), m_alphabet(alphabet) {}

    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            StoreTextPayload(ar, m_text, m_alphabet);
        else
            m_text = LoadTextPayload(ar, m_alphabet);
    }

    ETextAlphabet GetTextAlphabet() const override { return m_alphabet; }
    std::size_t GetTextLengthBound() const override { return m_text.size(); }

    bool SetTextAlphabet(ETextAlphabet alphabet, CCodePageFit* pFit = nullptr) override {
        if (alphabet == m_alphabet)
            return true;
        // The text in the other alphabet takes the place of the old, which is
        // wiped: no copy of it stays behind in freed memory.
        std::string converted;
        if (alphabet == ETextAlphabet::utf8) {
            converted = Utf8FromCodePage(m_text);
        } else {
            const CCodePageFit fit = CodePageFit(m_text);
            if (!fit.Fits() || !CodePageFromUtf8(m_text, converted)) {
                CSecret::WipeString(converted);
                if (pFit)
                    *pFit = fit;
                return false;
            }
        }
        CSecret::WipeString(m_text);
        m_text = std::move(converted);
        m_alphabet = alphabet;
        return true;
    }

    std::string m_text;

private:
    ETextAlphabet m_alphabet = ETextAlphabet::codePage;
};
