// The file actions as a user runs them on a selection, through the main window: the file names of
// 20 real MP3 files are split into artist and title, the tags are written into the files and read
// back by a new scan, and a part of the selection is copied into a folder. While the tags are
// written, the commands that close or replace the database are refused.
#include "Attrappe.h"

#include "DateiAktionenFixture.h"

#include "core/mainwindow/Fensterregister.h"
#include "core/mainwindow/frmMain.h"
#include "import/EinleseModul.h"
#include "import/clsScannen.h"
#include "import/clsTagAktionen.h"
#include "import/frmAktionenAnzeigen.h"
#include "import/frmDateinameSplit.h"
#include "support/Bildschirm.h"
#include "support/Ereignisschleife.h"
#include "support/Sobald.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace fs = std::filesystem;

namespace {

const QString kBereich = QStringLiteral("import");

// The actions window is modal: shown as the program shows it, in a loop of its own.
void ZeigeModal(frmMain& haupt)
{
    haupt.SetzeModalAnzeige([](QWidget* w) {
        if (auto* d = qobject_cast<QDialog*>(w))
            d->exec();
    });
}

class DateiAktionenFenster : public testsupport::DateiAktionen {
protected:
    void SetUp() override
    {
        attrappe::RegistriereAlle();
        EinleseModul::Registriere();
    }
    void TearDown() override { Fensterregister::LeereRegister(); }
};

TEST_F(DateiAktionenFenster, SplitTagAndCopyASelection)
{
    // 20 real MP3 files, encoded by lame, entered by the scan.
    const fs::path musik = dir.path / "musik";
    const std::string wav = dir / "stille.wav";
    ASSERT_EQ(std::system(("sox -n -r 44100 -c 2 -b 16 '" + wav + "' synth 1 sine 440 2>/dev/null").c_str()), 0);
    QStringList dateien;
    for (int i = 1; i <= 20; ++i) {
        const std::string name = "Band " + std::to_string(i) + " - Lied " + std::to_string(i) + ".mp3";
        const std::string pfad = musik / name;
        ASSERT_EQ(std::system(("lame --quiet -b 128 '" + wav + "' '" + pfad + "'").c_str()), 0);
        dateien << QString::fromStdString(pfad);
    }
    {
        einlesen::clsScannen scan(DB().TitelDB);
        scan.SongsInDatenbankEintragen(dateien, false);
    }
    for (jet::Recordset rs = DB().TitelDB.OpenRecordset("SELECT TitelID FROM tblTitel ORDER BY VollerPfad"); !rs.Eof();
         rs.MoveNext())
        auswahl.titel << rs.GetValue("TitelID").AsInt();
    ASSERT_EQ(auswahl.titel.size(), 20);

    auto haupt = attrappe::NeuesHauptfenster();
    ZeigeModal(*haupt);
    haupt->resize(1000, 720);
    haupt->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(haupt.get()));
    const QVariant sel = QVariant::fromValue<QObject*>(&auswahl);

