#pragma once
// The two scans over all titles: titles that share their title text and interpreter with another
// title, and titles whose sound file is gone. Each showing scans anew, 50 ms after the dialog
// appears; the button's caption is the state (scanning: cancels; titles found: writes them into
// the scan's list, which then shows; nothing found: closes).
#include <QDialog>
#include <QStringList>
#include <QVector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class ScanDialog : public QDialog {
    Q_OBJECT
public:
    enum class Zustand { Bereit, Sucht, Gefunden, Nichts };

    ScanDialog(const QString& name, const QString& listenName, QWidget* parent = nullptr);

    // Runs the scan now (the timer's step).
    void Scanne();
    void OKButton_Click();
    Zustand Stand() const { return zustand_; }
    const QVector<qint64>& Gefunden() const { return gefunden_; }
    qint64 ListenID() const { return listenID_; }
    QPushButton* OKButton() const { return okButton_; }
    QLabel* LblGefunden() const { return lblGefunden_; }
    QString Text(int n) const { return texte_.value(n); }

protected:
    // The scan itself: fills gefunden_, yields after each step and stops when abbruch_ is set.
    virtual void Suche() = 0;
    // Message text of the scanning state, and the first text of lblTitel.
    virtual int SuchText() const = 0;
    virtual int ErsterTitelText() const = 0;

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

    QStringList texte_;
    QVector<qint64> gefunden_;
    bool abbruch_ = false;
    QLabel* lblGefunden_;
    QLabel* lblTitel_;
    QProgressBar* progressBar1_;

private:
    void SetzeZustand(Zustand z);
    void SchreibeListe();

    QString listenName_;
    Zustand zustand_ = Zustand::Bereit;
    qint64 listenID_ = -1;
    QPushButton* okButton_;
    QLabel* label1_;
    QTimer* timer1_;
};

class frmGleicheTitelUndInterpreten : public ScanDialog {
    Q_OBJECT
public:
    explicit frmGleicheTitelUndInterpreten(QWidget* parent = nullptr);
    int Gruppen() const { return gruppen_; }

protected:
    void Suche() override;
    int SuchText() const override { return 2; }
    int ErsterTitelText() const override { return 3; }

private:
    int gruppen_ = 0;
};

class frmLeichenSuchen : public ScanDialog {
    Q_OBJECT
public:
    explicit frmLeichenSuchen(QWidget* parent = nullptr);

protected:
    void Suche() override;
    int SuchText() const override { return 3; }
    int ErsterTitelText() const override { return 2; }
};
