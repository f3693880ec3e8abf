/*
 * Turns a recordset into the bytes of a text or playlist export and writes them to disk.
 * TextExport calls TextWert per field, and TextWert escapes separators through OhneTrenner.
 * PlaylistPfade gathers the paths, and PlaylistText joins them into lines. Schreibe takes the
 * result of either, optionally after the old content, and writes it through jet::FileSwap.
 */
#include "core/export/ExportSchreiber.h"

#include "core/texts/Systemmeldung.h"

#include "jet/FileSwap.h"
#include "jet/Value.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace ExportSchreiber {

namespace {

// The escape character is escaped too, so that a value holding a backslash and a "t" never reads
// like one holding a TAB.
QString OhneTrenner(QString text)
{
    // The backslash must go first. A TAB becomes "\t" by the next step, and escaping backslashes
    // afterwards would turn that into "\\t".
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'\t', QStringLiteral("\\t"));
    text.replace(u'\r', QStringLiteral("\\r"));
    text.replace(u'\n', QStringLiteral("\\n"));
    return text;
}

} // namespace

QString TextWert(const jet::Field& feld)
{
    const jet::Value wert = feld.GetValue();
    if (wert.IsNull())
        return QStringLiteral("NULL");
    const QLocale locale;
    // The date text is parsed as "yyyy-MM-dd HH:mm:ss". If parsing fails, the value falls through
    // to the plain text path.
    if (feld.Type() == jet::FieldType::DateTime) {
        const QDateTime zeit = QDateTime::fromString(QString::fromStdString(wert.AsText()), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (zeit.isValid())
            return locale.toString(zeit.date(), QLocale::ShortFormat) + u' ' + zeit.time().toString(QStringLiteral("HH:mm:ss"));
    }
    if (wert.Type() == jet::ValueType::Float)
        return locale.toString(wert.AsDouble(), 'g', 15);
    return OhneTrenner(QString::fromStdString(wert.AsText()));
}

QByteArray TextExport(jet::Recordset& rs)
{
    QStringList namen;
    for (int i = 0; i < rs.FieldCount(); ++i)
        namen << OhneTrenner(QString::fromStdString(rs.Fields(i).Name()));
    QString text = namen.join(u'\t') + QStringLiteral("\r\n");
    // The header line is written even for an empty view; the guard keeps MoveFirst off an empty
    // set.
    if (rs.RecordCount() > 0) {
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            QStringList werte;
            for (int i = 0; i < rs.FieldCount(); ++i)
                werte << TextWert(rs.Fields(i));
            text += werte.join(u'\t') + QStringLiteral("\r\n");
        }
    }
    return text.toUtf8();
}

QStringList PlaylistPfade(const jet::Recordset& rs, int* ausgelassen)
{
    if (ausgelassen)
        *ausgelassen = 0;
    // The clone gets the same filter and sort, so the order matches the view without moving the
    // caller's row.
    jet::Recordset klon = rs.Clone();
    klon.SetFilter(rs.Filter());
    klon.SetSort(rs.Sort());
    QStringList pfade;
    if (klon.RecordCount() == 0)
        return pfade;
    for (klon.MoveFirst(); !klon.Eof(); klon.MoveNext()) {
        const QString pfad = QString::fromStdString(klon.GetValue("VollerPfad").AsText());
        if (pfad.contains(u'\n') || pfad.contains(u'\r')) {
            if (ausgelassen)
                ++*ausgelassen;
        } else if (!pfad.isEmpty()) {
            pfade << pfad;
        }
    }
    return pfade;
}

QByteArray PlaylistText(const QStringList& pfade)
{
    QByteArray text;
    for (const QString& p : pfade)
        text += p.toUtf8() + "\r\n";
    return text;
}

bool Schreibe(const QString& pfad, const QByteArray& inhalt, bool anhaengen, QString* fehler)
{
    QByteArray alles;
    if (anhaengen && QFileInfo::exists(pfad)) {
        QFile alt(pfad);
        if (!alt.open(QIODevice::ReadOnly)) {
            if (fehler)
                *fehler = alt.errorString();
            return false;
        }
        alles = alt.readAll();
        // A separator goes in only after content lacking a line end: "a.mp3" becomes "a.mp3\r\n"
        // before the new lines. An empty file gets none.
        if (!alles.isEmpty() && !alles.endsWith('\n') && !alles.endsWith('\r'))
            alles += "\r\n";
    }
    alles += inhalt;
    // Replaced atomically; the temporary file is on the run journal, so a kill leaves nothing
    // that the next start does not remove.
    try {
        jet::FileSwap datei(QFile::encodeName(pfad).toStdString());
        datei.WriteBytes(std::string_view(alles.constData(), static_cast<std::size_t>(alles.size())));
        datei.Commit();
    } catch (const std::exception& e) {
        if (fehler)
            *fehler = Systemmeldung::Beschreibung(e);
        return false;
    }
    return true;
}

} // namespace ExportSchreiber
