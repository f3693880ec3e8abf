#pragma once
// Reads the two tables of a help folder.
#include "shell/HilfeFenster.h"

#include <QMap>
#include <QString>

namespace shell {

// "inhalt.tsv": page TAB title, one a line; an empty list when it is missing.
std::vector<HilfeSeite> LeseInhalt(const QString& ordner);
// "kontext.tsv": context id TAB page.
QMap<int, QString> LeseKontexte(const QString& ordner);

} // namespace shell
