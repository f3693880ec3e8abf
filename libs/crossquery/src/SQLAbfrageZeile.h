#pragma once
// One row of the search dialog: a field chooser and three condition boxes on a coloured panel.
// Joins the boxes' conditions into one bracketed row condition and reports NeueBreite,
// NeueWerte (the row condition changed; always after NeueZeile) and NeueZeile (row connector).
// Row text, the saved form: four groups joined by CR (chooser: field, connector; each box:
// operator, value, connector), the values of a group joined by TAB.
#include "crossquery/clsCrossquery.h"

#include <QFrame>
#include <QStringList>

#include <array>

namespace crossquery {

class FeldWahlSpalte;
class SQLAbfrageTB;

class SQLAbfrageZeile : public QFrame {
    Q_OBJECT
public:
    explicit SQLAbfrageZeile(QWidget* parent = nullptr);

    void SetzeSuchFelder(const SuchFelder& felder) { suchFelder_ = felder; }
    // Field list, operator, value, connector.
    // Field list, operator, value, connector; then the reasons a value is refused (no date, a date
    // the engine cannot take, a number beyond the column's type).
    void SetzeToolTipTexte(const QStringList& tips) { toolTips_ = tips; }
    // The dialog's last row has no row connector.
    void SetzeLetzteZeile(bool letzte);
    bool LetzteZeile() const { return letzteZeile_; }

    // Only the chooser with its empty entry; no event.
    void init();
    // The chooser's values, then those of the three boxes.
    QList<QStringList> GibAlleWerte() const;
    QString GibZeilentext() const;
    // Restores the row from its text without an event. False, with nothing changed, when the
    // text names a field the field table lacks; groups beyond the fourth are ignored.
    // `bedingung`: the condition saved with the row, for the boxes' old date values.
    bool SetzeAlleWerte(const QString& text, const QString& bedingung = {});
    void KopiereVonZeile(const SQLAbfrageZeile& andere);
    void SetzeUO(int wasdenn);
    int GibUO() const;
    // The row condition, freshly built; empty when the row has none.
    QString GibSQLString() const;
    // True when a visible box refuses its value (its field is red); rebuilds their conditions.
    bool Abgelehnt() const;
    // Commits the values of the visible boxes as leaving them does, then gives the first that
    // refuses its value, or none.
    SQLAbfrageTB* PruefeWerte();
    // The text of the chosen field, as the chooser shows it.
    QString Feldtext() const;
    // The highest index of a visible box; 0 when none is visible.
    int LetztesFeld() const;

    FeldWahlSpalte* FWSp() const { return fwsp_; }
    SQLAbfrageTB* SQLTB(int i) const { return sqltb_[i]; }

signals:
    void NeueBreite();
    void NeueWerte(const QString& SQLStr);
    void NeueZeile(int UOIndex);

private:
    void Wahl(int feld);
    void OpGeklickt(int box, int wasdenn);
    void UndOderGeklickt(int box, int wasdenn);
    void PruefeZeilenSQL();
    void SetzeBox(int i, const QStringList& werte, bool letzte, int feld, const QString& bedingung);

    FeldWahlSpalte* fwsp_;
    std::array<SQLAbfrageTB*, 3> sqltb_;
    SuchFelder suchFelder_;
    QStringList toolTips_;
    bool letzteZeile_ = false;
    QString merkSQL_;
};

} // namespace crossquery
