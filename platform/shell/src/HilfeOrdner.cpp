/*
 * Reads the tab-separated tables of a help folder. LeseTabelle does the shared line filtering, and
 * each reader maps the first two fields of a row to its own type.
 */
#include "HilfeOrdner.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace shell {

namespace {

QList<QStringList> LeseTabelle(const QString& datei)
{
    QList<QStringList> zeilen;
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return zeilen;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString zeile = in.readLine();
        // Blank lines and lines starting with "#" are skipped. So are rows with fewer than two tab
        // fields, and callers may index fields 0 and 1 safely.
        if (zeile.isEmpty() || zeile.startsWith(QLatin1Char('#')))
            continue;
        const QStringList teile = zeile.split(QLatin1Char('\t'));
        if (teile.size() >= 2)
            zeilen.append(teile);
    }
    return zeilen;
}

} // namespace

std::vector<HilfeSeite> LeseInhalt(const QString& ordner)
{
    std::vector<HilfeSeite> seiten;
    for (const QStringList& z : LeseTabelle(QDir(ordner).filePath(QStringLiteral("inhalt.tsv"))))
        seiten.push_back({z.at(0), z.at(1)});
    return seiten;
}

QMap<int, QString> LeseKontexte(const QString& ordner)
{
    QMap<int, QString> kontexte;
    for (const QStringList& z : LeseTabelle(QDir(ordner).filePath(QStringLiteral("kontext.tsv")))) {
        bool ok = false;
        const int id = z.at(0).toInt(&ok);
        // Rows whose id is not a number are dropped. For a repeated id the later row replaces the
        // earlier one.
        if (ok)
            kontexte.insert(id, z.at(1));
    }
    return kontexte;
}

} // namespace shell
