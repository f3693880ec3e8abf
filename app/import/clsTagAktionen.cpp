#include "import/clsTagAktionen.h"

#include "import/clsTagV1.h"

#include "core/db/DataEnvironment.h"
#include "core/texts/Systemmeldung.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/basToolsTexte.h"
#include "jet/QtValue.h"

#include "fieldmerge/clsTags_RW.h"
#include "frametide/Frametide.h"
#include "grids/LookupService.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace einlesen {

namespace {

const char* const kAbfrage =
    "SELECT tblTitel.TagTitel, tblTitel.VollerPfad, tblTitel.Vorrang, tblTitel.Def2, tblTitel.Def3, tblTitel.Def4, "
    "tblTitel.Def5, tblTitel.\"Größe\", tblTitel.LetzteAenderung, tblTitel.\"GeändertAm\", tblTitel.\"GeändertVon\", "
    "tblInterpreten.Interpret, tblAlben.AlbumName, tblKomponisten.Komponist, tblTitel.GenreID, tblID3Genres.Genre, "
    "tblTitel.TagJahr, tblTitel.TagKommentar, tblTitel.TitelID FROM tblTitel "
    "LEFT JOIN tblInterpreten ON tblInterpreten.InterpretID = tblTitel.InterpretID "
    "LEFT JOIN tblAlben ON tblAlben.AlbumID = tblTitel.AlbumID "
    "LEFT JOIN tblID3Genres ON tblID3Genres.GenreID = tblTitel.GenreID "
    "LEFT JOIN tblKomponisten ON tblKomponisten.KomponistID = tblTitel.KomponistID "
    "WHERE tblTitel.TitelID = ?";

const char* const kFelder[5] = {"Vorrang", "Def2", "Def3", "Def4", "Def5"};

QString Txt(const jet::Recordset& rs, const char* feld)
{
    const jet::Value v = rs.GetValue(feld);
    return v.IsNull() ? QString() : QString::fromStdString(v.AsText());
}

QString Iso(const QDateTime& zeit) { return zeit.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// The file's name without folder and extension: the scan's title where the file gives none.
QString Basisname(const QString& pfad)
{
    const QString name = QFileInfo(pfad).fileName();
    const qsizetype punkt = name.lastIndexOf(QLatin1Char('.'));
    return punkt < 0 ? name : name.left(punkt);
}

// Whether the title's field that a frame is written from holds exactly what a scan of the file as
// it stands stores (read by the scan's own reader): then the user did not give it a value. A
// value that only begins with it is the user's, even where the file's ID3v1 block holds it cut to
// its field's width. The title is the file's name where the file gives none; a title typed as
// the file's name over one the file gives is the user's. The encoded-by text is the program's
// own, never the user's.
bool WieGelesen(frametide::eID3FrameIDs id, const jet::Recordset& rs, const fieldmerge::clsTags_RW& datei,
                const QString& pfad)
{
    const auto gleich = [&](const char* feld, const std::string& wert) {
        return Txt(rs, feld) == QString::fromStdString(wert);
    };
    switch (id) {
    case frametide::eTitle: {
        const QString titel = Txt(rs, "TagTitel");
        if (!datei.TagGefunden() || datei.Titel().empty())
            return titel == Basisname(pfad);
        if (gleich("TagTitel", datei.Titel()))
            return true;
        // The file's name the scan took, which an earlier write put into the ID3v1 block cut to
        // its 30 bytes: still the program's stand-in, not the user's.
        const QByteArray name = clsTagV1::Windows1252(Basisname(pfad));
        return titel == Basisname(pfad) && name.size() > 30 &&
               clsTagV1::Windows1252(QString::fromStdString(datei.Titel())) == name.left(30).trimmed();
    }
    case frametide::eArtist: return gleich("Interpret", datei.Interpret());
    case frametide::eComposer: return gleich("Komponist", datei.Komponist());
    case frametide::eAlbum: return gleich("AlbumName", datei.Album());
    case frametide::eYear: return gleich("TagJahr", datei.Jahr());
    case frametide::eComment: return gleich("TagKommentar", datei.Kommentar());
    case frametide::eGenre: {
        const jet::Value g = rs.GetValue("GenreID");
        const std::int64_t schluessel = g.IsNull() ? 12 : g.AsInt();
        const std::string& text = datei.Genre();
        if (text.empty())
            return schluessel == 12;
        return gleich("Genre", text) || (grids::LookupService::IstKlammerForm(text) &&
                                         grids::LookupService::ZahlNachKlammer(text) == schluessel);
    }
    case frametide::eQuilvaren: {
        const int gelesen[5] = {datei.Vorrang(), datei.Def2(), datei.Def3(), datei.Def4(), datei.Def5()};
        for (int k = 0; k < 5; ++k) {
            const jet::Value v = rs.GetValue(kFelder[k]);
            if (v.IsNull() || v.AsInt() != (datei.ZQTagGefunden() ? gelesen[k] : 5))
                return false;
        }
        return true;
    }
    default: return true;
    }
}

} // namespace

clsTagAktionen::clsTagAktionen(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("clsTagAktionen"));
    try {
        basTools::LadeStrings(QStringLiteral("clsTagAktionen"), texte_);
    } catch (...) {
    }
}

