// The three calls of liblogin.so. The pair lives only in the program that
// called LOGIN, in locked memory that its server thread answers from (and
// that a child made by fork finds zeroed);
// every other program of the same user reads it over the socket.

#include "login_api/Login.h"

#include "login/CLoginAnswer.h"
#include "login/CLoginClient.h"
#include "login/CLoginFolder.h"
#include "login/CLoginLifetime.h"
#include "login/CLoginServer.h"
#include "platform/file/ProcessHardening.h"
#include "secret/CSecret.h"

#include <atomic>
#include <mutex>
#include <new>
#include <pthread.h>
#include <string>
#include <unistd.h>

namespace {

// What LOGIN set up. Made on the first LOGIN and never destroyed: the server
// thread may still run while the program's static objects are torn down.
struct LoginState {
    std::mutex mutex;
    CSecret answer; // the pair as the server sends it
    CLoginLifetime lifetime;
    CLoginServer server;
    pid_t owner = 0;        // the process whose thread and socket `server` names
    bool bLoggedIn = false; // LOGIN was called and no LOGOUT since
    std::string strFolder;  // where the last LOGIN put its socket
    std::string strFault;   // why the last LOGIN serves nothing, if it does not
};

std::atomic<LoginState*> g_pState{nullptr};
std::once_flag g_stateOnce;

// Around a fork the state is locked, so the child never finds it half
// changed by another thread of the parent; in the child the server is the
// parent's (its thread does not exist there), so the child forgets it
// before any of its code runs. The handlers take no other lock.
void BeforeFork() {
    g_pState.load()->mutex.lock();
}

void AfterForkInParent() {
    g_pState.load()->mutex.unlock();
}

void AfterForkInChild() {
    LoginState& state = *g_pState.load();
    if (state.server.IsRunning())
        state.server.Abandon();
    state.lifetime.Reset(); // the parent's limits and descriptors
    state.mutex.unlock();
}

LoginState& State() {
    std::call_once(g_stateOnce, [] {
        g_pState.store(new LoginState);
        pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild);
    });
    return *g_pState.load();
}

// Forgets the stored pair. Caller holds state.mutex.
void StopLocked(LoginState& state) {
    if (state.server.IsRunning()) {
        // The fork handler has already let go of a parent's server in a
        // child; this is the guard should that handler be missing.
        if (state.owner == getpid())
            state.server.Stop();
        else
            state.server.Abandon();
    }
    state.answer = CSecret();
    state.lifetime.Reset();
}

// A program that ends without LOGOUT still removes its socket.
__attribute__((destructor)) void LogoutAtExit() {
    LoginState* pState = g_pState.load();
    if (!pState)
        return;
    std::lock_guard<std::mutex> lock(pState->mutex);
    StopLocked(*pState);
}

// Caller holds state.mutex. Empty when the pair is served.
std::string FaultLocked(LoginState& state) {
    if (!state.bLoggedIn)
        return "no pair held: no login, or a logout since";
    if (!state.strFault.empty())
        return state.strFault;
    if (!state.server.IsRunning())
        return "no pair held in this process"; // a child forked from the one that logged in
    if (!state.server.IsPublished())
        return "taken over by another login";
    // What CHECK would see: the same rule must still lead to the same,
    // trusted folder.
    if (CLoginFolder::Path() != state.strFolder)
        return "no longer where the user's programs look (now " + CLoginFolder::Path() + ")";
    return CLoginFolder::Fault(state.strFolder);
}

} // namespace

void CHECK(char* user, char* password) {
    if (user)
        user[0] = '\0';
    if (password)
        password[0] = '\0';
    if (!user || !password)
        return;
    CLoginClient::Fetch(user, password);
}

void LOGIN(CString& user, CString& password) {
    LoginState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The program that holds the pair: no core dump, no tracing.
    HardenProcess();
    // A new pair replaces the old one; a pair that cannot be stored leaves
    // nothing stored rather than an older pair the caller meant to replace.
    StopLocked(state);
    state.bLoggedIn = true;
    state.strFolder = CLoginFolder::Path();
    state.strFault.clear();
    try {
        state.answer = CSecret::Zeroed(CLoginAnswer::kMaxSize);
    } catch (const std::bad_alloc&) {
        state.strFault = "no locked memory for the pair";
        return;
    }
    state.answer.WipeOnFork();
    const std::size_t size =
        CLoginAnswer::Encode(user.View(), password.View(), state.answer.Data());
    if (size == 0) {
        state.strFault = "user name or password longer than " +
                         std::to_string(kMaxCredentialChars) + " characters";
        return;
    }
    std::string fault;
    const std::string folder = CLoginFolder::Prepare(&fault);
    state.lifetime.Start();
    if (folder.empty() ||
        !state.server.Start(folder, state.answer.Data(), size, &fault, &state.lifetime)) {
        state.answer = CSecret();
        state.strFault = fault.empty() ? "cannot hold a socket" : fault;
        return;
    }
    state.owner = getpid();
}

void LOGOUT() {
    LoginState* pState = g_pState.load();
    if (!pState)
        return;
    std::lock_guard<std::mutex> lock(pState->mutex);
    StopLocked(*pState);
    pState->bLoggedIn = false;
}

bool LoginFault(CString& folder, CString& reason) {
    LoginState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    const std::string fault = FaultLocked(state);
    folder = CString(state.strFolder.empty() ? CLoginFolder::Path() : state.strFolder);
    reason = CString(fault);
    return !fault.empty();
}

int LOGINLIFETIME(unsigned idleSeconds, unsigned maxSeconds) {
    LoginState* pState = g_pState.load();
    if (!pState)
        return -1;
    std::lock_guard<std::mutex> lock(pState->mutex);
    if (!pState->server.IsRunning() || pState->owner != getpid())
        return -1;
    return pState->lifetime.Limit(idleSeconds, maxSeconds);
}
