#include "document/CRecoveryKeeper.h"

#include "credentials/CDefaultPair.h"
#include "document/CQuorvaneDoc.h"
#include "format/registry/FormatRegistry.h"
#include "login_api/Login.h"
#include "platform/file/CArchive.h"
#include "platform/file/CFile.h"
#include "platform/file/CPrivateFolder.h"
#include "platform/file/CTextBuffer.h"
#include "platform/file/Exceptions.h"
#include "platform/window/AfxMessageBox.h"
#include "platform/window/AfxRes.h"
#include "platform/window/AfxText.h"
#include "platform/window/CEditView.h"
#include "recovery/CRecoveryFolder.h"
#include "recovery/RecoveryName.h"

#include <QDateTime>
#include <QLocale>

#include <optional>
#include <sodium.h>
#include <unistd.h>

namespace {

QString FromLocal(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// What a copy opened to: its text and the pair that opened it.
struct CRecovered {
    CString strUser;
    CSecret strPassword;
    std::string strText;
    ETextAlphabet alphabet = ETextAlphabet::codePage; // strText's

    CRecovered() = default;
    CRecovered(CRecovered&&) = default;
    ~CRecovered() {
        if (!strText.empty())
            sodium_memzero(strText.data(), strText.size());
    }
};

// Opens the copy at `path` with the first of `passwords` that its format's
// test accepts; nothing when none does or the file cannot be read.
std::optional<CRecovered> OpenCopy(const std::string& path,
                                   std::initializer_list<const CSecret*> passwords) {
    try {
        CFile file;
        file.OpenForRead(path);
        CArchive ar(&file, CArchive::load);
        CRecovered recovered;
        const std::unique_ptr<IFormatReader> reader = formats::ReadHeader(ar, recovered.strUser);
        for (const CSecret* pPassword : passwords) {
            if (!reader->TestPassword(*pPassword))
                continue;
            CTextBuffer text;
            reader->ReadText(ar, *pPassword, text);
            recovered.strPassword = pPassword->Clone();
            recovered.alphabet = text.GetTextAlphabet();
            recovered.strText = std::move(text.m_text);
            return recovered;
        }
    } catch (const CException&) {
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

} // namespace

CRecoveryKeeper::CRecoveryKeeper(int nSeconds, const CSealedLimits& limits)
    : m_nSeconds(nSeconds > 0 ? nSeconds : 0), m_limits(limits) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { WriteNow(); });
}

CRecoveryKeeper::~CRecoveryKeeper() {
    if (m_pDoc)
        m_pDoc->m_pRecoveryKeeper = nullptr;
}

void CRecoveryKeeper::Attach(CQuorvaneDoc* pDoc) {
    if (m_pDoc != pDoc) {
        if (m_pDoc)
            m_pDoc->m_pRecoveryKeeper = nullptr;
        m_pDoc = pDoc;
        if (m_pDoc)
            m_pDoc->m_pRecoveryKeeper = this;
    }
    CEditView* pView = pDoc ? pDoc->GetEditView() : nullptr;
    if (pView == m_pView)
        return;
    if (m_pView)
        disconnect(m_pView, nullptr, this, nullptr);
    m_pView = pView;
    if (m_pView)
        connect(m_pView, &QPlainTextEdit::textChanged, this, &CRecoveryKeeper::OnChanged);
}

void CRecoveryKeeper::Detach(CQuorvaneDoc* pDoc) {
    if (m_pDoc != pDoc)
        return;
    m_pDoc = nullptr;
    m_timer.stop();
}

CEditView* CRecoveryKeeper::View() const {
    return m_pDoc ? m_pDoc->GetEditView() : nullptr;
}

void CRecoveryKeeper::OnChanged() {
    // Armed by the first change after a copy, so the copy after it follows
    // at most the interval later, and copies come at most that often.
    if (!IsEnabled() || m_timer.isActive() || !m_pDoc || !m_pDoc->IsModified())
        return;
    m_timer.start(m_nSeconds * 1000);
}

void CRecoveryKeeper::OnCredentialsChanged() {
    if (!IsEnabled() || !m_pDoc || !m_pDoc->IsModified())
        return;
    m_timer.stop();
    WriteNow();
}

void CRecoveryKeeper::OnChangesSettled() {
    // A question that the session's end closed is no answer.
    if (m_bEnding)
        return;
    m_timer.stop();
    if (m_pWriter)
        m_pWriter->Remove();
}

void CRecoveryKeeper::WriteNowAndWait() {
    m_timer.stop();
    WriteNow();
    WaitIdle();
}

void CRecoveryKeeper::OnSessionEnds() {
    WriteNowAndWait();
    m_bEnding = true;
}

void CRecoveryKeeper::WaitIdle() {
    if (m_pWriter)
        m_pWriter->WaitIdle();
}

std::string CRecoveryKeeper::GetCopyPath() const {
    return m_pWriter ? m_pWriter->GetCopyPath() : std::string();
}

const std::string& CRecoveryKeeper::Folder() {
    if (!m_bFolderChecked) {
        m_bFolderChecked = true;
        std::string strFault;
        m_strFolder = CRecoveryFolder::Prepare(&strFault);
        if (m_strFolder.empty())
            ShowFault(strFault);
    }
    return m_strFolder;
}

void CRecoveryKeeper::ShowFault(const std::string& strFault) {
    if (m_bFaultShown)
        return;
    m_bFaultShown = true;
    AfxMessageBox(AfxText(TextId::recoveryCannotKeep).arg(FromLocal(strFault)),
                  MB_OK | MB_ICONEXCLAMATION);
}

void CRecoveryKeeper::WriteNow(std::vector<CRecoveryOrphan> removeAfter) {
    CEditView* pView = View();
    if (!IsEnabled() || !pView || !m_pDoc->IsModified())
        return;
    const std::string& folder = Folder();
    if (folder.empty())
        return;
    if (!m_pWriter)
        m_pWriter = std::make_unique<CRecoveryWriter>(
            [this](const std::string& strFault) {
                // From the writer's thread to the GUI's.
                QMetaObject::invokeMethod(
                    this, [this, strFault] { ShowFault(strFault); }, Qt::QueuedConnection);
            },
            m_limits);
    m_pWriter->Write(folder + "/" + RecoveryCopyName(m_pDoc->GetPathName(), ::getpid()),
                     m_pDoc->m_strUser, m_pDoc->m_strPassword.Clone(), pView->GetBytes(),
                     pView->GetTextAlphabet(), std::move(removeAfter));
}

void CRecoveryKeeper::Offer() {
    CEditView* pView = View();
    if (!IsEnabled() || !pView)
        return;
    // Only a folder that would be trusted for writing is read: copies in
    // one that someone else could have filled are not offered.
    const std::string folder = CRecoveryFolder::Path();
    if (folder.empty() || !CPrivateFolder::IsTrusted(folder))
        return;
    std::vector<CRecoveryOrphan> orphans = CRecoveryOrphan::Find(folder, m_pDoc->GetPathName());
    if (orphans.empty())
        return;
    const CRecoveryOrphan& newest = orphans.front();
    const CDefaultPair defaults = CDefaultPair::FromStore(CHECK);
    std::optional<CRecovered> recovered =
        OpenCopy(newest.GetPath(), {&m_pDoc->m_strPassword, &defaults.m_strPassword});
    if (!recovered) {
        AfxMessageBox(AfxText(TextId::recoveryCannotOpen).arg(FromLocal(newest.GetPath())),
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const std::string& path = m_pDoc->GetPathName();
    const QString name =
        path.empty() ? AfxText(TextId::untitled) : AfxPathToDisplay(path).toUpper();
    const QString when = QLocale().toString(
        QDateTime::fromSecsSinceEpoch(static_cast<qint64>(newest.GetModifiedTime())),
        QLocale::ShortFormat);
    const int answer =
        AfxMessageBox(AfxText(TextId::recoveryOffer).arg(name, when), MB_YESNO | MB_ICONQUESTION);
    if (m_bEnding)
        return; // the box was closed by the session's end, not answered
    if (answer != IDYES) {
        for (CRecoveryOrphan& orphan : orphans)
            orphan.Remove();
        return;
    }
    // The copy's text in the view's alphabet; a text the view's code page
    // cannot hold turns the view to UTF-8, keeping every character.
    CTextBuffer text(std::move(recovered->strText), recovered->alphabet);
    if (!text.SetTextAlphabet(pView->GetTextAlphabet()))
        pView->SetTextAlphabet(text.GetTextAlphabet());
    pView->SetBytes(text.m_text);
    sodium_memzero(text.m_text.data(), text.m_text.size());
    // The copy holds the last pair the document was given: a copy under a
    // password is never kept again under a weaker one.
    if (recovered->strUser.Str() != m_pDoc->m_strUser.Str() ||
        !recovered->strPassword.Equals(m_pDoc->m_strPassword)) {
        m_pDoc->m_strUser = recovered->strUser;
        m_pDoc->m_strPassword = std::move(recovered->strPassword);
    }
    m_pDoc->SetModifiedFlag(true);
    m_timer.stop();
    WriteNow(std::move(orphans));
}
