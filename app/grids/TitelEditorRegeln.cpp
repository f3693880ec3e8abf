/*
 * Pure conversions between stored title values and the editor's texts, plus the position counter
 * used to step through titles.
 */
#include "grids/TitelEditorRegeln.h"

#include <QStringList>

namespace grids {

QString JahrVervollstaendigt(const QString& text, int diesesJahr)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QStringLiteral("0");
    bool zahl = false;
    const int v = t.toInt(&zahl);
    // Non-numbers, and numbers of three or more digits, are returned untrimmed. With diesesJahr
    // 2024, "24" gives 2024 and "25" gives 1925.
    if (!zahl || v < 0 || v >= 100)
        return text;
    return QString::number(v <= diesesJahr % 100 ? 2000 + v : 1900 + v);
}

QString StundenMinSek(const QVariant& sekunden)
{
    if (sekunden.isNull())
        return QString();
    const qint64 v = sekunden.toLongLong();
    // Hours are not wrapped at 24: 3725 gives "01:02:05" and 360000 gives "100:00:00".
    return QStringLiteral("%1:%2:%3")
        .arg(v / 3600, 2, 10, QLatin1Char('0'))
        .arg((v / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(v % 60, 2, 10, QLatin1Char('0'));
}

std::optional<qint64> SekundenAusText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    qint64 summe = 0;
    const QStringList teile = t.split(QLatin1Char(':'));
    if (teile.size() > 3)
        return std::nullopt;
    for (const QString& teil : teile) {
        bool gut = false;
        const qint64 v = teil.toLongLong(&gut);
        if (!gut || v < 0)
            return std::nullopt;
        // Each part shifts the sum one place in base 60, so "1:02:05" is (1*60+2)*60+5 = 3725.
        // Parts are not limited to 59, so "1:90" is 150.
        summe = summe * 60 + v;
    }
    return summe;
}

QString MegaByteEinheit(const QVariant& bytes, const QLocale& locale)
{
    if (bytes.isNull())
        return QString();
    // Uses decimal megabytes: 2500000 bytes give 2.5 before locale formatting.
    return locale.toString(bytes.toDouble() / 1000000.0, 'f', 5) + QStringLiteral(" MB");
}

QString OrdnerMitTrenner(const QString& vollerPfad)
{
    const int i = vollerPfad.lastIndexOf(QLatin1Char('/'));
    return i < 0 ? QString() : vollerPfad.left(i + 1);
}

QString PfadInOrdner(const QString& ordner, const QString& vollerPfad)
{
    if (ordner.isEmpty())
        return vollerPfad;
    // With no "/", lastIndexOf gives -1, so the whole path is taken as the file name.
    const QString datei = vollerPfad.mid(vollerPfad.lastIndexOf(QLatin1Char('/')) + 1);
    return ordner.endsWith(QLatin1Char('/')) ? ordner + datei : ordner + QLatin1Char('/') + datei;
}

bool Titelgang::Gehe(Schritt s)
{
    // An empty set has nowhere to go, so every step fails.
    if (anzahl_ <= 0)
        return false;
    switch (s) {
    case Erster:
        pos_ = 0;
        return true;
    case Letzter:
        pos_ = anzahl_ - 1;
        return true;
    case Vorheriger:
        if (pos_ > 0) {
            --pos_;
            return true;
        }
        // At the first title, only a selection wraps to the last.
        if (!auswahl_)
            return false;
        pos_ = anzahl_ - 1;
        return true;
    case Naechster:
        if (pos_ < anzahl_ - 1) {
            ++pos_;
            return true;
        }
        if (!auswahl_)
            return false;
        pos_ = 0;
        return true;
    }
    return false;
}

QString Titelgang::Text() const
{
    QString t = QStringLiteral("%1\\%2").arg(pos_ + 1).arg(anzahl_);
    if (auswahl_)
        t += QStringLiteral(" (selected)");
    return t;
}

} // namespace grids
