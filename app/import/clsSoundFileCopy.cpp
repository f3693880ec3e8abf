/*
 * Copies the files of the given titles into the copy folder and reports each step through Meldung.
 * Lauf drives a run: BereiteOrdnerVor clears the folder, then each title's path, tag title,
 * interpreter and stored size are read, the source is checked, a name is built and made safe with
 * SichererName, and the file goes to the Kopierstapel. Festschreiben commits each batch and
 * records the finished names in manifest_, which BereiteOrdnerVor also fills. The free-space probe
 * is a static shared by every object.
 */
#include "import/clsSoundFileCopy.h"

#include "core/db/DataEnvironment.h"
#include "core/Dateisystem.h"
#include "core/db/Ordner.h"
#include "core/texts/Systemmeldung.h"
#include "core/basTools.h"
#include "core/basToolsTexte.h"
#include "import/Kopierstapel.h"

#include "common/FuelleParameter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <exception>
#include <cstring>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace einlesen {

namespace {

// A function-local static, so a probe set by SetzePlatzprobe holds for every object until it is
// replaced; when it is empty, FreierPlatz asks statvfs.
clsSoundFileCopy::Platzprobe& Probe()
{
    static clsSoundFileCopy::Platzprobe p;
    return p;
}

// Returns the injected probe's answer, else the blocks free to unprivileged users times the
// fragment size: 1000 blocks of 4096 bytes give 4,096,000. It returns -1 when statvfs fails, which
// then fails the room check in Lauf.
qint64 FreierPlatz(const QString& ordner)
{
    if (Probe())
        return Probe()(ordner);
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(ordner).constData(), &st) != 0)
        return -1;
    return static_cast<qint64>(st.f_bavail) * static_cast<qint64>(st.f_frsize);
}

// The LEFT JOIN keeps a title without an interpreter row; its Interpret is then null and Txt turns
// it into an empty text.
const char* const kTitelAbfrage =
    "SELECT tblTitel.VollerPfad, tblTitel.TagTitel, tblInterpreten.Interpret, tblTitel.\"Größe\" FROM tblTitel "
    "LEFT JOIN tblInterpreten ON tblInterpreten.InterpretID = tblTitel.InterpretID WHERE tblTitel.TitelID = ?";

QString Txt(const jet::Recordset& rs, const char* feld)
{
    const jet::Value v = rs.GetValue(feld);
    return v.IsNull() ? QString() : QString::fromStdString(v.AsText());
}

} // namespace

clsSoundFileCopy::clsSoundFileCopy(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("clsSoundFileCopy"));
    // If loading fails, Text falls back to its built-in texts.
    try {
        basTools::LadeStrings(QStringLiteral("clsSoundFileCopy"), texte_);
    } catch (...) {
    }
}

void clsSoundFileCopy::SetzePlatzprobe(Platzprobe probe) { Probe() = std::move(probe); }

QString clsSoundFileCopy::Text(int n) const
{
    static const char* const ersatz[] = {" s",
                                         " files copied for a CD in ",
                                         "Copied for a CD (",
                                         "Clearing the copy folder ...",
                                         " s",
                                         " files copied in ",
                                         "The copy folder's drive has no room left.",
                                         "Copied (",
                                         "Clearing the copy folder ...",
                                         "The copy folder @1 holds sound files of titles in the database; nothing was copied.",
                                         "The copy folder @1 cannot be created.",
                                         "@1 copies got a number in their name: the copy folder already held a file "
                                         "of that name."};
    // A loaded text wins only when it is not empty; indices 0 to 11 otherwise use the built-in
    // list, and any other index gives an empty text.
    if (n >= 0 && n < texte_.size() && !texte_[n].isEmpty())
        return texte_[n];
    return n >= 0 && n < 12 ? QString::fromUtf8(ersatz[n]) : QString();
}

QString clsSoundFileCopy::KopierOrdner()
{
    const QString option = basTools::HoleOption(19);
    return option.isEmpty() ? Ordner::ImBenutzerordner(QStringLiteral("CD-Playliste")) : option;
}

