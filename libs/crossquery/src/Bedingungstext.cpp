#include "Bedingungstext.h"

#include "jet/Date.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace crossquery {

namespace {

// The range of an ADO number type; the floating and decimal types take any double.
std::pair<double, double> Typbereich(int feldArt)
{
    switch (feldArt) {
    case 16: return {-128, 127};                                            // adTinyInt
    case 17: return {0, 255};                                               // adUnsignedTinyInt
    case 2: return {-32768, 32767};                                         // adSmallInt
    case 18: return {0, 65535};                                             // adUnsignedSmallInt
    case 3: return {-2147483648.0, 2147483647.0};                           // adInteger
    case 19: return {0, 4294967295.0};                                      // adUnsignedInt
    case 20: return {-9223372036854775808.0, 9223372036854775807.0};        // adBigInt
    case 4: return {-std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};   // adSingle
    default: return {-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    }
}

// Plain text of a number; the exponent without "+", which the condition translator would read as
// an operator.
QString Zahltext(double d, int stellen)
{
    QString t = QString::number(d, 'g', stellen);
    t.replace(QLatin1String("e+"), QLatin1String("e"));
    return t;
}

} // namespace

Zahl LiesZahl(const QString& wert, int feldArt)
{
    QString t;
    for (const QChar c : wert)
        if (!c.isSpace())
            t += c;
    // sign, digits, one point, an exponent: the longest such start of the text
    static const QRegularExpression zahl(QStringLiteral(R"(^[+-]?(\d*\.?\d*)([eEdD][+-]?\d+)?)"));
    const QRegularExpressionMatch m = zahl.match(t);
    QString teil = m.captured(0);
    if (m.captured(1).isEmpty() || m.captured(1) == QLatin1String("."))
        return {QStringLiteral("0"), true};
    teil.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
    // strtod tells an overflow (infinity) from a number; Qt's reading gives 0 for both.
    const QByteArray ascii = teil.toLatin1();
    double d = std::strtod(ascii.constData(), nullptr);
    const auto [unten, oben] = Typbereich(feldArt);
    if (std::isnan(d))
        return {QStringLiteral("0"), true};
    if (std::isinf(d)) {
        d = d > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
        return {Zahltext(d, 17), false};
    }
    return {Zahltext(d, 15), d >= unten && d <= oben};
}

QString ZahlAlsText(const QString& wert) { return LiesZahl(wert, 5).text; }

bool DatumImBereich(const QDateTime& datum)
{
    const int jahr = datum.date().year();
    return datum.isValid() && jahr >= jet::kMinYear && jahr <= jet::kMaxYear;
}

namespace {

// Locale forms may hold no-break spaces where users type plain ones.
QString Blanks(QString f)
{
    f.replace(QChar(0x202F), QLatin1Char(' ')).replace(QChar(0x00A0), QLatin1Char(' '));
    return f;
}

QStringList Datumsformen(const QLocale& l)
{
    QStringList formen;
    for (const QLocale::FormatType art : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QString f = Blanks(l.dateFormat(art));
        formen << f;
        // Short forms often carry a two-digit year; typed dates mostly have four digits and
        // single-digit days or months.
        QString lose = f;
        static const QRegularExpression tag(QStringLiteral("(?<!d)dd(?!d)"));
        static const QRegularExpression monat(QStringLiteral("(?<!M)MM(?!M)"));
        lose.replace(tag, QStringLiteral("d")).replace(monat, QStringLiteral("M"));
        formen << lose;
        if (!f.contains(QLatin1String("yyyy"))) {
            QString lang = lose;
            lang.replace(QLatin1String("yy"), QLatin1String("yyyy"));
            formen << lang;
        }
    }
    formen << QStringLiteral("yyyy-MM-dd") << QStringLiteral("yyyy-M-d");
    formen.removeDuplicates();
    return formen;
}

// The short time form, with seconds when asked for and the form has none.
QString KurzeZeitform(const QLocale& l, bool sekunden)
{
    QString f = Blanks(l.timeFormat(QLocale::ShortFormat));
    if (sekunden && !f.contains(QLatin1String("ss")))
        f.replace(QLatin1String("mm"), QLatin1String("mm:ss"));
    return f;
}

QStringList Zeitformen(const QLocale& l)
{
    QStringList formen{KurzeZeitform(l, false), KurzeZeitform(l, true), Blanks(l.timeFormat(QLocale::LongFormat)),
                       QStringLiteral("H:mm"), QStringLiteral("H:mm:ss")};
    formen.removeDuplicates();
    return formen;
}

// The short date form with a four-digit year, so a shown date reads back as the same day.
QString Anzeigeform(const QLocale& l)
{
    QString f = Blanks(l.dateFormat(QLocale::ShortFormat));
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

} // namespace

std::optional<QDateTime> LiesDatum(const QString& wert, const QLocale& l, bool* mitZeit)
{
    const QString s = Blanks(wert).simplified();
    if (s.isEmpty())
        return std::nullopt;
    const QStringList daten = Datumsformen(l);
    const QStringList zeiten = Zeitformen(l);
    for (const QString& df : daten) {
        QStringList formen{df};
        for (const QString& zf : zeiten)
            formen << df + QLatin1Char(' ') + zf;
        for (const QString& f : formen) {
            QDateTime dt = l.toDateTime(s, f);
            if (!dt.isValid())
                continue;
            // Qt reads "yy" as 19yy; Windows keeps 00..29 in this century.
            if (!f.contains(QLatin1String("yyyy")) && f.contains(QLatin1String("yy")) && dt.date().year() < 1930)
                dt = dt.addYears(100);
            if (mitZeit)
                *mitZeit = f.size() > df.size();
            return dt;
        }
    }
    return std::nullopt;
}

QString DatumZumSpeichern(const QString& wert)
{
    bool mitZeit = false;
    const std::optional<QDateTime> datum = LiesDatum(wert, QLocale(), &mitZeit);
    if (!datum || !DatumImBereich(*datum))
        return wert;
    return datum->toString(mitZeit ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd"));
}

namespace {

// An old value with "/" read day first (as en_GB and fr_FR write it) and month first (en_US):
// the reading whose date the stored condition names, when exactly one of two different ones is.
std::optional<QDateTime> GemeintesDatum(const QString& gespeichert, const QStringList& genannt, bool* mitZeit)
{
    bool zeitT = false, zeitM = false;
    const auto tagZuerst = LiesDatum(gespeichert, QLocale(QLocale::English, QLocale::UnitedKingdom), &zeitT);
    const auto monatZuerst = LiesDatum(gespeichert, QLocale(QLocale::English, QLocale::UnitedStates), &zeitM);
    if (!tagZuerst || !monatZuerst || *tagZuerst == *monatZuerst)
        return std::nullopt;
    const QString form = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const bool t = genannt.contains(tagZuerst->toString(form));
    const bool m = genannt.contains(monatZuerst->toString(form));
    if (t == m)
        return std::nullopt;
    *mitZeit = t ? zeitT : zeitM;
    return t ? tagZuerst : monatZuerst;
}

} // namespace

QStringList GenannteDaten(const QString& bedingung, const QString& feld, const QString& op)
{
    QStringList daten;
    if (feld.isEmpty() || op.isEmpty())
        return daten;
    // The box writes " <feld> <op> #yyyy-MM-dd HH:mm:ss# "; a longer name that ends in this one
    // ("tblTitel.LetztesAbspiel" for "LetztesAbspiel") is another field.
    const QRegularExpression term(QStringLiteral(R"((?<![\w.\]])%1\s+%2\s+#(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})#)")
                                      .arg(QRegularExpression::escape(feld), QRegularExpression::escape(op)),
                                  QRegularExpression::UseUnicodePropertiesOption);
    for (auto it = term.globalMatch(bedingung); it.hasNext();)
        daten << it.next().captured(1);
    return daten;
}

QString DatumZumZeigen(const QString& gespeichert, const QStringList& genannt)
{
    static const QRegularExpression iso(QStringLiteral(R"(^\s*\d{4}-\d{1,2}-\d{1,2}(\s|$))"));
    const QLocale l;
    bool mitZeit = false;
    std::optional<QDateTime> datum;
    if (iso.match(gespeichert).hasMatch()) {
        datum = LiesDatum(gespeichert, QLocale::c(), &mitZeit);
    } else {
        // Saved as typed, mostly in the form the user still has: read that way first, so that a
        // day-first form with "/" keeps its day and month.
        datum = LiesDatum(gespeichert, l, &mitZeit);
        if (!datum && gespeichert.contains(QLatin1Char('.')))
            datum = LiesDatum(gespeichert, QLocale(QLocale::German, QLocale::Germany), &mitZeit);
        else if (!datum && gespeichert.contains(QLatin1Char('/')))
            datum = LiesDatum(gespeichert, QLocale(QLocale::English, QLocale::UnitedStates), &mitZeit);
        // "01/06/2004" is 1 June for the en_GB user who saved it and 6 January in en_US: the
        // condition saved with it holds the date as it was meant.
        if (gespeichert.contains(QLatin1Char('/')) && !genannt.isEmpty())
            if (const auto gemeint = GemeintesDatum(gespeichert, genannt, &mitZeit))
                datum = gemeint;
    }
    if (!datum)
        return gespeichert;
    QString text = l.toString(datum->date(), Anzeigeform(l));
    if (mitZeit)
        text += QLatin1Char(' ') + l.toString(datum->time(), KurzeZeitform(l, datum->time().second() != 0));
    return text;
}

QString TextLiteral(const QString& wert, bool fuerLike)
{
    QString t = wert;
    if (fuerLike)
        t.replace(QLatin1Char('*'), QLatin1Char('%')).replace(QLatin1Char('?'), QLatin1Char('_'));
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return t;
}

QString UndOderFarbe(int index)
{
    switch (index) {
    case 1: return QStringLiteral("#FFE0C0");   // AND: light orange
    case 2: return QStringLiteral("#C0FFC0");   // OR: light green
    default: return QStringLiteral("#E0E0E0");
    }
}

} // namespace crossquery