clsTagAktionen::~clsTagAktionen() = default;

QString clsTagAktionen::Text(int n) const
{
    static const char* const ersatz[] = {"the file is missing", "not an MP3 or MPG file",
                                         "the folder cannot be written",
                                         "ID3v2 tag written, no ID3v1 tag: the file is shorter than 128 bytes"};
    if (n >= 0 && n < texte_.size() && !texte_[n].isEmpty())
        return texte_[n];
    return n >= 0 && n < 4 ? QString::fromLatin1(ersatz[n]) : QString();
}

QString clsTagAktionen::ZQTagText(const QStringList& namen, const QVector<QVariant>& werte)
{
    QStringList eintraege;
    for (int k = 0; k < 5; ++k) {
        const QString feld = QString::fromLatin1(kFelder[k]);
        QString name = k < namen.size() ? namen[k] : feld;
        for (QChar& c : name)
            if (c == u';' || c == u'\t' || c == u'~' || c == u'\r' || c == u'\n')
                c = u' ';
        const QVariant w = k < werte.size() ? werte[k] : QVariant();
        eintraege << feld + u';' + name + u';' + (w.isNull() ? QString() : QString::number(w.toLongLong()));
    }
    return QStringLiteral("%1.%2~").arg(QUILVAREN_VERSION_MAJOR).arg(QUILVAREN_VERSION_MINOR) +
           eintraege.join(u'\t');
}

QString clsTagAktionen::HoleZQTag(const QString& Soundfile)
{
    if (!QFileInfo(Soundfile).isFile())
        return {};
    if (!v2_)
        v2_ = std::make_unique<frametide::clsID3v2>();
    v2_->ReadTag(QFile::encodeName(Soundfile).toStdString());
    return v2_->HasTag() ? QString::fromStdString(v2_->GetFrameValue(frametide::eQuilvaren)) : QString();
}

void clsTagAktionen::TagDGSels(const QVector<qint64>& titel)
{
    QStringList flags = basTools::HoleOption(8).split(u';');
    if (flags.size() < 8)
        flags = QStringLiteral("1;1;1;1;1;1;1;1").split(u';');
    if (flags[0] == QLatin1String("0") || titel.isEmpty())
        return;
    namen_ = basTools::HoleOption(6).isEmpty() ? QStringList() : basTools::HoleKatNamen();
    jet::Connection& db = DB().TitelDB;
    // Row updates are committed in batches: a title's row changes only after its file did, and a
    // crash between the two leaves a row the next scan sees as changed. The folders of the files
    // rewritten are flushed once before each commit instead of once per file. A file's new
    // version is flushed in the background while the next title's file is read and written; it
    // is put in place after that, and its row follows.
    if (!v2_)
        v2_ = std::make_unique<frametide::clsID3v2>();
    v2_->DeferFolderFlush(true);
    v2_->DeferCommit(true);
    int offen = 0;
    try {
        for (qint64 id : titel) {
            ++zaehler_;
            if (Abbruch)
                break;
            if (offen == 0)
                db.BeginTrans();
            Zaehle(SchreibeTitel(id, flags));
            const bool stopVorher = Abbruch;
            while (wartend_.size() > 1)
                SchliesseAb();
            // A stop asked for at the events of the title before: this title's rewrite, whose
            // events have not been shown, counts as not begun and leaves its file as it was.
            if (Abbruch && !stopVorher && !wartend_.isEmpty() && wartend_.last().zusammen) {
                wartend_.clear();
                v2_->DiscardPending();
                break;
            }
            if (++offen >= 100) {
                SchliesseAlleAb();
                v2_->FlushFolders();
                db.CommitTrans();
                offen = 0;
            }
        }
        SchliesseAlleAb();
        v2_->FlushFolders();
        if (offen)
            db.CommitTrans();
    } catch (...) {
        const QString beschreibung = Systemmeldung::AktuelleFehlerbeschreibung();
        const int nummer = Systemmeldung::AktuelleFehlernummer();
        // The files still waiting stay as they were, like their rows.
        wartend_.clear();
        v2_.reset();
        if (offen && db.TransactionLevel() > 0) {
            try {
                db.RollbackTrans();
            } catch (...) {
            }
        }
        Systemmeldung::Zeige(Systemmeldung::Fehlertext(nummer, beschreibung, QStringLiteral("TagDGSels"),
                                                       QStringLiteral("clsTagAktionen"), QStringLiteral("Klassenmodul")));
    }
    emit aktTag(QString(), QString(), zaehler_, true);
}

