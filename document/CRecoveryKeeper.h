#pragma once
// CRecoveryKeeper: keeps a recovery copy of the editor's document while it
// has changes that are not saved, so that a crash, a killed session or a
// power cut loses at most the last seconds of typing. One per run, owned by
// the application; the document tells it when its changes are saved or
// given up, and when its password changes.
//
// When: [Settings] RecoverySeconds (default 30; 0 or less turns copies off)
// after the first unsaved change, and again at most that often while more
// changes come, so a change is in a copy at most that many seconds later.
// Copies are written by a CRecoveryWriter, off the GUI thread. The copy
// goes when the document is saved, when the save question is answered No
// (or the document is otherwise given up) and at a normal exit; when the
// editor ends otherwise, it stays behind as an orphan.
//
// The folder (CRecoveryFolder) is made or checked the first time a copy
// would be written; a folder refused then, or a copy that cannot be
// written, is said once per run in the box "Unsaved changes cannot be kept
// for recovery: %1.", and no copies are kept after a refused folder.
//
// Offering (Offer): after a document opened with its password settled, and
// at an untitled start, the newest orphan of the document's path is offered
// in a Yes/No box. Yes puts its text in the view, the document modified
// (with the copy's user name and password when they are not the
// document's), writes this editor's own copy at once and then removes the
// path's orphans; No removes them. A copy opens with the document's
// password, else the default pair's; one that neither opens is kept and
// named in a box.

#include "document/IDocumentChanges.h"
#include "format/sealed/SealedFormat.h"
#include "recovery/CRecoveryWriter.h"
#include "ui/QuorvaneProfileNames.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <string>

class CDefaultPair;
class CEditView;
class CQuorvaneDoc;

class CRecoveryKeeper : public QObject, public IDocumentChanges {
    Q_OBJECT
public:
    static constexpr const char* kSection = profile::kRecoverySeconds.pszSection;
    static constexpr const char* kSecondsEntry = profile::kRecoverySeconds.pszKey;
    static constexpr int kDefaultSeconds = 30;

    // `nSeconds` as the settings give it; `limits` for the sealed copies.
    explicit CRecoveryKeeper(int nSeconds, const CSealedLimits& limits = CSealedLimits{});
    ~CRecoveryKeeper() override;

    bool IsEnabled() const { return m_nSeconds > 0; }

    // Follows `pDoc` and the changes in its edit view from now on.
    void Attach(CQuorvaneDoc* pDoc);
    // `pDoc` goes away (its copy, if any, stays as it is).
    void Detach(CQuorvaneDoc* pDoc) override;

    // A change that is not saved: a copy within the interval.
    void OnChanged() override;
    // A new password or format: the copy is written again at once.
    void OnCredentialsChanged() override;
    // The document's changes were saved or given up: the copy goes.
    void OnChangesSettled() override;
    // Writes the copy now when the document has unsaved changes, and waits
    // until it is on disk.
    void WriteNowAndWait();
    // The session ends and the editor with it, without a question: the
    // copy is written now and stays, an orphan for the next start; from
    // here on nothing removes a copy or an orphan.
    void OnSessionEnds();
    // Waits until every copy asked for is written or removed.
    void WaitIdle();

    // Offers the newest orphan of the attached document's path.
    void Offer();

    // The copy this editor keeps now (a full path), empty while none.
    std::string GetCopyPath() const;

private:
    void WriteNow(std::vector<CRecoveryOrphan> removeAfter = {});
    // The folder, made or checked once; empty when refused.
    const std::string& Folder();
    // The box about copies that cannot be kept, once per run.
    void ShowFault(const std::string& strFault);
    CEditView* View() const;

    const int m_nSeconds;
    const CSealedLimits m_limits;
    QPointer<CEditView> m_pView;
    CQuorvaneDoc* m_pDoc = nullptr;
    QTimer m_timer;
    bool m_bFolderChecked = false;
    std::string m_strFolder;
    bool m_bFaultShown = false;
    bool m_bEnding = false;
    // Made with the first copy asked for (its thread and locked key are no
    // part of the start): until then there is nothing to wait for or remove.
    std::unique_ptr<CRecoveryWriter> m_pWriter;
};
