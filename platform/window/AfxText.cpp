/*
 * Turns text ids into the strings shown, by handing the table's context and source to Qt's
 * translator lookup. Installing replaces the earlier set: the old translators go first, then Qt's
 * and the application's are loaded, and last the text table's hook is pointed back at AfxText. For
 * the C and English locales that hook stays cleared.
 */
#include "platform/window/AfxText.h"

#include "platform/window/CAppIdentity.h"
#include "platform/window/QtCodePage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>
#include <vector>

namespace {

std::vector<std::unique_ptr<QTranslator>>& Installed() {
    static std::vector<std::unique_ptr<QTranslator>> s_translators;
    return s_translators;
}

std::string TranslateForText(TextId id) {
    return AfxText(id).toStdString();
}

// A translator that fails to load or install is freed on return, and no error is reported.
void Load(const QLocale& locale, const QString& name, const QString& folder) {
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(locale, name, QStringLiteral("_"), folder) &&
        QCoreApplication::installTranslator(translator.get()))
        Installed().push_back(std::move(translator));
}

} // namespace

QString AfxTranslate(const char* pszContext, const char* pszSource) {
    return QCoreApplication::translate(pszContext, pszSource);
}

QString AfxText(TextId id) {
    const TextEntry& entry = TextOf(id);
    return AfxTranslate(entry.pszContext, entry.pszSource);
}

QString AfxText(const TextRef& text) {
    if (text.id != TextId::none)
        return AfxText(text.id);
    return text.pszBytes ? codepage::ToQString(text.pszBytes) : QString();
}

void AfxInstallTranslations() {
    AfxInstallTranslations(QLocale());
}

void AfxInstallTranslations(const QLocale& locale) {
    for (auto& translator : Installed())
        QCoreApplication::removeTranslator(translator.get());
    Installed().clear();
    SetTextTranslator(nullptr);
    if (locale.language() == QLocale::C || locale.language() == QLocale::English)
        return;
    // Qt searches the last installed translator first, so the application's file, loaded after
    // this one, wins where both hold a text.
    Load(locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    const std::string& base = AfxGetAppIdentity().m_strTranslations;
    if (!base.empty())
        Load(locale, QString::fromStdString(base), QStringLiteral(":/i18n"));
    SetTextTranslator(&TranslateForText);
}
