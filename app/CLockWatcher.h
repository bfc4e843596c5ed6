#pragma once
// CLockWatcher: tells when the desktop session locks, so that login mode can
// end the login. It listens for the screen saver's ActiveChanged(true) on
// the session bus (org.freedesktop.ScreenSaver and GNOME's
// org.gnome.ScreenSaver, from any sender and on any path, since desktops
// differ in both) and for logind's Lock signal for this program's own
// session on the system bus (from org.freedesktop.login1 only). A bus that
// is not there, or a logind that does not answer within a second, is simply
// not watched: the watcher never fails and never holds up the program.

#include <QObject>
#include <QString>

class CLockWatcher : public QObject {
    Q_OBJECT
public:
    explicit CLockWatcher(QObject* pParent = nullptr);
    ~CLockWatcher() override;

    // Whether anything is watched (a session bus or logind was reached).
    bool IsWatching() const { return m_bScreenSaver || !m_strSessionPath.isEmpty(); }

signals:
    // The session locked; emitted once for each lock.
    void Locked();

private slots:
    void OnActiveChanged(bool bActive);
    void OnSessionLock();

private:
    // The object path of this program's logind session, or empty.
    static QString FindSessionPath();

    bool m_bScreenSaver = false;
    QString m_strSessionPath;
};
