// What a start does with a data folder that is not as the last run left it: a main database that
// is missing, a second program on the same folder, files a killed run left behind, and files
// that only the user may read.
#include "Kind.h"
#include "Lieferung.h"
#include "Pflegeumgebung.h"

#include "core/db/DataEnvironment.h"
#include "core/db/Datenbankdatei.h"
#include "core/start/Einzelinstanz.h"
#include "core/upkeep/Komprimierung.h"
#include "core/upkeep/Migration.h"
#include "core/upkeep/Sicherung.h"
#include "core/texts/Sprachtexte.h"
#include "core/start/Startablauf.h"
#include "core/texts/Systemmeldung.h"
#include "core/basGlobal.h"
#include "core/mainwindow/frmMain.h"
#include "core/dialogs/frmMsgBox.h"
#include "core/db/Ordner.h"
#include "core/db/basDB_Ops.h"
#include "core/upkeep/Laufjournal.h"
#include "core/Dateisystem.h"
#include "core/export/ExportSchreiber.h"
#include "core/basTools.h"
#include "import/Kopierstapel.h"
#include "import/clsSoundFileCopy.h"
#include "import/clsTagAktionen.h"
#include "import/clsTagV1.h"
#include "planning/DateiSchreiben.h"

#include "common/FuelleParameter.h"
#include "jet/FileSwap.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

using pflege::PflegeTest;

// The program's start with its standard error on standard output, after the messages.
const bool rolleStartMitFehlerausgabe = kind::Registriere("start-fehlerausgabe", [] {
    ::dup2(1, 2);
    kind::MeldungenNachAusgabe();
    Einzelinstanz instanz;
    if (const std::optional<int> ende = Startablauf::Main(instanz))
        return *ende;
    ::write(1, "GESTARTET\n", 10);
    delete frmMain::Instanz();
    GibDBFrei();
    return 0;
});

// One write of the program, killed while its temporary file exists (QUILVAREN_REST names the
// kind, QUILVAREN_REST_ZIEL the target): what a kill -9 or a power cut leaves behind.
const bool rolleRest = kind::Registriere("rest", [] {
    kind::MeldungenNachAusgabe();
    const QByteArray art = qgetenv("QUILVAREN_REST");
    const QString ziel = qEnvironmentVariable("QUILVAREN_REST_ZIEL");
    Ordner::RichteBenutzerordnerEin();
    if (!basDB_Ops::OeffneDB())
        return 3;
    // A database swap dies once its new file is written, the engine's journal still beside it.
    const std::string ordner = QFileInfo(ziel.isEmpty() ? Ordner::ImBenutzerordner(QStringLiteral("ZQ.mdb")) : ziel)
                                   .absolutePath()
                                   .toStdString();
    std::set<std::string> vorher;
    for (const auto& e : std::filesystem::directory_iterator(ordner))
        vorher.insert(e.path().filename().string());
    jet::SetSwapFaultHook([&](jet::SwapStep schritt) {
        if (schritt == jet::SwapStep::Write) {
            for (const auto& e : std::filesystem::directory_iterator(ordner))
                if (!vorher.count(e.path().filename().string()) &&
                    e.path().filename().string().find(jet::kTempMarker) != std::string::npos)
                    std::ofstream(e.path().string() + "-journal") << "journal";
            kind::Stirb();
        }
        return 0;
    });
    einlesen::Kopierstapel::SetzeStoerung([](einlesen::Kopierstapel::Schritt s) {
        if (s == einlesen::Kopierstapel::Schritt::Sync)
            kind::Stirb();
        return 0;
    });
    einlesen::clsTagV1::SetzeStoerung([](einlesen::clsTagV1::Schritt s) {
        if (s == einlesen::clsTagV1::Schritt::Umbenennen)
            kind::Stirb();
        return 0;
    });
    if (art == "sicherung")
        Sicherung::SichereNach(ziel);
    else if (art == "kompaktierung")
        Komprimierung::KomprimiereDB(false);
    else if (art == "playlist")
        planung::SchreibeDateiAtomar(ziel.toStdString(), "/m/a.mp3\r\n");
    else if (art == "kopie")
        einlesen::clsSoundFileCopy().SongsCopy({4});
    else if (art == "tag")
        einlesen::clsTagAktionen().TagDGSels({4});
    GibDBFrei();
    return 0;
});

