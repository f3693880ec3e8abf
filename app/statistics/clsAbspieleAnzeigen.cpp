/*
 * Draws the play-log chart into a kept image and maps mouse positions back to plays. Geometry is
 * derived in twips from the surface size, the font, the day range and the hour range. Each pass
 * paints in a fixed order: the hour background, today's column, the grid, the boxes, then the
 * labels. The event filter blits the finished image on paint and redraws on resize. Mouse moves
 * and releases turn the pixel into a clock time, and from that into the play running then, which
 * is emitted with TitelUnterMaus. Plays are kept sorted by start so that the hit test can use a
 * binary search.
 */
#include "statistics/clsAbspieleAnzeigen.h"

#include "statistics/Vorrangfarben.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {

// Grey of the minor hour lines, the day boundaries and the shadow behind the label text.
const QColor kGrau(128, 128, 128);   // grey text

// Keeps the pass flag set for exactly one pass, whatever leaves it.
struct Passwache {
    // Sets the flag on entry and clears it on exit, even when a drawing step throws. It clears
    // rather than restores, which fits Anzeigen because a pass only starts while the flag is
    // false.
    explicit Passwache(bool& flag) : flag_(flag) { flag_ = true; }
    ~Passwache() { flag_ = false; }
    bool& flag_;
};

} // namespace

// The division rounds toward minus infinity, so negative seconds land on earlier days. For
// example, -1 gives tage = -((1 + 86399) / 86400) = -1 and sekunde = 86399, which is 23:59:59 of
// the day before. 90000 gives one day and 3600, which is 01:00:00 of the next day.
Wanduhr Wanduhr::Um(const QDate& tag, qint64 sekunden)
{
    Wanduhr w;
    const qint64 tage = sekunden >= 0 ? sekunden / 86400 : -((-sekunden + 86399) / 86400);
    w.datum = tag.addDays(tage);
    w.sekunde = static_cast<int>(sekunden - tage * 86400);
    return w;
}

QString Wanduhr::Text() const
{
    // ISO date, a space, then the time to the second; this is the form Wanduhr::Text promises.
    return datum.toString(Qt::ISODate) + QLatin1Char(' ') + Zeit().toString(QStringLiteral("HH:mm:ss"));
}

// The default colours, the default 800x400 size and the default font give valid geometry before
// init is called. The range starts at five days back to two days ahead, hours 8 to 12.
clsAbspieleAnzeigen::clsAbspieleAnzeigen(QObject* parent) : QObject(parent), hintergrund_(StundenBild())
{
    for (const QColor& c : Vorrangfarben::Standard())
        farben_.append(c);
    SetzeFlaeche(groesse_, font_);
    const QDate heute = QDate::currentDate();
    NeuerBereich(heute.addDays(-5), heute.addDays(2), 8, 12);
}

QImage clsAbspieleAnzeigen::StundenBild()
{
    // 24 bands, darker at night, lighter in the day, a little lighter in each band's lower half.
    // Warm colours with little blue, so today's column (merged with blue) shows at every hour.
    constexpr int band = 16;
    // 64 pixels wide and 16 pixels per hour band, so 384 pixels high; ZeichneStundenHintergrund
    // stretches the needed bands and tiles this width.
    QImage bild(64, 24 * band, QImage::Format_RGB32);
    QPainter p(&bild);
    for (int h = 0; h < 24; ++h) {
        // This is a cosine over the day, sampled at the middle of each hour. For h = 0, cos(pi/12)
        // is about 0.97, so hell is about 0.02. For h = 11, cos(23*pi/24) is about -0.99, so hell
        // is about 0.996.
        const double hell = 0.5 - 0.5 * std::cos((h + 0.5) * 2 * M_PI / 24);   // 0 at midnight, 1 at noon
        const QColor c = QColor::fromRgbF(0.62 + 0.36 * hell, 0.64 + 0.32 * hell, 0.58 + 0.10 * hell);
        p.fillRect(0, h * band, bild.width(), band / 2, c);
        // The lower half is 4% lighter. band - band / 2 covers the whole band even when band is
        // odd.
        p.fillRect(0, h * band + band / 2, bild.width(), band - band / 2, c.lighter(104));
    }
    return bild;
}