QString clsSoundFileCopy::SichererName(const QString& name, bool beep)
{
    QString n = basTools::BereinigeDateiname(name, beep ? 1 : 0);
    QString sauber;
    sauber.reserve(n.size());
    // Drops every character below 0x20 and DEL (0x7F).
    for (QChar c : n)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
            sauber += c;
    // "" becomes "_", "." becomes "_." and ".." becomes "_..".
    if (sauber.isEmpty() || sauber == QLatin1String(".") || sauber == QLatin1String(".."))
        sauber = u'_' + sauber;
    // At most 255 bytes, cut in front of the extension at a whole character.
    if (sauber.toUtf8().size() > 255) {
        // An extension is kept only when its dot is not the first character and it is at most 16
        // characters including the dot. For a 300-byte name ending in ".mp3", 251 bytes are left
        // for the stem.
        const int punkt = sauber.lastIndexOf(u'.');
        const QString endung = punkt > 0 && sauber.size() - punkt <= 16 ? sauber.mid(punkt) : QString();
        QString stamm = sauber.left(sauber.size() - endung.size());
        const int platz = 255 - endung.toUtf8().size();
        while (!stamm.isEmpty() && stamm.toUtf8().size() > platz) {
            stamm.chop(1);
            // Chopping a low surrogate leaves its high half last; removing that as well keeps the
            // pair whole.
            if (!stamm.isEmpty() && stamm.back().isHighSurrogate())
                stamm.chop(1);
        }
        sauber = stamm + endung;
    }
    return sauber;
}

