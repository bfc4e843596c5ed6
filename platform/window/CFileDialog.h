#pragma once
// CFileDialog: the "File Open" and "File Save As" dialogs.
//
// Open accepts only an existing file and adds no extension. Save As adds the
// default extension to a name typed without one and asks before replacing an
// existing file. The file-type list matches as the entries say on Linux:
// "*" matches every name (also one without a dot) and an extension pattern
// matches in any letter case, so LETTER.TXT shows under "*.txt".
//
// No history of visited folders outlives the run: what Qt's dialog would
// keep in the user's settings (QtProject.conf) goes to a private folder that
// is removed when the program ends.

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class QWidget;

class CFileDialog {
public:
    // `defExt` with or without its dot (".txt"); `fileName` is proposed.
    CFileDialog(bool bOpenFileDialog, const QString& defExt = {}, const std::string& fileName = {},
                QWidget* pParentWnd = nullptr);

    // One entry of the file-type list: its text and the patterns it matches.
    void AddFilter(const QString& text, const QStringList& patterns);

    // Runs the dialog; IDOK once a file was chosen, else IDCANCEL.
    int DoModal();

    // The chosen file's full path.
    std::string GetPathName() const { return m_strPathName; }

    // The caption: "File Open" or "File Save As" unless set otherwise.
    QString m_strTitle;

private:
    bool m_bOpenFileDialog;
    QString m_strDefExt;
    std::string m_strFileName;
    std::string m_strPathName;
    QWidget* m_pParentWnd;
    std::vector<std::pair<QString, QStringList>> m_filters;
};
