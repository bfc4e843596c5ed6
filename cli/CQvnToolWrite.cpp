// qvn write FILE: standard input becomes FILE's text, with a new user name
// and password; the old file is replaced atomically or left as it was. With
// --strong the file is sealed and standard input is UTF-8 in every locale,
// up to 16777216 bytes; otherwise it is a .qvn file of Windows-1252 text.

#include "cli/CQvnTool.h"

#include "cli/LineBreaks.h"
#include "cli/StandardStreams.h"
#include "cli/Utf8Lines.h"
#include "format/registry/FormatRegistry.h"
#include "platform/file/TextPayload.h"
#include "texts/TextTable.h"

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

CStatus CQvnTool::RunWrite() {
    auto user = UserName(m_cl.m_strUser.value_or(std::string()));
    if (!user.Ok())
        return user.Failure();
    struct stat st {};
    if (::stat(m_cl.m_strPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return Failure(InFile(Text(TextId::notRegularFile)));

    const IDocumentFormat& format = m_cl.m_bStrong ? formats::Strong() : formats::Default();
    const ETextAlphabet alphabet = format.GetTextAlphabet();
    const bool bUtf8Text = alphabet == ETextAlphabet::utf8;
    const std::uint32_t capacity = MaxTextLength(alphabet);
    // Every Windows-1252 character takes at most 3 bytes of UTF-8, and --lf
    // only lengthens the text, so more input than this cannot fit.
    const std::size_t inputLimit = (m_cl.m_bUtf8 && !bUtf8Text ? 3 : 1) * std::size_t{capacity};
    const std::string tooLong =
        FormatText(Text(bUtf8Text ? TextId::qvnSealedTextTooLong : TextId::qvnTextTooLong),
                   std::to_string(capacity));
    // Typed at a terminal, the text comes after the password: a user who
    // starts with the password must not type it into the document.
    std::optional<CSecret> typedFirst;
    if (::isatty(STDIN_FILENO)) {
        if (!m_cl.m_nPasswordFd) {
            auto password = NewPassword(std::nullopt, "--password-fd", user.Value());
            if (!password.Ok())
                return password.Failure();
            typedFirst = std::move(password.Value());
        }
        if (m_terminal.Open())
            m_terminal.Say(Text(TextId::typeTheText) + "\n");
    }
    bool bMore = false;
    auto input = ReadStandardInput(inputLimit, &bMore);
    if (!input.Ok())
        return input.Failure();
    if (bMore)
        return Failure(InFile(tooLong));
    std::string text = std::move(input.Value());

    if (bUtf8Text) {
        if (!IsStrictUtf8(text))
            return Failure(Text(TextId::qvnInputNotUtf8));
    } else if (m_cl.m_bUtf8) {
        auto bytes = BytesFromUtf8Lines(text);
        if (!bytes.Ok())
            return Failure(InFile(bytes.Failure().m_strMessage));
        text = std::move(bytes.Value());
    }
    if (m_cl.m_bLf)
        text = LfToCrLf(text);
    if (text.size() > capacity)
        return Failure(InFile(tooLong));

    if (typedFirst)
        return WriteDocument(user.Value(), *typedFirst, text, alphabet, format);
    auto password = NewPassword(m_cl.m_nPasswordFd, "--password-fd", user.Value());
    if (!password.Ok())
        return password.Failure();
    return WriteDocument(user.Value(), password.Value(), text, alphabet, format);
}
