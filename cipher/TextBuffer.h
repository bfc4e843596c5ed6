#pragma once
// A document text held as plain bytes, for programs without an edit view.

#include "platform/file/TextPayload.h"

#include <string>

class CTextBuffer : public ITextPayload {
public:
    CTextBuffer() = default;
    explicit CTextBuffer(std::string text) : m_text(std::move(text)) {}

    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            StoreTextPayload(ar, m_text);
        else
            m_text = LoadTextPayload(ar);
    }

    std::string m_text;
};
