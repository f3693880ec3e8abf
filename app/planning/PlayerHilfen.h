#pragma once
// Small rules of the player window: the movie's window moves, the tray tip and the list of
// sources.
#include "jet/Connection.h"
#include "movie/PlayerMovie.h"

#include <QPoint>
#include <QString>

#include <optional>

namespace planung {

constexpr int kTwipsProPixel = 15;

// "dx;dy" with "." as decimal point, read with the user's decimal separator and rounded to whole
// numbers (halves to the even one): the new left and top, 3 twips a unit. None for a text that
// is not two numbers.
std::optional<QPoint> FensterBewegen(QPoint linksOben, const QString& argument, const QString& dezimal);

// The tray tip: the title, " - " and the text, cut to 63 characters.
QString IconTipp(const QString& titel, const QString& tipp);

// The movie's source list: a heading and the collection lists (as minus their ids), a heading
// and the saved searches; the chosen position is the current source's, else the default
// search's ("<all songs*>"), else -1.
struct Quellenliste {
    QVector<movie::PlayerQuelle> quellen;
    int index = -1;
};
Quellenliste BaueQuellen(jet::Connection& db, std::int64_t aktuelleQuelle, const QString& ueberschriftListen,
                         const QString& ueberschriftSuchen);

} // namespace planung