QByteArray Inhalt(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

unsigned Modus(const QString& pfad)
{
    struct stat st {};
    return ::stat(QFile::encodeName(pfad).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

void Lege(const QString& pfad, qint64 alterSekunden)
{
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    std::ofstream(QFile::encodeName(pfad).constData()) << "rest";
    const time_t t = ::time(nullptr) - alterSekunden;
    const utimbuf zeiten{t, t};
    ::utime(QFile::encodeName(pfad).constData(), &zeiten);
}

bool SplashSichtbar()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmSplash") && w->isVisible())
            return true;
    return false;
}

class StartSicherheit : public PflegeTest {
protected:
    void SetUp() override
    {
        PflegeTest::SetUp();
        GibDBFrei();
        heim_ = Pfad(QStringLiteral("start"));
        qputenv("QUILVAREN_HOME", heim_.toUtf8());
    }
    void TearDown() override
    {
        delete frmMain::Instanz();
        PflegeTest::TearDown();
    }

    QString ImHeim(const QString& name) const { return QDir(heim_).filePath(name); }

    // The whole start; the main window it opened stays until `Ende`.
    std::optional<int> Start()
    {
        Einzelinstanz instanz(QStringLiteral("quilvaren-sicher-%1").arg(QCoreApplication::applicationPid()));
        return Startablauf::Main(instanz);
    }
    void Ende()
    {
        delete frmMain::Instanz();
        GibDBFrei();
    }

    // A first start, then three titles, and the player asked for at start.
    void ErsterStart()
    {
        ASSERT_EQ(Start(), std::nullopt);
        Sql("INSERT INTO tblTitel (TitelID, Dateiname, VollerPfad, TagTitel) VALUES "
            " (1, 'a.mp3', '/m/a.mp3', 'A'), (2, 'b.mp3', '/m/b.mp3', 'B'), (3, 'c.mp3', '/m/c.mp3', 'C')");
        Option(23, QStringLiteral("1"));
        Ende();
    }

    QString heim_;
};

// A later start without ZQ.mdb: one question before the splash names the file and what can take
// its place; nothing is copied, renamed or deleted without the answer, and an empty database
// needs a second yes.
TEST_F(StartSicherheit, MissingMainDatabaseIsAQuestionBeforeAnythingIsTouched)
{
    ASSERT_NO_FATAL_FAILURE(ErsterStart());
    const QString sicherung = ImHeim(QStringLiteral("Mo/_ZQBkup.mdb"));
    QDir().mkpath(QFileInfo(sicherung).absolutePath());
    ASSERT_TRUE(QFile::copy(ImHeim(QStringLiteral("ZQ.mdb")), sicherung));
    const QString alt = ImHeim(QStringLiteral("ZQ_old.mdb"));
    ASSERT_TRUE(QFile::rename(ImHeim(QStringLiteral("ZQ.mdb")), alt));
    const QByteArray altInhalt = Inhalt(alt);
    const QByteArray sicherungInhalt = Inhalt(sicherung);

    const QString datiert = ImHeim(QStringLiteral("ZQ_old-%1.mdb").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));

    struct Fall {
        const char* name;
        std::vector<int> antworten;   // 0 restore, 1 ZQ_old.mdb, 2 empty, 3 quit; the second question: 0 yes, 1 no
        std::optional<int> ende;
        long long titel;              // -1: no ZQ.mdb afterwards
        std::size_t fragen;           // the restore's closing message among them
        bool bewahrt;                 // ZQ_old.mdb moved to its dated name
    } const faelle[] = {
        {"quit", {3}, 1, -1, 1, false},
        {"restore the backup", {0}, std::nullopt, 3, 2, true},
        {"use ZQ_old.mdb", {1}, std::nullopt, 3, 1, false},
        {"empty, then no, then quit", {2, 1, 3}, 1, -1, 3, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QFile::remove(ImHeim(QStringLiteral("ZQ.mdb")));
        if (QFileInfo::exists(datiert)) {
            ASSERT_TRUE(QFile::rename(datiert, alt));
        }
        std::vector<QString> fragen;
        std::vector<QStringList> knoepfe;
        bool zuFrueh = false;
        std::size_t naechste = 0;
        basTools::SetzeMsgBoxZiel([&](const QString& text, const QString&, int, const std::optional<QStringList>& k, int) {
            fragen.push_back(text);
            knoepfe.push_back(k.value_or(QStringList()));
            zuFrueh = zuFrueh || SplashSichtbar() || DB().TitelDB.IsOpen();
            return naechste < f.antworten.size() ? f.antworten[naechste++] : 3;
        });
        const std::optional<int> ende = Start();
        basTools::SetzeMsgBoxZiel({});

        EXPECT_EQ(ende, f.ende);
        ASSERT_EQ(fragen.size(), f.fragen);
        EXPECT_FALSE(zuFrueh) << "asked after the splash or with the database open";
        EXPECT_TRUE(fragen[0].contains(QStringLiteral("ZQ.mdb"))) << fragen[0].toStdString();
        EXPECT_TRUE(fragen[0].contains(sicherung)) << fragen[0].toStdString();
        EXPECT_TRUE(fragen[0].contains(QStringLiteral("ZQ_old.mdb"))) << fragen[0].toStdString();
        EXPECT_EQ(knoepfe[0].size(), 4);
        if (f.titel < 0) {
            EXPECT_FALSE(QFileInfo::exists(ImHeim(QStringLiteral("ZQ.mdb"))));
        } else {
            EXPECT_EQ(Zahl("SELECT count(*) FROM tblTitel"), f.titel);
            EXPECT_EQ(Modus(ImHeim(QStringLiteral("ZQ.mdb"))), 0600u);
        }
        Ende();
        EXPECT_EQ(Inhalt(f.bewahrt ? datiert : alt), altInhalt);
        EXPECT_EQ(QFileInfo::exists(alt), !f.bewahrt);
        EXPECT_EQ(Inhalt(sicherung), sicherungInhalt);
    }

    // Without a backup or an old file only the empty database and quitting are offered.
    QFile::remove(ImHeim(QStringLiteral("ZQ.mdb")));
    QFile::remove(alt);
    QFile::remove(sicherung);
    QStringList angeboten;
    basTools::SetzeMsgBoxZiel([&](const QString&, const QString&, int, const std::optional<QStringList>& k, int) {
        angeboten = k.value_or(QStringList());
        return 1;
    });
    EXPECT_EQ(Start(), std::optional<int>(1));
    basTools::SetzeMsgBoxZiel({});
    EXPECT_EQ(angeboten.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(ImHeim(QStringLiteral("ZQ.mdb"))));
}

// "Start empty" keeps the old library: ZQ_old.mdb moves to a dated name (numbered when that is
// taken) before the empty database is copied, the confirmation names that file, and neither
// the compaction nor a later "start empty" touches a dated file.
TEST_F(StartSicherheit, StartEmptyKeepsTheOldLibraryUnderADatedName)
{
    ASSERT_NO_FATAL_FAILURE(ErsterStart());
    const QString alt = ImHeim(QStringLiteral("ZQ_old.mdb"));
    ASSERT_TRUE(QFile::rename(ImHeim(QStringLiteral("ZQ.mdb")), alt));
    const QByteArray altInhalt = Inhalt(alt);
    const QString heute = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString belegt = ImHeim(QStringLiteral("ZQ_old-%1.mdb").arg(heute));
    Lege(belegt, 60);
    const QByteArray belegtInhalt = Inhalt(belegt);
    const QString datiert = ImHeim(QStringLiteral("ZQ_old-%1-2.mdb").arg(heute));

    // "Start empty" is the button before "quit"; then "yes".
    std::vector<QString> fragen;
    basTools::SetzeMsgBoxZiel([&](const QString& text, const QString&, int, const std::optional<QStringList>& k, int) {
        fragen.push_back(text);
        return fragen.size() == 1 ? static_cast<int>(k.value_or(QStringList()).size()) - 2 : fragen.size() == 2 ? 0 : -1;
    });
    ASSERT_EQ(Start(), std::nullopt);
    basTools::SetzeMsgBoxZiel({});
    ASSERT_EQ(fragen.size(), 2u);
    EXPECT_TRUE(fragen[1].contains(datiert)) << fragen[1].toStdString();
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblTitel"), 0);
    EXPECT_FALSE(QFileInfo::exists(alt));
    EXPECT_EQ(Inhalt(datiert), altInhalt);
    EXPECT_EQ(Inhalt(belegt), belegtInhalt);

    // The compaction's own old file comes and goes; the dated ones stay.
    ASSERT_TRUE(Komprimierung::KomprimiereDB(false));
    Ende();
    EXPECT_EQ(Inhalt(datiert), altInhalt);
    EXPECT_EQ(Inhalt(belegt), belegtInhalt);
}

// The whole road of a restore at start: a backup, then a change, then ZQ.mdb moved away and the
// backup chosen. The newer library in ZQ_old.mdb moves to a dated name at once, the message after
// the restore names it, and the next day's compaction leaves it alone: the change is still in a
// file of the data folder. The same when the user put a backup in place by hand.
TEST_F(StartSicherheit, RestoreAtStartKeepsTheNewerLibraryThroughTheNextCompaction)
{
    ASSERT_NO_FATAL_FAILURE(ErsterStart());
    ASSERT_EQ(Start(), std::nullopt);
    const std::string schluessel = basGlobal::DBPasswort.toStdString();
    Option(13, QStringLiteral("1;0;0"));
    const QString sicherung = ImHeim(QStringLiteral("_ZQBkup.mdb"));
    Sicherung::SichereNach(sicherung);
    Sql("UPDATE tblTitel SET TagTitel = 'nach der Sicherung' WHERE TitelID = 2");
    Ende();
    const QString alt = ImHeim(QStringLiteral("ZQ_old.mdb"));
    const auto geaendert = [&] {
        QStringList mit;
        for (const QString& name : QDir(heim_).entryList({QStringLiteral("*.mdb")}, QDir::Files)) {
            try {
                Datenbankdatei::Handle db = Datenbankdatei::Oeffne(ImHeim(name).toStdString(), schluessel, true);
                if (Datenbankdatei::Zahl(db.get(), "SELECT count(*) FROM tblTitel WHERE TagTitel = 'nach der Sicherung'") == 1)
                    mit << name;
            } catch (...) {
                // not one of the libraries
            }
        }
        return mit;
    };
    const auto naechsterTag = [&] {
        ASSERT_EQ(Start(), std::nullopt);
        Option(1, QDateTime::currentDateTime().addDays(-1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        Ende();
        ASSERT_EQ(Start(), std::nullopt);
        EXPECT_NE(Option(1).left(10), QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd")))
            << "no compaction ran";
        Ende();
    };

    // Chosen at the question.
    ASSERT_TRUE(QFile::rename(ImHeim(QStringLiteral("ZQ.mdb")), alt));
    std::vector<QString> texte;
    basTools::SetzeMsgBoxZiel([&](const QString& text, const QString&, int, const std::optional<QStringList>&, int) {
        texte.push_back(text);
        return 0;
    });
    ASSERT_EQ(Start(), std::nullopt);
    basTools::SetzeMsgBoxZiel({});
    Ende();
    const QString datiert = ImHeim(QStringLiteral("ZQ_old-%1.mdb").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    EXPECT_EQ(texte.size(), 2u);
    EXPECT_TRUE(texte.size() == 2 && texte[1].contains(datiert)) << texte.back().toStdString();
    EXPECT_FALSE(QFileInfo::exists(alt));
    EXPECT_EQ(geaendert().join(u',').toStdString(), QFileInfo(datiert).fileName().toStdString());
    ASSERT_NO_FATAL_FAILURE(naechsterTag());
    EXPECT_EQ(geaendert().join(u',').toStdString(), QFileInfo(datiert).fileName().toStdString()) << "the change is lost";

    // The user quit at the question and put the backup in place by hand: ZQ.mdb lacks the change,
    // ZQ_old.mdb holds it.
    ASSERT_TRUE(QFile::rename(datiert, alt));
    ASSERT_NO_FATAL_FAILURE(naechsterTag());
    EXPECT_EQ(geaendert().join(u',').toStdString(), "ZQ_old.mdb") << "the change is lost";
}

// The restore offered at a start without ZQ.mdb is the newest backup the program wrote, under
// any name and in any folder (the options that name them are in the missing database), or a
// "_ZQBkup.mdb" of the user folder; a newer one that does not open with the key is passed over.
TEST_F(StartSicherheit, TheNewestBackupThatOpensIsOffered)
{
    ASSERT_NO_FATAL_FAILURE(ErsterStart());
    ASSERT_EQ(Start(), std::nullopt);
    const QString imHeim = ImHeim(QStringLiteral("_ZQBkup.mdb"));
    Sicherung::SichereNach(imHeim);
    Sql("INSERT INTO tblTitel (TitelID, Dateiname, VollerPfad, TagTitel) VALUES (4, 'd.mp3', '/m/d.mp3', 'D')");
    const QString anderswo = Pfad(QStringLiteral("anderswo"));
    QDir().mkpath(anderswo);
    const QString mein = QDir(anderswo).filePath(QStringLiteral("Meine Sicherung.mdb"));
    Sicherung::SichereNach(mein);
    const QString kaputt = QDir(anderswo).filePath(QStringLiteral("kaputt.mdb"));
    Sicherung::SichereNach(kaputt);
    Ende();
    {
        QFile f(kaputt);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(1024);
        f.write(QByteArray(static_cast<int>(f.size() - 1024), '\x5a'));
    }
    // In the order written, and newer than the weekday backups of the starts.
    for (const auto& [datei, alter] : {std::pair{imHeim, -100}, std::pair{mein, -200}, std::pair{kaputt, -300}}) {
        const time_t t = ::time(nullptr) - alter;
        const utimbuf zeiten{t, t};
        ::utime(QFile::encodeName(datei).constData(), &zeiten);
    }
    QFile::remove(ImHeim(QStringLiteral("ZQ.mdb")));

    std::vector<QString> fragen;
    basTools::SetzeMsgBoxZiel([&](const QString& text, const QString&, int, const std::optional<QStringList>&, int) {
        fragen.push_back(text);
        return 0;
    });
    ASSERT_EQ(Start(), std::nullopt);
    basTools::SetzeMsgBoxZiel({});
    ASSERT_EQ(fragen.size(), 2u);   // the question, then what was restored
    EXPECT_TRUE(fragen[0].contains(mein)) << fragen[0].toStdString();
    EXPECT_FALSE(fragen[0].contains(kaputt)) << fragen[0].toStdString();
    EXPECT_TRUE(fragen[1].contains(mein)) << fragen[1].toStdString();
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblTitel"), 4);
}

// The files in the folders whose names carry a marker of the program's temporary files.
std::set<QString> Markierte(const QStringList& ordner)
{
    std::set<QString> d;
    for (const QString& o : ordner)
        for (const QFileInfo& f : QDir(o).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
            if (f.fileName().contains(QLatin1String(jet::kTempMarker)) || f.fileName().contains(QLatin1String(".quilvaren-new")))
                d.insert(f.absoluteFilePath());
    return d;
}

// A start removes what killed writes of its own data folder left, wherever they wrote (the
// backup folder and its weekday folders, a folder the user chose for a backup, the data folder,
// the playlist, copy and music folders), and nothing else: the user's files stay whatever they
// are named, and so does a backup that another data folder is writing into the shared backup
// folder, until that folder's own start.
TEST_F(StartSicherheit, CleanUpRemovesExactlyWhatKilledWritesOfThisDataFolderLeft)
{
    ASSERT_NO_FATAL_FAILURE(ErsterStart());
    const QString sicher = Pfad(QStringLiteral("sicher"));
    const QString woche = QDir(sicher).filePath(QStringLiteral("Mo"));
    const QString gewaehlt = Pfad(QStringLiteral("gewählt"));
    const QString listen = Pfad(QStringLiteral("listen"));
    const QString kopien = Pfad(QStringLiteral("kopien"));
    const QString musik = Pfad(QStringLiteral("musik"));
    const QStringList ordner{heim_, sicher, woche, gewaehlt, listen, kopien, musik};
    for (const QString& o : ordner)
        QDir().mkpath(o);
    // A read-only title, so its tag is written into a new file that replaces it.
    const QString lied = QDir(musik).filePath(QStringLiteral("song.mp3"));
    {
        std::ofstream(QFile::encodeName(lied).constData()) << std::string(4096, 'a');
        ::chmod(QFile::encodeName(lied).constData(), 0444);
    }
    ASSERT_EQ(Start(), std::nullopt);
    Sql("INSERT INTO tblTitel (TitelID, Dateiname, VollerPfad, TagTitel) VALUES (4, 'song.mp3', '" + lied.toStdString() +
        "', 'Song')");
    Option(3, sicher);
    Option(14, listen);
    Option(19, kopien);
    Option(8, QStringLiteral("1;1;1;1;0;0;0;0"));   // the ID3v1 block alone
    Ende();

    // The user's own files, two days old, in every folder the program writes into.
    QStringList eigene;
    for (const QString& o : ordner)
        for (const char* name :
             {"notes.txt.quilvaren-tmp-backup", "Mixtape.quilvaren-tmp-kopie-final1", "ZQ.mdb.quilvaren-tmp-AbC123",
              "ZQ.mdb.quilvaren-tmp-AbC123-journal", "_ZQBkup.mdb.quilvaren-tmp-QwErTy", "a.m3u.quilvaren-tmp-123456",
              ".a.m3u.quilvaren-tmp-123abc", ".quilvaren-tmp-kopie-AbCdEf", ".quilvaren-kopien.quilvaren-tmp-123456",
              "song.mp3.Ab12Cd.quilvaren-new", "song.mp3.quilvaren-tmp-Q1w2E3", "notes.quilvaren-tmp-kopie-mine.txt",
              "song.mp3.quilvaren-tmp-abcdefg", "song.mp3.quilvaren-tmp-AbCdEf.txt", "a.m3u.quilvaren-tmp-123456 (Kopie)",
              "Notizen.txt", "ZQ.mdb.tmp-AbC123", "zq_cpy000.mdb.quilvaren-tmp-x1y2z3", "a.mp3.Zz99Yy.quilvaren-new",
              "backup-of-song.mp3.quilvaren-new", "song.mp3.quilvaren-new", "song.mp3.bak.quilvaren-new",
              "song.mp3.Ab12C-.quilvaren-new", "song.mp3.Ab12Cd7.quilvaren-new", "fehlt.mp3.Ab12Cd.quilvaren-new",
              "song.mp3.quilvaren-tmp-abc", "song.mp3.quilvaren-tmp-ab.cde", ".quilvaren-tmp-kopie-AbCdEf.mp3",
              ".quilvaren-tmp-kopie-AbCdE", "song.mp3.quilvaren-tmp-kopie-AbCdEf-x", "Mixtape.quilvaren-tmp-kopie-notes.txt"})
            eigene << QDir(o).filePath(QString::fromUtf8(name));
    for (const QString& p : eigene)
        Lege(p, 2 * 86400);
    const QString einOrdner = ImHeim(QStringLiteral("ordner.quilvaren-tmp-ordner"));
    QDir().mkpath(einOrdner);
    const QString verweis = ImHeim(QStringLiteral("verweis.quilvaren-tmp-abcdef"));
    QFile::link(eigene.front(), verweis);

    const auto umgebung = [&](const QString& heim, const char* art, const QString& ziel) {
        return std::vector<std::string>{"QUILVAREN_HOME=" + heim.toStdString(), std::string("QUILVAREN_REST=") + art,
                                        "QUILVAREN_REST_ZIEL=" + ziel.toStdString()};
    };
    // Another data folder that backs up into the same folder; its backup is being written.
    const QString anderes = Pfad(QStringLiteral("anderes"));
    const QString laufzeit = Pfad(QStringLiteral("laufzeit"));
    QDir().mkpath(laufzeit);
    ::chmod(QFile::encodeName(laufzeit).constData(), 0700);
    QByteArray ausgabe;
    ASSERT_EQ(kind::Laufe("start", {"QUILVAREN_HOME=" + anderes.toStdString(), "XDG_RUNTIME_DIR=" + laufzeit.toStdString()},
                          &ausgabe),
              0)
        << ausgabe.toStdString();
    std::set<QString> vorher = Markierte(ordner);
    EXPECT_EQ(kind::Laufe("rest", umgebung(anderes, "sicherung", QDir(woche).filePath(QStringLiteral("_ZQBkup.mdb"))), &ausgabe),
              -SIGKILL)
        << ausgabe.toStdString();
    std::set<QString> fremd;
    for (const QString& p : Markierte(ordner))
        if (!vorher.count(p))
            fremd.insert(p);
    EXPECT_FALSE(fremd.empty());

    // This data folder's writes of every kind, each killed while its temporary file exists.
    const std::pair<const char*, QString> laeufe[] = {
        {"sicherung", QDir(woche).filePath(QStringLiteral("_ZQBkup.mdb"))},
        {"sicherung", QDir(gewaehlt).filePath(QStringLiteral("Meine Sicherung.mdb"))},
        {"kompaktierung", QString()},
        {"playlist", QDir(listen).filePath(QStringLiteral("Plan.m3u"))},
        {"kopie", kopien},
        {"tag", lied},
    };
    std::set<QString> reste;
    for (const auto& [art, ziel] : laeufe) {
        vorher = Markierte(ordner);
        EXPECT_EQ(kind::Laufe("rest", umgebung(heim_, art, ziel), &ausgabe), -SIGKILL) << art << ": " << ausgabe.toStdString();
        int neu = 0;
        for (const QString& p : Markierte(ordner))
            if (!vorher.count(p)) {
                reste.insert(p);
                ++neu;
            }
        EXPECT_GT(neu, 0) << art << " left nothing";
    }

    meldungen.clear();
    ASSERT_EQ(Start(), std::nullopt);
    Ende();
    for (const QString& p : reste)
        EXPECT_FALSE(QFileInfo::exists(p)) << "left over: " << p.toStdString();
    for (const QString& p : eigene)
        EXPECT_EQ(Inhalt(p).toStdString(), "rest") << "the user's file went: " << p.toStdString();
    for (const QString& p : fremd)
        EXPECT_TRUE(QFileInfo::exists(p)) << "the other data folder's backup went: " << p.toStdString();
    EXPECT_TRUE(Inhalt(lied) == QByteArray(4096, 'a')) << "the title changed";
    EXPECT_TRUE(QFileInfo(einOrdner).isDir());
    EXPECT_TRUE(QFileInfo(verweis).isSymLink());
    EXPECT_TRUE(meldungen.empty()) << meldungen.front().text.toStdString();

    // The other data folder's start clears its own.
    ASSERT_EQ(kind::Laufe("start", {"QUILVAREN_HOME=" + anderes.toStdString(), "XDG_RUNTIME_DIR=" + laufzeit.toStdString()},
                          &ausgabe),
              0)
        << ausgabe.toStdString();
    for (const QString& p : fremd)
        EXPECT_FALSE(QFileInfo::exists(p)) << "left over: " << p.toStdString();
    for (const QString& p : eigene)
        EXPECT_EQ(Inhalt(p).toStdString(), "rest") << "the user's file went: " << p.toStdString();

    // Every temporary file the program makes carries the marker.
    jet::FileSwap tausch(ImHeim(QStringLiteral("x.mdb")).toStdString());
    EXPECT_NE(tausch.TempPath().find(".quilvaren-tmp-"), std::string::npos) << tausch.TempPath();
}

// The run journal survives a crash in the middle of its own write: a torn last line and a
// damaged line count as never written, so their files stay; a struck name stays too. It stays
// small however many writes come and go while one is open, and keeps the name of a file in a
// folder that is missing at a start until a start finds it.
TEST_F(StartSicherheit, RunJournalIgnoresATornLineAndStaysSmall)
{
    ASSERT_EQ(Start(), std::nullopt);
    Ende();
    const auto datei = [&](const char* name) {
        const QString p = ImHeim(QString::fromUtf8(name));
        Lege(p, 60);
        return QFile::encodeName(p).toStdString();
    };
    const std::string offen = datei("offen.quilvaren-tmp-Aa1111"), gestrichen = datei("fertig.quilvaren-tmp-Bb2222"),
                      zerrissen = datei("halb.quilvaren-tmp-Cc3333"), beschaedigt = datei("kaputt.quilvaren-tmp-Dd4444"),
                      zeilenumbruch = datei("zwei\nzeilen.quilvaren-tmp-Ee5555");
    ASSERT_EQ(Laufjournal::Trage({offen, gestrichen, zeilenumbruch}), 0);
    Laufjournal::Streiche({gestrichen});
    // Many writes that come and go while one stays open.
    for (int i = 0; i < 3000; ++i) {
        const std::string n = ImHeim(QStringLiteral("viele.quilvaren-tmp-%1").arg(i, 6, 10, QLatin1Char('0'))).toStdString();
        ASSERT_EQ(Laufjournal::Trage({n}), 0);
        Laufjournal::Streiche({n});
    }
    EXPECT_LT(QFileInfo(Laufjournal::Datei()).size(), 80 * 1024);
    {
        QFile j(Laufjournal::Datei());
        ASSERT_TRUE(j.open(QIODevice::Append));
        j.write(("+ zzzz " + beschaedigt + "\n+ 1a2b " + zerrissen).c_str());
    }

    meldungen.clear();
    ASSERT_EQ(Start(), std::nullopt);
    Ende();
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(offen.c_str())));
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(zeilenumbruch.c_str())));
    for (const std::string& n : {gestrichen, zerrissen, beschaedigt})
        EXPECT_TRUE(QFileInfo::exists(QFile::decodeName(n.c_str()))) << n;
    EXPECT_TRUE(meldungen.empty()) << meldungen.front().text.toStdString();
    EXPECT_EQ(QFileInfo(Laufjournal::Datei()).size(), 0);

    // A write into a folder that is gone at the next start (a disk not mounted): its name waits
    // for the start that finds the folder again.
    const QString stick = ImHeim(QStringLiteral("stick"));
    const std::string aufDemStick = QFile::encodeName(QDir(stick).filePath(QStringLiteral("Lied.quilvaren-tmp-Ff6666"))).toStdString();
    ASSERT_EQ(Laufjournal::Trage({aufDemStick}), 0);
    ASSERT_EQ(Start(), std::nullopt);
    Ende();
    QDir().mkpath(stick);
    Lege(QFile::decodeName(aufDemStick.c_str()), 60);
    ASSERT_EQ(Start(), std::nullopt);
    Ende();
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(aufDemStick.c_str())));
    EXPECT_EQ(QFileInfo(Laufjournal::Datei()).size(), 0);
}

// What `tue` writes to standard error.
QByteArray Fehlerausgabe(const std::function<void()>& tue)
{
    std::fflush(stderr);
    const int alt = ::dup(2);
    FILE* datei = std::tmpfile();
    ::dup2(::fileno(datei), 2);
    tue();
    std::fflush(stderr);
    ::dup2(alt, 2);
    ::close(alt);
    QByteArray text;
    std::rewind(datei);
    char puffer[4096];
    for (std::size_t n; (n = std::fread(puffer, 1, sizeof puffer, datei)) > 0;)
        text.append(puffer, static_cast<qsizetype>(n));
    std::fclose(datei);
    return text;
}

// A start removes only names of the shape of the program's own temporary files: a journal line
// (with its right checksum) naming the main database, a user's document or a music file leaves
// it alone, and standard error names it. A journal that is a symlink to a file with such lines is
// not used: the file it points to and the files it names stay as they were.
TEST_F(StartSicherheit, RunJournalRemovesNothingButTheProgramsTemporaryFiles)
{
    ASSERT_NO_FATAL_FAILURE(ErsterStart());
    const QString musik = Pfad(QStringLiteral("musik"));
    QDir().mkpath(musik);
    const QStringList genannt{ImHeim(QStringLiteral("ZQ.mdb")), ImHeim(QStringLiteral("Brief.odt")),
                              QDir(musik).filePath(QStringLiteral("Lied.mp3"))};
    Lege(genannt.at(1), 60);
    Lege(genannt.at(2), 60);
    QMap<QString, QByteArray> vorher;
    std::vector<std::string> namen;
    for (const QString& p : genannt) {
        vorher[p] = Inhalt(p);
        namen.push_back(QFile::encodeName(p).toStdString());
    }
    const QString ablage = Pfad(QStringLiteral("ablage.txt"));
    for (const bool verweis : {false, true}) {
        SCOPED_TRACE(verweis ? "a symlink to a journal" : "the journal");
        ASSERT_EQ(Laufjournal::Trage(namen), 0);
        if (verweis) {
            QFile::remove(ablage);
            ASSERT_TRUE(QFile::rename(Laufjournal::Datei(), ablage));
            ASSERT_TRUE(QFile::link(ablage, Laufjournal::Datei()));
        }
        const QByteArray ablageVorher = Inhalt(ablage);
        meldungen.clear();
        std::optional<int> ende;
        const QByteArray fehler = Fehlerausgabe([&] { ende = Start(); });
        Ende();
        ASSERT_EQ(ende, std::nullopt);
        EXPECT_TRUE(meldungen.empty()) << meldungen.front().text.toStdString();
        // The main database is written by every start; the user's files are not.
        for (const QString& p : genannt)
            EXPECT_TRUE(QFileInfo::exists(p) && (p == genannt.front() || Inhalt(p) == vorher[p]))
                << "went or changed: " << p.toStdString();
        if (verweis) {
            EXPECT_TRUE(QFileInfo(Laufjournal::Datei()).isSymLink());
            EXPECT_EQ(Inhalt(ablage), ablageVorher) << "the symlink's target changed";
            EXPECT_TRUE(fehler.contains(QFile::encodeName(Laufjournal::Datei()))) << fehler.toStdString();
            QFile::remove(Laufjournal::Datei());
        } else {
            for (const QString& p : genannt)
                EXPECT_TRUE(fehler.contains(QFile::encodeName(p))) << p.toStdString() << " not told: " << fehler.toStdString();
        }
    }
}

// A run journal that is a FIFO or a symlink on the start's road: the start ends, the target is
// untouched. On a write's road (the journal opened for the first name, and its rewrite when it
// grows): no open follows a symlink or waits on a FIFO, and the write goes on without it.
const bool rolleJournalSchreiben = kind::Registriere("journal-schreiben", [] {
    kind::MeldungenNachAusgabe();
    // The FIFO is there before anything of this run writes.
    const QByteArray datei = QFile::encodeName(Laufjournal::Datei());
    struct stat st {};
    if ((::lstat(datei.constData(), &st) != 0 || !S_ISFIFO(st.st_mode)) && (::unlink(datei.constData()), ::mkfifo(datei.constData(), 0600) != 0))
        return 4;
    Ordner::RichteBenutzerordnerEin();
    const int antwort = Laufjournal::Trage({QFile::encodeName(Ordner::ImBenutzerordner(QStringLiteral("a.quilvaren-tmp-Ab12Cd"))).toStdString()});
    Dateisystem::SchreibeAtomar(Ordner::ImBenutzerordner(QStringLiteral("geschrieben.txt")), "da");
    std::printf("TRAGE %d\n", antwort);
    return 0;
});

TEST_F(StartSicherheit, RunJournalThatIsAFifoOrASymlinkIsLeftAlone)
{
    const QString laufzeit = Pfad(QStringLiteral("laufzeit"));
    QDir().mkpath(laufzeit);
    ::chmod(QFile::encodeName(laufzeit).constData(), 0700);
    // The start's road: a FIFO at the journal's name, in a data folder of its own.
    const QString fifoHeim = Pfad(QStringLiteral("fifo-heim"));
    QDir().mkpath(fifoHeim);
    const QByteArray fifo = QFile::encodeName(QDir(fifoHeim).filePath(QStringLiteral(".quilvaren-laufjournal")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const std::vector<std::string> umgebung{"QUILVAREN_HOME=" + fifoHeim.toStdString(), "XDG_RUNTIME_DIR=" + laufzeit.toStdString()};
    kind::Prozess p = kind::Starte("start-fehlerausgabe", umgebung);
    QByteArray ausgabe = kind::Lies(p, {}, 30);
    EXPECT_EQ(kind::Warte(p), 0) << "the start hung or failed: " << ausgabe.toStdString();
    EXPECT_TRUE(ausgabe.contains("GESTARTET")) << ausgabe.toStdString();
    EXPECT_TRUE(ausgabe.contains(fifo)) << "standard error did not say so: " << ausgabe.toStdString();
    struct stat st {};
    EXPECT_TRUE(::lstat(fifo.constData(), &st) == 0 && S_ISFIFO(st.st_mode)) << "the FIFO was not left alone";

    // A write's road: the first name of a run finds a FIFO at the journal's name.
    p = kind::Starte("journal-schreiben", umgebung);
    ausgabe = kind::Lies(p, {}, 30);
    EXPECT_EQ(kind::Warte(p), 0) << "the write hung or failed: " << ausgabe.toStdString();
    EXPECT_TRUE(ausgabe.contains("TRAGE 0")) << ausgabe.toStdString();
    EXPECT_EQ(Inhalt(QDir(fifoHeim).filePath(QStringLiteral("geschrieben.txt"))), QByteArray("da"));

    // A write's road with a symlink at the journal's name, and one at its rewrite's name.
    ASSERT_EQ(Start(), std::nullopt);
    Ende();
    const QString brief = Pfad(QStringLiteral("Brief.txt"));
    const QString notiz = Pfad(QStringLiteral("Notiz.txt"));
    for (const QString& f : {brief, notiz}) {
        QFile d(f);
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
        d.write("des Nutzers eigener Text\n");
    }
    Laufjournal::Raeume();   // closes the journal: the next name opens it again
    ASSERT_TRUE(QFile::link(brief, Laufjournal::Datei()));
    QByteArray fehler = Fehlerausgabe([&] {
        EXPECT_EQ(Laufjournal::Trage({ImHeim(QStringLiteral("b.quilvaren-tmp-Ab12Cd")).toStdString()}), 0);
    });
    EXPECT_EQ(Inhalt(brief), QByteArray("des Nutzers eigener Text\n")) << "lines were appended to the symlink's target";
    EXPECT_TRUE(fehler.contains(QFile::encodeName(Laufjournal::Datei()))) << fehler.toStdString();
    QFile::remove(Laufjournal::Datei());
    Laufjournal::Raeume();
    ASSERT_TRUE(QFile::link(notiz, Laufjournal::Datei() + QStringLiteral(".neu")));
    // One name stays open while many come and go: the journal grows and is rewritten.
    ASSERT_EQ(Laufjournal::Trage({ImHeim(QStringLiteral("c.quilvaren-tmp-Ab12Cd")).toStdString()}), 0);
    for (int i = 0; i < 3000; ++i) {
        const std::string n = ImHeim(QStringLiteral("viele.quilvaren-tmp-%1").arg(i, 6, 10, QLatin1Char('0'))).toStdString();
        ASSERT_EQ(Laufjournal::Trage({n}), 0);
        Laufjournal::Streiche({n});
    }
    EXPECT_EQ(Inhalt(notiz), QByteArray("des Nutzers eigener Text\n")) << "the rewrite emptied the symlink's target";
    EXPECT_FALSE(QFileInfo(Laufjournal::Datei()).isSymLink());
}

// The journal cannot be appended to (its disk is full): a write names the data folder and its
// journal, not the folder it writes into, and the user reads in his language that it is full.
TEST_F(StartSicherheit, AFullJournalDiskIsToldAgainstTheDataFolder)
{
    ASSERT_EQ(Start(), std::nullopt);
    Ende();
    const QString ziel = Pfad(QStringLiteral("anderswo"));
    QDir().mkpath(ziel);
    Laufjournal::SetzeStoerung([] { return ENOSPC; });
    const int sprachVorher = basGlobal::SprachID;
    struct Zurueck {
        int sprache;
        ~Zurueck()
        {
            Laufjournal::SetzeStoerung({});
            basGlobal::SprachID = sprache;
        }
    } zurueck{sprachVorher};
    // A read-only title: its tag is written into a new file that replaces it.
    const QString lied = QDir(ziel).filePath(QStringLiteral("song.mp3"));
    {
        std::ofstream(QFile::encodeName(lied).constData()) << std::string(4096, 'a');
        ::chmod(QFile::encodeName(lied).constData(), 0444);
    }
    const std::pair<const char*, std::function<void()>> wege[] = {
        {"replacement", [&] { jet::FileSwap tausch(QDir(ziel).filePath(QStringLiteral("a.m3u")).toStdString()); }},
        {"atomic write", [&] { Dateisystem::SchreibeAtomar(QDir(ziel).filePath(QStringLiteral("b.txt")), "x"); }},
        {"tag rewrite", [&] { einlesen::clsTagV1().SchreibTAG(lied, std::nullopt, QStringLiteral("I"), QStringLiteral("A"), {}, {}, 12); }},
        {"copy batch", [&] { einlesen::Kopierstapel(ziel).Kopiere(lied, QStringLiteral("kopie.mp3")); }},
    };
    const QString datenordner = QDir(heim_).absolutePath();
    for (const auto& [sprache, voll] : {std::pair{1031, QStringLiteral("kein Platz mehr")}, std::pair{1033, QStringLiteral("no space left")}}) {
        basGlobal::SprachID = sprache;
        SCOPED_TRACE(sprache);
        for (const auto& [weg, schreibe] : wege) {
            SCOPED_TRACE(weg);
            std::string text;
            QString nutzer;
            try {
                schreibe();
            } catch (const std::exception& e) {
                text = e.what();
                nutzer = Systemmeldung::Beschreibung(e);
            }
            EXPECT_NE(text.find(QFile::encodeName(datenordner).toStdString()), std::string::npos) << text;
            EXPECT_NE(text.find(".quilvaren-laufjournal"), std::string::npos) << text;
            EXPECT_EQ(text.find("cannot create a file in " + QFile::encodeName(ziel).toStdString()), std::string::npos) << text;
            EXPECT_TRUE(nutzer.contains(datenordner) && nutzer.contains(voll)) << nutzer.toStdString();
            EXPECT_EQ(QDir(ziel).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("song.mp3")});
            EXPECT_EQ(Inhalt(lied), QByteArray(4096, 'a'));
        }
        // The export to another disk: its box names the data folder, not a missing target.
        QString fehler;
        EXPECT_FALSE(ExportSchreiber::Schreibe(QDir(ziel).filePath(QStringLiteral("c.txt")), "x", false, &fehler));
        EXPECT_TRUE(fehler.contains(datenordner) && fehler.contains(voll)) << fehler.toStdString();
        EXPECT_EQ(QDir(ziel).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("song.mp3")});
    }
}

// Databases, backups and copies of them are the user's alone; a replaced file keeps its mode.
TEST_F(PflegeTest, DatabaseFilesAndTheirCopiesArePrivate)
{
    const mode_t vorher = ::umask(022);
    FuelleBeispiel();
    const QString haupt = Hauptdatei();
    QFile::setPermissions(haupt, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QString neu = Pfad(QStringLiteral("neu/_ZQBkup.mdb"));
    QDir().mkpath(QFileInfo(neu).absolutePath());
    Sicherung::SichereNach(neu);
    EXPECT_EQ(Modus(neu), 0600u) << "a new backup";

    const QString geteilt = Pfad(QStringLiteral("geteilt.mdb"));
    Sicherung::SichereNach(geteilt);
    ::chmod(QFile::encodeName(geteilt).constData(), 0640);
    Sicherung::SichereNach(geteilt);
    EXPECT_EQ(Modus(geteilt), 0640u) << "a replaced backup keeps its mode";

    const QString kopie = Sicherung::StelleWiederHer(neu);
    EXPECT_EQ(Modus(kopie), 0600u) << "the restore's safety copy";
    EXPECT_EQ(Modus(haupt), 0600u) << "the restored database";

    pflege::Lieferung lieferung;
    lieferung.Lege();
    const Migration::Ergebnis e = Migration::Updaten();
    ASSERT_TRUE(e.erfolg) << e.fehler.toStdString();
    EXPECT_EQ(Modus(haupt), 0600u) << "the migrated database";
    ::umask(vorher);
}

// The migration's work copy as a kill in the middle of its table copy leaves it: the copy and a
// hot journal (the transaction had outgrown the cache, so the journal was synced).
const bool rolleMigration = kind::Registriere("migration-kill", []() -> int {
    const std::string kopie = Ordner::ImBenutzerordner(QStringLiteral("_ZQUpdt.mdb")).toStdString();
    testumgebung::MacheDatenbank(kopie, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                                        "INSERT INTO tblTitelLog (TitelID, Einsatz) SELECT i, '2024-01-01' FROM n");
    Datenbankdatei::Handle db = Datenbankdatei::Oeffne(kopie, "", false);
    Datenbankdatei::Fuehre(db.get(), "PRAGMA cache_size = 10; BEGIN; UPDATE tblTitelLog SET Einsatz = '2025-01-01'");
    kind::Stirb();
});

// The next migration takes a work copy and its journal away together and runs through.
TEST_F(PflegeTest, MigrationAfterAKillDuringTheCopyRunsThrough)
{
    FuelleBeispiel();
    pflege::Lieferung lieferung;
    lieferung.Lege();
    ASSERT_EQ(kind::Laufe("migration-kill", {}), -SIGKILL);
    ASSERT_TRUE(QFileInfo::exists(Pfad(QStringLiteral("_ZQUpdt.mdb-journal"))));

    const Migration::Ergebnis e = Migration::Updaten();
    EXPECT_TRUE(e.erfolg) << e.fehler.toStdString();
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblTitel WHERE Neu = 7"), 3);
    for (const char* rest : {"_ZQUpdt.mdb", "_ZQUpdt.mdb-journal"})
        EXPECT_FALSE(QFileInfo::exists(Pfad(QString::fromLatin1(rest)))) << rest;
}

// Two programs on one data folder from two login sessions (two runtime folders): the second
// says so and ends before it opens anything; from the same session it asks the first to show
// itself.
TEST_F(StartSicherheit, SecondProgramOnTheSameDataFolderFromAnotherSessionEnds)
{
    const QString laufA = Pfad(QStringLiteral("laufA"));
    const QString laufB = Pfad(QStringLiteral("laufB"));
    for (const QString& o : {laufA, laufB}) {
        QDir().mkpath(o);
        QFile::setPermissions(o, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    kind::Prozess erste = kind::Starte("start", {"XDG_RUNTIME_DIR=" + laufA.toStdString(), "QUILVAREN_KIND_HALTEN=1"});
    const QByteArray gestartet = kind::Lies(erste, "GESTARTET");
    ASSERT_TRUE(gestartet.endsWith("GESTARTET\n")) << gestartet.toStdString();
    const QByteArray vorher = Inhalt(ImHeim(QStringLiteral("ZQ.mdb")));

    struct Fall {
        const char* name;
        QString laufzeit;
        int ende;
        bool meldung;
    } const faelle[] = {{"another session", laufB, 1, true}, {"the same session", laufA, 0, false}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QByteArray gesagt;
        EXPECT_EQ(kind::Laufe("start", {"XDG_RUNTIME_DIR=" + f.laufzeit.toStdString()}, &gesagt), f.ende);
        if (f.meldung) {
            EXPECT_TRUE(gesagt.startsWith("MELDUNG ") && QString::fromUtf8(gesagt).contains(heim_)) << gesagt.toStdString();
            EXPECT_EQ(gesagt.count('\n'), 1) << gesagt.toStdString();
        } else {
            EXPECT_TRUE(gesagt.isEmpty()) << gesagt.toStdString();
        }
    }
    EXPECT_EQ(Inhalt(ImHeim(QStringLiteral("ZQ.mdb"))), vorher);
    ::kill(erste.pid, SIGKILL);
    EXPECT_EQ(kind::Warte(erste), -SIGKILL);
    // Once the first has gone, its lock went with it.
    EXPECT_EQ(kind::Laufe("start", {"XDG_RUNTIME_DIR=" + laufB.toStdString()}), 0);
}

// A second start in the same session asks the running program to show itself and ends. Started
// with another data folder it says so in a box, naming the folder the running program works
// with, and touches its own folder not at all; either way one line on standard error says what
// it did.
TEST_F(StartSicherheit, SecondStartHandsOverAndTellsWhenItsDataFolderDiffers)
{
    const QString lauf = Pfad(QStringLiteral("lauf"));
    QDir().mkpath(lauf);
    QFile::setPermissions(lauf, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    kind::Prozess erste = kind::Starte("start", {"XDG_RUNTIME_DIR=" + lauf.toStdString(), "QUILVAREN_KIND_HALTEN=1"});
    struct Wache {
        pid_t pid;
        ~Wache() { ::kill(pid, SIGKILL); }   // also when an assertion ends the test early
    } const wache{erste.pid};
    const QByteArray gestartet = kind::Lies(erste, "GESTARTET");
    ASSERT_TRUE(gestartet.endsWith("GESTARTET\n")) << gestartet.toStdString();

    const QString anderer = Pfad(QStringLiteral("anderer Ordner"));
    struct Fall {
        const char* name;
        QString heim;
        bool box;
    } const faelle[] = {{"the same data folder", heim_, false}, {"another data folder", anderer, true}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QByteArray gesagt;
        EXPECT_EQ(kind::Laufe("start-fehlerausgabe",
                              {"XDG_RUNTIME_DIR=" + lauf.toStdString(), "QUILVAREN_HOME=" + f.heim.toStdString()}, &gesagt),
                  0);
        const QStringList zeilen = QString::fromUtf8(gesagt).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QStringList boxen = zeilen.filter(QRegularExpression(QStringLiteral("^MELDUNG ")));
        QStringList fehlerausgabe;
        for (const QString& z : zeilen)
            if (!z.startsWith(QStringLiteral("MELDUNG ")) && z.contains(heim_))
                fehlerausgabe << z;
        EXPECT_EQ(fehlerausgabe.size(), 1) << gesagt.toStdString();
        if (f.box) {
            ASSERT_EQ(boxen.size(), 1) << gesagt.toStdString();
            EXPECT_TRUE(boxen[0].contains(heim_) && boxen[0].contains(anderer)) << boxen[0].toStdString();
            EXPECT_TRUE(fehlerausgabe.value(0).contains(anderer)) << gesagt.toStdString();
            EXPECT_FALSE(QFileInfo::exists(anderer));
        } else {
            EXPECT_TRUE(boxen.isEmpty()) << gesagt.toStdString();
        }
    }
    ::kill(erste.pid, SIGKILL);
    EXPECT_EQ(kind::Warte(erste), -SIGKILL);
}

// A second start speaks the user's language, also before it opens anything. A running program
// that takes the request but does not answer (stopped) was not brought to the front: the start
// says so in a box and on standard error, opens nothing and ends; once the running one goes on,
// it answers the next start again.
TEST_F(StartSicherheit, SecondStartInGermanAndWhenTheRunningOneDoesNotAnswer)
{
    const QString lauf = Pfad(QStringLiteral("lauf"));
    QDir().mkpath(lauf);
    QFile::setPermissions(lauf, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    kind::Prozess erste = kind::Starte("start", {"XDG_RUNTIME_DIR=" + lauf.toStdString(), "QUILVAREN_KIND_HALTEN=1"});
    struct Wache {
        pid_t pid;
        ~Wache() { ::kill(pid, SIGKILL); }   // a stopped child ends as well
    } const wache{erste.pid};
    const QByteArray gestartet = kind::Lies(erste, "GESTARTET");
    ASSERT_TRUE(gestartet.endsWith("GESTARTET\n")) << gestartet.toStdString();

    const int sprache = basGlobal::SprachID;
    basGlobal::SprachID = 1031;
    const QString vorn = FuelleParameter(Sprachtexte::Text(QStringLiteral("Startablauf"), 4), QStringList{heim_});
    const QString stumm = Sprachtexte::Text(QStringLiteral("Startablauf"), 8);
    basGlobal::SprachID = sprache;
    EXPECT_TRUE(vorn.contains(QStringLiteral("läuft schon"))) << vorn.toStdString();
    EXPECT_TRUE(stumm.contains(QStringLiteral("läuft schon"))) << stumm.toStdString();

    const QString anderer = Pfad(QStringLiteral("anderer Ordner"));
    const auto zweiterStart = [&](const QString& heim, QStringList* boxen, QStringList* fehlerausgabe) {
        QByteArray gesagt;
        const int ende = kind::Laufe("start-fehlerausgabe",
                                     {"XDG_RUNTIME_DIR=" + lauf.toStdString(), "QUILVAREN_HOME=" + heim.toStdString(),
                                      "LC_ALL=de_DE.UTF-8", "LANG=de_DE.UTF-8", "LANGUAGE=de"},
                                     &gesagt);
        for (const QString& z : QString::fromUtf8(gesagt).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            (z.startsWith(QStringLiteral("MELDUNG ")) ? boxen : fehlerausgabe)->append(z);
        return ende;
    };

    {
        SCOPED_TRACE("the running program answers");
        QStringList boxen, fehlerausgabe;
        EXPECT_EQ(zweiterStart(heim_, &boxen, &fehlerausgabe), 0);
        EXPECT_TRUE(boxen.isEmpty()) << boxen.join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(fehlerausgabe.size(), 1) << fehlerausgabe.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(fehlerausgabe[0].endsWith(vorn)) << fehlerausgabe[0].toStdString();
    }
    {
        SCOPED_TRACE("the running program is stopped");
        ASSERT_EQ(::kill(erste.pid, SIGSTOP), 0);
        QStringList boxen, fehlerausgabe;
        EXPECT_EQ(zweiterStart(anderer, &boxen, &fehlerausgabe), 1);
        EXPECT_EQ(boxen, QStringList{QStringLiteral("MELDUNG ") + stumm});
        ASSERT_EQ(fehlerausgabe.size(), 1) << fehlerausgabe.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(fehlerausgabe[0].endsWith(stumm)) << fehlerausgabe[0].toStdString();
        EXPECT_FALSE(QFileInfo::exists(anderer));
        ASSERT_EQ(::kill(erste.pid, SIGCONT), 0);
    }
    {
        SCOPED_TRACE("the running program goes on");
        QStringList boxen, fehlerausgabe;
        EXPECT_EQ(zweiterStart(heim_, &boxen, &fehlerausgabe), 0);
        EXPECT_TRUE(boxen.isEmpty()) << boxen.join(QLatin1Char('|')).toStdString();
    }
    ::kill(erste.pid, SIGKILL);
    EXPECT_EQ(kind::Warte(erste), -SIGKILL);
}

// The messages name the cause: a full disk while the first start gives the database its key.
TEST_F(StartSicherheit, FullDiskDuringTheFirstStartsKeyingIsToldAsSuch)
{
    std::optional<int> ende;
    {
        jet::ScopedSwapFault voll(jet::SwapStep::Write, ENOSPC);
        ende = Start();
    }
    EXPECT_EQ(ende, std::optional<int>(1));
    const QString erwartet = FuelleParameter(
        Sprachtexte::Text(QStringLiteral("basDB_Ops"), 23, QString()), QStringList{ImHeim(QStringLiteral("ZQ.mdb"))});
    ASSERT_FALSE(meldungen.empty());
    EXPECT_TRUE(meldungen.front().text.contains(erwartet)) << meldungen.front().text.toStdString();
}

} // namespace

namespace {

// The other causes the start names: a folder it may not write into during the first keying (by
// its path), and a main database whose pages the engine finds damaged.
TEST_F(StartSicherheit, ReadOnlyFolderAndDamagedDatabaseAreToldAsSuch)
{
    std::optional<int> ende;
    {
        jet::ScopedSwapFault gesperrt(jet::SwapStep::CreateTemp, EROFS);
        ende = Start();
    }
    EXPECT_EQ(ende, std::optional<int>(1));
    ASSERT_FALSE(meldungen.empty());
    EXPECT_TRUE(meldungen.front().text.contains(
        FuelleParameter(Sprachtexte::Text(QStringLiteral("basDB_Ops"), 27, QString()),
                        QStringList{ImHeim(QStringLiteral("ZQ.mdb")), QString(), heim_}).section(QLatin1Char(':'), 0, 0)))
        << meldungen.front().text.toStdString();

    // Keyed now; then every page but the first is overwritten.
    meldungen.clear();
    ASSERT_EQ(Start(), std::nullopt);
    Ende();
    {
        QFile f(ImHeim(QStringLiteral("ZQ.mdb")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(1024);
        f.write(QByteArray(static_cast<int>(f.size() - 1024), '\x5a'));
    }
    EXPECT_EQ(Start(), std::optional<int>(1));
    ASSERT_FALSE(meldungen.empty());
    EXPECT_TRUE(meldungen.back().text.contains(FuelleParameter(Sprachtexte::Text(QStringLiteral("basDB_Ops"), 26, QString()),
                                                               QStringList{ImHeim(QStringLiteral("ZQ.mdb"))})))
        << meldungen.back().text.toStdString();
}

} // namespace
