#pragma once
// A document text held as plain bytes, for programs without an edit view. It
// holds either alphabet (code page by default) and converts between them.

#include "platform/file/TextPayload.h"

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
        if (alphabet == ETextAlphabet::utf8) {
            m_text = Utf8FromCodePage(m_text);
        } else {
            const CCodePageFit fit = CodePageFit(m_text);
            if (!fit.Fits() || !CodePageFromUtf8(m_text, m_text)) {
                if (pFit)
                    *pFit = fit;
                return false;
            }
        }
        m_alphabet = alphabet;
        return true;
    }

    std::string m_text;

private:
    ETextAlphabet m_alphabet = ETextAlphabet::codePage;
};
