/*
 * Sends Qt's user-scope settings to a folder made for this process, and clears out the folders of
 * ended runs. Making and clearing use the same base folder and name prefix, so the two must stay
 * in step.
 */
#include "platform/window/QtSettingsFolder.h"

#include "platform/file/CRunFolder.h"
#include "platform/window/CAppIdentity.h"

#include <QDir>
#include <QSettings>

#include <cstdlib>

std::string QtSettingsFolderBase() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && runtime[0] == '/' ? std::string(runtime)
                                        : QDir::tempPath().toLocal8Bit().toStdString();
}

// Both statics are set up once, at the first call; QSettings objects made before it keep their old
// path.
void KeepQtSettingsForThisRun() {
    static const CRunFolder s_folder(QtSettingsFolderBase(), AfxGetAppIdentity().m_strTempPrefix);
    static const bool s_bSet = [] {
        // Without a folder of its own, settings go nowhere at all.
        const QString path = s_folder.IsValid() ? QString::fromLocal8Bit(s_folder.GetPath())
                                                : QStringLiteral("/dev/null/qt");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path);
        return true;
    }();
    (void)s_bSet;
}

void RemoveStaleQtSettingsFolders() {
    CRunFolder::RemoveStale(QtSettingsFolderBase(), AfxGetAppIdentity().m_strTempPrefix);
}