    // The split: " - " between artist and title.
    QPointer<frmDateinameSplit> split =
        qobject_cast<frmDateinameSplit*>(haupt->OeffneKind(QStringLiteral("frmDateinameSplit"), {{"Auswahl", sel}}));
    ASSERT_FALSE(split.isNull());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(split));
    EXPECT_TRUE(split->Probe().startsWith(QStringLiteral("Band ")));
    ASSERT_TRUE(split->MarkiereInText(QStringLiteral(" - ")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return split->Command1()->isEnabled(); }, 5000));
    QTest::mouseClick(split->Command1(), Qt::LeftButton);
    split->cmbZielFeld(0)->setCurrentIndex(einlesen::kZielInterpret);
    split->cmbZielFeld(1)->setCurrentIndex(einlesen::kZielTitel);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return split->OKButton()->isEnabled() && split->lblTeiltxt(1)->text() == QStringLiteral("Lied 1"); }, 5000));
    EXPECT_TRUE(split->OKButton()->isEnabled());
    EXPECT_EQ(split->lblTeiltxt(1)->text(), QStringLiteral("Lied 1"));
    testhilfe::SpeichereBildschirm(kBereich, QStringLiteral("split-1-zerlegt"));
    QTest::mouseClick(split->OKButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return split.isNull(); }, 5000));
    ASSERT_EQ(meldungen.size(), 1);
    EXPECT_TRUE(meldungen[0].startsWith(QStringLiteral("20 "))) << meldungen[0].toStdString();
    EXPECT_EQ(Wert(auswahl.titel[0], "TagTitel").AsText(), "Lied 1");

    // Tag writing: refused database commands while it runs, 20 files written. The window is
    // modal: its opening returns once it has closed.
    bool getaggt = false;
    testhilfe::SobaldSichtbar<frmAktionenAnzeigen>(
        haupt.get(), QStringLiteral("frmAktionenAnzeigen"),
        [&](frmAktionenAnzeigen* gefunden) {
            QPointer<frmAktionenAnzeigen> akt = gefunden;
            EXPECT_EQ(akt->AktuellerZustand(), frmAktionenAnzeigen::Zustand::Bereit);
            testhilfe::SpeichereBildschirm(kBereich, QStringLiteral("aktionen-1-bereit"));
            bool verweigert = true;
            int bild = 0;
            QObject::connect(akt->TagSchreiber(), &einlesen::clsTagAktionen::aktTag,
                             [&](const QString&, const QString&, int nr) {
                                 verweigert &= !haupt->DarfDatenbankErsetzen();
                                 if (nr == 10 && bild++ == 0)
                                     testhilfe::SpeichereBildschirm(kBereich, QStringLiteral("aktionen-2-laeuft"));
                             });
            QTest::mouseClick(akt->cmdAktion(), Qt::LeftButton);
            EXPECT_TRUE(verweigert);
            EXPECT_TRUE(haupt->DarfDatenbankErsetzen());
            EXPECT_EQ(akt->AktuellerZustand(), frmAktionenAnzeigen::Zustand::Fertig);
            EXPECT_EQ(akt->TagSchreiber()->Ergebnis().geschrieben, 20);
            testhilfe::SpeichereBildschirm(kBereich, QStringLiteral("aktionen-3-fertig"));
            QTest::mouseClick(akt->cmdAktion(), Qt::LeftButton);
            getaggt = true;
        },
        "the tag window");
    haupt->OeffneKind(QStringLiteral("frmAktionenAnzeigen"), {{"Auswahl", sel}, {"Aktion", 0}});
    EXPECT_TRUE(getaggt);
    EXPECT_EQ(haupt->findChild<frmAktionenAnzeigen*>(QStringLiteral("frmAktionenAnzeigen")), nullptr);

    // A new scan takes the texts from the tags.
    DB().TitelDB.Execute("DELETE FROM tblTitel");
    {
        einlesen::clsScannen scan(DB().TitelDB);
        scan.SongsInDatenbankEintragen(dateien, false);
    }
    jet::Recordset rs = DB().TitelDB.OpenRecordset(
        "SELECT t.TagTitel, i.Interpret, t.VollerPfad FROM tblTitel t LEFT JOIN tblInterpreten i ON "
        "i.InterpretID = t.InterpretID ORDER BY t.VollerPfad");
    int n = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++n) {
        const QString name = QFileInfo(QString::fromStdString(rs.GetValue("VollerPfad").AsText())).completeBaseName();
        EXPECT_EQ(QString::fromStdString(rs.GetValue("Interpret").AsText()) + " - " +
                      QString::fromStdString(rs.GetValue("TagTitel").AsText()),
                  name);
    }
    EXPECT_EQ(n, 20);

    // Copy five of them.
    auswahl.titel.clear();
    for (rs.MoveFirst(); !rs.Eof() && auswahl.titel.size() < 5; rs.MoveNext()) {
        const jet::Recordset k = DB().TitelDB.OpenRecordset("SELECT TitelID FROM tblTitel WHERE VollerPfad = ?",
                                                            {rs.GetValue("VollerPfad")});
        auswahl.titel << k.GetValue("TitelID").AsInt();
    }
    const fs::path ziel = dir.path / "Kopien";
    basTools::SetzeOption(19, QString::fromStdString(ziel.string()));
    bool kopiert = false;
    testhilfe::SobaldSichtbar<frmAktionenAnzeigen>(
        haupt.get(), QStringLiteral("frmAktionenAnzeigen"),
        [&](frmAktionenAnzeigen* akt) {
            QTest::mouseClick(akt->cmdAktion(), Qt::LeftButton);
            EXPECT_EQ(akt->AktuellerZustand(), frmAktionenAnzeigen::Zustand::Fertig) << akt->lblInfo()->text().toStdString();
            testhilfe::SpeichereBildschirm(kBereich, QStringLiteral("aktionen-4-kopiert"));
            QTest::mouseClick(akt->cmdAktion(), Qt::LeftButton);
            kopiert = true;
        },
        "the copy window");
    haupt->OeffneKind(QStringLiteral("frmAktionenAnzeigen"), {{"Auswahl", sel}, {"Aktion", 1}});
    EXPECT_TRUE(kopiert);
    const QStringList kopien = QDir(QString::fromStdString(ziel.string())).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(kopien.size(), 5);
    EXPECT_EQ(kopien.value(0), QStringLiteral("Lied 1 - (Band 1) [1].mp3"));
}

