// Text and playlist export: what lands in the file, the append/replace/cancel question, the play
// hand-over, and files that cannot be written.
#include "TestUmgebung.h"

#include "core/db/DataEnvironment.h"
#include "core/dialogs/Dateiwahl.h"
#include "core/export/ExportSchreiber.h"
#include "core/export/basDateienOpsPlaylist.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/export/basZQExport.h"
#include "core/dialogs/frmMsgBox.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLocale>


namespace {

// An unopenable file reads as "<missing>", so a file that is absent differs from an empty one in
// the comparisons.
QByteArray Lies(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE here only returns from this helper; the calling test goes on.
void Schreib(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

// Questions are answered from antworten_, the file dialog returns datei_ and records its request,
// and the player records the file, the keep flag and bit 16 at the moment of the call.
class Export : public testumgebung::MitHauptdatenbank {
protected:
    void SetUp() override
    {
        MitHauptdatenbank::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        basGlobal::SprachID = 1031;
        // Row 2 holds non-Latin characters and a NULL BPM. Row 3 has no path and so cannot go into
        // a playlist.
        Sql("INSERT INTO tblTitel (TitelID, VollerPfad, TagTitel, BPM) VALUES "
            "(1, '/musik/b.mp3', 'Zwei', 120), (2, '/musik/Ärzte – 東京.ogg', 'Eins', NULL),"
            "(3, NULL, 'ohne Datei', 90), (4, '/musik/d.mp3', 'Vier', 100)");
        basTools::SetzeMsgBoxZiel([this](const QString& text, const QString&, int typ, const std::optional<QStringList>&, int) {
            fragen_.push_back({text, typ});
            // Answers are used front first, one per question. Once the queue is empty, every
            // question gets -1.
            const int antwort = antworten_.empty() ? -1 : antworten_.front();
            if (!antworten_.empty())
                antworten_.erase(antworten_.begin());
            return antwort;
        });
        // An empty datei_ is the user cancelling the file dialog.
        Dateiwahl::SetzeZiel([this](const Dateiwahl::Anfrage& a) {
            anfrage_ = a;
            return datei_;
        });
        basDateienOps::SetzeSpieler([this](const QString& d, bool behalten) {
            gespielt_ = d;
            behalten_ = behalten;
            // Bit 16 is read inside the player call, which shows whether it was set before the
            // player ran.
            bitBeimSpielen_ = basGlobal::IstFlag(16);
        });
    }
    void TearDown() override
    {
        basTools::SetzeMsgBoxZiel({});
        Dateiwahl::SetzeZiel({});
        basDateienOps::SetzeSpieler({});
        QLocale::setDefault(QLocale::c());
        MitHauptdatenbank::TearDown();
    }

    jet::Recordset Titel(const std::string& sql = "SELECT TitelID, VollerPfad, TagTitel, BPM FROM tblTitel ORDER BY TitelID")
    {
        return TitelDB().OpenRecordset(sql, {}, jet::LockType::Optimistic);
    }

    struct Frage {
        QString text;
        int typ;
    };
    std::vector<Frage> fragen_;
    std::vector<int> antworten_;
    QString datei_;
    Dateiwahl::Anfrage anfrage_;
    QString gespielt_;
    bool behalten_ = true;
    bool bitBeimSpielen_ = false;
};

// TextExport writes a header of column names, tabs between values and CRLF after each row. NULL
// becomes the word NULL, an empty string stays empty, 2.5 becomes "2,5" under the German locale,
// and the recordset ends at Eof. Since TAB, CR and LF are escaped, every line keeps exactly two
// tabs.
TEST_F(Export, TextWerteBehaltenIhreSpalten)
{
    Sql("CREATE TABLE t (a TEXT, b REAL, c TEXT)");
    Sql("INSERT INTO t VALUES ('x\ty', 2.5, NULL), ('z\r\nw', NULL, 'Müller 東京'), ('ohne', 3, '')");
    jet::Recordset rs = TitelDB().OpenRecordset("SELECT a, b, c FROM t", {}, jet::LockType::ReadOnly);
    const QString text = QString::fromUtf8(ExportSchreiber::TextExport(rs));
    EXPECT_EQ(text.toStdString(), "a\tb\tc\r\n"
                                  "x\\ty\t2,5\tNULL\r\n"
                                  "z\\r\\nw\tNULL\tMüller 東京\r\n"
                                  "ohne\t3\t\r\n");
    EXPECT_TRUE(rs.Eof());
    for (const QString& zeile : text.split("\r\n", Qt::SkipEmptyParts))
        EXPECT_EQ(zeile.count('\t'), 2) << zeile.toStdString();
}

// A real TAB and the two characters backslash and t must not give the same bytes: a backslash
// is written doubled, so every value can be read back.
TEST_F(Export, BackslashIstVonEinemEscapeUnterscheidbar)
{
    Sql("CREATE TABLE t (a TEXT)");
    Sql("INSERT INTO t VALUES ('x\ty'), ('x\\ty'), ('C:\\Musik\\'), ('\\\n')");
    jet::Recordset rs = TitelDB().OpenRecordset("SELECT a FROM t", {}, jet::LockType::ReadOnly);
    EXPECT_EQ(ExportSchreiber::TextExport(rs).toStdString(), "a\r\n"
                                                             "x\\ty\r\n"
                                                             "x\\\\ty\r\n"
                                                             "C:\\\\Musik\\\\\r\n"
                                                             "\\\\\\n\r\n");
}

TEST_F(Export, TextExportInPfadMitUmlautenUndNichtLateinischenZeichen)
{
    const QString ordner = Pfad("Müsik 東京");
    ASSERT_TRUE(QDir().mkpath(ordner));
    datei_ = ordner + "/Liste ä.txt";
    // Option 15 is the folder the text export's file dialog starts in. The request carries it with
    // the extension txt, and a successful export asks nothing.
    basTools::SetzeOption(15, ordner + "/");
    jet::Recordset rs = Titel("SELECT TagTitel FROM tblTitel ORDER BY TitelID");
    QFileDialog dialog;
    basZQExport::ExportiereText(rs, &dialog);
    EXPECT_EQ(Lies(datei_), QByteArray("TagTitel\r\nZwei\r\nEins\r\nohne Datei\r\nVier\r\n"));
    EXPECT_EQ(anfrage_.ordner, ordner + "/");
    EXPECT_EQ(anfrage_.endung, "txt");
    EXPECT_TRUE(fragen_.empty());
}

// An empty recordset still writes the header. Cancelling writes nothing, and neither does a null
// dialog, even with a file name set.
TEST_F(Export, TextExportOhneZeilenUndAbbruchUndOhneDialog)
{
    datei_ = Pfad("leer.txt");
    jet::Recordset leer = Titel("SELECT TagTitel FROM tblTitel WHERE TitelID < 0");
    QFileDialog dialog;
    basZQExport::ExportiereText(leer, &dialog);
    EXPECT_EQ(Lies(datei_), QByteArray("TagTitel\r\n"));

    datei_.clear();   // cancel
    basZQExport::ExportiereText(leer, &dialog);
    datei_ = Pfad("nie.txt");
    basZQExport::ExportiereText(leer, nullptr);
    EXPECT_FALSE(QFile::exists(Pfad("nie.txt")));
    EXPECT_TRUE(fragen_.empty());
}

TEST_F(Export, UnschreibbareDateiWirdGemeldet)
{
    ASSERT_TRUE(QDir().mkpath(Pfad("ein Ordner.m3u")));
    // A folder that is not there, and a name that is a folder (the playlist asks first, then fails).
    for (const QString& ziel : {Pfad("fehlt/liste.txt"), Pfad("ein Ordner.m3u")}) {
        SCOPED_TRACE(ziel.toStdString());
        datei_ = ziel;
        fragen_.clear();
        jet::Recordset rs = Titel();
        QFileDialog dialog;
        basZQExport::ExportiereText(rs, &dialog);
        ASSERT_EQ(fragen_.size(), 1u);
        EXPECT_EQ(fragen_[0].typ, 4);
        EXPECT_TRUE(fragen_[0].text.contains(ziel));

        fragen_.clear();
        // Enough answers for the append question, which only the existing folder name raises, and
        // one more.
        antworten_ = {0, 0};
        EXPECT_TRUE(basDateienOps::SpeicherePlaylist(rs).isEmpty());
        ASSERT_FALSE(fragen_.empty());
        EXPECT_EQ(fragen_.back().typ, 4);
        EXPECT_TRUE(gespielt_.isEmpty());
    }
    // A failed save creates no folder and leaves the folder that is in the way empty.
    EXPECT_FALSE(QFile::exists(Pfad("fehlt")));
    EXPECT_TRUE(QDir(Pfad("ein Ordner.m3u")).isEmpty());
}

TEST_F(Export, PlaylisteAnhaengenUeberschreibenAbbrechen)
{
    // Row 3 has no path and is left out; each written path ends in CRLF.
    const QByteArray neu = "/musik/b.mp3\r\n/musik/Ärzte – 東京.ogg\r\n/musik/d.mp3\r\n";
    struct Fall {
        const char* was;
        std::optional<QByteArray> vorher;   // none: no file
        int antwort;
        QByteArray nachher;
        bool ergebnis;
    };
    // Answers to the question: 0 append, 1 replace, 2 cancel, -1 closed. When appending after a
    // last line without a break, CRLF is added first. Cancel and closed leave the file as it was
    // and return an empty string.
    const std::vector<Fall> faelle = {
        {"new file", std::nullopt, -1, neu, true},
        {"append", QByteArray("/alt.mp3\r\n"), 0, "/alt.mp3\r\n" + neu, true},
        {"append after a last line without break", QByteArray("/alt.mp3"), 0, "/alt.mp3\r\n" + neu, true},
        {"replace", QByteArray("/alt.mp3\r\n"), 1, neu, true},
        {"cancel", QByteArray("/alt.mp3\r\n"), 2, "/alt.mp3\r\n", false},
        {"question closed", QByteArray("/alt.mp3\r\n"), -1, "/alt.mp3\r\n", false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        datei_ = Pfad("liste.m3u");
        QFile::remove(datei_);
        if (f.vorher)
            Schreib(datei_, *f.vorher);
        fragen_.clear();
        // The second answer goes to the play question that follows a successful save; 1 means do
        // not play.
        antworten_ = {f.antwort, 1};   // then: do not play
        jet::Recordset rs = Titel();
        const QString ergebnis = basDateienOps::SpeicherePlaylist(rs);
        EXPECT_EQ(Lies(datei_), f.nachher);
        EXPECT_EQ(ergebnis, f.ergebnis ? datei_ : QString());
        // One question about appending when the file existed, plus one play question when the save
        // succeeded.
        EXPECT_EQ(fragen_.size(), (f.vorher ? 1u : 0u) + (f.ergebnis ? 1u : 0u));
    }
}

TEST_F(Export, PlaylisteFolgtFilterUndSortierungUndLaesstDieZeileDesAufrufers)
{
    datei_ = Pfad("sortiert.m3u");
    jet::Recordset rs = Titel();
    // Traced: the filter drops row 4 and sorting by TagTitel gives Eins, ohne Datei, Zwei, so two
    // paths are written in that order.
    rs.SetFilter("TitelID <> 4");
    rs.SetSort("TagTitel");
    rs.MoveLast();
    const jet::Bookmark vorher = rs.GetBookmark();
    antworten_ = {1};
    basDateienOps::SpeicherePlaylist(rs);
    // "Eins", "ohne Datei" (no path: left out, the rest still written), "Zwei".
    EXPECT_EQ(Lies(datei_), QByteArray("/musik/Ärzte – 東京.ogg\r\n/musik/b.mp3\r\n"));
    // The caller's current row is the same after the save as before it.
    EXPECT_EQ(rs.GetBookmark(), vorher);
}

// An empty view: appending leaves the file unchanged and replacing empties it. Both calls ask only
// the append question, so two questions in all and no play question.
TEST_F(Export, LeereAnsichtSchreibtNichtsUndFragtNichtNachDemSpielen)
{
    jet::Recordset leer = Titel("SELECT VollerPfad FROM tblTitel WHERE TitelID < 0");
    datei_ = Pfad("alt.m3u");
    Schreib(datei_, "/alt.mp3\r\n");
    antworten_ = {0};   // append
    EXPECT_TRUE(basDateienOps::SpeicherePlaylist(leer).isEmpty());
    EXPECT_EQ(Lies(datei_), QByteArray("/alt.mp3\r\n"));
    antworten_ = {1};   // replace: the file is emptied
    EXPECT_TRUE(basDateienOps::SpeicherePlaylist(leer).isEmpty());
    EXPECT_EQ(Lies(datei_), QByteArray());
    EXPECT_EQ(fragen_.size(), 2u);
    EXPECT_TRUE(gespielt_.isEmpty());
}

// Answer 0 to the play question plays the file with behalten false and bit 16 already set. Answers
// 1 and -1 play nothing and leave bit 16 clear.
TEST_F(Export, AbspielenSetztBit16VorDemSpieler)
{
    struct Fall {
        int antwort;
        bool gespielt;
    };
    for (const Fall f : {Fall{0, true}, Fall{1, false}, Fall{-1, false}}) {
        SCOPED_TRACE(f.antwort);
        // Status bits are cleared in each case, so bit 16 can only come from this save.
        basGlobal::StatusBits = 0;
        gespielt_.clear();
        // A new file per case means no append question, so the single answer goes to the play
        // question.
        datei_ = Pfad(QStringLiteral("spiel%1.m3u").arg(f.antwort + 1));
        antworten_ = {f.antwort};
        jet::Recordset rs = Titel();
        basDateienOps::SpeicherePlaylist(rs);
        EXPECT_EQ(gespielt_, f.gespielt ? datei_ : QString());
        EXPECT_EQ(basGlobal::IstFlag(16), f.gespielt);
        if (f.gespielt) {
            EXPECT_TRUE(bitBeimSpielen_);
            EXPECT_FALSE(behalten_);
        }
    }
}

TEST_F(Export, PlaylistordnerAusZeile14SonstProgrammordner)
{
    // With no answers queued, every question gets -1.
    antworten_ = {};
    jet::Recordset rs = Titel();
    basTools::SetzeOption(14, "/listen/");
    basDateienOps::SpeicherePlaylist(rs);
    EXPECT_EQ(anfrage_.ordner, "/listen/");
    // Empties the stored option values, so option 14 is no longer set and the folder falls back to
    // an absolute path under the test root, ending in '/'.
    TitelDB().Execute("UPDATE tblUserFormDaten SET SonstigeWerte = ''");
    basDateienOps::SpeicherePlaylist(rs);
    EXPECT_TRUE(anfrage_.ordner.startsWith(QDir(Pfad(QString())).absolutePath())) << anfrage_.ordner.toStdString();
    EXPECT_TRUE(anfrage_.ordner.endsWith('/'));
}

} // namespace

// Rows whose path holds LF or CR are left out of the playlist, and their count appears in the
// question text.
TEST_F(Export, PfadMitZeilenumbruchWirdAusgelassenUndGezaehlt)
{
    // A line break in a path would split it into two lines of the playlist for every player.
    Sql("INSERT INTO tblTitel (TitelID, VollerPfad, TagTitel) VALUES "
        "(5, '/musik/zwei' || char(10) || 'zeilen.mp3', 'LF'), (6, '/musik/x' || char(13) || '.mp3', 'CR')");
    datei_ = Pfad("umbruch.m3u");
    // Answer 1 to the play question.
    antworten_ = {1};   // do not play
    jet::Recordset rs = Titel();
    EXPECT_EQ(basDateienOps::SpeicherePlaylist(rs), datei_);
    EXPECT_EQ(Lies(datei_), QByteArray("/musik/b.mp3\r\n/musik/Ärzte – 東京.ogg\r\n/musik/d.mp3\r\n"));
    ASSERT_EQ(fragen_.size(), 1u);
    EXPECT_TRUE(fragen_[0].text.contains(QStringLiteral("2 Titel"))) << fragen_[0].text.toStdString();

    // Only such rows: nothing to play, the count is still said.
    fragen_.clear();
    datei_ = Pfad("nur-umbruch.m3u");
    jet::Recordset nur = Titel("SELECT VollerPfad FROM tblTitel WHERE TitelID >= 5");
    EXPECT_TRUE(basDateienOps::SpeicherePlaylist(nur).isEmpty());
    // The file exists but is empty, and nothing is played.
    EXPECT_EQ(Lies(datei_), QByteArray());
    ASSERT_EQ(fragen_.size(), 1u);
    EXPECT_TRUE(fragen_[0].text.contains(QStringLiteral("2 Titel"))) << fragen_[0].text.toStdString();
    EXPECT_TRUE(gespielt_.isEmpty());

    // The text export keeps such a row, its line break written as \n.
    const QString text = QString::fromUtf8(ExportSchreiber::TextExport(nur));
    // The text export keeps both rows, with LF written as \n and CR as \r.
    EXPECT_EQ(text, QStringLiteral("VollerPfad\r\n/musik/zwei\\nzeilen.mp3\r\n/musik/x\\r.mp3\r\n"));
}
