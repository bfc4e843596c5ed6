#pragma once
// The one call that shows a text of the text table: translated for the
// user's locale when the program has installed its translations, else the
// system's own text. Also Qt's own translations (its dialogs and buttons).

#include "texts/TextTable.h"

#include <QLocale>
#include <QString>

// The text of `id` as shown now.
QString AfxText(TextId id);

// `text` as shown now: a row translated, bytes as they are, or empty.
QString AfxText(const TextRef& text);

// The text `pszSource` of the table's context `pszContext` as shown now:
// for texts that reach the window part as bytes of a table row (a document
// template's strings).
QString AfxTranslate(const char* pszContext, const char* pszSource);

// Installs Qt's own translations (qtbase, from Qt's translations folder)
// and the application's (those CAppIdentity names, compiled into its
// resources) for the locale of the environment, and makes Text
// (texts/TextTable.h) follow them. In the C and English locales nothing is
// installed: every text is the system's own. Call once, after the
// QApplication exists and the application's identity is set.
void AfxInstallTranslations();

// The same for `locale` (tests).
void AfxInstallTranslations(const QLocale& locale);
