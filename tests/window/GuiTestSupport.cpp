/*
 * Sets up one Qt application for the test program and plays the user's part in modal windows. The
 * environment creates a temporary root first, then the folders and variables, then the
 * application, and removes them in reverse. ModalScript and ModalBackstop work from timers, which
 * keep firing in the nested event loop of an open modal, so no second thread is needed. The
 * remaining helpers send key events and move raw bytes to and from files.
 */
#include "tests/window/GuiTestSupport.h"

#include "platform/window/AfxRes.h"
#include "platform/window/CDialog.h"
#include "resources/QvResources.h"
#include "ui/Resource.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace guitest {

namespace {

// Empty until SetUp has run; MakeTempDir then falls back to /tmp.
std::string g_root;

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        char tmpl[] = "/tmp/qvguitest-XXXXXX";
        // mkdtemp writes the final name into its argument, so the template must be a writable
        // array.
        const char* root = ::mkdtemp(tmpl);
        ASSERT_NE(root, nullptr);
        g_root = root;
        // Both folders need g_root to be set. The variables must be in place before the
        // QApplication exists; the final 0 for QT_QPA_PLATFORM keeps a value the caller has
        // already set.
        std::string config = MakeTempDir();
        std::string runtime = MakeTempDir();
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // QApplication keeps references to argc and argv, so they must outlive this method.
        static int argc = 1;
        static char name[] = "qvguitest";
        static char* argv[] = {name, nullptr};
        m_pApp = new QApplication(argc, argv);
        // Otherwise closing one test's last window would ask the shared application to quit.
        QApplication::setQuitOnLastWindowClosed(false);
        QvInitResources();
    }
    void TearDown() override {
        // The application goes first, while its folders still exist.
        delete m_pApp;
        m_pApp = nullptr;
        if (!g_root.empty())
            std::system(("rm -rf '" + g_root + "'").c_str());
    }

private:
    QApplication* m_pApp = nullptr;
};

// Looks the button up by ID, then by its text without the mnemonic "&". Without a match nothing is
// clicked and the window stays open.
void ClickButton(QWidget* dialog, int nID, const QString& fallbackText) {
    QWidget* pButton = FindDlgItem(dialog, nID);
    if (!pButton)
        for (auto* b : dialog->findChildren<QAbstractButton*>())
            if (b->text().remove(QLatin1Char('&')) == fallbackText)
                pButton = b;
    if (pButton)
        QTest::mouseClick(pButton, Qt::LeftButton);
}

// A null string leaves the field alone, while an empty one clears it. Key events are used so the
// field reacts as it does to a user.
void Retype(QWidget* dialog, int nID, const QString& text) {
    if (text.isNull())
        return;
    auto* pEdit = qobject_cast<QLineEdit*>(FindDlgItem(dialog, nID));
    if (!pEdit)
        return;
    pEdit->setFocus();
    pEdit->selectAll();
    QTest::keyClick(pEdit, Qt::Key_Delete);
    QTest::keyClicks(pEdit, text);
}

} // namespace

bool RegisterEnvironment() {
    // The macro may appear in several source files of one program; the flag keeps it to a single
    // environment.
    static bool registered = false;
    if (!registered) {
        ::testing::AddGlobalTestEnvironment(new QtEnvironment);
        registered = true;
    }
    return true;
}

std::string MakeTempDir() {
    std::string tmpl = (g_root.empty() ? std::string("/tmp") : g_root) + "/d-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    const char* dir = ::mkdtemp(buf.data());
    // An empty string reports failure.
    return dir ? std::string(dir) : std::string();
}

QString Describe(QWidget* modal) {
    if (auto* pBox = qobject_cast<QMessageBox*>(modal))
        return pBox->windowTitle() + QLatin1Char('|') + pBox->text();
    return modal->windowTitle();
}

ModalScript::ModalScript() {
    m_poll.setInterval(10);
    QObject::connect(&m_poll, &QTimer::timeout, [this]() { Poll(); });
    m_poll.start();
}

ModalScript::~ModalScript() {
    m_poll.stop();
}

ModalScript& ModalScript::Then(Step step) {
    m_steps.push_back(std::move(step));
    return *this;
}

