#pragma once
// What the document tells a follower of its unsaved changes (the recovery
// copies): the document knows only this, so the follower may know the
// document without the two depending on each other.

class CQuorvaneDoc;

class IDocumentChanges {
public:
    // A change that is not saved.
    virtual void OnChanged() = 0;
    // A new password or format.
    virtual void OnCredentialsChanged() = 0;
    // The document's changes were saved or given up.
    virtual void OnChangesSettled() = 0;
    // `pDoc` goes away.
    virtual void Detach(CQuorvaneDoc* pDoc) = 0;

protected:
    ~IDocumentChanges() = default;
};
