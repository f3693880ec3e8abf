#pragma once
// The window of the update migration: it starts the migration 50 ms after it appears, shows the
// tables done and the rows of the current table, can cancel it, and closes itself on success.
#include "core/upkeep/Migration.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class frmUpdate : public QDialog {
    Q_OBJECT
public:
    explicit frmUpdate(QWidget* parent = nullptr);
    void SetzeStrings() {}

    void Updaten();
    const Migration::Ergebnis& Ergebnis() const { return ergebnis_; }
    QPushButton* OKButton() const { return ok_; }
    QLabel* lblGefunden() const { return gefunden_; }
    QTimer* Timer1() const { return timer1_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void OKButton_Click();
    QString Text(int n) const;

    QPushButton* ok_;
    QLabel* gefunden_;
    QProgressBar* fortschritt_;
    QTimer* timer1_;
    Migration::Ergebnis ergebnis_;
    bool abbrechen_ = false;
    bool laeuft_ = false;
};
