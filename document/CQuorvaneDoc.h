#pragma once
// CQuorvaneDoc: the editor's document. It holds the credentials of the open
// document and its format (an entry of the format registry), writes and
// reads every format through it, settles on opening which password opens
// the file (the default pair from CHECK first, then one dialog), and carries
// out Set Password and Strong Encryption. The text lives in the edit view,
// in the alphabet of the document's format.

#include "format/IDocumentFormat.h"
#include "platform/file/CString.h"
#include "platform/window/CDocument.h"
#include "secret/CSecret.h"

class CEditView;
class IDocumentChanges;

class CQuorvaneDoc : public CDocument {
public:
    CQuorvaneDoc();
    ~CQuorvaneDoc() override;

    // Storing: the whole file in the document's format (m_pFormat), no
    // dialog, whatever credentials the document holds. Loading, any format:
    // the header into m_strUser, the password settled with the format's own
    // test (the checksum, or the sealed ciphertext opening), then the text
    // into the view and m_pFormat set to the file's format. A refused or
    // cancelled password shows "Invalid username and/or password." (titled
    // "Error", no icon) and throws CArchiveException(generic), leaving
    // m_strPassword as it was.
    void Serialize(CArchive& ar) override;

    // The platform's reset, then the view's text emptied; the credentials
    // stay as they were. The format follows [Settings] StrongEncryption.
    bool OnNewDocument() override;

    // A document whose format needs a password (a sealed one) is never saved
    // with an empty password: the Set
    // Password dialog asks first, and without a password the save does not
    // happen (false, nothing written, the document still modified); a
    // password confirmed empty is told so in a box.
    bool OnSaveDocument(const std::string& path) override;

    // The save question; once the document may be replaced (unmodified, No,
    // or saved), its recovery copy goes.
    bool SaveModified() override;

    // Security, Set Password: the dialog with the current user name; OK takes
    // its user name and password. The document is not marked modified; a
    // recovery copy is written again under the new pair at once.
    void OnSetPassword();

    // Security, Strong Encryption: toggles between the default format and
    // the strong one and marks the document modified; on, the view's text
    // turns into the strong format's alphabet.
    void OnStrongEncryption();
    // Checked while the document is in the strong format.
    void OnUpdateStrongEncryption(CCmdUI* pCmdUI);
    // A document with a password: its copies are secrets (CEditView).
    bool IsContentSecret() const override { return !m_strPassword.IsEmpty(); }

    // The document's edit view (the first and only view), or nullptr.
    CEditView* GetEditView() const;

    CString m_strUser;
    CSecret m_strPassword;
    // The format the document is saved in: an entry of the format registry.
    const IDocumentFormat* m_pFormat;
    // What keeps the recovery copy of unsaved changes (set by
    // CRecoveryKeeper::Attach); none in a document without one.
    IDocumentChanges* m_pRecoveryKeeper = nullptr;

private:
    // The Set Password dialog; OK takes its user name and password. Whether
    // OK was chosen.
    bool AskPassword();
};
