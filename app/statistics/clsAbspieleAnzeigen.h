#pragma once
// The play-log chart: one column per day, one band per hour, one box per play whose top is the
// start, whose height is how long it ran, whose fill is the title's priority colour and whose
// width grows with the title's plays in the period. Paints into a kept image that the chart
// widget shows; a paint never reads the database: the owner hands over the plays and counts.
// Geometry is kept in twips (15 to a pixel).
#include <QColor>
#include <QDate>
#include <QTime>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QVector>
#include <QWidget>

#include <functional>
#include <optional>

class QMouseEvent;

// A moment as the log stores it: the day and the second of that day on the clock, without a time
// zone. Plays are ordered, bucketed and compared by it, so a time inside the spring gap or the
// doubled autumn hour is neither invalid nor moved by an hour.
struct Wanduhr {
    QDate datum;
    int sekunde = 0;   // since midnight, 0 to 86399

    Wanduhr() = default;
    Wanduhr(const QDate& tag, const QTime& zeit) : datum(tag), sekunde(zeit.msecsSinceStartOfDay() / 1000) {}
    // The day plus any number of seconds, carried over into the following days.
    static Wanduhr Um(const QDate& tag, qint64 sekunden);
    bool isValid() const { return datum.isValid(); }
    // Seconds on the clock, for spans between two moments.
    qint64 Uhrsekunden() const { return datum.toJulianDay() * 86400 + sekunde; }
    QTime Zeit() const { return QTime(0, 0).addSecs(sekunde); }
    // "YYYY-MM-DD HH:MM:SS", the stored form.
    QString Text() const;
    friend bool operator==(const Wanduhr& a, const Wanduhr& b) { return a.datum == b.datum && a.sekunde == b.sekunde; }
    friend bool operator<(const Wanduhr& a, const Wanduhr& b) { return a.Uhrsekunden() < b.Uhrsekunden(); }
};

struct Abspielung {
    qint64 logID = 0;
    qint64 titelID = 0;
    Wanduhr einsatz;
    std::optional<int> vorrang;      // Null counts as 0
    std::optional<qint64> dauer;     // seconds
};

class clsAbspieleAnzeigen : public QObject {
    Q_OBJECT
public:
    static constexpr double kTwips = 15.0;

    explicit clsAbspieleAnzeigen(QObject* parent = nullptr);

    // The drawing box (the image follows its size and its font) and the events it sends.
    bool init(QWidget* pbox);
    // Size and font without a widget (tests, export).
    void SetzeFlaeche(const QSize& pixel, const QFont& font);

    // The range: days `erster` to `letzter`, hours von <= h < bis. Computes the geometry; draws nothing.
    void NeuerBereich(const QDate& erster, const QDate& letzter, int von, int bis);
    // Today only, the hours as they are.
    void NeuerBereich();
    // The plays of the range in start order and the plays per title in the period.
    void SetzeDaten(QVector<Abspielung> abspielungen, QHash<qint64, qint32> anzahlen);

    // One drawing pass into the kept image; returns at once while a pass runs.
    void Anzeigen();
    bool BeimZeichnen() const { return beimZeichnen_; }
    const QImage& Bild() const { return bild_; }

    int MaxTage() const { return tageKapazitaet_ - 1; }
    qint32 RecCount() const { return anzahl_; }
    QVector<QColor> Farben() const { return farben_; }
    void NeueFarben(const QVector<QColor>& farben) { farben_ = farben; }
    // The condition text; setting the same text again changes nothing. True when it changed.
    QString SQLFilter() const { return filter_; }
    bool SetzeSQLFilter(const QString& filter);

    QDate ErsterTag() const { return ersterTag_; }
    QDate LetzterTag() const { return letzterTag_; }
    int Von() const { return von_; }
    int Bis() const { return bis_; }

    // Geometry, in twips.
    double Stundenhoehe() const { return stundenHoehe_; }
    double Tagesbreite() const { return tagesBreite_; }
    double LinkerRand() const { return linkerRand_; }
    double Fussleiste() const { return fussLeiste_; }
    double Einzug() const { return einzug_; }
    double Kastenbreite() const { return kastenBreite_; }

    // The time under a point (twips), or none in the margin, between columns or in the strip.
    std::optional<Wanduhr> HoleZeitAnPunkt(double x, double y) const;
    // The play running at `t` (the latest that started at or before it and still ran), or 0.
    qint64 HoleLogIDZurZeit(const Wanduhr& t) const;
    // The play under a pixel of the drawing box, or 0.
    qint64 LogIDAnPixel(const QPointF& pixel) const;

    // The boxes of the plays as a pass draws them (twips); `anzahl` gets the play count.
    struct Kasten {
        QRectF rechteck;
        int vorrang;
        qint64 logID;
    };
    QVector<Kasten> Kaesten(qint32* anzahl = nullptr) const;
    // The hour lines of hours von to bis at hour height hh (twips): y and pen style.
    struct Linie {
        double y;
        Qt::PenStyle stil;
    };
    static QVector<Linie> Stundenlinien(int von, int bis, double hh);

    // Tests: a step that runs inside every pass, before the boxes.
    void SetzePruefschritt(std::function<void()> schritt) { pruefschritt_ = std::move(schritt); }

    // The 24-hour background picture (24 bands).
    static QImage StundenBild();

signals:
    void TitelUnterMaus(qint64 logID, Qt::MouseButtons button, Qt::KeyboardModifiers shift, double x, double y);

protected:
    bool eventFilter(QObject* objekt, QEvent* e) override;

private:
    void Geometrie();
    void ZeichneStundenHintergrund(class QPainter& p);
    void ZeichneRaster(QPainter& p);
    void ZeichneAbspiele(QPainter& p);
    void ZeichneBeschriftung(QPainter& p);
    double Hoehe() const { return groesse_.height() * kTwips; }
    double Breite() const { return groesse_.width() * kTwips; }
    int Tage() const { return static_cast<int>(ersterTag_.daysTo(letzterTag_)) + 1; }

    QPointer<QWidget> pb_;
    QSize groesse_{800, 400};
    QFont font_;
    QImage hintergrund_;
    QImage bild_;
    bool beimZeichnen_ = false;
    double linkerRand_ = 0;
    double fussLeiste_ = 0;
    double textHoehe_ = 0;
    double stundenHoehe_ = 0;
    double hoeheProSekunde_ = 0;
    double tagesBreite_ = 0;
    double einzug_ = 0;
    double kastenBreite_ = 0;
    int tageKapazitaet_ = 0;
    QVector<QColor> farben_;
    QString filter_;
    qint32 anzahl_ = 0;
    QDate ersterTag_;
    QDate letzterTag_;
    int von_ = 8;
    int bis_ = 12;
    QVector<Abspielung> abspielungen_;
    QHash<qint64, qint32> anzahlen_;
    std::function<void()> pruefschritt_;
};
