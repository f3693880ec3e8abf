// The copy window through the program's own doors, under a real X server: it copies the titles
// it announced when it opened, whatever the user does meanwhile to the list it came from, and a
// copy with no title left copies nothing and leaves the earlier copies in the copy folder. The
// files are read from the folder, the titles from the database.
#include "TestUmgebung.h"

#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/db/DataEnvironment.h"
#include "core/db/Ordner.h"
#include "core/dialogs/frmMsgBox.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/mainwindow/frmMain.h"
#include "core/texts/Systemmeldung.h"
#include "import/EinleseModul.h"
#include "import/clsSoundFileCopy.h"
#include "import/frmAktionenAnzeigen.h"
#include "lists/ListenModul.h"
#include "lists/frmTitelliste.h"
#include "statistics/StatistikModul.h"
#include "statistics/frmTitelAnzeige.h"
#include "support/Bildschirm.h"
#include "support/Gitterspalten.h"
#include "support/Sobald.h"

#include "jet/Recordset.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <functional>

namespace {

const QString kAlteKopie = QStringLiteral("Alt - (Band) [1].mp3");

std::string Namen(const QStringList& n) { return n.join(QStringLiteral(" | ")).toStdString(); }

class Kopierfenster : public testumgebung::MitHauptdatenbank {
protected:
    void SetUp() override
    {
        MitHauptdatenbank::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        DB().ZQSprachen.Open("Data Source=" + Ordner::ImLieferordner(QStringLiteral("_ZQSprachen.mdb")).toStdString() +
                             ";Mode=Read");
        basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
        basGlobal::StatusBits = 0;
        // Six titles with their files; the first three were played.
        const QString musik = Pfad(QStringLiteral("musik"));
        QDir().mkpath(musik);
        std::string titel;
        for (int i = 1; i <= 6; ++i) {
            const QString datei = musik + QStringLiteral("/lied%1.mp3").arg(i);
            QFile f(datei);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(100 * i, 'x'));
            titel += std::string(i > 1 ? "," : "") + "(" + std::to_string(i) + ", 'lied" + std::to_string(i) + "', '" +
                     datei.toStdString() + "', 'Lied " + std::to_string(i) + "', 2, " + std::to_string(100 * i) + ")";
        }
        Sql("INSERT INTO tblInterpreten (InterpretID, Interpret) VALUES (2, 'Band');"
            "INSERT INTO tblTitel (TitelID, Dateiname, VollerPfad, TagTitel, InterpretID, \"Größe\") VALUES " + titel + ";"
            "INSERT INTO tblTitelLog (TitLogID, TitelID, Einsatz) VALUES (1, 1, '2026-03-01 08:00:00'),"
            " (2, 2, '2026-03-01 09:00:00'), (3, 3, '2026-03-02 10:00:00'), (4, 1, '2026-03-03 11:00:00');"
            "INSERT INTO tblCrossquery (SuchName, SuchDaten, SuchKategorie) VALUES"
            " ('<all songs with soundfile>', char(13,10) || 'WHERE  Dateiname LIKE ''%''', 1);");
        // A copy made before, which the folder's list claims as the program's own.
        ziel = Pfad(QStringLiteral("Kopien"));
        ASSERT_TRUE(QDir().mkpath(ziel));
        for (const auto& [name, inhalt] :
             {std::pair{kAlteKopie, QByteArray("mp3")},
              std::pair{QString::fromLatin1(einlesen::clsSoundFileCopy::kManifest), (kAlteKopie + u'\n').toUtf8()}}) {
            QFile f(ziel + u'/' + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(inhalt);
        }
        basTools::SetzeOption(19, ziel + u'/');
        basTools::SetzeMsgBoxZiel([this](const QString& text, auto&&...) {
            boxen << text;
            return 0;
        });
        Systemmeldung::SetzeZiel([this](const QString& text, QMessageBox::Icon) { boxen << text; });
        Fensterregister::LeereRegister();
        ListenModul::Registriere();
        EinleseModul::Registriere();
        StatistikModul::Registriere();
        haupt = new frmMain;
        haupt->resize(1300, 850);
        haupt->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(haupt));
    }
    void TearDown() override
    {
        delete haupt;
        Fensterregister::LeereRegister();
        basTools::SetzeMsgBoxZiel({});
        Systemmeldung::SetzeZiel({});
        QLocale::setDefault(QLocale::c());
        MitHauptdatenbank::TearDown();
    }
    static bool Bis(const std::function<bool()>& b) { return QTest::qWaitFor(b, 10000); }

