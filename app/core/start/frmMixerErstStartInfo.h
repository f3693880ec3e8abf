#pragma once
// The notice shown once before the program starts straight into the player window, until the
// user ticks its box (option line 29).
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

class frmMixerErstStartInfo : public QDialog {
    Q_OBJECT
public:
    explicit frmMixerErstStartInfo(QWidget* parent = nullptr);

    QCheckBox* Check1() const { return check1_; }
    QLabel* lblInfo() const { return info_; }
    QPushButton* OKButton() const { return ok_; }

private:
    QLabel* bild_;
    QLabel* info_;
    QCheckBox* check1_;
    QLabel* zeigen_;
    QPushButton* ok_;
};