bool clsSoundFileCopy::BereiteOrdnerVor(const QString& ordner, int text)
{
    QDir dir(ordner);
    if (!dir.exists() && !QDir().mkpath(ordner)) {
        emit Meldung(1, FuelleParameter(Text(10), QStringList{ordner}));
        return false;
    }
    // Hidden and system files count too; this one list serves both the library check and the
    // clearing.
    const QFileInfoList dateien = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    // Files of titles: the folder may be the music library itself.
    jet::Connection& db = DB().TitelDB;
    for (const QFileInfo& f : dateien) {
        if (f.fileName() == QLatin1String(kManifest))
            continue;
        // Both the absolute and the resolved path are looked up, because stored paths compare
        // exactly and the folder may be reached through a link.
        for (const QString& pfad : {f.absoluteFilePath(), f.canonicalFilePath()}) {
            if (pfad.isEmpty())
                continue;
            jet::Recordset rs = db.OpenRecordset("SELECT TitelID FROM tblTitel WHERE VollerPfad = ?",
                                                 {jet::Value(pfad.toStdString())});
            if (!rs.Eof()) {
                emit Meldung(1, FuelleParameter(Text(9), QStringList{ordner}));
                return false;
            }
        }
    }
    // Without a manifest the set stays empty, and no file is deleted.
    QSet<QString> unsere;
    QFile liste(dir.filePath(QLatin1String(kManifest)));
    if (liste.open(QIODevice::ReadOnly)) {
        for (const QString& zeile : QString::fromUtf8(liste.readAll()).split(u'\n', Qt::SkipEmptyParts))
            unsere.insert(zeile);
        liste.close();
    }
    manifest_.clear();
    for (const QFileInfo& f : dateien) {
        if (f.fileName() == QLatin1String(kManifest))
            continue;
        // Sent for every file looked at, whether or not it is deleted.
        emit Meldung(3, Text(text));
        if (!unsere.contains(f.fileName()))
            continue;
        // The set has lost each name deleted so far, so manifest_ then holds only the names still
        // listed and not yet removed.
        if (!QFile::remove(f.absoluteFilePath())) {
            emit Meldung(1, f.absoluteFilePath() + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
            manifest_ = QStringList(unsere.begin(), unsere.end());
            return false;
        }
        unsere.remove(f.fileName());
    }
    manifest_.clear();
    // Every listed file present in the folder was deleted, so the manifest is emptied; this
    // happens only if it already exists.
    if (liste.exists())
        Dateisystem::SchreibeAtomar(liste.fileName(), QByteArray());
    return true;
}

// One query per id, stopping at the first one found; an empty list gives false.
bool clsSoundFileCopy::EinerDa(const QVector<qint64>& titel)
{
    jet::Connection& db = DB().TitelDB;
    for (qint64 id : titel)
        if (!db.OpenRecordset("SELECT TitelID FROM tblTitel WHERE TitelID = ?", {jet::Value(static_cast<long long>(id))}).Eof())
            return true;
    return false;
}

void clsSoundFileCopy::SongsCopy(const QVector<qint64>& titel) { Lauf(titel, false); }

void clsSoundFileCopy::FuerCDKopieren(const QVector<qint64>& titel) { Lauf(titel, true); }

// The batch's error is held back until the finished names are recorded, so copies completed before
// it are still claimed. The manifest is rewritten only when a name is new, and a repeated name is
// never listed twice.
void clsSoundFileCopy::Festschreiben(Kopierstapel& stapel, const QString& ordner)
{
    // The copies are whole under their names before the manifest claims them, so a crash in
    // between leaves at worst a file the next run treats as foreign.
    std::exception_ptr fehler;
    try {
        stapel.Festschreiben();
    } catch (...) {
        fehler = std::current_exception();
    }
    bool neu = false;
    for (const QString& name : stapel.NimmFertige())
        if (!manifest_.contains(name)) {
            manifest_ << name;
            neu = true;
        }
    if (neu)
        Dateisystem::SchreibeAtomar(QDir(ordner).filePath(QLatin1String(kManifest)), manifest_.join(u'\n').toUtf8() + '\n');
    if (fehler)
        std::rethrow_exception(fehler);
}

void clsSoundFileCopy::Lauf(const QVector<qint64>& titel, bool fuerCD)
{
    const QString ordner = KopierOrdner();
    // Copies go in batches: written under temporary names, flushed together, then renamed.
    Kopierstapel stapel(ordner);
    // Ends the run with a failure; the copies made before it are kept.
    const auto scheitere = [&](const QString& text) {
        try {
            Festschreiben(stapel, ordner);
        } catch (...) {
            emit Meldung(1, Systemmeldung::AktuelleFehlerbeschreibung());
            return;
        }
        emit Meldung(1, text);
    };
    try {
        // Text 3 or 8 is the clearing message of the CD run or the plain run.
        if (!BereiteOrdnerVor(ordner, fuerCD ? 3 : 8))
            return;
        const QDir dir(ordner);
        QElapsedTimer uhr;
        uhr.start();
        qint64 summe = 0;
        int nr = 0;
        jet::Connection& db = DB().TitelDB;
        for (qint64 id : titel) {
            // The limit is checked before a title's size is added: the last file may pass it.
            if (fuerCD && summe >= kCDGrenze)
                break;
            // Lets the event loop set Abbrechen between titles.
            QCoreApplication::processEvents();
            jet::Recordset rs = db.OpenRecordset(kTitelAbfrage, {jet::Value(static_cast<long long>(id))});
            // A title no longer in the database is skipped without using a number.
            if (rs.Eof())
                continue;
            const QString quelle = Txt(rs, "VollerPfad");
            struct stat st {};
            if (::stat(QFile::encodeName(quelle).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
                // errno is 0 when stat succeeded but the path is no regular file, so ENOENT
                // supplies the message.
                const int fehler = errno ? errno : ENOENT;
                scheitere(quelle + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(fehler)));
                return;
            }
            const jet::Value gespeichert = rs.GetValue("Größe");
            // A positive stored size counts towards the CD limit, else the actual size does; the
            // room check always uses the actual size.
            const qint64 groesse = !gespeichert.IsNull() && gespeichert.AsInt() > 0 ? gespeichert.AsInt() : st.st_size;
            summe += groesse;
            if (FreierPlatz(ordner) < static_cast<qint64>(st.st_size)) {
                scheitere(Text(6));
                return;
            }
            // nr counts copied titles and numbers the names: on a CD, 7 gives "007_" before the
            // tag title.
            ++nr;
            const QString nummer = QString::number(nr);
            QString name;
            if (fuerCD) {
                name = FuelleParameter(QStringLiteral("@1@2 [@3].mp3"),
                                       QStringList{nummer.rightJustified(3, u'0') + u'_', Txt(rs, "TagTitel"),
                                                   Txt(rs, "Interpret")});
            } else {
                const int punkt = quelle.lastIndexOf(u'.');
                // The extension is taken only from a dot after the last slash, so a dot in a
                // folder name is never used.
                const QString endung = punkt >= 0 && punkt > quelle.lastIndexOf(u'/') ? quelle.mid(punkt + 1) : QString();
                name = FuelleParameter(QStringLiteral("@1 - (@2) [@3].@4"),
                                       QStringList{Txt(rs, "TagTitel"), Txt(rs, "Interpret"), nummer, endung});
            }
            name = SichererName(name, true);
            try {
                // The batch may return another name when the chosen one is taken, and the message
                // and report use that name.
                name = stapel.Kopiere(quelle, name);
            } catch (...) {
                scheitere(Systemmeldung::AktuelleFehlerbeschreibung());
                return;
            }
            emit Meldung(0, Text(fuerCD ? 2 : 7) + nummer + QStringLiteral("): ") + name);
            // On a stop, the batch is committed and the run ends without an end report.
            if (Abbrechen || stapel.Voll())
                Festschreiben(stapel, ordner);
            if (Abbrechen)
                return;
        }
        Festschreiben(stapel, ordner);
        // Milliseconds to seconds: 2500 gives "2.5".
        const QString sekunden = QString::number(static_cast<double>(uhr.elapsed()) / 1000.0);
        QString bericht = QString::number(nr) + Text(fuerCD ? 1 : 5) + sekunden + Text(fuerCD ? 0 : 4);
        if (stapel.Umbenannte() > 0)
            bericht += u' ' + FuelleParameter(Text(11), QStringList{QString::number(stapel.Umbenannte())});
        emit Meldung(2, bericht);
    } catch (...) {
        // Any other exception, such as one from the database or from Festschreiben, ends the run
        // with message 1.
        emit Meldung(1, Systemmeldung::AktuelleFehlerbeschreibung());
    }
}

} // namespace einlesen
