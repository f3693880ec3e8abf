#pragma once
// A main database in a private user folder, the fake player with its clock as the program's
// player, sound files on disk, and a movie that records what the loop shows.
#include "planning/PlayerSchleife.h"
#include "planning/Zeit.h"
#include "winamp/FakePlayer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace playertest {

struct FilmProtokoll : planung::IPlayerFilm {
    struct InfoZeile {
        QString text;
        int nummer;
        bool marke;
    };
    std::vector<InfoZeile> infos;
    std::vector<std::pair<QVector<movie::PlayerTitel>, bool>> listen;
    std::vector<movie::PlayerStatus> status;
    int songPos = 0;
    QString daten;
    void Info(const QString& t, int n, bool m) override { infos.push_back({t, n, m}); }
    void Playliste(const QVector<movie::PlayerTitel>& t, bool e) override { listen.emplace_back(t, e); }
    void Status(movie::PlayerStatus s) override { status.push_back(s); }
    void SongPos(int, int) override { ++songPos; }
    void Daten(const QString& d) override { daten = d; }
    void Anhalten(bool) override {}
    bool HatInfo(const QString& anfang) const;
};

struct Box {
    QString text;
    int symbol;
    std::optional<QStringList> knoepfe;
    int standard;
};

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void Sql(const std::string& sql, const std::vector<jet::Value>& werte = {});
    std::string Wert(const std::string& sql, const std::vector<jet::Value>& werte = {});
    std::vector<long long> Ids(const std::string& sql);

    // A title whose sound file exists (unless ohneDatei), with an interpreter of its own.
    void Titel(long long id, long long dauer = 100, bool ohneDatei = false);
    std::string Pfad(long long id) const;
    // A saved search over all titles.
    void Suche(long long id, const std::string& name = "<all songs with soundfile>");
    void PlaylistEintrag(long long titelID, planung::Zeitpunkt einsatz);

    planung::Zeitpunkt Jetzt() const;
    planung::PlayerWelt Welt();
    std::unique_ptr<planung::PlayerSchleife> NeueSchleife();
    // Ten titles streamed from a saved search over all of them, run until the first is logged.
    std::unique_ptr<planung::PlayerSchleife> ErsterTitelGespielt();
    // Runs ticks `schritt` ms apart for `sekunden`.
    void Laufe(planung::PlayerSchleife& s, int sekunden, int schrittMs = 1000);

    QTemporaryDir ordner;
    winamp::FakeClock uhr;
    std::unique_ptr<winamp::FakePlayer> player;
    FilmProtokoll film;
    std::vector<Box> boxen;
    int antwort = 0;
    int entladen = 0;
    int pieps = 0;
    const planung::Zeitpunkt basis = *planung::LiesZeit("2024-03-10 12:00:00");
};

} // namespace playertest

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