    // The copy folder's files, the folder's own list left out.
    QStringList Kopien() const
    {
        QStringList n = QDir(ziel).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        n.removeAll(QString::fromLatin1(einlesen::clsSoundFileCopy::kManifest));
        return n;
    }
    // The name a list's copy gives title `id` as the `nr`th file, from the database.
    std::string Kopiename(qint64 id, int nr)
    {
        const jet::Recordset rs = TitelDB().OpenRecordset(
            "SELECT t.TagTitel || ' - (' || i.Interpret || ') [" + std::to_string(nr) +
            "].mp3' AS n FROM tblTitel t JOIN tblInterpreten i ON i.InterpretID = t.InterpretID WHERE t.TitelID = " +
            std::to_string(id));
        return rs.Eof() ? std::string() : rs.GetValue("n").AsText();
    }
    void LoescheTitel(const std::string& ids)
    {
        Sql("DELETE FROM tblTitelLog WHERE TitelID IN (" + ids + ");DELETE FROM tblListenTitel WHERE TitelID IN (" + ids +
            ");DELETE FROM tblTitel WHERE TitelID IN (" + ids + ");");
    }
    // Opens the copy window by a click on `knopf` and runs `schritt` on it once it is ready;
    // the window is closed afterwards, however it was shown.
    void Kopierfenster_(QWidget* knopf, const std::function<void(frmAktionenAnzeigen*)>& schritt)
    {
        bool fertig = false;
        testhilfe::Sobald(
            [this] {
                auto* a = haupt->findChild<frmAktionenAnzeigen*>(QStringLiteral("frmAktionenAnzeigen"));
                return a && a->isVisible() && a->AktuellerZustand() == frmAktionenAnzeigen::Zustand::Bereit;
            },
            [&, this] {
                QPointer<frmAktionenAnzeigen> a = haupt->findChild<frmAktionenAnzeigen*>(QStringLiteral("frmAktionenAnzeigen"));
                schritt(a);
                if (a && a->AktuellerZustand() == frmAktionenAnzeigen::Zustand::Fertig)
                    QTest::mouseClick(a->cmdAktion(), Qt::LeftButton);
                else if (a)
                    a->close();
                fertig = true;
            },
            "the copy window");
        QTest::mouseClick(knopf, Qt::LeftButton);
        EXPECT_TRUE(Bis([&] {
            return fertig && !haupt->findChild<frmAktionenAnzeigen*>(QStringLiteral("frmAktionenAnzeigen"));
        }));
    }

    frmMain* haupt = nullptr;
    QString ziel;
    QStringList boxen;
};

// What the user does to the list while the copy window is open, each through the main window as
// the window system hands it on (a copy window that blocks the list lets none of it through).
enum class Tuer { KlickInDieListe, AuswahlGeaendert, TitelGeloescht, ListeGeschlossen };
struct Fall {
    const char* name;
    Tuer tuer;
};

class KopierfensterTueren : public Kopierfenster, public ::testing::WithParamInterface<Fall> {};

