/*
 * Cuts each selected title's stored file name at the given separators and writes the parts into
 * that title's row, each part to the target chosen for its position. MachSplitStrings produces the
 * parts, and JahrAusTeil turns a year part into a number. FuehreSplitAus reads each name and
 * applies the mode's rule to names that do not fit. It then stores text, lookup keys or the year,
 * all inside one transaction on the given connection.
 */
#include "import/DateinameSplit.h"

#include "grids/LookupService.h"
#include "core/texts/Systemmeldung.h"
#include "jet/Recordset.h"

#include <QRegularExpression>

#include <stdexcept>

namespace einlesen {

bool MachSplitStrings(const QStringList& trenner, const std::array<int, 5>& ziele, const QString& name,
                      QVector<SplitTeil>& teile)
{
    teile.clear();
    // A lone tab counts as no separator: "Song.mp3" with trenner {"\t"} gives the single part
    // "Song.mp3" for ziele[0] and true.
    if (trenner.isEmpty() || (trenner.size() == 1 && trenner[0] == QLatin1String("\t"))) {
        teile.push_back({name, ziele[0]});
        return true;
    }
    QString rest = name;
    // At most four separators are used, and part i goes to ziele[i]. With " - " on "Artist -
    // Song.mp3" the parts are "Artist" (ziele[0]) and "Song.mp3" (ziele[1]).
    for (int i = 0; i < trenner.size() && i < 4; ++i) {
        // A name used up before a later separator does not fit. For "A-" with separators "-" and
        // "-", the first pass takes "A", and the second finds the rest empty and returns false
        // with only that part.
        if (rest.isEmpty())
            return false;
        // An empty separator is treated as not found: the unsplit rest goes to this position's
        // target and the result is false.
        const int stelle = trenner[i].isEmpty() ? -1 : rest.indexOf(trenner[i]);
        if (stelle < 0) {
            teile.push_back({rest, ziele[i]});
            return false;
        }
        teile.push_back({rest.left(stelle), ziele[i]});
        rest = rest.mid(stelle + trenner[i].size());
        // Only after the last separator does the remainder become the final part, with the
        // following target.
        if (i == trenner.size() - 1)
            teile.push_back({rest, ziele[i + 1]});
    }
    return true;
}

std::optional<QString> JahrAusTeil(const QString& teil)
{
    QString zahl;
    bool punkt = false;
    // Blanks are skipped wherever they stand, so " 1 9 8 7 (Live)" yields "1987". Only ASCII
    // digits count, and a second '.' or any other character ends the scan.
    for (QChar c : teil) {
        if (c == u' ')
            continue;
        if (c.isDigit() && c.unicode() < 128)
            zahl += c;
        else if (c == u'.' && !punkt) {
            punkt = true;
            zahl += c;
        } else
            break;
    }
    bool ok = false;
    const double wert = zahl.toDouble(&ok);
    if (!ok || !zahl.contains(QRegularExpression(QStringLiteral("[0-9]"))))
        return std::nullopt;
    // Formatting with up to 15 significant digits drops leading and trailing zeros: "0042" becomes
    // "42", and "19.50" becomes "19.5".
    return QString::number(wert, 'g', 15);
}

SplitBilanz FuehreSplitAus(jet::Connection& db, const QVector<qint64>& titel, const QStringList& trenner,
                           const std::array<int, 5>& ziele, int modus, const std::function<void(int)>& schritt)
{
    SplitBilanz bilanz;
    // Built on the same connection, so its lookups run inside the transaction begun next.
    grids::LookupService lookup(db);
    int gezaehlt = 0;
    db.BeginTrans();
    try {
        for (qint64 id : titel) {
            jet::Recordset rs = db.OpenRecordset("SELECT Dateiname FROM tblTitel WHERE TitelID = ?",
                                                 {jet::Value(static_cast<long long>(id))});
            if (rs.Eof()) {
                ++bilanz.fehlgeschlagen;
                if (schritt)
                    schritt(++gezaehlt);
                continue;
            }
            const jet::Value dn = rs.GetValue("Dateiname");
            QVector<SplitTeil> teile;
            // A NULL file name is split as an empty name, which fits only when the separators are
            // empty or a lone tab.
            const bool passt = MachSplitStrings(trenner, ziele, dn.IsNull() ? QString() : QString::fromStdString(dn.AsText()),
                                                teile);
            // Mode 2 ends the loop at the first misfit without a progress call; the titles written
            // before it are committed.
            if (!passt && modus == 2) {
                bilanz.gestoppt = true;
                break;
            }
            // Mode 0 skips without a progress call. Any other mode writes the parts that were cut:
            // with separators " - " and " - " on "Artist - Song.mp3", it writes "Artist" to
            // ziele[0] and "Song.mp3" to ziele[1].
            if (!passt && modus == 0) {
                ++bilanz.uebersprungen;
                continue;
            }
            for (const SplitTeil& t : teile) {
                const std::string text = t.text.toStdString();
                const jet::Value schluessel(static_cast<long long>(id));
                switch (t.ziel) {
                case kZielTitel:
                    db.Execute("UPDATE tblTitel SET TagTitel = ? WHERE TitelID = ?", {jet::Value(text), schluessel});
                    break;
                case kZielInterpret:
                case kZielAlbum:
                case kZielGenre: {
                    const auto art = t.ziel == kZielInterpret ? grids::LookupService::Art::Interpret
                                     : t.ziel == kZielAlbum   ? grids::LookupService::Art::Album
                                                              : grids::LookupService::Art::Genre;
                    // Column and lookup kind are both derived from t.ziel and must stay in step; a
                    // key of 0 or less leaves the column unchanged.
                    const char* spalte = t.ziel == kZielInterpret ? "InterpretID" : t.ziel == kZielAlbum ? "AlbumID" : "GenreID";
                    const std::int64_t key = lookup.FindeOderLege(art, text);
                    if (key > 0)
                        db.Execute(std::string("UPDATE tblTitel SET ") + spalte + " = ? WHERE TitelID = ?",
                                   {jet::Value(static_cast<long long>(key)), schluessel});
                    break;
                }
                case kZielJahr:
                    if (const std::optional<QString> jahr = JahrAusTeil(t.text))
                        db.Execute("UPDATE tblTitel SET TagJahr = ? WHERE TitelID = ?",
                                   {jet::Value(jahr->toStdString()), schluessel});
                    break;
                default:
                    break;
                }
            }
            // Counted as written once its parts were processed, even when no column changed.
            ++bilanz.geschrieben;
            if (schritt)
                schritt(++gezaehlt);
        }
        db.CommitTrans();
    } catch (const std::exception& e) {
        // Errors of the rollback itself are swallowed so that the first error is the one reported.
        // geschrieben is reset, but the skip and failure counts keep their values.
        try {
            db.RollbackTrans();
        } catch (...) {
        }
        bilanz.fehler = Systemmeldung::Beschreibung(e);
        bilanz.geschrieben = 0;
    }
    return bilanz;
}

} // namespace einlesen