void ModalScript::Poll() {
    QWidget* pModal = QApplication::activeModalWidget();
    if (!pModal || !pModal->isVisible())
        return;
    bool bHandled = false;
    // The entries are QPointers and become null when a window is destroyed, so a new window at the
    // same address is not taken for a handled one.
    for (const auto& p : m_handled)
        bHandled = bHandled || p == pModal;
    if (bHandled) {
        // A window that got its step already: a box it opened has closed and
        // it is finishing, or the step left it open. In the latter case close
        // it after a while so the test goes on and fails instead of hanging.
        if (pModal != m_pCurrent) {
            m_pCurrent = pModal;
            m_nPollsOnCurrent = 0;
        }
        // At 10 ms a poll this is about 3 seconds, shorter than ModalBackstop's default interval.
        if (++m_nPollsOnCurrent > 300) {
            m_unexpected << QStringLiteral("left open: ") + Describe(pModal);
            if (auto* pDialog = qobject_cast<QDialog*>(pModal))
                pDialog->reject();
            else
                pModal->close();
        }
        return;
    }
    m_pCurrent = pModal;
    m_nPollsOnCurrent = 0;
    m_handled.push_back(pModal);
    m_seen << Describe(pModal);
    // The window counts as seen and as unexpected. A modal that is not a QDialog is only recorded
    // here; the branch above closes it later.
    if (m_steps.empty()) {
        m_unexpected << Describe(pModal);
        if (auto* pBox = qobject_cast<QMessageBox*>(pModal)) {
            if (QAbstractButton* b = pBox->escapeButton())
                b->click();
            else
                pBox->reject();
        } else if (auto* pDialog = qobject_cast<QDialog*>(pModal)) {
            pDialog->reject();
        }
        return;
    }
    Step step = std::move(m_steps.front());
    // Removed before it runs, because the step may open another modal that needs the next one.
    m_steps.pop_front();
    QPointer<QWidget> guard(pModal);
    // Runs after Poll has returned: Qt does not fire a timer again while its handler is still
    // active, so a step that blocks in a further modal would stop the polling. The guard covers a
    // window destroyed in the meantime.
    QTimer::singleShot(0, pModal, [step, guard]() {
        if (guard)
            step(guard.data());
    });
}

ModalScript::Step ModalScript::Box(QMessageBox::StandardButton button) {
    return [button](QWidget* w) {
        auto* pBox = qobject_cast<QMessageBox*>(w);
        if (!pBox)
            return;
        if (QAbstractButton* b = pBox->button(button))
            QTest::mouseClick(b, Qt::LeftButton);
    };
}

ModalScript::Step ModalScript::Password(const QString& password, const QString& user,
                                        const QString& verify) {
    // Fields the dialog lacks are skipped, so the same step serves dialogs with and without a user
    // name or verification.
    return [password, user, verify](QWidget* w) {
        Retype(w, IDC_USERNAME, user);
        Retype(w, IDC_PASSWORD, password);
        Retype(w, IDC_VERIFY, verify);
        ClickButton(w, IDOK, QStringLiteral("OK"));
    };
}

ModalScript::Step ModalScript::Cancel() {
    return [](QWidget* w) {
        if (FindDlgItem(w, IDCANCEL))
            ClickButton(w, IDCANCEL, QStringLiteral("Cancel"));
        else if (auto* pDialog = qobject_cast<QDialog*>(w))
            pDialog->reject();
    };
}

ModalScript::Step ModalScript::File(const std::string& path) {
    return [path](QWidget* w) {
        auto* pDialog = qobject_cast<QFileDialog*>(w);
        if (!pDialog)
            return;
        // Relies on the object name inside Qt's own file dialog; a native dialog has no such
        // field.
        auto* pEdit = pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!pEdit)
            return;
        pEdit->setFocus();
        pEdit->clear();
        QTest::keyClicks(pEdit, QString::fromStdString(path));
        QTest::keyClick(pEdit, Qt::Key_Return);
    };
}

ModalBackstop::ModalBackstop(int intervalMs) {
    m_timer.setInterval(intervalMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this]() {
        QWidget* pModal = QApplication::activeModalWidget();
        // The same window at two ticks in a row has been open for at least one interval.
        if (pModal && pModal == m_pLast) {
            ADD_FAILURE() << "a modal window was left open: " << Describe(pModal).toStdString();
            if (auto* pDialog = qobject_cast<QDialog*>(pModal))
                pDialog->reject();
            else
                pModal->close();
            // A window that survives the attempt gets a full interval before the next one.
            pModal = nullptr;
        }
        m_pLast = pModal;
    });
    m_timer.start();
}

ModalBackstop::~ModalBackstop() {
    m_timer.stop();
}

void TypeText(QWidget* w, const QString& text) {
    // Splits by code point, so a character beyond U+FFFF arrives in one event as a surrogate pair,
    // not as two halves.
    for (char32_t c : text.toUcs4()) {
        QString one = QString::fromUcs4(&c, 1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, one);
        QApplication::sendEvent(w, &release);
    }
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<missing>";
    std::ostringstream ss;
    // An empty file gives an empty string, distinct from the marker above.
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Writes by length, so zero bytes are kept; the stream closes on return.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace guitest
