// The main of a GUI test whose framework pieces are the editor's: the
// editor's identity and the dialogs' grey face are set before any case runs.

#include "platform/window/AfxMessageBox.h"
#include "platform/window/CAppIdentity.h"
#include "ui/QuorvaneIdentity.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    AfxSetAppIdentity(QuorvaneIdentity());
    SetDialogBkColor();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
