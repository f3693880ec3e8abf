#pragma once
// What a window opened on a title grid's selection works with: the selected titles' keys in the
// order the user selected them, the grid's recordset, and the refresh of the grid after the
// window has changed titles. The grid controller hands itself to each window it opens as the
// window's property "Auswahl" (AuswahlWert) before the window shows; the window reaches this
// interface with AuswahlVon, at each use: the list window may close while the window stays open,
// and AuswahlVon then finds no list.
#include "jet/Recordset.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVector>

class ITitelAuswahl {
public:
    virtual ~ITitelAuswahl() = default;
    virtual QVector<qint64> AusgewaehlteTitel() const = 0;
    virtual jet::Recordset& TitelRecordset() = 0;
    // Reads the titles again, keeping the current title and the sort.
    virtual void AktualisiereGitter() = 0;
    // Waits until the list holds every row (the rows still coming are read at once, without the
    // event loop). False when it is not whole: its reading was refused, or the list went at its
    // end (the box that says why a list was cut short runs a loop), and this object may be gone
    // with it. The caller then touches nothing of the list and shows nothing of its
    // own (the list window has said why); later uses ask AuswahlVon again.
    [[nodiscard]] virtual bool WarteAufGanzeListe() { return true; }
    // False once the list window has closed. The object goes with its window a moment later (at
    // the event loop's next turn); input held back during a wait reaches the windows beside the
    // list in between, and finds no list.
    virtual bool ListeDa() const { return true; }
};

#define ITitelAuswahl_iid "org.quilvaren.ITitelAuswahl/1"
Q_DECLARE_INTERFACE(ITitelAuswahl, ITitelAuswahl_iid)

// The value of the property "Auswahl" for `auswahl`: it turns null when that object goes.
inline QVariant AuswahlWert(QObject* auswahl)
{
    return QVariant::fromValue(QPointer<QObject>(auswahl));
}

// The selection handed to `fenster` as its property "Auswahl", or null (none, or its list closed).
inline ITitelAuswahl* AuswahlVon(const QObject* fenster)
{
    if (!fenster)
        return nullptr;
    const QVariant wert = fenster->property("Auswahl");
    QObject* auswahl = wert.metaType() == QMetaType::fromType<QPointer<QObject>>() ? wert.value<QPointer<QObject>>().data()
                                                                                   : wert.value<QObject*>();
    ITitelAuswahl* a = qobject_cast<ITitelAuswahl*>(auswahl);
    return a && a->ListeDa() ? a : nullptr;
}
