#pragma once
// What the login-mode tests share: the pair that CHECK gives a separate
// program (check_probe, named by QV_CHECK_PROBE), the dialogs' fields by
// id, and a fixture with a runtime folder of its own per test, so that its
// socket meets no other, and a backstop for dialogs left open.

#include "platform/window/CDialog.h"
#include "tests/support/EnvGuard.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TempFolder.h"

#include <QByteArray>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>

namespace qvtest {

struct Pair {
    std::string user;     // hex of the bytes
    std::string password; // hex of the bytes
    bool tailOk = false;
};

// What CHECK gives a separate program right now.
inline Pair Probe() {
    QProcess probe;
    probe.start(QStringLiteral(QV_CHECK_PROBE), {});
    EXPECT_TRUE(probe.waitForFinished(30000));
    Pair pair;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
        if (line.startsWith("user="))
            pair.user = line.mid(5).toStdString();
        else if (line.startsWith("password="))
            pair.password = line.mid(9).toStdString();
        else if (line == "tail=ok")
            pair.tailOk = true;
    }
    return pair;
}

inline std::string Hex(const QByteArray& bytes) {
    return bytes.toHex().toStdString();
}

inline QLineEdit* Edit(QWidget* dlg, int id) {
    return qobject_cast<QLineEdit*>(FindDlgItem(dlg, id));
}

inline QPushButton* Button(QWidget* dlg, int id) {
    return qobject_cast<QPushButton*>(FindDlgItem(dlg, id));
}

inline bool IsStatusWindow(QWidget* w) {
    return w->windowTitle() == QStringLiteral("Quorvane Login");
}

class LoginModeFixture : public ::testing::Test {
protected:
    // `backstopMs`: longer than anything a test waits for on purpose.
    explicit LoginModeFixture(int backstopMs = 10000)
        : m_backstop(ModalScript::Extras::Leave, backstopMs) {}
    void SetUp() override { ::setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1); }
    void TearDown() override { EXPECT_EQ(m_backstop.Closed(), 0) << "a dialog was left open"; }
    bool SocketExists() const {
        return QFileInfo::exists(QString::fromStdString(m_runtime + "/quorvane/login.sock"));
    }

    const std::string m_runtime = MakeTempDir();
    EnvGuard m_runtimeDir{"XDG_RUNTIME_DIR"};
    ModalScript m_backstop;
};

} // namespace qvtest
