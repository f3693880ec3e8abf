#pragma once
// The rating distribution of a list: a pie of one rating's values and one row per value present,
// the rating chosen in a drop-down list. Opened on a title grid's selection (property "Auswahl")
// or on a recordset given with SetzeListenRS; it works on its own clone, counted once at load.
#include "statistics/Bewertungsverteilung.h"

#include "jet/Recordset.h"

#include <QStringList>
#include <QWidget>

class QComboBox;

class frmListenAnalyse : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Ueberschrift READ Ueberschrift WRITE SetzeUeberschrift)

public:
    explicit frmListenAnalyse(QWidget* parent = nullptr);

    QString Ueberschrift() const { return ueberschrift_; }
    void SetzeUeberschrift(const QString& text) { ueberschrift_ = text; }
    void SetzeListenRS(const jet::Recordset& rs) { rs_ = rs.Clone(); rsGesetzt_ = true; }
    const jet::Recordset& ListenRS() const { return rs_; }
    const Bewertungsverteilung::Tabelle& WerteArr() const { return verteilung_.Werte(); }
    void SetzeStrings() {}

    // The rating shown (0 Vorrang, 1 to 4 the named categories); -1 when nothing is drawn.
    int Bewertung() const;
    bool Gezaehlt() const { return gezaehlt_; }
    QComboBox* Auswahlliste() const { return cmbDefs_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    class Zeichenflaeche;
    void Lade();
    QString Text(int i) const { return texte_.value(i); }
    QString FehlerText() const;

    QString ueberschrift_;
    jet::Recordset rs_;
    bool rsGesetzt_ = false;
    bool geladen_ = false;
    bool gezaehlt_ = false;
    bool beschaeftigt_ = false;
    Bewertungsverteilung verteilung_;
    QStringList texte_;
    QComboBox* cmbDefs_ = nullptr;
    Zeichenflaeche* pb_ = nullptr;
};
