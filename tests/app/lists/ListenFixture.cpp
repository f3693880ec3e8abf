/*
 * Builds the fixture for the list tests on top of the main database. SetUp opens the languages
 * database read-only and fills three interpreters, one composer, one album and five titles. It
 * routes message boxes into `meldungen` and system messages into `systemmeldungen`, registers the
 * list module and shows a main window. TearDown undoes this in reverse order: it deletes the main
 * window first, while the hooks still point at this fixture, and clears the hooks last. `Wert`,
 * `Zahl` and `TitelVon` read single values from the title database, `Fenster` finds MDI children
 * by object name, and `Warte` pumps events.
 */
#include "ListenFixture.h"

#include "core/db/DataEnvironment.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/db/Ordner.h"
#include "core/texts/Systemmeldung.h"
#include "core/basGlobal.h"
#include "core/dialogs/frmMsgBox.h"
#include "grids/Titeltransfer.h"
#include "lists/ListenModul.h"

#include "jet/QtValue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>

void MitListen::SetUp()
{
    MitHauptdatenbank::SetUp();
    basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
    DB().ZQSprachen.Open("Data Source=" + Ordner::ImLieferordner(QStringLiteral("_ZQSprachen.mdb")).toStdString() + ";Mode=Read");
    basGlobal::LeereStammdatenIDs = {1, 1, 1};
    Sql("INSERT INTO tblInterpreten (InterpretID, Interpret) VALUES (1, ''), (2, 'ABBA'), (3, 'Zappa');"
        "INSERT INTO tblKomponisten (KomponistID, Komponist) VALUES (1, '');"
        "INSERT INTO tblAlben (AlbumID, AlbumName) VALUES (1, '');"
        "INSERT INTO tblTitel (TitelID, Dateiname, VollerPfad, TagTitel, InterpretID, KomponistID, AlbumID, GenreID, Vorrang,"
        " EingelesenAm) VALUES"
        " (1, 'abba1', '/m/1.mp3', 'Why?', 2, 1, 1, 12, 5, '2026-12-01 10:00:00'),"
        " (2, 'abcd', '/m/2.mp3', 'Whyx', 2, 1, 1, 12, 7, '2026-12-01 10:00:00'),"
        " (3, 'xyz', '/m/3.mp3', 'SOS', 3, 1, 1, 12, 3, '2026-12-01 10:00:00'),"
        " (4, 'Abend', '/m/4.mp3', 'Peaches', 3, 1, 1, 12, 9, '2026-12-01 10:00:00'),"
        " (5, 'z', '/m/5.mp3', 'Ohne', 1, 1, 1, 12, 1, '2026-12-01 10:00:00');");
    // Each box's text is recorded, and the box answers with `antwort`, so a test sets `antwort`
    // before the action to pick the button.
    basTools::SetzeMsgBoxZiel([this](const QString& text, const QString&, int, const std::optional<QStringList>&, int) {
        meldungen << text;
        return antwort;
    });
    Systemmeldung::SetzeZiel([this](const QString& text, QMessageBox::Icon) { systemmeldungen << text; });
    // Emptying the registry before registering keeps the list module's entries from being added a
    // second time on top of an earlier test's.
    Fensterregister::LeereRegister();
    ListenModul::Registriere();
    haupt = std::make_unique<frmMain>();
    haupt->resize(1200, 800);
    haupt->show();
    // Lets the events posted by show run before the test starts.
    Warte();
}

void MitListen::TearDown()
{
    haupt.reset();
    // Runs the deferred deletions of the window's children before the hooks they may call are
    // cleared below.
    Warte();
    grids::SetzeZeigeSammelListe({});
    Fensterregister::LeereRegister();
    basTools::SetzeMsgBoxZiel({});
    Systemmeldung::SetzeZiel({});
    MitHauptdatenbank::TearDown();
}

QString MitListen::Wert(const std::string& sql)
{
    jet::Recordset rs = TitelDB().OpenRecordset(sql);
    // No row gives a null string, which `Zahl` turns into 0.
    return rs.Eof() ? QString() : jet::ToQString(rs.Fields(0).GetValue());
}

qint64 MitListen::Zahl(const std::string& sql) { return Wert(sql).toLongLong(); }

QString MitListen::TitelVon(qint64 liste)
{
    // The subquery sorts the keys, so titles 6 and 1 give "1;6". A list without titles gives an
    // empty string.
    return Wert("SELECT group_concat(TitelID, ';') FROM (SELECT TitelID FROM tblListenTitel WHERE ListenID = " +
                std::to_string(liste) + " ORDER BY TitelID)");
}

QList<QWidget*> MitListen::Fenster(const QString& name) const
{
    QList<QWidget*> liste;
    // Subwindows without a widget are skipped.
    for (QMdiSubWindow* s : haupt->MdiArea()->subWindowList())
        if (s->widget() && s->widget()->objectName() == name)
            liste << s->widget();
    return liste;
}

void MitListen::Warte(int ms)
{
    QElapsedTimer t;
    t.start();
    // With the default of 0 ms the loop still runs once. Sending DeferredDelete events runs
    // pending deleteLater calls that processEvents alone leaves waiting.
    do {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (t.elapsed() < ms);
}
