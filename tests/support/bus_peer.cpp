// qv_bus_peer: another connection on a test's private bus (CPrivateBus),
// for the signals a session-lock watch must take or refuse.
//
//   qv_bus_peer emit NAME PATH INTERFACE.MEMBER [true|false]
//       owns NAME, broadcasts the signal (with the boolean, when given)
//   qv_bus_peer forge PATH INTERFACE.MEMBER [true|false]
//       owns nothing; sends the signal straight to every other connection
//       of the bus, then broadcasts it
//   qv_bus_peer logind PATH
//       owns org.freedesktop.login1 and answers GetSession and
//       GetSessionByPID with PATH; says "ready" on standard output, then
//       for each line "lock" on standard input broadcasts the session's Lock
//       and says "sent"; ends with standard input
//
// Each signal is followed by a call to the bus, answered only once the bus
// has passed the signal on: what any connection sends after that reaches
// every receiver after it. Exits 0 when everything was done.

#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <systemd/sd-bus.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kBus = "org.freedesktop.DBus";
constexpr const char* kBusPath = "/org/freedesktop/DBus";

// The bus has handled everything this connection sent before.
bool Barrier(sd_bus* pBus) {
    sd_bus_error error{};
    sd_bus_message* pReply = nullptr;
    const int r = sd_bus_call_method(pBus, kBus, kBusPath, kBus, "GetId", &error, &pReply, nullptr);
    sd_bus_message_unref(pReply);
    sd_bus_error_free(&error);
    return r >= 0;
}

// "INTERFACE.MEMBER" split at its last dot.
bool Split(const std::string& signal, std::string* pInterface, std::string* pMember) {
    const std::size_t dot = signal.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == signal.size())
        return false;
    *pInterface = signal.substr(0, dot);
    *pMember = signal.substr(dot + 1);
    return true;
}

// Sends the signal to `pszDestination` (nullptr: broadcast).
bool Send(sd_bus* pBus, const char* pszDestination, const std::string& path,
          const std::string& signal, const char* pszArg) {
    std::string interface, member;
    if (!Split(signal, &interface, &member))
        return false;
    sd_bus_message* pMessage = nullptr;
    if (sd_bus_message_new_signal(pBus, &pMessage, path.c_str(), interface.c_str(),
                                  member.c_str()) < 0)
        return false;
    bool bOk = true;
    if (pszDestination)
        bOk = sd_bus_message_set_destination(pMessage, pszDestination) >= 0;
    if (bOk && pszArg)
        bOk = sd_bus_message_append(pMessage, "b", std::strcmp(pszArg, "true") == 0 ? 1 : 0) >= 0;
    bOk = bOk && sd_bus_send(pBus, pMessage, nullptr) >= 0;
    sd_bus_message_unref(pMessage);
    return bOk;
}

// The unique names of every connection but this one.
std::vector<std::string> OtherConnections(sd_bus* pBus) {
    std::vector<std::string> names;
    sd_bus_error error{};
    sd_bus_message* pReply = nullptr;
    const char* pszSelf = nullptr;
    sd_bus_get_unique_name(pBus, &pszSelf);
    if (sd_bus_call_method(pBus, kBus, kBusPath, kBus, "ListNames", &error, &pReply, nullptr) >=
            0 &&
        sd_bus_message_enter_container(pReply, 'a', "s") > 0) {
        const char* pszName = nullptr;
        while (sd_bus_message_read(pReply, "s", &pszName) > 0)
            if (pszName[0] == ':' && (!pszSelf || std::strcmp(pszName, pszSelf) != 0))
                names.emplace_back(pszName);
    }
    sd_bus_message_unref(pReply);
    sd_bus_error_free(&error);
    return names;
}

bool Own(sd_bus* pBus, const char* pszName) {
    return sd_bus_request_name(pBus, pszName, 0) >= 0;
}

std::string g_sessionPath;

int AnswerSession(sd_bus_message* pCall, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(pCall, "o", g_sessionPath.c_str());
}

const sd_bus_vtable kManager[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetSession", "s", "o", AnswerSession, 0),
    SD_BUS_METHOD("GetSessionByPID", "u", "o", AnswerSession, 0),
    SD_BUS_VTABLE_END,
};

int ServeLogind(sd_bus* pBus) {
    sd_bus_slot* pSlot = nullptr;
    if (sd_bus_add_object_vtable(pBus, &pSlot, "/org/freedesktop/login1",
                                 "org.freedesktop.login1.Manager", kManager, nullptr) < 0 ||
        !Own(pBus, "org.freedesktop.login1"))
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    for (;;) {
        while (sd_bus_process(pBus, nullptr) > 0) {
        }
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0},
                         {sd_bus_get_fd(pBus), static_cast<short>(sd_bus_get_events(pBus)), 0}};
        if (poll(fds, 2, -1) < 0)
            return 1;
        if (!fds[0].revents)
            continue;
        char buf[64];
        const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0)
            return 0;
        line.append(buf, static_cast<std::size_t>(n));
        for (std::size_t end; (end = line.find('\n')) != std::string::npos;
             line.erase(0, end + 1)) {
            if (line.compare(0, end, "lock") != 0)
                return 1;
            if (!Send(pBus, nullptr, g_sessionPath, "org.freedesktop.login1.Session.Lock",
                      nullptr) ||
                !Barrier(pBus))
                return 1;
            std::printf("sent\n");
            std::fflush(stdout);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    sd_bus* pBus = nullptr;
    if (args.empty() || sd_bus_open_user(&pBus) < 0)
        return 2;
    int rc = 2;
    if (args[0] == "emit" && (args.size() == 4 || args.size() == 5)) {
        const char* pszArg = args.size() == 5 ? args[4].c_str() : nullptr;
        rc = Own(pBus, args[1].c_str()) && Send(pBus, nullptr, args[2], args[3], pszArg) &&
                     Barrier(pBus)
                 ? 0
                 : 1;
    } else if (args[0] == "forge" && (args.size() == 3 || args.size() == 4)) {
        const char* pszArg = args.size() == 4 ? args[3].c_str() : nullptr;
        bool bOk = true;
        for (const std::string& name : OtherConnections(pBus))
            bOk = Send(pBus, name.c_str(), args[1], args[2], pszArg) && bOk;
        bOk = bOk && Send(pBus, nullptr, args[1], args[2], pszArg) && Barrier(pBus);
        rc = bOk ? 0 : 1;
    } else if (args[0] == "logind" && args.size() == 2) {
        g_sessionPath = args[1];
        rc = ServeLogind(pBus);
    }
    sd_bus_flush_close_unref(pBus);
    return rc;
}
