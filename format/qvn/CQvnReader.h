#pragma once
// CQvnReader: reads a .qvn file: the user name and checksum, then (once the
// password's checksum is the stored one) the body deciphered into the view.

#include "format/IDocumentFormat.h"

#include <cstdint>

class CQvnReader : public IFormatReader {
public:
    explicit CQvnReader(const IDocumentFormat& format) : m_format(format) {}

    const IDocumentFormat& GetFormat() const override { return m_format; }
    // As ReadDocumentHeader.
    void ReadHeader(CArchive& ar, CString& user) override;
    int GetVersion() const override { return 0; }
    std::string GetDescription() const override { return m_format.GetName(); }
    // The password's checksum is the stored one (so another password of that
    // checksum passes too).
    bool TestPassword(const CSecret& password) override;
    // The body from `ar`, deciphered with `password` (ReadDocumentBody), the
    // view given the code page.
    void ReadText(CArchive& ar, const CSecret& password, ITextPayload& view) override;
    // The checksum and the body length; the body is staged as the reader
    // stages it, not deciphered, so a file an open refuses for its length is
    // refused here too.
    std::vector<FormatFact> ReadFacts(CArchive& ar) override;

    std::int32_t GetChecksum() const { return m_nChecksum; }

private:
    const IDocumentFormat& m_format;
    std::int32_t m_nChecksum = 0;
};