// A null widget is refused and the chart stays unbound. The filter takes the widget's paint,
// resize and mouse events. Mouse tracking delivers moves without a button held. The opaque
// attribute is set because the kept image covers the whole widget.
bool clsAbspieleAnzeigen::init(QWidget* pbox)
{
    if (!pbox)
        return false;
    pb_ = pbox;
    pb_->installEventFilter(this);
    pb_->setMouseTracking(true);
    pb_->setAttribute(Qt::WA_OpaquePaintEvent);
    SetzeFlaeche(pb_->size().expandedTo(QSize(1, 1)), pb_->font());
    return true;
}

void clsAbspieleAnzeigen::SetzeFlaeche(const QSize& pixel, const QFont& font)
{
    // At least 1x1 pixel, so that the hour height and the day width never come from a zero extent.
    groesse_ = pixel.expandedTo(QSize(1, 1));
    font_ = font;
    const QFontMetricsF fm(font_);
    // The left margin holds the hour numbers and is 1.5 times the width of "10". The footer is 1.5
    // text heights. All are in twips, so the metrics' pixels are multiplied by kTwips.
    linkerRand_ = 1.5 * fm.horizontalAdvance(QStringLiteral("10")) * kTwips;
    textHoehe_ = fm.height() * kTwips;
    fussLeiste_ = 1.5 * textHoehe_;
    // Every derived size depends on these values, so the geometry is recomputed here.
    Geometrie();
}

void clsAbspieleAnzeigen::NeuerBereich(const QDate& erster, const QDate& letzter, int von, int bis)
{
    ersterTag_ = erster;
    // A last day before the first collapses the range to one day.
    letzterTag_ = letzter < erster ? erster : letzter;
    von_ = std::clamp(von, 0, 23);
    // bis_ is at least von_ + 1, so Geometrie never divides by a zero hour count. For example, von
    // 30 and bis 5 become 23 and 24.
    bis_ = std::clamp(bis, von_ + 1, 24);
    Geometrie();
}

void clsAbspieleAnzeigen::NeuerBereich()
{
    const QDate heute = QDate::currentDate();
    NeuerBereich(heute, heute, von_, bis_);
}

void clsAbspieleAnzeigen::SetzeDaten(QVector<Abspielung> abspielungen, QHash<qint64, qint32> anzahlen)
{
    // Kept in start order for the hit test's binary search.
    std::stable_sort(abspielungen.begin(), abspielungen.end(),
                     [](const Abspielung& a, const Abspielung& b) { return a.einsatz < b.einsatz; });
    abspielungen_ = std::move(abspielungen);
    anzahlen_ = std::move(anzahlen);
}

bool clsAbspieleAnzeigen::SetzeSQLFilter(const QString& filter)
{
    // The same text again returns false and leaves the stored text as it is.
    if (filter == filter_)
        return false;
    filter_ = filter;
    return true;
}

void clsAbspieleAnzeigen::Geometrie()
{
    const QFontMetricsF fm(font_);
    // The footer strip of 1.5 text heights is taken off before the height is shared among the
    // hours.
    stundenHoehe_ = (Hoehe() - 1.5 * textHoehe_) / (bis_ - von_);
    hoeheProSekunde_ = stundenHoehe_ / 3600.0;
    // For the default eight days at 800 pixels (12000 twips), each day gets (12000 - left margin)
    // / 8 twips.
    tagesBreite_ = (Breite() - linkerRand_) / Tage();
    // This is how many "00" labels, each spaced 1.5 wide, fit across the columns. MaxTage offers
    // one day fewer.
    tageKapazitaet_ = static_cast<int>(std::floor((Breite() - linkerRand_) /
                                                  (1.5 * fm.horizontalAdvance(QStringLiteral("00")) * kTwips)));
    // The box keeps 70% of a day column, with 15% indent on each side.
    einzug_ = 0.15 * tagesBreite_;
    kastenBreite_ = tagesBreite_ - 2 * einzug_;
}

void clsAbspieleAnzeigen::Anzeigen()
{
    // A pass started while one runs (for example, from a resize inside the test step) returns at
    // once.
    if (beimZeichnen_)
        return;
    Passwache wache(beimZeichnen_);
    if (bild_.size() != groesse_)
        bild_ = QImage(groesse_, QImage::Format_RGB32);
    QPainter p(&bild_);
    // The scale lets every drawing step work in twips.
    p.scale(1 / kTwips, 1 / kTwips);
    // The order matters: the grid and the labels combine with the pixels below them through raster
    // operations, and the boxes must cover the grid.
    ZeichneStundenHintergrund(p);
    ZeichneRaster(p);
    if (pruefschritt_)
        pruefschritt_();
    ZeichneAbspiele(p);
    ZeichneBeschriftung(p);
    p.end();
    // update() schedules a paint event, and the event filter serves it from bild_.
    if (pb_)
        pb_->update();
}

