#include "platform/window/CFileDialog.h"

#include "platform/file/FullPath.h"
#include "platform/window/AfxMessageBox.h"
#include "platform/window/AfxRes.h"
#include "platform/window/AfxText.h"
#include "platform/window/CAppIdentity.h"
#include "platform/window/CDocument.h"
#include "platform/window/FileDialogFit.h"
#include "platform/window/QtSettingsFolder.h"
#include "platform/window/ScreenRoom.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QShowEvent>

namespace {

// Qt's dialog in its save mode takes a name in a folder that does not
// exist and leaves the save to fail; this one says so and stays open.
class CSaveAsDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QStringList files = selectedFiles();
        if (acceptMode() == AcceptSave && !files.isEmpty()) {
            const QString folder = QFileInfo(files.front()).absolutePath();
            if (!QFileInfo(folder).isDir()) {
                AfxMessageBox(AfxText(TextId::noSuchFolder).arg(folder),
                              MB_OK | MB_ICONEXCLAMATION);
                return;
            }
        }
        QFileDialog::accept();
    }

protected:
    // Sized for its columns once laid out, before it is placed and mapped.
    void showEvent(QShowEvent* pEvent) override {
        if (!pEvent->spontaneous() && !m_bFitted) {
            m_bFitted = true;
            FitFileDialogColumns(*this, true);
        }
        QFileDialog::showEvent(pEvent);
    }

private:
    bool m_bFitted = false;
};

} // namespace

CFileDialog::CFileDialog(bool bOpenFileDialog, const QString& defExt, const std::string& fileName,
                         QWidget* pParentWnd)
    : m_strTitle(AfxText(bOpenFileDialog ? TextId::fileOpenTitle : TextId::fileSaveAsTitle)),
      m_bOpenFileDialog(bOpenFileDialog), m_strDefExt(defExt), m_strFileName(fileName),
      m_pParentWnd(pParentWnd) {
    if (m_strDefExt.startsWith(QLatin1Char('.')))
        m_strDefExt.remove(0, 1);
}

void CFileDialog::AddFilter(const QString& text, const QStringList& patterns) {
    m_filters.emplace_back(text, patterns);
}

int CFileDialog::DoModal() {
    QWidget* pParent = m_pParentWnd;
    if (!pParent)
        pParent =
            QApplication::activeModalWidget() ? QApplication::activeModalWidget() : AfxGetMainWnd();
    KeepQtSettingsForThisRun();
    // Qt's own dialog on every desktop, so the file types match as above.
    CSaveAsDialog dlg(pParent, m_strTitle);
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setWindowModality(Qt::ApplicationModal);
    if (m_bOpenFileDialog) {
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::ExistingFile);
    } else {
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        dlg.setDefaultSuffix(m_strDefExt);
    }

    QStringList texts;
    for (const auto& filter : m_filters)
        texts << filter.first;
    dlg.setNameFilters(texts);

    // The dialog reads its patterns from the text in brackets ("*.*", which on
    // Linux hides names without a dot); give its model the real ones, after
    // the dialog has applied its own, and match in any letter case.
    auto* pModel = dlg.findChild<QFileSystemModel*>();
    auto applyPatterns = [this, pModel, &dlg](const QString& text) {
        for (const auto& filter : m_filters)
            if (filter.first == text && pModel) {
                pModel->setFilter(pModel->filter() & ~QDir::CaseSensitive);
                pModel->setNameFilters(filter.second);
            }
        (void)dlg;
    };
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, applyPatterns);
    if (!m_filters.empty()) {
        dlg.selectNameFilter(m_filters.front().first);
        applyPatterns(m_filters.front().first);
    }

    if (!m_strFileName.empty()) {
        QString name = AfxPathToDisplay(m_strFileName);
        QFileInfo info(name);
        if (info.isAbsolute())
            dlg.setDirectory(info.absolutePath());
        dlg.selectFile(info.fileName());
    }

    // Qt's size for the dialog can exceed a small or scaled screen, putting
    // its buttons out of reach.
    const QSize hint = dlg.sizeHint();
    const QSize room = BoundedByScreen(hint, pParent ? pParent->screen() : dlg.screen());
    if (room != hint)
        dlg.resize(room);
    KeepFileDialogColumnsFitted(dlg);

    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return IDCANCEL;
    m_strPathName = FullPath(AfxPathFromDisplay(dlg.selectedFiles().front()));
    return IDOK;
}
