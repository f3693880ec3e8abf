#pragma once
// The file-name split: the user marks up to four separators in the file name of the first
// selected title, gives each of the up to five parts a target (title, interpreter, album, year,
// genre), and OK writes the parts of every selected title's file name into its row. Opened by a
// grid's command "Splitten" through the main window, with the grid as property "Auswahl". Once the
// list window has closed, OK stays disabled: there are no selected titles to split.
#include "import/DateinameSplit.h"

#include <QDialog>
#include <QStringList>

#include <array>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;
class ITitelAuswahl;

class frmDateinameSplit : public QDialog {
    Q_OBJECT
public:
    explicit frmDateinameSplit(QWidget* parent = nullptr);

    Q_INVOKABLE void SetzeStrings() {}
    void InitAll();
    void ZerlegeText();
    void FuelleErsteCombo();

    // The handlers, also for tests.
    void Command1_Click();          // takes the selected text as the next separator
    void Timer1_Timer();
    void cmbZielFeld_Click(int index);
    void OKButton_Click();

    QPlainTextEdit* Text1() const { return Text1_; }
    QPushButton* Command1() const { return Command1_; }
    QPushButton* Command2() const { return Command2_; }
    QPushButton* OKButton() const { return OKButton_; }
    QLabel* Label1() const { return Label1_; }
    QLabel* lblTeiltxt(int i) const { return lblTeiltxt_[i]; }
    QComboBox* cmbZielFeld(int i) const { return cmbZielFeld_[i]; }
    QRadioButton* optSplitten(int i) const { return optSplitten_[i]; }
    const QStringList& Trenner() const { return trenner_; }
    const QString& Probe() const { return probe_; }
    // Selects `text` at its first occurrence in Text1 (tests; the user selects with the mouse).
    bool MarkiereInText(const QString& text, int ab = 0);
    // The result of the last run.
    const einlesen::SplitBilanz& Bilanz() const { return bilanz_; }

protected:
    void reject() override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QString Text(int n) const;
    int AnzahlTrenner() const;
    std::array<int, 5> Ziele() const;

    QStringList texte_;
    QStringList trenner_;
    QString probe_;
    int modus_ = 0;
    bool geladen_ = false;
    einlesen::SplitBilanz bilanz_;

    QPlainTextEdit* Text1_;
    QPushButton* Command1_;
    QLabel* Label1_;
    std::array<QLabel*, 5> lblTeiltxt_{};
    std::array<QComboBox*, 5> cmbZielFeld_{};
    std::array<QLabel*, 5> imgPfeil_{};
    std::array<QRadioButton*, 3> optSplitten_{};
    QLabel* lblFehlerSplit_;
    QLabel* lblInfo_;
    QPushButton* Command2_;
    QPushButton* OKButton_;
    QPushButton* CancelButton_;
    QProgressBar* pBar_;
    QTimer* Timer1_;
};
