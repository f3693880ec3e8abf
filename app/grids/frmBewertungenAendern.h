#pragma once
// The bulk rating change: five rows, one per rating (`Vorrang`, `Def2` to `Def5`) captioned with
// the user's rating names, each a push-button check box that turns red when ticked and a value
// box (whole numbers 0 to 10). OK writes the ticked ratings that have a value into every title
// of the grid selection handed over as the property "Auswahl", with the edit stamp, all titles
// in one transaction, and refreshes the grid.
#include "grids/Bewertungsaenderung.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;

class frmBewertungenAendern : public QWidget {
    Q_OBJECT
public:
    explicit frmBewertungenAendern(QWidget* parent = nullptr);
    ~frmBewertungenAendern() override;

    void SetzeStrings() {}
    // The rows ticked and filled, by row index.
    grids::Bewertungswerte Ergebnis() const;
    // OK: writes and closes; an error is shown and the window stays open.
    void Ok();
    void Abbrechen();

    QPushButton* Haken(int zeile) const { return chkBewertung_[zeile]; }
    QLineEdit* Wert(int zeile) const { return txtWert_[zeile]; }

    // Replaceable beep (tests).
    static void SetzePiep(std::function<void()> piep);

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void Geklickt(int zeile);
    void Verlassen(int zeile);
    static void Piep();

    QStringList texte_;
    QPushButton* chkBewertung_[5];
    QLineEdit* txtWert_[5];
};