TEST_P(KopierfensterTueren, CopiesTheTitlesItAnnounced)
{
    const Tuer tuer = GetParam().tuer;
    haupt->Befehl(QStringLiteral("mnuSucheAll"));
    frmTitelliste* alle = nullptr;
    ASSERT_TRUE(Bis([&] {
        return (alle = testsupport::OffenesKind<frmTitelliste>(haupt->MdiArea(), QStringLiteral("frmTitelliste"))) &&
               alle->Geladen() && !alle->Gitter()->Modell()->Liest() && alle->Gitter()->Modell()->rowCount() == 6;
    }));
    grids::DatenGitter* g = alle->Gitter();
    QHeaderView* kopf = g->verticalHeader();
    const auto zeilenkopf = [&](int zeile) { return QPoint(8, g->rowViewportPosition(zeile) + 4); };
    // Rows 1 and 2 by their row headers.
    QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {}, zeilenkopf(0));
    QTest::mouseClick(kopf->viewport(), Qt::LeftButton, Qt::ControlModifier, zeilenkopf(1));
    const QVector<qint64> gewaehlt = alle->Controller().AusgewaehlteTitel();
    ASSERT_EQ(gewaehlt.size(), 2);
    const QStringList erwartet = {QString::fromStdString(Kopiename(gewaehlt[0], 1)),
                                  QString::fromStdString(Kopiename(gewaehlt[1], 2))};
    // The list keeps to the top left of the child area; a copy window that stands in that area
    // goes to its bottom right, so that no click meant for the list lands on it.
    alle->parentWidget()->setGeometry(0, 0, 700, 400);
    const auto imHaupt = [&](QWidget* w, QPoint p) { return w->mapTo(haupt, p); };
    QString angekuendigt;
    bool imFenstermenue = true;
    QPointer<QWidget> liste;
    bool listeBlieb = false;
    frmAktionenAnzeigen::Zustand zustand{};
    QString info;
    QStringList kopiert;
    Kopierfenster_(alle->Toolbar2()->widgetForAction(alle->Knopf(QStringLiteral("TitelCopy"))), [&](frmAktionenAnzeigen* akt) {
        ASSERT_NE(akt, nullptr);
        angekuendigt = akt->lblInfo()->text();
        imFenstermenue = false;
        for (QMdiSubWindow* s : haupt->MdiArea()->subWindowList())
            imFenstermenue |= s->widget() == akt;
        if (auto* rahmen = qobject_cast<QMdiSubWindow*>(akt->parentWidget()))
            rahmen->move(haupt->MdiArea()->width() - rahmen->width(), haupt->MdiArea()->height() - rahmen->height());
        QWindow* fenster = haupt->windowHandle();
        switch (tuer) {
        case Tuer::KlickInDieListe: {
            const QPoint p(g->columnViewportPosition(1) + 4, g->rowViewportPosition(4) + 4);
            QTest::mouseClick(fenster, Qt::LeftButton, {}, imHaupt(g->viewport(), p));
            break;
        }
        case Tuer::AuswahlGeaendert:
            QTest::mouseClick(fenster, Qt::LeftButton, Qt::ControlModifier, imHaupt(kopf->viewport(), zeilenkopf(3)));
            break;
        case Tuer::TitelGeloescht:
            // Both go, by another program on the database; the list reads its rows again.
            LoescheTitel(std::to_string(gewaehlt[0]) + "," + std::to_string(gewaehlt[1]));
            alle->Controller().AktualisiereGitter();
            EXPECT_TRUE(QTest::qWaitFor([&] { return g->Modell()->rowCount() == 4 && !g->Modell()->Liest(); }, 5000));
            break;
        case Tuer::ListeGeschlossen: {
            // The list's close waits until the copy window has returned to it.
            liste = alle->parentWidget();
            liste->close();
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            listeBlieb = !liste.isNull() && liste->isVisible();
            break;
        }
        }
        QApplication::processEvents();
        QTest::mouseClick(akt->cmdAktion(), Qt::LeftButton);
        zustand = akt->AktuellerZustand();
        info = akt->lblInfo()->text();
        kopiert = Kopien();
        testhilfe::SpeichereBildschirmInRuhe(QStringLiteral("import"), QStringLiteral("kopierfenster-") + QString::fromUtf8(GetParam().name));
    });

    EXPECT_EQ(angekuendigt.toStdString(), "Es werden 2 ausgewählte Titel in den Kopierordner kopiert.");
    EXPECT_FALSE(imFenstermenue) << "the copy window stands among the main window's child windows";
    if (tuer == Tuer::TitelGeloescht) {
        // Nothing left of what was announced: nothing copied, the earlier copy kept.
        EXPECT_EQ(zustand, frmAktionenAnzeigen::Zustand::NichtStartbar) << info.toStdString();
        EXPECT_EQ(Namen(kopiert), Namen({kAlteKopie}));
    } else {
        EXPECT_EQ(zustand, frmAktionenAnzeigen::Zustand::Fertig) << info.toStdString();
        EXPECT_EQ(Namen(kopiert), Namen(erwartet)) << info.toStdString();
    }
    if (tuer == Tuer::ListeGeschlossen) {
        EXPECT_TRUE(listeBlieb) << "the list went while the copy window was open";
        EXPECT_TRUE(Bis([&] { return liste.isNull(); })) << "the list did not close after the copy window";
    }
    EXPECT_TRUE(boxen.isEmpty()) << boxen.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Tueren, KopierfensterTueren,
                         ::testing::Values(Fall{"AClickIntoTheList", Tuer::KlickInDieListe},
                                           Fall{"ASelectionChanged", Tuer::AuswahlGeaendert},
                                           Fall{"TheSelectedTitlesDeleted", Tuer::TitelGeloescht},
                                           Fall{"TheListClosed", Tuer::ListeGeschlossen}),
                         [](const ::testing::TestParamInfo<Fall>& i) { return std::string(i.param.name); });

