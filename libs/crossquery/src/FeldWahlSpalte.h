#pragma once
// The left column of a query row: the field list and, under it, the row connector that links
// the row to the next one. Reports NeueWahl (field number, -1 for none) and NeueZeile (0, 1, 2).
#include "crossquery/clsCrossquery.h"

#include <QStringList>
#include <QWidget>

class QComboBox;

namespace crossquery {

class FeldWahlSpalte : public QWidget {
    Q_OBJECT
public:
    explicit FeldWahlSpalte(QWidget* parent = nullptr);

    // Takes effect at the next field choice, SetzeWerte or Clear.
    void SetzeKeinUndOder(bool kein) { keinUndOder_ = kein; }
    // Field list and connector list tool tips; Clear applies them.
    void SetzeToolTips(const QStringList& tips) { toolTips_ = tips; }
    // The empty entry (-1) and every field whose text does not begin with "~", sorted by text.
    void FuelleFeldWahl(const SuchFelder& felder);
    // Field number of the chosen entry (-1 for none) and connector index, as texts.
    QStringList GibWerte() const;
    // Restores both without an event; a field number no entry carries selects the empty entry.
    void SetzeWerte(const QStringList& werte);
    // Empty field, connector none and hidden; no event.
    void Clear();
    // Selects the connector without an event; the remembered connector stays.
    void SetzeUO(int wasdenn);
    int GibUO() const;

    QComboBox* cmbFeldWahl() const { return cmbFeldWahl_; }
    QComboBox* cmbUndOder() const { return cmbUndOder_; }

signals:
    void NeueWahl(int ListIndex);
    void NeueZeile(int ListIndex);

private:
    void FeldGewaehlt(int index);
    void UndOderGewaehlt(int index);
    void Faerbe(int index);

    QComboBox* cmbFeldWahl_;
    QComboBox* cmbUndOder_;
    QStringList toolTips_;
    bool keinUndOder_ = false;
    bool beschaeftigt_ = false;
    int merkFeld_ = 0;
    int merkUndOder_ = 0;
    int farbe_ = -1;   // the connector colour shown
};

} // namespace crossquery
