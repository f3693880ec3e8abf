#pragma once
// A main database with the shipped schema in a private folder, small builders of titles,
// interpreters and plays, and a scripted world (random numbers, clock, file test).
#include "jet/Connection.h"
#include "planning/PlanungsFehler.h"
#include "planning/PlanungsUmgebung.h"
#include "planning/Zeit.h"

#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace planungtest {

using planung::Zeitpunkt;

inline Zeitpunkt Um(const std::string& text) { return *planung::LiesZeit(text); }

struct Titel {
    Titel(long long id_, int vorrang_ = 5, long long interpret_ = 1, std::optional<int> bpm_ = 120,
          std::optional<long long> dauer_ = 180, std::optional<std::string> abspiel_ = {},
          std::optional<std::string> titel_ = {})
        : id(id_), vorrang(vorrang_), interpret(interpret_), bpm(bpm_), dauer(dauer_),
          letztesAbspiel(std::move(abspiel_)), tagTitel(std::move(titel_)) {}
    long long id;
    int vorrang;
    long long interpret;
    std::optional<int> bpm;
    std::optional<long long> dauer;
    std::optional<std::string> letztesAbspiel;
    std::optional<std::string> tagTitel;   // "T<id>" when not given
};

// Random numbers from a script; when it runs out, 0.
struct ZufallsSkript {
    std::shared_ptr<std::deque<double>> werte = std::make_shared<std::deque<double>>();
    void operator+=(std::initializer_list<double> w) { werte->insert(werte->end(), w); }
    std::function<double()> Funktion() const
    {
        auto w = werte;
        return [w] {
            if (w->empty())
                return 0.0;
            const double x = w->front();
            w->pop_front();
            return x;
        };
    }
};

class PlanungsDB : public ::testing::Test {
protected:
    PlanungsDB();
    ~PlanungsDB() override;

    void Exec(const std::string& sql);
    // The rows of a query, fields joined by "|", Null as "NULL".
    std::vector<std::string> Rows(const std::string& sql, const std::vector<jet::Value>& params = {});
    std::string Wert(const std::string& sql, const std::vector<jet::Value>& params = {});

    void Fuege(const Titel& t);          // with an interpreter row of its own id when missing
    void Fuege(const std::vector<Titel>& t) { for (const auto& x : t) Fuege(x); }
    void Spiel(long long titelID, const std::string& einsatz);
    // The pool table with every title, as a pool builder leaves it.
    void MachPool(const std::string& tabelle);
    // The world: clock at `jetzt`, random numbers from `zufall`, every file but `fehlend` exists.
    planung::PlanungsUmgebung Welt();
    static std::string Pfad(long long id) { return "/musik/" + std::to_string(id) + ".mp3"; }

    std::filesystem::path ordner;
    jet::Connection db;
    Zeitpunkt jetzt = Um("2024-03-10 12:00:00");
    ZufallsSkript zufall;
    std::shared_ptr<std::set<std::string>> fehlend = std::make_shared<std::set<std::string>>();
};

} // namespace planungtest