// "Für CD kopieren" from the play log's display after the titles of its plays went: nothing is
// copied and the copies made before stay, and the window says so.
TEST_F(Kopierfenster, ACopyForACDWithNoTitleLeftKeepsTheEarlierCopies)
{
    QWidget* w = haupt->OeffneKind(QStringLiteral("frmTitelAnzeige"), {{QStringLiteral("Fensterstatus"), {}}});
    ASSERT_TRUE(QMetaObject::invokeMethod(w, "SetzteAnzeigeDaten", Q_ARG(QString, QStringLiteral("2026-03-01")),
                                          Q_ARG(QString, QStringLiteral("2026-03-07")), Q_ARG(int, 0), Q_ARG(int, 24),
                                          Q_ARG(int, 0), Q_ARG(QString, QStringLiteral("Test"))));
    auto* anzeige = qobject_cast<frmTitelAnzeige*>(w);
    ASSERT_NE(anzeige, nullptr);
    QAction* cd = anzeige->Knopf(QStringLiteral("FürCDKopieren"));
    QWidget* knopf = nullptr;
    for (QToolBar* t : anzeige->findChildren<QToolBar*>())
        if (!knopf)
            knopf = t->widgetForAction(cd);
    ASSERT_NE(knopf, nullptr);
    ASSERT_TRUE(Bis([&] { return cd->isEnabled() && knopf->isVisible(); }));

    frmAktionenAnzeigen::Zustand zustand{};
    QString info;
    QStringList kopiert;
    Kopierfenster_(knopf, [&](frmAktionenAnzeigen* akt) {
        ASSERT_NE(akt, nullptr);
        ASSERT_EQ(akt->Aktion(), 2);
        // The plays' titles go, by another program on the database.
        LoescheTitel("1,2,3");
        QTest::mouseClick(akt->cmdAktion(), Qt::LeftButton);
        zustand = akt->AktuellerZustand();
        info = akt->lblInfo()->text();
        kopiert = Kopien();
        testhilfe::SpeichereBildschirmInRuhe(QStringLiteral("import"), QStringLiteral("kopierfenster-cd-nichts-mehr"));
    });
    EXPECT_EQ(Namen(kopiert), Namen({kAlteKopie}));
    EXPECT_EQ(zustand, frmAktionenAnzeigen::Zustand::NichtStartbar) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("nichts kopiert"))) << info.toStdString();
    EXPECT_TRUE(boxen.isEmpty()) << boxen.join(u'\n').toStdString();
}

} // namespace
