#include "app/CLockWatcher.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QVariant>

#include <unistd.h>

namespace {

const char* const kScreenSaverInterfaces[] = {"org.freedesktop.ScreenSaver",
                                              "org.gnome.ScreenSaver"};

const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kLogindSession = QStringLiteral("org.freedesktop.login1.Session");

// A logind that does not answer at once must not delay the login.
constexpr int kLogindTimeoutMs = 1000;

QString AskSessionPath(const QString& method, const QVariant& argument) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kLogind, kLogindPath, kLogindManager, method);
    call << argument;
    const QDBusReply<QDBusObjectPath> reply =
        QDBusConnection::systemBus().call(call, QDBus::Block, kLogindTimeoutMs);
    return reply.isValid() ? reply.value().path() : QString();
}

} // namespace

CLockWatcher::CLockWatcher(QObject* pParent) : QObject(pParent) {
    QDBusConnection session = QDBusConnection::sessionBus();
    if (session.isConnected()) {
        for (const char* pszInterface : kScreenSaverInterfaces)
            m_bScreenSaver |=
                session.connect(QString(), QString(), QString::fromLatin1(pszInterface),
                                QStringLiteral("ActiveChanged"), this, SLOT(OnActiveChanged(bool)));
    }
    QDBusConnection system = QDBusConnection::systemBus();
    if (system.isConnected()) {
        const QString path = FindSessionPath();
        if (!path.isEmpty() && system.connect(kLogind, path, kLogindSession, QStringLiteral("Lock"),
                                              this, SLOT(OnSessionLock())))
            m_strSessionPath = path;
    }
}

CLockWatcher::~CLockWatcher() = default;

QString CLockWatcher::FindSessionPath() {
    // The desktop session names itself; a program started outside one (from
    // a service, say) has its session found through its process.
    const QString id = qEnvironmentVariable("XDG_SESSION_ID");
    QString path;
    if (!id.isEmpty())
        path = AskSessionPath(QStringLiteral("GetSession"), id);
    if (path.isEmpty())
        path = AskSessionPath(QStringLiteral("GetSessionByPID"),
                              QVariant::fromValue(static_cast<quint32>(::getpid())));
    return path;
}

void CLockWatcher::OnActiveChanged(bool bActive) {
    if (bActive)
        emit Locked();
}

void CLockWatcher::OnSessionLock() {
    emit Locked();
}
