/*
 * Counts how often each value 0 to 10 occurs for each of the five ratings, turns one rating's
 * counts into pie slices and draws that pie beside one legend row per value present. Zaehle fills
 * the table, but the row total used for slice sizes and percentages comes only from SetzeZeilen.
 * Stuecke and Zeichne both divide by that total.
 */
#include "statistics/Bewertungsverteilung.h"

#include "statistics/Vorrangfarben.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <limits>

namespace {

// The index in this list is the rating index into werte_ and the field named in errors.
const char* const kFelder[Bewertungsverteilung::kBewertungen] = {"Vorrang", "Def2", "Def3", "Def4", "Def5"};

// Geometry is kept in twips, 15 to a pixel.
constexpr double kTwips = 15.0;

} // namespace

bool Bewertungsverteilung::Zaehle(const jet::Recordset& rs)
{
    // Only the error is reset; the counts stay, so a second call adds to the first.
    fehler_ = Fehler::Keiner;
    auto fehlt = [&](Fehler f, int j, const QString& wert = {}) {
        fehler_ = f;
        fehlerFeld_ = QLatin1String(kFelder[j]);
        fehlerWert_ = wert;
        return false;
    };
    int spalte[kBewertungen];
    // All five fields are found before any row is counted, so a missing field leaves the counts
    // untouched.
    for (int j = 0; j < kBewertungen; ++j) {
        spalte[j] = rs.FieldIndex(kFelder[j]);
        if (spalte[j] < 0)
            return fehlt(Fehler::FeldFehlt, j);
    }
    const std::int64_t n = rs.RecordCount();
    for (std::int64_t zeile = 1; zeile <= n; ++zeile) {
        for (int j = 0; j < kBewertungen; ++j) {
            const jet::Value v = rs.ValueAt(zeile, spalte[j]);
            if (v.IsNull())
                return fehlt(Fehler::Null, j);
            if (!v.IsNumber())
                return fehlt(Fehler::KeineZahl, j, QString::fromStdString(v.AsText()));
            const double d = v.AsDouble();
            // The negated test also refuses NaN; 10.4 still counts as 10, while 10.5 is refused.
            if (!(d >= 0 && d < 10.5))
                return fehlt(Fehler::Bereich, j, QString::fromStdString(v.AsText()));
            // A whole number as a Basic conversion rounds it (half to even).
            const int w = static_cast<int>(std::nearbyint(d));
            // Checked before the increment, so a full count stays at the 32-bit maximum.
            if (werte_[j][w] == std::numeric_limits<std::int32_t>::max())
                return fehlt(Fehler::Ueberlauf, j);
            ++werte_[j][w];
        }
    }
    return true;
}

std::vector<Bewertungsverteilung::Stueck> Bewertungsverteilung::Stuecke(int k) const
{
    std::vector<Stueck> s;
    // Without a row total from SetzeZeilen, no slices are made.
    if (zeilen_ <= 0)
        return s;
    double a = 360.0;
    for (int v = 0; v < kWerte; ++v) {
        const std::int32_t c = werte_[k][v];
        if (c <= 0)
            continue;
        // A value held by every row fills the circle, and no other value can then have a count.
        if (c == zeilen_) {
            s.push_back({v, 0.0, 360.0, true});
            break;
        }
        const double anteil = static_cast<double>(c) / static_cast<double>(zeilen_);
        // Slices run clockwise from 360 down. With 4 rows and value 1 counted once, the slice
        // spans 270 to 360; value 3 counted three times then gives e = 0.
        double e = a - anteil * 360.0;
        // Rounding can drive the last edge to zero or below, so it is held just above 0.
        if (e <= 0)
            e = 0.000001;
        s.push_back({v, e, a, false});
        a = e;
    }
    return s;
}

QColor Bewertungsverteilung::Farbe(int wert)
{
    if (wert <= 0)
        return Vorrangfarben::Hintergrund();
    // Values above 10 take the tenth colour.
    return Vorrangfarben::Standard()[static_cast<size_t>(qMin(wert, 10) - 1)];
}

void Bewertungsverteilung::Zeichne(QPainter& p, int breite, int hoehe, int k, const QLocale& locale) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(0, 0, breite, hoehe, Vorrangfarben::Hintergrund());
    const double sh = hoehe * kTwips;
    const double sw = breite * kTwips;
    // In pixels: centre x is breite − hoehe/2, centre y is hoehe/2, and the radius is hoehe/2 −
    // 20. For a height of 200 the radius is 80.
    const double mx = (sw - sh / 2) / kTwips;
    const double my = (sh / 2) / kTwips;
    const double r = (sh / 2 - 300) / kTwips;
    p.setPen(QPen(Qt::black, 1));
    if (r > 0) {
        const QRectF kreis(mx - r, my - r, 2 * r, 2 * r);
        for (const Stueck& s : Stuecke(k)) {
            p.setBrush(Farbe(s.wert));
            if (s.voll)
                p.drawEllipse(kreis);
            else
                p.drawPie(kreis, qRound(s.von * 16), qRound((s.bis - s.von) * 16));
        }
    }
    // The rows, one per value present.
    const double seite = (sh - 800) / 11 / kTwips;
    // For a height of 200, each square is about 13.3 px, rows start at 10 px, and about 3.3 px
    // lies between rows.
    double y = 150 / kTwips;
    QFont f(QStringLiteral("Verdana"));
    f.setPointSizeF(6);
    p.setFont(f);
    const QFontMetricsF fm(f, p.device());
    for (int v = 0; v < kWerte && zeilen_ > 0 && seite > 0; ++v) {
        const std::int32_t c = werte_[k][v];
        if (c <= 0)
            continue;
        const QRectF quadrat(seite, y, seite, seite);
        p.setBrush(Farbe(v));
        p.drawRect(quadrat);
        p.drawText(quadrat, Qt::AlignCenter, QString::number(v));
        const double anteil = 100.0 * c / static_cast<double>(zeilen_);
        const QString text = QString::number(c) + QLatin1Char('=') + locale.toString(anteil, 'f', 2) + QLatin1Char('%');
        p.drawText(QPointF(2 * seite + 50 / kTwips, y + (seite - fm.height()) / 2 + fm.ascent()), text);
        y += seite + 50 / kTwips;
    }
    p.restore();
}
