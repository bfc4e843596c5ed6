// The three calls of liblogin.so. The pair lives only in the program that
// called LOGIN, in a locked page that its server thread answers from;
// every other program of the same user reads it over the socket.

#include "login_api/Login.h"

#include "login/CLockedPage.h"
#include "login/CLoginAnswer.h"
#include "login/CLoginClient.h"
#include "login/CLoginFolder.h"
#include "login/CLoginServer.h"
#include "platform/file/ProcessHardening.h"

#include <atomic>
#include <mutex>
#include <unistd.h>

namespace {

// What LOGIN set up. Made on the first LOGIN and never destroyed: the server
// thread may still run while the program's static objects are torn down.
struct LoginState {
    std::mutex mutex;
    CLockedPage page;
    CLoginServer server;
    pid_t owner = 0; // the process whose thread and socket `server` names
};

std::atomic<LoginState*> g_pState{nullptr};
std::once_flag g_stateOnce;

LoginState& State() {
    std::call_once(g_stateOnce, [] { g_pState.store(new LoginState); });
    return *g_pState.load();
}

// Forgets the stored pair. Caller holds state.mutex.
void StopLocked(LoginState& state) {
    if (state.server.IsRunning()) {
        // In a child made by fork after LOGIN the thread and the socket are
        // the parent's: leave them be.
        if (state.owner == getpid())
            state.server.Stop();
        else
            state.server.Abandon();
    }
    state.page.Wipe();
}

// A program that ends without LOGOUT still removes its socket.
__attribute__((destructor)) void LogoutAtExit() {
    LoginState* pState = g_pState.load();
    if (!pState)
        return;
    std::lock_guard<std::mutex> lock(pState->mutex);
    StopLocked(*pState);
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
    if (!state.page.IsValid())
        return;
    const std::size_t size = CLoginAnswer::Encode(user.View(), password.View(), state.page.Data());
    if (size == 0)
        return;
    const std::string folder = CLoginFolder::Prepare();
    if (folder.empty() || !state.server.Start(folder, state.page.Data(), size)) {
        state.page.Wipe();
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
}
