/*
 * Helpers for the player window. FensterBewegen turns a move argument into a new top-left corner.
 * IconTipp shortens the tray text. BaueQuellen reads the collection lists and the saved searches
 * into one list with a heading before each group, and chooses the entry to preselect.
 */
#include "planning/PlayerHilfen.h"

#include "jet/Recordset.h"

#include <QStringList>

#include <cmath>

namespace planung {

std::optional<QPoint> FensterBewegen(QPoint p, const QString& argument, const QString& dezimal)
{
    QString text = argument;
    text.replace(QLatin1Char('.'), dezimal.isEmpty() ? QStringLiteral(".") : dezimal);
    const QStringList teile = text.split(QLatin1Char(';'));
    if (teile.size() != 2)
        return std::nullopt;
    double d[2];
    for (int i = 0; i < 2; ++i) {
        QString t = teile[i].trimmed();
        if (dezimal != QLatin1String("."))
            t.replace(dezimal, QStringLiteral("."));
        bool ok = false;
        d[i] = t.toDouble(&ok);
        // Values above a million in size are refused, which keeps 3 * d well inside int range.
        if (!ok || !std::isfinite(d[i]) || std::fabs(d[i]) > 1e6)
            return std::nullopt;
        d[i] = std::nearbyint(d[i]);   // the default rounding mode: halves to even
    }
    // Each unit moves 3 twips. For example, 2.5 rounds to 2, so x grows by 6.
    return QPoint(p.x() + 3 * static_cast<int>(d[0]), p.y() + 3 * static_cast<int>(d[1]));
}

QString IconTipp(const QString& titel, const QString& tipp) { return (titel + QStringLiteral(" - ") + tipp).left(63); }

Quellenliste BaueQuellen(jet::Connection& db, std::int64_t aktuell, const QString& ueberschriftListen,
                         const QString& ueberschriftSuchen)
{
    Quellenliste q;
    std::optional<int> standard;
    {
        jet::Recordset rs = db.OpenRecordset("SELECT ListenID, ListenTitel FROM tblListen ORDER BY ListenTitel", {},
                                             jet::LockType::ReadOnly);
        if (!rs.Eof())
            q.quellen.push_back({ueberschriftListen, 0, true});
        for (; !rs.Eof(); rs.MoveNext()) {
            // Lists are stored with negated ids so that they never meet the positive search ids. A
            // negative aktuell therefore means a list is current.
            const std::int64_t id = -rs[0].GetValue().AsInt();
            if (id == aktuell && aktuell < 0)
                q.index = static_cast<int>(q.quellen.size());
            q.quellen.push_back({QString::fromStdString(rs[1].GetValue().AsText()), id, false});
        }
    }
    {
        jet::Recordset rs = db.OpenRecordset("SELECT CrossqueryID, SuchName FROM tblCrossquery ORDER BY SuchName", {},
                                             jet::LockType::ReadOnly);
        if (!rs.Eof())
            q.quellen.push_back({ueberschriftSuchen, 0, true});
        for (; !rs.Eof(); rs.MoveNext()) {
            const std::int64_t id = rs[0].GetValue().AsInt();
            const QString name = QString::fromStdString(rs[1].GetValue().AsText());
            if (id == aktuell && aktuell > 0)
                q.index = static_cast<int>(q.quellen.size());
            // Only the first search whose name starts "<all songs" and ends ">" becomes the
            // fallback position.
            if (!standard && name.startsWith(QLatin1String("<all songs")) && name.endsWith(QLatin1Char('>')))
                standard = static_cast<int>(q.quellen.size());
            q.quellen.push_back({name, id, false});
        }
    }
    if (q.index < 0 && standard)
        q.index = *standard;
    return q;
}

} // namespace planung