void clsTagAktionen::Zaehle(Ausgang a)
{
    switch (a) {
    case Ausgang::Geschrieben: ++bilanz_.geschrieben; break;
    case Ausgang::Uebersprungen: ++bilanz_.uebersprungen; break;
    case Ausgang::Fehler: ++bilanz_.fehlgeschlagen; break;
    case Ausgang::Wartet: break;
    }
}

void clsTagAktionen::MeldeFehler(const QString& pfad, const QString& beschreibung)
{
    bilanz_.gruende << pfad + QStringLiteral(": ") + beschreibung;
    Systemmeldung::Zeige(pfad + u'\r' + beschreibung);
}

void clsTagAktionen::SchliesseAb()
{
    const Wartend w = wartend_.takeFirst();
    try {
        v2_->CommitPending();
    } catch (const std::exception& e) {
        MeldeFehler(w.pfad, QString::fromStdString(e.what()));
        Zaehle(Ausgang::Fehler);
        return;
    }
    if (w.zusammen) {
        emit aktTag(w.pfad, QStringLiteral("IDTagV1"), w.nummer, false);
        emit aktTag(w.pfad, QStringLiteral("IDTagV2"), w.nummer, false);
    }
    if (w.ohneV1)
        bilanz_.gruende << w.pfad + QStringLiteral(": ") + Text(3);
    UebernimmLesbare(w.titelID, w.pfad, w.behalten);
    AktualisiereZeile(w.titelID, w.pfad);
    Zaehle(w.fehler ? Ausgang::Fehler : Ausgang::Geschrieben);
}

void clsTagAktionen::SchliesseAlleAb()
{
    while (!wartend_.isEmpty())
        SchliesseAb();
}

// The file changed: its size and modification time into the row, with the edit stamp.
void clsTagAktionen::AktualisiereZeile(qint64 titelID, const QString& pfad)
{
    struct stat st {};
    if (::stat(QFile::encodeName(pfad).constData(), &st) != 0)
        return;
    const QString zeit = Iso(QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec));
    DB().TitelDB.Execute("UPDATE tblTitel SET \"Größe\" = ?, LetzteAenderung = ?, \"GeändertAm\" = ?, \"GeändertVon\" = ? "
                         "WHERE TitelID = ?",
                         {jet::Value(static_cast<long long>(st.st_size)), jet::Value(zeit.toStdString()),
                          jet::Value(zeit.toStdString()), jet::Value(basGlobal::DBBenutzer.toStdString()),
                          jet::Value(static_cast<long long>(titelID))});
}

