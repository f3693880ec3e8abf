/*
 * Reads and writes the stored column layout of a grid. The text is split into column entries at
 * "|" and each entry into eleven fields at ";". In the versioned form the escapes are kept for the
 * first split and resolved in the second, so an escaped separator inside a caption never splits an
 * entry. Each field is parsed leniently and falls back to a given column, and WendeLayoutAn
 * matches entries to the grid's default columns by data field. SchreibeLayout writes the versioned
 * form with locale-free numbers, and SchreibeAltesLayout writes the plain form with a chosen
 * decimal character.
 */
#include "grids/SpaltenLayout.h"

#include <QLocale>
#include <QSet>
#include <QStringList>

#include <cmath>

namespace grids {

namespace {

// The marker that opens a versioned layout; a text counts as versioned only when it starts with
// this followed by "|".
const QString kMarke = QStringLiteral("#2");

// Widths beyond this (twips) are not widths: a number read in the wrong locale.
constexpr double kGroessteBreite = 200000;

// A whole-number field: surrounding blanks are ignored, and anything toInt rejects, such as "2.0",
// gives none so the caller keeps its default.
std::optional<int> Ganzzahl(const QString& t)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// A switch field: any number is accepted, and only a value equal to 1 (also "1.0") is on; "0" or
// "5" is off, and a non-number gives none.
std::optional<bool> Schalter(const QString& t)
{
    bool ok = false;
    const double n = t.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return n == 1;
}

std::optional<double> Breite(const QString& text, bool ohneLocale)
{
    const QString t = text.trimmed();
    bool ok = false;
    double b = 0;
    if (ohneLocale) {
        b = t.toDouble(&ok);
    } else {
        // One "," or "." is the decimal separator of whichever locale wrote it; widths carry
        // no thousands separators.
        const int komma = static_cast<int>(t.count(QLatin1Char(','))), punkt = static_cast<int>(t.count(QLatin1Char('.')));
        // With at most one separator, that separator is taken as the decimal point whichever it
        // is, so "1500,5" and "1500.5" both give 1500.5.
        if (komma + punkt <= 1) {
            QString c = t;
            c.replace(QLatin1Char(','), QLatin1Char('.'));
            b = c.toDouble(&ok);
        } else {
            // Two or more separators can only be grouped digits, so the current locale decides how
            // to read them.
            b = QLocale().toDouble(t, &ok);
        }
    }
    // Unreadable, infinite, negative or oversized widths give none, and the caller keeps its
    // default width.
    if (!ok || !std::isfinite(b) || b < 0 || b > kGroessteBreite)
        return std::nullopt;
    return b;
}

// Escapes both separators and the backslash itself with a leading backslash, and turns CR and LF
// into \r and \n so an entry stays on one line; Teile with unescaping reverses this.
QString Maskiere(const QString& t)
{
    QString r;
    r.reserve(t.size());
    for (QChar c : t) {
        switch (c.unicode()) {
        case '\\': r += QStringLiteral("\\\\"); break;
        case ';': r += QStringLiteral("\\;"); break;
        case '|': r += QStringLiteral("\\|"); break;
        case '\r': r += QStringLiteral("\\r"); break;
        case '\n': r += QStringLiteral("\\n"); break;
        default: r += c;
        }
    }
    return r;
}

// Splits at `trenner` where it is not escaped; with `entmaskieren` the escapes are resolved.
QStringList Teile(const QString& t, QChar trenner, bool entmaskieren)
{
    QStringList teile;
    QString akt;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        // A backslash takes the next character with it, so an escaped separator never splits. A
        // backslash as the last character has no partner and is kept as a plain character.
        if (c == QLatin1Char('\\') && i + 1 < t.size()) {
            const QChar n = t.at(++i);
            // The escape is kept for the outer split at "|", so the inner split at ";" can still
            // tell which semicolons were escaped.
            if (!entmaskieren) {
                akt += c;
                akt += n;
            } else if (n == QLatin1Char('r')) {
                akt += QLatin1Char('\r');
            } else if (n == QLatin1Char('n')) {
                akt += QLatin1Char('\n');
            } else {
                akt += n;
            }
        } else if (c == trenner) {
            teile << akt;
            akt.clear();
        } else {
            akt += c;
        }
    }
    // The last part is always added, so a text without separators gives one part and an empty text
    // gives one empty part.
    teile << akt;
    return teile;
}

QString Zahl(double d)
{
    // Locale-free, with up to nine significant digits: 1500 becomes "1500" and 1234.5 becomes
    // "1234.5".
    return QString::number(d, 'g', 9);
}

// The eleven fields in stored order, joined by ";". The width arrives already formatted, so each
// writer can choose its decimal character.
QString Felder(const Spalte& s, const QString& breite, bool maskieren)
{
    auto text = [&](const QString& t) { return maskieren ? Maskiere(t) : t; };
    auto b = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
    return QStringList {QString::number(s.alignment), b(s.allowSizing), b(s.button), text(s.caption),
                        text(s.dataField), QString::number(s.dividerStyle), b(s.locked), text(s.numberFormat),
                        b(s.visible), breite, b(s.wrapText)}
        .join(QLatin1Char(';'));
}

} // namespace

