#include "plataforma/Traducoes.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QLocale>

namespace {

// Qt's own texts after TraduzirQt: the parser's messages, the file dialogs' captions and the
// calendar's month and day names are Brazilian Portuguese.
TEST(Traducoes, TextosDoQtEmPortugues) {
    TraduzirQt();
    EXPECT_EQ(
        QCoreApplication::translate("QCommandLineParser", "Missing value after '%1'.").arg(QStringLiteral("--de")),
        QStringLiteral("Faltando valor após '--de'."));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Procurar em:"));
    EXPECT_EQ(QLocale().monthName(11), QStringLiteral("novembro"));
    EXPECT_EQ(QLocale().dayName(1, QLocale::ShortFormat), QStringLiteral("seg."));
}

}  // namespace