// A version 2.4 frame that the scan left out (compressed without its data length or with a wrong
// one, unsynchronised past the bound) is written as a version 2.3 frame that every reader reads.
// Its field in the row still holds the scan's stand-in (the file's name, the ID3v1 text, nothing),
// which the next write would put into the frame; so the row takes, for those fields only, what a
// scan of the written file stores, as a rescan of it would. The ratings are the user's: the
// scan's answer to taking them from the file is not stored, so a kept ratings frame never sets them.
void clsTagAktionen::UebernimmLesbare(qint64 titelID, const QString& pfad, const QVector<int>& behalten)
{
    if (behalten.isEmpty())
        return;
    const std::string datei = QFile::encodeName(pfad).toStdString();
    QVector<int> lesbar;
    try {
        frametide::clsID3v2 neu;
        neu.ReadTag(datei);
        for (int id : behalten)
            if (neu.HasTag() && !neu.IsFrameUnread(static_cast<frametide::eID3FrameIDs>(id)))
                lesbar << id;
    } catch (const frametide::FrametideError&) {
        return; // the file holds the frames; the row keeps what it had
    }
    if (lesbar.isEmpty())
        return;
    fieldmerge::clsTags_RW tag;
    tag.RWAktionen(fieldmerge::TagRW_Lesen, datei, "MP3");
    if (!tag.Fehler().empty() || !tag.TagGefunden())
        return;
    jet::Connection& db = DB().TitelDB;
    grids::LookupService dienst(db);
    using Art = grids::LookupService::Art;
    const jet::Value titel(static_cast<long long>(titelID));
    const auto setze = [&](const char* spalten, std::vector<jet::Value> werte) {
        werte.push_back(titel);
        db.Execute(std::string("UPDATE tblTitel SET ") + spalten + " WHERE TitelID = ?", werte);
    };
    const auto nachschlag = [&](const char* spalten, Art art, const std::string& text) {
        setze(spalten, {jet::Value(text), jet::Value(static_cast<long long>(dienst.FindeOderLege(art, text)))});
    };
    for (int id : lesbar) {
        switch (id) {
        case frametide::eTitle:
            setze("TagTitel = ?", {jet::Value(tag.Titel().empty() ? Basisname(pfad).toStdString() : tag.Titel())});
            break;
        case frametide::eArtist: nachschlag("TagInterpret = ?, InterpretID = ?", Art::Interpret, tag.Interpret()); break;
        case frametide::eComposer: nachschlag("TagKomponist = ?, KomponistID = ?", Art::Komponist, tag.Komponist()); break;
        case frametide::eAlbum: nachschlag("TagAlbum = ?, AlbumID = ?", Art::Album, tag.Album()); break;
        case frametide::eYear: setze("TagJahr = ?", {jet::Value(tag.Jahr())}); break;
        case frametide::eComment: setze("TagKommentar = ?", {jet::Value(tag.Kommentar())}); break;
        case frametide::eGenre:
            setze("GenreID = ?", {jet::Value(static_cast<long long>(dienst.GenreSchluessel(tag.Genre())))});
            break;
        default: break;
        }
    }
}

