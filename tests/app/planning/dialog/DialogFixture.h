#pragma once
// A main database in a private user folder, titles whose sound files all exist, a clock the test
// sets, message boxes answered from a script, and helpers that drag the dialog's sliders.
#include "jet/Value.h"
#include "planning/Zeit.h"
#include "planning/frmAuswahlAuto.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Bereichsregler;

namespace dialogtest {

struct Box {
    QString text, titel;
    int typ;
    std::optional<QStringList> knoepfe;
    int standard;
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void Sql(const std::string& sql, const std::vector<jet::Value>& werte = {});
    std::string Wert(const std::string& sql, const std::vector<jet::Value>& werte = {});
    std::vector<std::string> Spalte(const std::string& sql);

    // Title `id` with its own interpreter, a Vorrang and a Def2 rating and a length in seconds.
    void Titel(long long id, int vorrang = 5, int def2 = 5, long long dauer = 200);
    void Titelreihe(long long von, long long bis, long long dauer);   // ids von..bis, Vorrang 1..10 in turn
    void Liste(long long id, const std::string& name, const std::vector<long long>& titel);
    void Suche(long long id, const std::string& name, const std::string& bedingung = "WHERE tblTitel.TitelID > 0");

    std::unique_ptr<frmAuswahlAuto> Dialog();
    // Presses at `von`, drags to `bis` and releases.
    static void Ziehe(Bereichsregler* regler, int von, int bis);
    // Waits until the dialog's timer has set its buttons.
    static void Takt();

    QTemporaryDir ordner;
    planung::Zeitpunkt jetzt = *planung::LiesZeit("2024-03-10 14:20:00");
    std::vector<Box> boxen;
    std::deque<int> antworten;        // answers of the next boxes; 0 when none is left
    std::vector<QString> gespielt;    // files handed to the player
    bool echterPlayer = false;        // the dialog hands its playlist to the program's own player
};

} // namespace dialogtest
