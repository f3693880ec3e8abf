#pragma once
// The display and typed forms of the single-title editor and its walk through a set of titles,
// apart from any widget.
#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>

namespace grids {

// A typed year: empty becomes "0"; a number below 100 becomes 20yy when it is at most the two
// last digits of `diesesJahr`, else 19yy; other texts stay as typed.
QString JahrVervollstaendigt(const QString& text, int diesesJahr);

// Seconds as hours:minutes:seconds, each at least two digits ("01:02:05", "100:00:00").
QString StundenMinSek(const QVariant& sekunden);
// Back from what the duration box shows: "h:mm:ss", "m:ss" or plain seconds; nothing when
// unreadable. Empty is 0.
std::optional<qint64> SekundenAusText(const QString& text);
// Bytes as megabytes with five decimals and the unit ("2,50000 MB" under a German locale).
QString MegaByteEinheit(const QVariant& bytes, const QLocale& locale = QLocale());

// The folder part of a full path up to and including its last "/" (empty when it has none), and
// the full path made from a typed folder and the title's file name with extension.
QString OrdnerMitTrenner(const QString& vollerPfad);
QString PfadInOrdner(const QString& ordner, const QString& vollerPfad);

// Where the editor stands among `anzahl` titles. With a selection the walk wraps at both ends;
// without, it stops at the ends (the caller beeps).
class Titelgang {
public:
    enum Schritt { Erster, Vorheriger, Naechster, Letzter };
    Titelgang(int anzahl, bool auswahl) : anzahl_(anzahl), auswahl_(auswahl) {}
    int Position() const { return pos_; }
    int Anzahl() const { return anzahl_; }
    // False when the step would leave the set (no wrap): the position stays.
    bool Gehe(Schritt s);
    void Setze(int pos) { pos_ = pos; }
    // "3\7 (selected)" in a selection, "3\7" otherwise.
    QString Text() const;

private:
    int anzahl_;
    bool auswahl_;
    int pos_ = 0;
};

} // namespace grids
