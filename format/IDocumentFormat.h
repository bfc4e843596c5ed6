#pragma once
// A document file format: what the editor and qvn need of every format, so
// that neither knows one format from another. A format is told by the first
// bytes of its files (formats never overlap there), reads a file in the
// editor's order (the header, then the format's own password test as often
// as the caller asks, and only then the text) and writes a whole file.
//
// Each format lives in a folder of its own below this one; the registry
// (format/registry) holds one entry for each and picks the reader.

#include "platform/file/CArchive.h"
#include "platform/file/CString.h"
#include "platform/file/TextPayload.h"
#include "secret/CSecret.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class IDocumentFormat;

// One line of what `qvn info` shows of a file: a name and a value.
using FormatFact = std::pair<std::string, std::string>;

// The reader of one file of one format.
class IFormatReader {
public:
    virtual ~IFormatReader() = default;

    virtual const IDocumentFormat& GetFormat() const = 0;

    // Reads the header: `user` is emptied first and holds the file's user
    // name once that was read in full. Asks nothing and derives nothing. A
    // file the format refuses throws CArchiveException (badIndex for what is
    // not the format, endOfFile for a file that ends too soon); a failing
    // file, CFileException.
    virtual void ReadHeader(CArchive& ar, CString& user) = 0;

    // The format's version of the file read; 0 for a format without one.
    virtual int GetVersion() const = 0;
    // The format of the file read as `qvn info` names it, version included.
    virtual std::string GetDescription() const = 0;

    // The format's password test (what SettlePassword takes): whether
    // `password` opens the file. May keep what it opened for ReadText.
    // Throws CMemoryException when it gets no memory.
    virtual bool TestPassword(const CSecret& password) = 0;

    // Reads the text into `view`, replacing its text; `password` is the one
    // the test accepted. The view is left holding the format's alphabet when
    // it can hold it. A failure leaves the view's text as it was.
    virtual void ReadText(CArchive& ar, const CSecret& password, ITextPayload& view) = 0;

    // What the header says, for `qvn info`, after ReadHeader: reads what else
    // the format needs to refuse what an open would refuse, without a
    // password and without deciphering anything.
    virtual std::vector<FormatFact> ReadFacts(CArchive& ar) = 0;
};

class IDocumentFormat {
public:
    virtual ~IDocumentFormat() = default;

    // The format's name as `qvn info` shows it.
    virtual std::string GetName() const = 0;

    // Whether `first`, the first bytes of a file (kFormatProbeBytes of them,
    // or the whole file when it is shorter), begin a file of this format.
    virtual bool IsFormatOf(std::string_view first) const = 0;

    // The alphabet of a document's text in this format.
    virtual ETextAlphabet GetTextAlphabet() const = 0;

    // Whether the format keeps its text under a password that cannot be
    // empty (a file would otherwise stand behind a key anyone can derive).
    virtual bool NeedsPassword() const = 0;

    virtual std::unique_ptr<IFormatReader> NewReader() const = 0;

    // Writes the whole file: `user`, the text of `view`, under `password`.
    // A file the format cannot hold throws CArchiveException (badIndex for a
    // text or user name it cannot hold; generic for an empty password where
    // NeedsPassword), and the caller abandons what reached `ar`.
    virtual void Write(CArchive& ar, const CString& user, const CSecret& password,
                       ITextPayload& view) const = 0;
};

// How many first bytes tell the formats apart.
inline constexpr std::uint32_t kFormatProbeBytes = 8;