clsTagAktionen::Ausgang clsTagAktionen::SchreibeTitel(qint64 titelID, const QStringList& flags)
{
    jet::Connection& db = DB().TitelDB;
    // Read only: the row is changed by its own statement once its file is in place.
    jet::Recordset rs =
        db.OpenRecordset(kAbfrage, {jet::Value(static_cast<long long>(titelID))}, jet::LockType::ReadOnly);
    if (rs.Eof())
        return Ausgang::Uebersprungen;
    const QString pfad = Txt(rs, "VollerPfad");
    const auto ueberspringe = [&](int grund) {
        bilanz_.gruende << pfad + QStringLiteral(": ") + Text(grund);
        return Ausgang::Uebersprungen;
    };
    const QFileInfo info(pfad);
    if (pfad.isEmpty() || !info.isFile())
        return ueberspringe(0);
    const QString endung = pfad.mid(pfad.lastIndexOf(u'.') + 1).toUpper();
    if (pfad.lastIndexOf(u'.') < 0 || (endung != QLatin1String("MP3") && endung != QLatin1String("MPG")))
        return ueberspringe(1);
    // Both writers may need to replace the file, which takes a writable folder.
    if (::access(QFile::encodeName(info.absolutePath()).constData(), W_OK | X_OK) != 0)
        return ueberspringe(2);
    // A title listed twice: its first rewrite goes in place before the second reads the file.
    for (const Wartend& w : std::as_const(wartend_))
        if (w.pfad == pfad) {
            SchliesseAlleAb();
            break;
        }

    const bool mitV1 = flags[2] == QLatin1String("1") && flags[3] == QLatin1String("1");
    const bool mitV2 = flags[4] == QLatin1String("1") && flags[5] == QLatin1String("1");
    const bool mitZQ = flags[6] == QLatin1String("1") && flags[7] == QLatin1String("1");
    // Both kinds go into the file in one rewrite, so a failure leaves it as it was. The ID3v1
    // writer alone refuses a file shorter than its block, which it reports on its own.
    const bool zusammen = mitV1 && mitV2 && info.size() >= 128;
    // Too short for the ID3v1 block: with ID3v2 on, the file gets that tag alone, and says so.
    const bool ohneV1 = mitV1 && mitV2 && info.size() < 128;
    const jet::Value g = rs.GetValue("GenreID");
    const int genre = !g.IsNull() && g.AsInt() >= 0 && g.AsInt() < 256 ? static_cast<int>(g.AsInt()) : 12;
    bool fehler = false;
    bool geschrieben = false;

    if (mitV1 && !zusammen && !ohneV1) {
        try {
            if (!v1_)
                v1_ = std::make_unique<clsTagV1>();
            const QByteArray tag = v1_->SchreibTAG(pfad, Txt(rs, "TagTitel"), Txt(rs, "Interpret"), Txt(rs, "AlbumName"),
                                                   Txt(rs, "TagJahr"), Txt(rs, "TagKommentar"), genre);
            if (tag.isEmpty())
                return ueberspringe(0);
            geschrieben = true;
            emit aktTag(pfad, QStringLiteral("IDTagV1"), zaehler_, false);
        } catch (const std::exception& e) {
            fehler = true;
            MeldeFehler(pfad, QString::fromStdString(e.what()));
        }
    }
    if (mitV2) {
        try {
            const std::string datei = QFile::encodeName(pfad).toStdString();
            v2_->ReadTag(datei);
            // A frame the tag object left unread (compressed past the bounds, or without its
            // length) holds a value the program never saw. It is kept as stored unless the
            // title's field differs from what the file gives: only then did the user set it.
            std::unique_ptr<fieldmerge::clsTags_RW> gelesen;
            QVector<int> behalten;
            const auto setze = [&](frametide::eID3FrameIDs id, const QString& text) {
                if (v2_->IsFrameUnread(id)) {
                    if (!gelesen) {
                        gelesen = std::make_unique<fieldmerge::clsTags_RW>();
                        gelesen->RWAktionen(fieldmerge::TagRW_Lesen, datei, "MP3");
                    }
                    if (WieGelesen(id, rs, *gelesen, pfad)) {
                        behalten << id;
                        return;
                    }
                }
                v2_->SetFrameValue(id, text.toStdString());
            };
            setze(frametide::eTitle, Txt(rs, "TagTitel"));
            setze(frametide::eArtist, Txt(rs, "Interpret"));
            setze(frametide::eComposer, Txt(rs, "Komponist"));
            setze(frametide::eAlbum, Txt(rs, "AlbumName"));
            setze(frametide::eYear, Txt(rs, "TagJahr"));
            setze(frametide::eGenre, Txt(rs, "Genre"));
            setze(frametide::eComment, Txt(rs, "TagKommentar") + QStringLiteral(" [") + basGlobal::DBBenutzer +
                                           QStringLiteral(", ") +
                                           QLocale().toString(QDate::currentDate(), QLocale::ShortFormat) +
                                           QStringLiteral("]"));
            setze(frametide::eEncodedBy, QStringLiteral("\u00A9 Quilvaren"));
            if (mitZQ) {
                QVector<QVariant> werte;
                for (const char* f : kFelder) {
                    const jet::Value v = rs.GetValue(f);
                    werte << (v.IsNull() ? QVariant() : QVariant(static_cast<qlonglong>(v.AsInt())));
                }
                setze(frametide::eQuilvaren, ZQTagText(namen_, werte));
            }
            if (zusammen) {
                const QByteArray v1 = clsTagV1::BaueTag(Txt(rs, "TagTitel"), Txt(rs, "Interpret"), Txt(rs, "AlbumName"),
                                                        Txt(rs, "TagJahr"), Txt(rs, "TagKommentar"), genre);
                v2_->WriteTagWithV1(datei, v1.toStdString(), true);
            } else {
                emit aktTag(pfad, QStringLiteral("IDTagV2"), zaehler_, false);
                v2_->WriteTag(datei, true);
            }
            // Written in full; its row follows once it is in place.
            wartend_.append({titelID, pfad, fehler, zusammen, zaehler_, ohneV1, behalten});
            return Ausgang::Wartet;
        } catch (const std::exception& e) {
            fehler = true;
            MeldeFehler(pfad, QString::fromStdString(e.what()));
        }
    }
    if (!geschrieben)
        return fehler ? Ausgang::Fehler : Ausgang::Geschrieben;
    AktualisiereZeile(titelID, pfad);
    return fehler ? Ausgang::Fehler : Ausgang::Geschrieben;
}

} // namespace einlesen
