/*
 * Sets Polish as Qt's default locale even if loading fails, then loads the qtbase_pl translation
 * from Qt's translations folder and installs it, deleting the translator and returning false when
 * loading fails.
 */
#include "PolishTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallPolishTranslation(QCoreApplication& app) {
    // Our users' Windows is Polish whatever the machine's locale says.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