std::optional<Spalte> LiesSpalte(const QStringList& f, const Spalte& vorgabe, bool ohneLocale)
{
    // Fewer than eleven fields make a broken entry; more are accepted and the extra ones are
    // ignored.
    if (f.size() < 11)
        return std::nullopt;
    Spalte s = vorgabe;
    s.alignment = Ganzzahl(f[0]).value_or(vorgabe.alignment);
    // Only 0 to 3 are known alignments; any other number falls back like an unreadable one.
    if (s.alignment < 0 || s.alignment > 3)
        s.alignment = vorgabe.alignment;
    s.allowSizing = Schalter(f[1]).value_or(vorgabe.allowSizing);
    s.button = Schalter(f[2]).value_or(vorgabe.button);
    // Text fields are taken as they stand, with no fallback, so an empty caption stays empty.
    s.caption = f[3];
    s.dataField = f[4];
    s.dividerStyle = Ganzzahl(f[5]).value_or(vorgabe.dividerStyle);
    s.locked = Schalter(f[6]).value_or(vorgabe.locked);
    s.numberFormat = f[7];
    s.visible = Schalter(f[8]).value_or(vorgabe.visible);
    s.width = Breite(f[9], ohneLocale).value_or(vorgabe.width);
    s.wrapText = Schalter(f[10]).value_or(vorgabe.wrapText);
    return s;
}

QVector<Spalte> LiesLayout(const QString& text)
{
    QVector<Spalte> spalten;
    if (text.isEmpty())
        return spalten;
    // Without the marker the whole text is the plain form: it is split without escapes and widths
    // are read in the user's locale.
    const bool versioniert = text.startsWith(kMarke + QLatin1Char('|'));
    QStringList eintraege = versioniert ? Teile(text, QLatin1Char('|'), false) : text.split(QLatin1Char('|'));
    // The marker is the first part and not a column.
    if (versioniert)
        eintraege.removeFirst();
    for (const QString& e : eintraege) {
        const QStringList felder = versioniert ? Teile(e, QLatin1Char(';'), true) : e.split(QLatin1Char(';'));
        // Each column starts from a default Spalte, so unreadable fields take the struct's initial
        // values.
        if (auto s = LiesSpalte(felder, Spalte(), versioniert))
            spalten << *s;
    }
    return spalten;
}

QVector<Spalte> WendeLayoutAn(const QVector<Spalte>& vorgabe, const QString& text)
{
    if (text.isEmpty())
        return vorgabe;
    const bool versioniert = text.startsWith(kMarke + QLatin1Char('|'));
    QStringList eintraege = versioniert ? Teile(text, QLatin1Char('|'), false) : text.split(QLatin1Char('|'));
    if (versioniert)
        eintraege.removeFirst();
    QVector<Spalte> ergebnis;
    QSet<QString> genommen;
    for (const QString& e : eintraege) {
        const QStringList felder = versioniert ? Teile(e, QLatin1Char(';'), true) : e.split(QLatin1Char(';'));
        // Only the first entry for a data field counts. Later duplicates, and entries too short to
        // name a field, are skipped.
        if (felder.size() < 11 || genommen.contains(felder[4]))
            continue;
        const auto it = std::find_if(vorgabe.begin(), vorgabe.end(),
                                     [&](const Spalte& v) { return v.dataField == felder[4]; });
        // Columns the grid does not have are dropped, so a stored layout cannot add columns.
        if (it == vorgabe.end())
            continue;
        // Unreadable fields keep the matched default column's values rather than the struct's
        // initial values.
        if (auto s = LiesSpalte(felder, *it, versioniert)) {
            // The display kind is never stored, so it always comes from the grid's own column.
            s->anzeige = it->anzeige;
            ergebnis << *s;
            genommen.insert(s->dataField);
        }
    }
    // Default columns the layout does not name follow in their default order: defaults A, B, C
    // with stored C and A give C, A, B.
    for (const Spalte& v : vorgabe)
        if (!genommen.contains(v.dataField))
            ergebnis << v;
    return ergebnis;
}

QString SchreibeLayout(const QVector<Spalte>& spalten)
{
    // No columns give an empty text, which LiesLayout and WendeLayoutAn both read as no layout.
    if (spalten.isEmpty())
        return {};
    QStringList teile {kMarke};
    for (const Spalte& s : spalten)
        teile << Felder(s, Zahl(s.width), true);
    return teile.join(QLatin1Char('|'));
}

QString SchreibeAltesLayout(const QVector<Spalte>& spalten, QChar dezimal)
{
    QStringList teile;
    for (const Spalte& s : spalten) {
        QString b = Zahl(s.width);
        // Zahl always writes ".", so the chosen character replaces it: 1234.5 with "," becomes
        // "1234,5".
        b.replace(QLatin1Char('.'), dezimal);
        teile << Felder(s, b, false);
    }
    return teile.join(QLatin1Char('|'));
}

} // namespace grids