void clsAbspieleAnzeigen::ZeichneStundenHintergrund(QPainter& p)
{
    const double band = hintergrund_.height() / 24.0;
    // The source rectangle takes only the bands from hour von_ to bis_ of the 24-band picture and
    // stretches them over the full height.
    const QRectF quelle(0, von_ * band, hintergrund_.width(), (bis_ - von_) * band);
    const double breite = hintergrund_.width() * kTwips;
    // The picture is tiled across the width, 64 pixels (960 twips) per tile.
    for (double x = 0; x < Breite(); x += breite)
        p.drawImage(QRectF(x, 0, breite, Hoehe()), hintergrund_, quelle);
}

void clsAbspieleAnzeigen::ZeichneRaster(QPainter& p)
{
    const QDate heute = QDate::currentDate();
    if (ersterTag_ <= heute && heute <= letzterTag_) {
        // OR with pure blue sets the blue channel of the day column and keeps red and green, which
        // marks today over the warm background.
        p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        p.fillRect(QRectF(linkerRand_ + tagesBreite_ * ersterTag_.daysTo(heute), 0, tagesBreite_, Hoehe()),
                   QColor(0, 0, 255));
    }
    // AND keeps black lines black and lets grey lines darken the background instead of covering
    // it.
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    for (const Linie& l : Stundenlinien(von_, bis_, stundenHoehe_)) {
        p.setPen(QPen(l.stil == Qt::SolidLine ? QColor(Qt::black) : kGrau, 0, l.stil));
        p.drawLine(QPointF(0, l.y), QPointF(Breite(), l.y));
    }
    p.setPen(QPen(kGrau, 0, Qt::SolidLine));
    // Tage() + 1 boundaries, from the left edge of the first day to the right edge of the last.
    for (int d = 0; d <= Tage(); ++d) {
        const double x = linkerRand_ + d * tagesBreite_;
        p.drawLine(QPointF(x, 0), QPointF(x, Hoehe()));
    }
    // The boxes that follow are painted normally.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

QVector<clsAbspieleAnzeigen::Linie> clsAbspieleAnzeigen::Stundenlinien(int von, int bis, double hh)
{
    QVector<Linie> l;
    for (int h = von; h <= bis; ++h) {
        // Each solid line lies at the bottom of hour h's band. For h = von that is hh. The loop
        // also runs for h = bis.
        const double y = (h - von + 1) * hh;
        l.append({y, Qt::SolidLine});
        // An hour taller than 800 twips gets a dashed half-hour line. From 1200 to 2000 twips it
        // also gets dotted quarter lines. Above 2000 twips it gets dotted lines every ten minutes,
        // measured from the band's top. For example, hh = 2400 (160 pixels) gives the solid line,
        // the dash at 30 minutes and dots at 10, 20, 30, 40 and 50 minutes.
        if (hh > 800)
            l.append({y - hh / 2, Qt::DashLine});
        if (hh > 1200 && hh < 2000) {
            l.append({y - hh / 4, Qt::DotLine});
            l.append({y - 3 * hh / 4, Qt::DotLine});
        }
        if (hh > 2000)
            for (int k = 1; k <= 5; ++k)
                l.append({(h - von) * hh + k * hh / 6, Qt::DotLine});
    }
    return l;
}

void clsAbspieleAnzeigen::ZeichneAbspiele(QPainter& p)
{
    p.save();
    p.setPen(QPen(Qt::black, 0));
    // Kaesten also writes anzahl_, which RecCount reports.
    for (const Kasten& k : Kaesten(&anzahl_)) {
        // Priorities 1 to the colour count take their colour. A priority of 0, or one out of
        // range, draws only the outline.
        if (k.vorrang > 0 && k.vorrang <= farben_.size())
            p.setBrush(farben_[k.vorrang - 1]);
        else
            p.setBrush(Qt::NoBrush);
        p.drawRect(k.rechteck);
    }
    p.restore();
}

QVector<clsAbspieleAnzeigen::Kasten> clsAbspieleAnzeigen::Kaesten(qint32* anzahl) const
{
    QVector<Kasten> kaesten;
    // When no boxes can be built, the count stays 0.
    if (anzahl)
        *anzahl = 0;
    qint32 m = 0;
    for (qint32 c : anzahlen_)
        m = std::max(m, c);
    // With no counts, no plays, or only counts of zero or below, there is nothing to scale
    // against.
    if (m <= 0 || abspielungen_.isEmpty())
        return kaesten;
    // A title with count c is made schritt * (m - c) narrower and shifted by half of that, so it
    // stays centred. For example, with m = 4, c = 1 and a day width of 1000, schritt is 125 and
    // the box is 375 narrower and 187.5 further right. A title with the top count keeps the full
    // box width.
    const double schritt = tagesBreite_ / 2 / m;
    if (anzahl)
        *anzahl = static_cast<qint32>(abspielungen_.size());
    const double unten = Hoehe() - fussLeiste_;
    for (int i = 0; i < abspielungen_.size(); ++i) {
        const Abspielung& a = abspielungen_[i];
        const auto gefunden = anzahlen_.constFind(a.titelID);
        // A play whose title has no count draws no box.
        if (gefunden == anzahlen_.constEnd())
            continue;
        const qint32 c = *gefunden;
        // Day and time of day as stored: the clock, never an instant that summer time could move.
        const qint64 tag = ersterTag_.daysTo(a.einsatz.datum);
        const qint64 uhr = a.einsatz.Uhrsekunden();
        // Seconds since the first hour of the play's day.
        const double s = static_cast<double>(a.einsatz.sekunde - von_ * 3600);
        double l;
        // The last play runs for its own duration, or 0 without one. Every other play runs until
        // the next start, cut to its duration when that is shorter. For example, with a duration
        // of 200, the next start 300 later gives 200, and the next start 150 later gives 150.
        if (i + 1 == abspielungen_.size()) {
            l = a.dauer ? static_cast<double>(*a.dauer) : 0.0;
        } else {
            const double g = static_cast<double>(abspielungen_[i + 1].einsatz.Uhrsekunden() - uhr);
            l = a.dauer && g > *a.dauer ? static_cast<double>(*a.dauer) : g;
        }
        // A box that would reach past the top of the footer is cut to end there.
        const double hoehe = unten >= hoeheProSekunde_ * (l + s) ? hoeheProSekunde_ * l
                                                                 : unten - hoeheProSekunde_ * s;
        // The column comes from the day; the vertical position comes only from the second of the
        // day.
        const double x = linkerRand_ + einzug_ + tag * tagesBreite_ + schritt * (m - c) / 2;
        // A Null priority counts as 0 here; the row stays as it is.
        kaesten.append({QRectF(x, hoeheProSekunde_ * s, kastenBreite_ - schritt * (m - c), hoehe),
                        a.vorrang.value_or(0), a.logID});
    }
    return kaesten;
}

void clsAbspieleAnzeigen::ZeichneBeschriftung(QPainter& p)
{
    // OR with yellow sets red and green to full over the margin and the footer, and keeps the
    // background's blue.
    p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    p.fillRect(QRectF(0, 0, linkerRand_, Hoehe()), QColor(255, 255, 0));
    p.fillRect(QRectF(0, Hoehe() - 1.5 * textHoehe_, Breite(), 1.5 * textHoehe_), QColor(255, 255, 0));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Text in pixels, positions from twips.
    p.save();
    // Font metrics are in pixels, so text is drawn without the twips scale. Each position is
    // divided by kTwips.
    p.resetTransform();
    p.setFont(font_);
    const QFontMetricsF fm(font_);
    auto breite = [&](const QString& t) { return fm.horizontalAdvance(t) * kTwips; };
    const double null10 = breite(QStringLiteral("0")) / 10;
    const double null20 = fm.height() * kTwips / 20;
    auto zweimal = [&](const QString& t, double x, double y) {
        // y is the top of the text.
        p.setPen(kGrau);
        // The grey copy is offset by a tenth of a "0" width and a twentieth of the text height,
        // and the black copy is drawn over it as a shadow.
        p.drawText(QPointF((x + null10) / kTwips, (y + null20) / kTwips + fm.ascent()), t);
        p.setPen(Qt::black);
        p.drawText(QPointF(x / kTwips, y / kTwips + fm.ascent()), t);
    };
    // This centres the hour number vertically in its band, rounded to whole twips.
    const double versatz = std::nearbyint((stundenHoehe_ - fm.height() * kTwips) / 2);
    for (int h = von_; h < bis_; ++h) {
        const QString t = QLatin1Char(' ') + QString::number(h);
        zweimal(t, (linkerRand_ - breite(t)) / 2, (h - von_) * stundenHoehe_ + versatz);
    }
    const QLocale locale = pb_ ? pb_->locale() : QLocale();
    // The formats run from longest to shortest. The first whose rendering of the sample date fits
    // 80% of a day column is used. When none fits, the days get no labels.
    static const char* const formate[] = {"dddd d.MMMM", "dddd d.MMM", "ddd d.MMM", "ddd, d.M", "d.M", "d"};
    const QDate probe(2000, 12, 30);
    QString format;
    for (const char* f : formate)
        if (breite(locale.toString(probe, QLatin1String(f))) < 0.8 * tagesBreite_) {
            format = QLatin1String(f);
            break;
        }
    if (!format.isEmpty()) {
        // The text is centred in the 1.5-text-height footer: its top is half of (footer + text
        // height) above the bottom.
        const double oben = std::nearbyint(Hoehe() - (1.5 * textHoehe_ + textHoehe_) / 2);
        for (int d = 0; d < Tage(); ++d) {
            const QString t = locale.toString(ersterTag_.addDays(d), format);
            zweimal(t, linkerRand_ + d * tagesBreite_ + (tagesBreite_ - breite(t)) / 2, oben);
        }
    }
    p.restore();
}

std::optional<Wanduhr> clsAbspieleAnzeigen::HoleZeitAnPunkt(double x, double y) const
{
    // No time is given in the footer, above the top, or before the geometry has an hour height.
    if (y > Hoehe() - fussLeiste_ || y < 0 || hoeheProSekunde_ <= 0)
        return std::nullopt;
    // Only the box area between the indents counts; the margin and the gaps between columns give
    // no time.
    for (int d = 0; d <= Tage(); ++d) {
        const double links = linkerRand_ + d * tagesBreite_ + einzug_;
        // The column gives the day and the height the time of day; the clock time is built from
        // both, so a change to or from summer time inside the range moves nothing.
        if (links <= x && x <= links + kastenBreite_)
            return Wanduhr::Um(ersterTag_.addDays(d), static_cast<qint64>(von_) * 3600 +
                                                          static_cast<qint64>(std::nearbyint(y / hoeheProSekunde_)));
    }
    return std::nullopt;
}

qint64 clsAbspieleAnzeigen::HoleLogIDZurZeit(const Wanduhr& t) const
{
    // The latest play that started at or before t.
    auto nach = std::upper_bound(abspielungen_.cbegin(), abspielungen_.cend(), t,
                                 [](const Wanduhr& zeit, const Abspielung& a) { return zeit < a.einsatz; });
    // No play started at or before t.
    if (nach == abspielungen_.cbegin())
        return 0;
    const Abspielung& a = *(nach - 1);
    // A play without a duration never matches. A play matches up to and including the second that
    // ends its duration.
    if (!a.dauer || t.Uhrsekunden() - a.einsatz.Uhrsekunden() > *a.dauer)
        return 0;
    return a.logID;
}

qint64 clsAbspieleAnzeigen::LogIDAnPixel(const QPointF& pixel) const
{
    // Pixels become twips before the hit test.
    const std::optional<Wanduhr> t = HoleZeitAnPunkt(pixel.x() * kTwips, pixel.y() * kTwips);
    return t ? HoleLogIDZurZeit(*t) : 0;
}

bool clsAbspieleAnzeigen::eventFilter(QObject* objekt, QEvent* e)
{
    // Only the bound widget's events are handled; everything else passes on.
    if (objekt != pb_)
        return false;
    switch (e->type()) {
    case QEvent::Paint: {
        // Until a pass has drawn at the widget's new size, the event goes to the widget's own
        // painting.
        if (bild_.size() != pb_->size())
            return false;
        QPainter p(pb_);
        p.drawImage(0, 0, bild_);
        // True stops the widget's own painting over the image.
        return true;
    }
    case QEvent::Resize:
        SetzeFlaeche(pb_->size(), pb_->font());
        // The new size is drawn right away. A failing pass is swallowed so that it does not leave
        // the event handler. False lets the widget see the resize too.
        if (!beimZeichnen_) {
            try {
                Anzeigen();
            } catch (...) {
            }
        }
        return false;
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        const QPointF pos = m->position();
        // A move reports the buttons held; a release reports the button that was let go.
        const Qt::MouseButtons knopf = e->type() == QEvent::MouseMove ? m->buttons() : Qt::MouseButtons(m->button());
        // The log ID is 0 over no play. The position is in twips, the chart's unit.
        emit TitelUnterMaus(LogIDAnPixel(pos), knopf, m->modifiers(), pos.x() * kTwips, pos.y() * kTwips);
        return false;
    }
    default:
        return false;
    }
}
