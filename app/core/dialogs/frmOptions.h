#pragma once
// The options dialog: five tabs whose controls show the option lines and write them back on OK
// or Apply. Two boxes act at once: "0-Werte ausschließen" writes line 18, "Autostart" creates or
// removes the start-with-login shortcut; Cancel does not undo them.
#include <QDialog>
#include <QStringList>

#include <array>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

class frmOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmOptions(QWidget* parent = nullptr);

    void SetzeStrings() {}

    // Controls by their design names (index = the control's index in its array).
    QTabWidget* tbsOptions() const { return tabs_; }
    QWidget* picOptions(int i) const { return seiten_.at(i); }
    QLineEdit* txtSicherungsPfad() const { return sicherungsPfad_; }
    QPushButton* cmdSicherungsPfad() const { return cmdSicherungsPfad_; }
    QRadioButton* optSicherung(int i) const { return optSicherung_.at(i); }
    QGroupBox* fraSRhythmus() const { return rhythmus_; }
    QCheckBox* chkAllgemein(int i) const { return chkAllgemein_.at(i); }
    QCheckBox* chkStartOps(int i) const { return chkStartOps_.at(i); }
    QRadioButton* optScrolling(int i) const { return optScrolling_.at(i); }
    QLineEdit* txtScrollZeilen() const { return scrollZeilen_; }
    QLineEdit* txtKatName(int i) const { return katName_.at(i); }
    QLineEdit* txtKatLow(int i) const { return katLow_.at(i); }
    QLineEdit* txtKatHigh(int i) const { return katHigh_.at(i); }
    QLineEdit* txtPlayer() const { return player_; }
    QPushButton* cmdPlayerSuchen() const { return cmdPlayer_; }
    QCheckBox* chkTagSchreiben(int i) const { return chkTag_.at(i); }
    QCheckBox* chkEinleseFormate(int i) const { return chkFormate_.at(i); }
    QCheckBox* chkOhneSoundfile() const { return ohneSoundfile_; }
    QLineEdit* txtPfade(int i) const { return pfade_.at(i); }
    QPushButton* cmdHolePfad(int i) const { return cmdPfad_.at(i); }
    QCheckBox* chkNullWerte() const { return nullWerte_; }
    QPushButton* cmdOK() const { return ok_; }
    QPushButton* cmdCancel() const { return cancel_; }
    QPushButton* cmdApply() const { return apply_; }

    // The option line each path box holds.
    static constexpr std::array<int, 3> kPfadZeilen{15, 14, 19};

    // Pickers: the chosen folder or file goes into the box; a cancel leaves it.
    void cmdSicherungsPfad_Click();
    void cmdHolePfad_Click(int i);
    void cmdPlayerSuchen_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BaueSeiteAllgemein(QWidget* seite);
    void BaueSeiteBewertungen(QWidget* seite);
    void BaueSeiteSoundDateien(QWidget* seite);
    void BaueSeitePfade(QWidget* seite);
    void BaueSeitePlaylisten(QWidget* seite);
    void VerbindeKlickregeln();
    void FuelleControls();
    void SpeichereOptionen();
    void TagVerfuegbarkeit();
    QString Ordnerwahl(const QString& titel, const QString& start);

    QStringList texte_;
    bool fuellt_ = false;   // the click rules wait while the controls are filled
    QTabWidget* tabs_;
    std::array<QWidget*, 5> seiten_{};
    QLineEdit* sicherungsPfad_ = nullptr;
    QPushButton* cmdSicherungsPfad_ = nullptr;
    std::array<QRadioButton*, 4> optSicherung_{};
    QButtonGroup* sicherungArt_ = nullptr;
    QButtonGroup* sicherungRhythmus_ = nullptr;
    QGroupBox* rhythmus_ = nullptr;
    std::array<QCheckBox*, 3> chkAllgemein_{};
    std::array<QCheckBox*, 2> chkStartOps_{};
    std::array<QRadioButton*, 2> optScrolling_{};
    QButtonGroup* scrolling_ = nullptr;
    QLineEdit* scrollZeilen_ = nullptr;
    std::array<QLineEdit*, 5> katName_{};
    std::array<QLineEdit*, 5> katLow_{};
    std::array<QLineEdit*, 5> katHigh_{};
    QLineEdit* player_ = nullptr;
    QPushButton* cmdPlayer_ = nullptr;
    std::array<QCheckBox*, 4> chkTag_{};
    std::array<QCheckBox*, 7> chkFormate_{};
    QCheckBox* ohneSoundfile_ = nullptr;
    std::array<QLineEdit*, 3> pfade_{};
    std::array<QPushButton*, 3> cmdPfad_{};
    QCheckBox* nullWerte_ = nullptr;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* apply_;
};
