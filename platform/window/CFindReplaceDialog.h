#pragma once
// CFindReplaceDialog: the modeless Find or Replace dialog of the edit view.
//
// Find: "Fi&nd what:", "Match &case", the direction "&Up" / "&Down", and the
// buttons "&Find Next" and "Cancel". Replace: "Fi&nd what:", "Re&place
// with:", "Match &case", and "&Find Next", "&Replace", "Replace &All",
// "Cancel"; it always searches down. There is no whole-word option. The
// search buttons stay disabled while "Find what" is empty. The dialog does
// not search itself: its buttons emit signals that the view answers, and it
// deletes itself once closed.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CFindReplaceDialog : public QDialog {
    Q_OBJECT
public:
    // bFindDialogOnly: a Find dialog, else a Replace dialog. The fields start
    // with the given texts and options.
    CFindReplaceDialog(bool bFindDialogOnly, const QString& strFind, const QString& strReplace,
                       bool bMatchCase, bool bSearchDown, QWidget* pParent);

    bool IsFindDialog() const { return m_bFindOnly; }

    QString GetFindString() const;
    QString GetReplaceString() const;
    bool MatchCase() const;
    // Find: the direction chosen; Replace: always down.
    bool SearchDown() const;

    // The controls, for keyboard access and tests.
    QLineEdit* FindEdit() const { return m_pFind; }
    QLineEdit* ReplaceEdit() const { return m_pReplace; }
    QCheckBox* MatchCaseBox() const { return m_pMatchCase; }
    QRadioButton* UpButton() const { return m_pUp; }
    QRadioButton* DownButton() const { return m_pDown; }
    QPushButton* FindNextButton() const { return m_pFindNext; }
    QPushButton* ReplaceButton() const { return m_pReplaceOne; }
    QPushButton* ReplaceAllButton() const { return m_pReplaceAll; }
    QPushButton* CancelButton() const { return m_pCancel; }

signals:
    void findNext();
    void replaceCurrent();
    void replaceAll();

private:
    void UpdateButtons();

    bool m_bFindOnly;
    QLineEdit* m_pFind = nullptr;
    QLineEdit* m_pReplace = nullptr;
    QCheckBox* m_pMatchCase = nullptr;
    QRadioButton* m_pUp = nullptr;
    QRadioButton* m_pDown = nullptr;
    QPushButton* m_pFindNext = nullptr;
    QPushButton* m_pReplaceOne = nullptr;
    QPushButton* m_pReplaceAll = nullptr;
    QPushButton* m_pCancel = nullptr;
};
