#pragma once
// Reads the recordset of all titles (the data environment's AlleTitelDaten) in steps on the event
// loop, so that the window that needs it shows at once and stays usable while the rows come.
// Each step reads for a few milliseconds, and none runs while a wait cursor shows (the user then
// waits for something else, such as the dialog's own count). A failing step drops the partly
// read recordset, so that the next use reads it afresh. A reader that goes before the last step
// drops it as well: its statement must not hold its read open on the connection with nobody
// reading on.
#include "jet/Recordset.h"

#include <QObject>

class QTimer;

class TitelLeser : public QObject {
    Q_OBJECT
public:
    explicit TitelLeser(QObject* parent = nullptr);
    ~TitelLeser() override;

    // Opens DB().rsAlleTitelDaten for reading in steps when it is not open, and reads on from
    // the event loop until every row is read. Errors of the opening reach the caller.
    void Starte();
    // Rows are still to come.
    bool Liest() const;
    // One step: reads for about `ms` milliseconds (nothing while a wait cursor shows). False once
    // nothing is left to read.
    bool Schritt(int ms = 8);
    // At most `zeilen` rows per step (0: no limit), so that a test sees the reading in between.
    void SetzeHoechstensZeilen(std::size_t zeilen) { hoechstens_ = zeilen; }

signals:
    // Every title is read (or the read ended early and was dropped).
    void Fertig();

private:
    void Verwirf();

    jet::Recordset titel_;   // the same recordset as DB().rsAlleTitelDaten
    QTimer* timer_ = nullptr;
    std::size_t hoechstens_ = 0;
};
