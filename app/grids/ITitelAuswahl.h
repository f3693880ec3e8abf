#pragma once
// What a window opened on a title grid's selection works with: the selected titles' keys in the
// order the user selected them, the grid's recordset, and the refresh of the grid after the
// window has changed titles. The grid controller hands itself to each window it opens as the
// window's property "Auswahl" (a QObject*) before the window shows; the window reaches this
// interface with AuswahlVon.
#include "jet/Recordset.h"

#include <QObject>
#include <QVariant>
#include <QVector>

class ITitelAuswahl {
public:
    virtual ~ITitelAuswahl() = default;
    virtual QVector<qint64> AusgewaehlteTitel() const = 0;
    virtual jet::Recordset& TitelRecordset() = 0;
    // Reads the titles again, keeping the current title and the sort.
    virtual void AktualisiereGitter() = 0;
};

#define ITitelAuswahl_iid "org.quilvaren.ITitelAuswahl/1"
Q_DECLARE_INTERFACE(ITitelAuswahl, ITitelAuswahl_iid)

// The selection handed to `fenster` as its property "Auswahl", or null.
inline ITitelAuswahl* AuswahlVon(const QObject* fenster)
{
    return fenster ? qobject_cast<ITitelAuswahl*>(fenster->property("Auswahl").value<QObject*>()) : nullptr;
}
