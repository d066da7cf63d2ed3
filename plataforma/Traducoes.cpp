#include "plataforma/Traducoes.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void TraduzirQt() {
    const QLocale portugues(QLocale::Portuguese, QLocale::Brazil);
    // Month and day names of the calendar come from the locale, not from the translations.
    QLocale::setDefault(portugues);
    auto* traducao = new QTranslator(QCoreApplication::instance());
    // A copy deployed with the program keeps its Qt files in "translations" beside the executable;
    // otherwise they are where this Qt was installed.
    const QString pastas[] = {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    for (const QString& pasta : pastas) {
        if (traducao->load(portugues, QStringLiteral("qtbase"), QStringLiteral("_"), pasta)) {
            QCoreApplication::installTranslator(traducao);
            return;
        }
    }
    delete traducao;
}
