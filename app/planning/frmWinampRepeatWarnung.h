#pragma once
// The notice about the player's repeat setting, shown at the player's first activation until
// the user ticks its box (option line 28).
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;

class frmWinampRepeatWarnung : public QDialog {
    Q_OBJECT
public:
    explicit frmWinampRepeatWarnung(QWidget* parent = nullptr);
    void SetzeStrings() {}

    // Whether the notice is due: option line 28 reads as anything but 1.
    static bool IstFaellig();

private:
    QLabel* bild_;
    QLabel* lblInfo_;
    QCheckBox* check1_;
    QLabel* lblZeigenAnAus_;
    QPushButton* okButton_;
    QStringList strings_;
};
