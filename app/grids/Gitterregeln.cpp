/*
 * Implements the title grids' column rules as free functions over a column's data-field name.
 * ArtDerSpalte classifies a field, and DarfBearbeiten uses that class to decide whether a key may
 * open an editor. PruefeEingabe checks a typed text and GespeicherterWert converts a checked one,
 * while IstUnveraendert combines both to spot edits that would store the same value. Dates pass
 * through Datumswert, which tries the ISO form and then the locale's loosened short formats via
 * LiesTag and LiesZeit. Sortierfolge and Radsumme each keep only their own small state, and the
 * display formatters keep none.
 */
#include "grids/Gitterregeln.h"

#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTime>

#include <cmath>

namespace grids {

namespace {

const QSet<QString>& NurLesend()
{
    static const QSet<QString> s = {QStringLiteral("TitelID"), QStringLiteral("Dateiname"), QStringLiteral("Größe"),
                                    QStringLiteral("LetztesAbspiel"), QStringLiteral("IntLAb"),
                                    QStringLiteral("KompLAb"), QStringLiteral("IndustrieNummer"),
                                    QStringLiteral("Label"), QStringLiteral("LCNR"), QStringLiteral("GeändertAm"),
                                    QStringLiteral("GeändertVon")};
    return s;
}

bool IstBewertung(const QString& f)
{
    return f == QLatin1String("Vorrang") || f == QLatin1String("Def2") || f == QLatin1String("Def3") ||
           f == QLatin1String("Def4") || f == QLatin1String("Def5");
}

// A whole number written with digits only (blanks around allowed, no sign).
std::optional<qint64> GanzeZahl(const QString& text)
{
    const QString t = text.trimmed();
    // At most 18 digits, since 999,999,999,999,999,999 still lies below the qint64 maximum, so
    // toLongLong cannot overflow.
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    // Checking each character refuses "-3" and "+3" even though toLongLong would read them.
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return t.toLongLong();
}

// A format of QLocale with its day and month loosened to one or two digits.
QString Lose(QString format)
{
    // The lookarounds change only a lone pair: "dd.MM.yyyy" becomes "d.M.yyyy", while "ddd" and
    // "MMM" stay as they are.
    static const QRegularExpression tag(QStringLiteral("(?<!d)dd(?!d)")), monat(QStringLiteral("(?<!M)MM(?!M)"));
    return format.replace(tag, QStringLiteral("d")).replace(monat, QStringLiteral("M"));
}

std::optional<QDate> LiesTag(const QString& text, const QLocale& locale, int diesesJahr)
{
    // The ISO form comes first, so the text the cell shows is read back in any locale.
    if (const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd")); d.isValid())
        return d;
    const QString kurz = Lose(locale.dateFormat(QLocale::ShortFormat));
    static const QRegularExpression zweistellig(QStringLiteral("(?<!y)yy(?!y)"));
    // Without a two-digit year, the loosened short format is the only other form tried.
    if (!kurz.contains(zweistellig))
        return locale.toDate(text, kurz).isValid() ? std::optional<QDate>(locale.toDate(text, kurz)) : std::nullopt;
    // A locale writing two-digit years also accepts four digits: "5.3.2024" under "d.M.yy" reads
    // as 2024 before the two-digit fallback runs.
    if (const QDate d = locale.toDate(text, QString(kurz).replace(zweistellig, QStringLiteral("yyyy"))); d.isValid())
        return d;
    QDate d = locale.toDate(text, kurz);   // Qt reads two digits as 19xx
    if (!d.isValid())
        return std::nullopt;
    // Whole centuries are added up to the latest year not after diesesJahr. With 2025, "24" gives
    // 1924 and then 2024; "30" stays 1930, because 2030 would pass 2025.
    while (d.year() + 100 <= diesesJahr)
        d = d.addYears(100);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

std::optional<QTime> LiesZeit(const QString& text, const QLocale& locale)
{
    const QString kurz = locale.timeFormat(QLocale::ShortFormat);
    QString mitSekunden = kurz;
    // A short time without seconds gets ":ss" after its minutes, so "14:05:30" still reads in an
    // "HH:mm" locale.
    if (!kurz.contains(QLatin1Char('s')))
        mitSekunden.replace(QStringLiteral("mm"), QStringLiteral("mm:ss"));
    // The fixed 24-hour forms come before the locale's, and the first form yielding a valid time
    // wins.
    for (const QString& f : {QStringLiteral("H:mm:ss"), QStringLiteral("H:mm"), kurz, mitSekunden}) {
        const QTime t = locale.toTime(text, f);
        if (t.isValid())
            return t;
    }
    return std::nullopt;
}

} // namespace

bool IstDatumsspalte(const QString& f)
{
    return f == QLatin1String("ErzeugtDatum") || f == QLatin1String("LetzteAenderung") ||
           f == QLatin1String("EingelesenAm");
}

std::optional<QString> Datumswert(const QString& eingabe, const QLocale& locale, int diesesJahr)
{
    // simplified() collapses runs of blanks into single blanks, which the split loop below relies
    // on; text over 64 characters is refused before any parsing.
    const QString text = eingabe.simplified();
    if (text.isEmpty() || text.size() > 64)
        return std::nullopt;
    const auto iso = [](const QDate& d, const QTime& t) {
        return d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm:ss"));
    };
    // A date alone stands for midnight: "5.3.2024" under "d.M.yyyy" gives "2024-03-05 00:00:00".
    if (const auto d = LiesTag(text, locale, diesesJahr))
        return iso(*d, QTime(0, 0));
    // The date and the time part at each blank, since a locale's date or time may hold blanks.
    for (qsizetype i = text.indexOf(QLatin1Char(' ')); i > 0; i = text.indexOf(QLatin1Char(' '), i + 1)) {
        // Each blank is tried as the split, left to right, and the first split where both halves
        // parse wins. "2024-03-05 14:30" splits at index 10.
        const auto d = LiesTag(text.left(i), locale, diesesJahr);
        // The time part is read only when the date part parsed.
        const auto t = d ? LiesZeit(text.mid(i + 1), locale) : std::nullopt;
        if (d && t)
            return iso(*d, *t);
    }
    return std::nullopt;
}

Spaltenart ArtDerSpalte(const QString& f)
{
    // Keys (the title's own, its lookups', its groups', a play's) change only through their name
    // columns and the lookup resolution: a typed key could point at nothing or hold text.
    if (NurLesend().contains(f) || f.endsWith(QLatin1String("ID")))
        return Spaltenart::NurLesen;
    if (IstBewertung(f) || f == QLatin1String("BPM") || f == QLatin1String("TagJahr") ||
        f == QLatin1String("DauerInSeks"))
        return Spaltenart::Zahl;
    if (f == QLatin1String("Interpret") || f == QLatin1String("Komponist") || f == QLatin1String("Genre") ||
        f == QLatin1String("AlbumName"))
        return Spaltenart::Nachschlag;
    return Spaltenart::Text;
}

bool DarfBearbeiten(Spaltenart art, int taste)
{
    switch (art) {
    case Spaltenart::NurLesen: return false;
    // Digits, "." and Backspace (8) open a numeric cell; 0 (a click or F2) does not. Lookup and
    // text columns open on any key.
    case Spaltenart::Zahl: return (taste >= '0' && taste <= '9') || taste == 8 || taste == '.';
    default: return true;
    }
}

bool DarfUebernehmen(const QString& f, const QString& text, int diesesJahr)
{
    return PruefeEingabe(f, text, diesesJahr) == Ablehnung::Keine;
}

Ablehnung PruefeEingabe(const QString& f, const QString& text, int diesesJahr)
{
    // Maps a check to Keine, or to the reason this column refuses with.
    const auto wenn = [](bool gut, Ablehnung grund) { return gut ? Ablehnung::Keine : grund; };
    if (IstBewertung(f)) {
        const auto n = GanzeZahl(text);
        // GanzeZahl already rules out negatives, so only the upper bound is tested; "11" and ""
        // give Bewertung.
        return wenn(n && *n <= 10, Ablehnung::Bewertung);
    }
    if (f == QLatin1String("BPM")) {
        const auto n = GanzeZahl(text);
        return wenn(n && *n <= 999, Ablehnung::Tempo);
    }
    if (f == QLatin1String("TagJahr")) {
        const QString t = text.trimmed();
        const auto n = GanzeZahl(t);
        // Exactly four characters after trimming, all digits, and not past diesesJahr: with 2025,
        // "0999" passes, while "999" and "2099" fail.
        return wenn(t.size() == 4 && n && *n <= diesesJahr, Ablehnung::Jahr);
    }
    if (f == QLatin1String("DauerInSeks") || f == QStringLiteral("Größe")) {
        const auto n = GanzeZahl(text);
        // The bound is the largest 32-bit signed integer.
        return wenn(n && *n <= 2147483647, Ablehnung::GanzeZahl);
    }
    if (IstDatumsspalte(f))
        return wenn(text.trimmed().isEmpty() || Datumswert(text, QLocale(), diesesJahr).has_value(), Ablehnung::Datum);
    if (f == QLatin1String("VollerPfad")) {
        // The title is its file: a path that names none would leave it without one.
        const QFileInfo datei(text);
        // isFile asks the file system at commit time: the path must name an existing regular file,
        // not a folder.
        return wenn(!text.isEmpty() && datei.isAbsolute() && datei.isFile(), Ablehnung::Pfad);
    }
    return Ablehnung::Keine;
}

bool IstUnveraendert(const QString& f, const QString& text, const QString& alterWert)
{
    if (text == alterWert)
        return true;
    // Typed otherwise but stored alike: " 120" for 120, "2024-03-05" for midnight of that day.
    if (ArtDerSpalte(f) == Spaltenart::Nachschlag || PruefeEingabe(f, text, QDate::currentDate().year()) != Ablehnung::Keine)
        return false;
    const QVariant wert = GespeicherterWert(f, text);
    // Null compares as the empty string, so clearing an empty date is unchanged. " 120" in BPM
    // stores 120, whose text "120" matches alterWert.
    return (wert.isNull() ? QString() : wert.toString()) == alterWert;
}

QVariant GespeicherterWert(const QString& f, const QString& text)
{
    // TagJahr counts as numeric for its editor but is stored as trimmed text, so "0999" keeps its
    // leading zero.
    if (ArtDerSpalte(f) == Spaltenart::Zahl && f != QLatin1String("TagJahr")) {
        // A text GanzeZahl rejects falls through and is stored as typed.
        if (const auto n = GanzeZahl(text))
            return QVariant::fromValue<qint64>(*n);
    }
    if (f == QLatin1String("TagJahr"))
        return text.trimmed();
    if (IstDatumsspalte(f)) {
        if (text.trimmed().isEmpty())
            return {};
        // A date text that does not parse falls through to the raw text.
        if (const auto d = Datumswert(text, QLocale(), QDate::currentDate().year()))
            return *d;
    }
    return text;
}

void Sortierfolge::Klick(int spalte, bool strg)
{
    if (strg) {
        // With Ctrl, an existing key flips its direction in place and a new column is appended
        // ascending; the other keys stay.
        for (Schluessel& s : schluessel_) {
            if (s.spalte == spalte) {
                s.aufsteigend = !s.aufsteigend;
                return;
            }
        }
        schluessel_.push_back({spalte, true});
        return;
    }
    // A plain click on the first key's column flips it and drops all other keys; a plain click
    // anywhere else starts a fresh ascending sort. Keys (2 ascending, 5 descending) plus a click
    // on 2 give (2 descending); a click on 5 gives (5 ascending).
    if (!schluessel_.isEmpty() && schluessel_.front().spalte == spalte) {
        const bool auf = !schluessel_.front().aufsteigend;
        schluessel_ = {{spalte, auf}};
    } else {
        schluessel_ = {{spalte, true}};
    }
}

QString Sortierfolge::Text(const QVector<QString>& dataFields) const
{
    QStringList teile;
    for (const Schluessel& s : schluessel_) {
        // Keys naming a column out of range or one without a data field are skipped.
        if (s.spalte < 0 || s.spalte >= dataFields.size() || dataFields.at(s.spalte).isEmpty())
            continue;
        teile << dataFields.at(s.spalte) + (s.aufsteigend ? QString() : QStringLiteral(" DESC"));
    }
    return teile.join(QStringLiteral(", "));
}

void Sortierfolge::SpalteVerschoben(int von, int nach)
{
    // The moved column's key takes its new position, and keys in between shift one toward the gap.
    // With von 1 and nach 3, key 1 becomes 3, keys 2 and 3 become 1 and 2, and keys 0 and 4 stay.
    for (Schluessel& s : schluessel_) {
        if (s.spalte == von)
            s.spalte = nach;
        else if (von < nach && s.spalte > von && s.spalte <= nach)
            --s.spalte;
        else if (nach < von && s.spalte >= nach && s.spalte < von)
            ++s.spalte;
    }
}

int ZeilenProRaste(const QString& option16, int sichtbareZeilen, qint64 datensaetze)
{
    if (option16.isEmpty())
        return 6;
    const QStringList teile = option16.split(QLatin1Char(';'));
    static const QSet<QString> wahr = {QStringLiteral("wahr"), QStringLiteral("true"), QStringLiteral("1"),
                                       QStringLiteral("-1"), QStringLiteral("ja"), QStringLiteral("yes")};
    // A first field in one of these spellings means page mode: 20 visible rows give 18 per notch,
    // and 3 or fewer give 1.
    if (wahr.contains(teile.value(0).trimmed().toLower()))
        return std::max(1, sichtbareZeilen - 2);
    bool ok = false;
    // The count is the third field, read in the C locale first and then in the user's; a missing
    // or unreadable count gives 0.
    double n = teile.value(2).trimmed().toDouble(&ok);
    if (!ok)
        n = QLocale().toDouble(teile.value(2).trimmed(), &ok);
    if (!ok)
        return 0;
    const qint64 zeilen = std::llround(n);
    // The rounded count is capped at the recordset's rows and at 2^30, so it fits an int: 12.6
    // with 10 records gives 10.
    return static_cast<int>(std::min<qint64>(zeilen, std::min<qint64>(datensaetze, 1 << 30)));
}

int Radsumme::Dazu(int delta)
{
    // Deltas of 50, 50 and 50 give 0, 0 and then 1, leaving a rest of 30; a following -60 brings
    // the rest to -30 and moves 0.
    rest_ += delta;
    const int rasten = rest_ / 120;   // toward zero: the rest keeps its sign
    rest_ -= rasten * 120;
    return rasten;
}

QString MinSek(const QVariant& sekunden)
{
    if (!sekunden.isValid() || sekunden.isNull())
        return {};
    bool ok = false;
    const qint64 s = sekunden.toLongLong(&ok);
    // A value that is not a number is shown as its own text.
    if (!ok)
        return sekunden.toString();
    // 245 seconds become "4:05".
    const qint64 minuten = s / 60;
    const qint64 rest = s % 60;
    return QString::number(minuten) + QLatin1Char(':') + QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
}

QString MegaByte(const QVariant& bytes)
{
    if (!bytes.isValid() || bytes.isNull())
        return {};
    bool ok = false;
    const double b = bytes.toDouble(&ok);
    if (!ok)
        return bytes.toString();
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    // Decimal megabytes with four places and no grouping: 5,242,880 bytes give 5.2429, with the
    // locale's decimal sign.
    return l.toString(b / 1000000.0, 'f', 4);
}

QString Ordnerteil(const QString& vollerPfad)
{
    // Whichever separator comes last counts, so C:\Musik\a.mp3 gives C:\Musik\, and a bare file
    // name gives an empty string.
    const qsizetype i = std::max(vollerPfad.lastIndexOf(QLatin1Char('/')), vollerPfad.lastIndexOf(QLatin1Char('\\')));
    return i < 0 ? QString() : vollerPfad.left(i + 1);
}

} // namespace grids
