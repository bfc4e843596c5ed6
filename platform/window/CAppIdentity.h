#pragma once
// CAppIdentity: what the framework names after the application that runs on
// it. The application sets it once at start (CWinApp's constructor); the
// settings file, the message boxes' caption, the clipboard's private formats,
// the folder of Qt's own settings and the translations it loads are made
// from it. Until it is set, the framework uses a neutral identity of its
// own, with no translations.

#include "texts/TextTable.h"

#include <string>

struct CAppIdentity {
    // The folder of the settings under the user's configuration folder.
    std::string m_strName;
    // The settings file's name inside that folder.
    std::string m_strSettingsFile;
    // The start of the clipboard's private formats, to which the format's
    // own name is added ("bytes", "utf8").
    std::string m_strMimePrefix;
    // The start of the name of the folder that holds Qt's settings for the
    // run; six random letters follow it.
    std::string m_strTempPrefix;
    // The application title: the caption of message boxes.
    TextRef m_title = TextRef("Application");
    // The base name of the application's translation files, compiled into
    // its resources under :/i18n as BASE_LANGUAGE.qm; empty: it has none.
    std::string m_strTranslations;
};

// Makes `identity` the application's, from now on.
void AfxSetAppIdentity(const CAppIdentity& identity);
// The application's identity as last set.
const CAppIdentity& AfxGetAppIdentity();
