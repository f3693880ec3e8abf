#include "Bedingungstext.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace crossquery {

QString ZahlAlsText(const QString& wert)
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
        return QStringLiteral("0");
    teil.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
    bool ok = false;
    const double d = teil.toDouble(&ok);
    if (!ok)
        return QStringLiteral("0");
    return QString::number(d, 'g', 15);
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

QStringList Zeitformen(const QLocale& l)
{
    QStringList formen{Blanks(l.timeFormat(QLocale::ShortFormat)), Blanks(l.timeFormat(QLocale::LongFormat)),
                       QStringLiteral("H:mm"), QStringLiteral("H:mm:ss")};
    formen.removeDuplicates();
    return formen;
}

} // namespace

std::optional<QDateTime> LiesDatum(const QString& wert)
{
    const QString s = Blanks(wert).simplified();
    if (s.isEmpty())
        return std::nullopt;
    const QLocale l;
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
            return dt;
        }
    }
    return std::nullopt;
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
