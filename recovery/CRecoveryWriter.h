#pragma once
// CRecoveryWriter: writes one editor's recovery copy on a thread of its own,
// so that the one who types never waits for it. Every copy is a document
// file written through CAtomicFile (mode 0600, the old copy or the new one,
// never half of either), with an flock held on it from before it has its
// name until it is replaced or removed (CRecoveryOrphan tells the others
// from that lock that its editor runs).
//
// A copy of a document with a password is a sealed file under the
// document's user name and password. The key is derived once per password,
// with a fresh salt, on the writer's thread and kept in locked memory; each
// write draws a new nonce. A copy of a document without one is a .qvn file
// with the empty password and the document's user name, as the document
// itself would be saved.
//
// Requests run in the order given; a write still waiting is replaced by a
// newer write or dropped by a removal, as the newer request says what the
// copy must be.

#include "format/sealed/SealedFormat.h"
#include "platform/file/CString.h"
#include "platform/file/TextPayload.h"
#include "recovery/CRecoveryOrphan.h"
#include "secret/CSecret.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CRecoveryWriter {
public:
    // Called on the writer's thread when a copy could not be written, with
    // "COPY: REASON".
    using FailureHandler = std::function<void(const std::string& strFault)>;

    explicit CRecoveryWriter(FailureHandler onFailure = {},
                             const CSealedLimits& limits = CSealedLimits{});
    // Finishes what is queued (a copy being written is completed, not
    // removed), then ends the thread. The copy stays and, with this
    // process gone, is an orphan.
    ~CRecoveryWriter();
    CRecoveryWriter(const CRecoveryWriter&) = delete;
    CRecoveryWriter& operator=(const CRecoveryWriter&) = delete;

    // Queues writing `strText` (the document's text in `alphabet`) as the
    // copy at `strCopyPath`. A .qvn copy holds the code page: a text with a
    // character the code page lacks is told as a failure, never changed.
    // When that is another path than the copy kept so far (the document was
    // renamed), the old copy goes once the new one is written. Then the
    // orphans in `removeAfter` are removed, so a recovered text is never
    // only in memory.
    void Write(std::string strCopyPath, CString strUser, CSecret strPassword, std::string strText,
               ETextAlphabet alphabet, std::vector<CRecoveryOrphan> removeAfter = {});
    // Queues removing the copy this writer keeps.
    void Remove();
    // Waits until every request given so far is done.
    void WaitIdle();

    // The copy kept now (a full path), empty while there is none.
    std::string GetCopyPath() const;
    // How many times a key was derived: once per password.
    int GetDerivationCount() const;

private:
    struct CRequest {
        bool bRemove = false;
        std::string strCopyPath;
        CString strUser;
        CSecret strPassword;
        std::string strText;
        ETextAlphabet alphabet = ETextAlphabet::codePage;
        std::vector<CRecoveryOrphan> removeAfter;
    };

    void Run();
    void DoWrite(CRequest& request);
    void DoRemove();
    // The key for `password`, derived with a fresh salt when it is not the
    // password of the key kept.
    void RequireKey(const CSecret& password);

    FailureHandler m_onFailure;
    const CSealedLimits m_limits;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<CRequest> m_queue;
    bool m_bBusy = false;
    bool m_bStop = false;

    // The writer thread's own, and under m_mutex for the readers above.
    std::string m_strCopyPath;
    int m_lockFd = -1;
    int m_nDerivations = 0;
    CSecret m_strKeyPassword;
    unsigned char m_salt[kSealedSaltBytes] = {};
    CSecret m_key;
    bool m_bHaveKey = false;

    std::thread m_thread; // last: started once everything above exists
};
