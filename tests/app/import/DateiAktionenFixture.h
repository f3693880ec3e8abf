/*
 * Sets up, for each test, an empty main database in a temporary folder that also holds a home and
 * a music folder, with the home environment variable pointed at it. Message boxes and system
 * messages go into lists the tests can check instead of showing dialogs. Helpers write MP3 files
 * of silent frames, insert a title row for such a file with a fixed old edit stamp, and read back
 * one column of a title or the bytes of a file. TestAuswahl stands in for the grid: it returns a
 * fixed list of keys, opens its recordset over all titles on first use and counts refreshes. The
 * destructor undoes the setup and closes that recordset before the database is released.
 */
#pragma once
// A main database in a temporary folder, MP3 files of silence and a selection that stands in for
// a title grid, for the tests of the file actions.
#include "grids/ITitelAuswahl.h"
#include "jet/Error.h"

#include "core/db/DataEnvironment.h"
#include "core/db/Ordner.h"
#include "core/texts/Systemmeldung.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/dialogs/frmMsgBox.h"
#include "libs/fieldmerge/Builders.h"
#include "support/AppTestDatabase.h"
#include "support/TempDir.h"

#include <QObject>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace testsupport {

class TestAuswahl : public QObject, public ITitelAuswahl {
    Q_OBJECT
    Q_INTERFACES(ITitelAuswahl)
public:
    QVector<qint64> titel;
    jet::Recordset rs;
    int aktualisiert = 0;
    bool klemmt = false;   // the selection cannot be read
    QVector<qint64> AusgewaehlteTitel() const override
    {
        // Throws the same no-current-row error type the database layer raises, so tests can drive
        // the path where reading the selection fails.
        if (klemmt)
            throw jet::JetError(jet::errNoCurrentRecord, "no current row", "no current row");
        return titel;
    }
    jet::Recordset& TitelRecordset() override
    {
        // The recordset is opened on the first call and then kept, so repeated calls share one
        // cursor. The fixture destructor closes it before GibDBFrei.
        if (!rs.IsOpen())
            rs = DB().TitelDB.OpenRecordset("SELECT TitelID, Dateiname FROM tblTitel ORDER BY TitelID");
        return rs;
    }
    // Counts the refreshes so a test can check how often the grid was asked to redraw.
    void AktualisiereGitter() override { ++aktualisiert; }
};

class DateiAktionen : public ::testing::Test {
protected:
    DateiAktionen() : dir("dateiaktionen")
    {
        SorgeFuerApplication("test_app_import");
        // Kept so the destructor can put the variable back once the temporary home is gone.
        altesHeim = qgetenv("QUILVAREN_HOME");
        qputenv("QUILVAREN_HOME", QByteArray::fromStdString((dir.path / "heim").string()));
        std::filesystem::create_directories(dir.path / "heim");
        std::filesystem::create_directories(dir.path / "musik");
        basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
        EXPECT_TRUE(OeffneLeereHauptdatenbank(dir / "zq.mdb"));
        // Every message box is answered with 0 and its text is kept in meldungen, so code under
        // test never waits on a dialog.
        basTools::SetzeMsgBoxZiel([this](const QString& text, const QString&, int, const std::optional<QStringList>&, int) {
            meldungen << text;
            return 0;
        });
        Systemmeldung::SetzeZiel([this](const QString& text, QMessageBox::Icon) { fehler << text; });
    }
    ~DateiAktionen() override
    {
        basTools::SetzeMsgBoxZiel({});
        Systemmeldung::SetzeZiel({});
        // Closed before GibDBFrei so no open cursor is left on the connection that is being
        // released.
        auswahl.rs.Close();
        GibDBFrei();
        qputenv("QUILVAREN_HOME", altesHeim);
    }

    // An MP3 file of silence in the music folder.
    std::string Mp3(const std::string& name, int frames = 40)
    {
        const std::string pfad = dir.path / "musik" / name;
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(pfad, std::ios::binary) << fmtest::mpegFrames(frames);
        return pfad;
    }
    // A title of that file; returns its key.
    qint64 Titel(const std::string& pfad, const std::string& titel = "Lied", const QVariant& groesse = QVariant())
    {
        // The stem goes into Dateiname; for example, …/musik/Abba - Waterloo.mp3 gives "Abba -
        // Waterloo", which is the text the split tests cut.
        const std::string name = std::filesystem::path(pfad).stem().string();
        // The edit stamp is fixed at an old date by user 'alt' so tests can show that an action
        // leaves it alone. A null groesse stores NULL in Größe.
        DB().TitelDB.Execute("INSERT INTO tblTitel (Dateiname, VollerPfad, SFTyp, TagTitel, \"Größe\", \"GeändertAm\", "
                             "\"GeändertVon\") VALUES (?, ?, 'mp3', ?, ?, '2020-01-01 00:00:00', 'alt')",
                             {name, pfad, titel, groesse.isNull() ? jet::Value() : jet::Value(groesse.toLongLong())});
        return DB().TitelDB.LastInsertId();
    }
    jet::Value Wert(qint64 id, const std::string& spalte)
    {
        // The column name is quoted so that names with umlauts, such as GeändertAm, work. Only the
        // first field of the row is returned.
        return DB().TitelDB.OpenRecordset("SELECT \"" + spalte + "\" FROM tblTitel WHERE TitelID = ?",
                                          {static_cast<long long>(id)})
            .Fields(0)
            .GetValue();
    }
    static std::string Lies(const std::string& pfad)
    {
        std::ifstream in(pfad, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Declared first, so it is destroyed last, after the other members.
    TempDir dir;
    QByteArray altesHeim;
    TestAuswahl auswahl;
    QStringList meldungen;
    QStringList fehler;
};

} // namespace testsupport
