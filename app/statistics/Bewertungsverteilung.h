#pragma once
// How the values 0 to 10 of the five ratings (Vorrang, Def2 to Def5) are spread over the rows of
// a recordset, and the pie and rows that show one rating's spread.
#include "jet/Recordset.h"

#include <QColor>
#include <QLocale>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class QPainter;

class Bewertungsverteilung {
public:
    static constexpr int kBewertungen = 5;
    static constexpr int kWerte = 11;
    using Tabelle = std::array<std::array<std::int32_t, kWerte>, kBewertungen>;

    enum class Fehler { Keiner, FeldFehlt, Null, KeineZahl, Bereich, Ueberlauf };
    // Counts every row of `rs` (its view, from the first row; the cursor is not moved). False on a
    // missing rating field, a Null or non-number value, a value outside 0 to 10 or a count beyond
    // 32 bits (Fehler, FehlerFeld and FehlerWert say which); the counts made so far stay.
    bool Zaehle(const jet::Recordset& rs);
    Fehler LetzterFehler() const { return fehler_; }
    QString FehlerFeld() const { return fehlerFeld_; }
    QString FehlerWert() const { return fehlerWert_; }

    std::int32_t Anzahl(int bewertung, int wert) const { return werte_[bewertung][wert]; }
    const Tabelle& Werte() const { return werte_; }
    std::int64_t Zeilen() const { return zeilen_; }
    void SetzeZeilen(std::int64_t n) { zeilen_ = n; }

    // One slice of the pie: from angle `von` to `bis` (degrees, counter-clockwise from 3 o'clock).
    struct Stueck {
        int wert;
        double von;
        double bis;
        bool voll;   // the one value of every row: a full circle
    };
    // The slices of `bewertung` in increasing value order, clockwise from 3 o'clock.
    std::vector<Stueck> Stuecke(int bewertung) const;

    // Colour of value v: 0 the background, 1 to 10 the default priority colours.
    static QColor Farbe(int wert);

    // Draws pie and rows of `bewertung` on a box of `breite` x `hoehe` pixels.
    void Zeichne(QPainter& p, int breite, int hoehe, int bewertung, const QLocale& locale) const;

private:
    Tabelle werte_{};
    std::int64_t zeilen_ = 0;
    Fehler fehler_ = Fehler::Keiner;
    QString fehlerFeld_;
    QString fehlerWert_;
};
