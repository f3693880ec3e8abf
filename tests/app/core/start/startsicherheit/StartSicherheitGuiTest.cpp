// The question a user sees when the main database is missing at a later start, under a real X
// server with a window manager: what it offers, and that "start with an empty database" asks once
// more before anything is done.
#include "TestUmgebung.h"
#include "support/Knoepfe.h"
#include "support/Bildschirm.h"

#include "core/db/DataEnvironment.h"
#include "core/start/Einzelinstanz.h"
#include "core/start/Startablauf.h"
#include "core/mainwindow/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using testsupport::Knoepfe;

class FehlendeDatenbankFenster : public testumgebung::MitBenutzerordner {};

// The visible message box and its buttons, in their order.
QWidget* Meldungsfenster()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmMsgBox") && w->isVisible())
            return w;
    return nullptr;
}

TEST_F(FehlendeDatenbankFenster, AsksWhatTakesThePlaceOfTheMissingDatabase)
{
    GibDBFrei();
    const QString heim = Pfad(QStringLiteral("start"));
    qputenv("QUILVAREN_HOME", heim.toUtf8());
    const QString name = QStringLiteral("quilvaren-gui-%1").arg(QCoreApplication::applicationPid());
    {
        Einzelinstanz instanz(name);
        ASSERT_EQ(Startablauf::Main(instanz), std::nullopt);
        delete frmMain::Instanz();
        GibDBFrei();
    }
    QDir().mkpath(QDir(heim).filePath(QStringLiteral("Mo")));
    ASSERT_TRUE(QFile::copy(QDir(heim).filePath(QStringLiteral("ZQ.mdb")), QDir(heim).filePath(QStringLiteral("Mo/_ZQBkup.mdb"))));
    ASSERT_TRUE(QFile::rename(QDir(heim).filePath(QStringLiteral("ZQ.mdb")), QDir(heim).filePath(QStringLiteral("ZQ_old.mdb"))));

    // What is clicked in turn: "start with an empty database", "no", then "quit".
    const QStringList bilder = {QStringLiteral("fehlende-datenbank-frage"), QStringLiteral("leere-datenbank-rueckfrage"),
                                QStringLiteral("fehlende-datenbank-frage-wieder")};
    const QList<int> klicks = {2, 1, 3};
    QList<int> knopfzahlen;
    int schritt = 0;
    QTimer uhr;
    uhr.setInterval(200);
    QObject::connect(&uhr, &QTimer::timeout, [&] {
        QWidget* box = Meldungsfenster();
        if (!box || schritt >= klicks.size())
            return;
        const QList<QPushButton*> k = Knoepfe(box);
        knopfzahlen << k.size();
        testhilfe::SpeichereBildschirm(QStringLiteral("startsicherheit"), bilder[schritt]);
        if (klicks[schritt] < k.size())
            k[klicks[schritt]]->click();
        ++schritt;
    });
    uhr.start();
    Einzelinstanz instanz(name);
    EXPECT_EQ(Startablauf::Main(instanz), std::optional<int>(1));
    uhr.stop();
    EXPECT_EQ(knopfzahlen, (QList<int>{4, 2, 4}));
    EXPECT_FALSE(QFileInfo::exists(QDir(heim).filePath(QStringLiteral("ZQ.mdb"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(heim).filePath(QStringLiteral("ZQ_old.mdb"))));
}

} // namespace
