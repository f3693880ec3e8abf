#pragma once
// A main database with a little of everything, the messages that would be shown, and a restart.
#include "TestUmgebung.h"

#include "jet/Recordset.h"

#include <QMessageBox>
#include <QString>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pflege {

class PflegeTest : public testumgebung::MitHauptdatenbank {
protected:
    void SetUp() override;
    void TearDown() override;

    // Titles, lookups, a list, a saved search, play-log and event-log rows, options.
    void FuelleBeispiel();
    // Rows that must never be lost: titles, lists and their titles, saved searches (the default
    // search apart), play logs, the sample's event-log rows.
    std::map<std::string, long long> Bestand();
    long long Zahl(const std::string& sql);
    std::string Text(const std::string& sql);

    // Starts again on the files as they lie: a new data environment and the start's upkeep.
    void Neustart();

    QString Option(int n);
    void Option(int n, const QString& wert);
    QString Hauptdatei() const { return Pfad(QStringLiteral("ZQ.mdb")); }

    struct Meldung {
        QString text;
        int art;
    };
    std::vector<Meldung> meldungen;
    std::vector<int> antworten;   // the buttons the own message box answers, in turn (then 0)
};

} // namespace pflege