// The main window closed while the actions window writes tags or copies: the run stops at its
// next file, the actions window closes, then the main window.
TEST_F(DateiAktionenFenster, TheMainWindowClosedDuringARunClosesOnceTheRunHasStopped)
{
    for (int i = 0; i < 300; ++i)
        auswahl.titel << Titel(Mp3("lied" + std::to_string(1000 + i) + ".mp3"));
    basTools::SetzeOption(19, QString::fromStdString((dir.path / "Kopien").string()));
    const std::string datei = DB().TitelDB.DataSource();
    const QVariant sel = QVariant::fromValue<QObject*>(&auswahl);

    for (const int aktion : {0, 1}) {
        SCOPED_TRACE(aktion == 0 ? "tag writing" : "copying");
        if (!DB().TitelDB.IsOpen())
            DB().TitelDB.Open("Data Source=" + datei);
        auswahl.rs.Close();
        // As at the program's start: the main window goes when it closes.
        QPointer<frmMain> haupt = attrappe::NeuesHauptfenster().release();
        haupt->setAttribute(Qt::WA_DeleteOnClose);
        ZeigeModal(*haupt);
        haupt->resize(1000, 720);
        haupt->show();
        QPointer<frmAktionenAnzeigen> akt;
        bool geschlossen = false;
        QTimer mitten;
        QObject::connect(&mitten, &QTimer::timeout, [&] {
            if (geschlossen || akt.isNull() || akt->AktuellerZustand() != frmAktionenAnzeigen::Zustand::Laeuft ||
                akt->ProgressBar1()->value() < 3)
                return;
            geschlossen = true;
            basTools::SetzeMsgBoxZiel([](auto&&...) { return 1; });   // the backup reminder: no backup
            haupt->close();
        });
        // The window is modal: it is worked from inside its own loop, and opened from the event
        // loop, as a click opens it.
        testhilfe::Sobald(
            [&] {
                akt = haupt ? haupt->findChild<frmAktionenAnzeigen*>(QStringLiteral("frmAktionenAnzeigen")) : nullptr;
                return akt && akt->isVisible();
            },
            [&] {
                mitten.start(0);
                QTest::mouseClick(akt->cmdAktion(), Qt::LeftButton);
                mitten.stop();
            },
            "the actions window");
        QTimer::singleShot(0, haupt, [&] {
            haupt->OeffneKind(QStringLiteral("frmAktionenAnzeigen"), {{"Auswahl", sel}, {"Aktion", aktion}});
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return geschlossen && akt.isNull() && haupt.isNull(); }, 30000));
        ASSERT_TRUE(geschlossen);
        basTools::SetzeMsgBoxZiel([this](const QString& text, const QString&, int, const std::optional<QStringList>&, int) {
            meldungen << text;
            return 0;
        });
    }
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join("\n").toStdString();
}

} // namespace
