#pragma once
// The quick search: one column of the title data searched for a typed text; every search opens
// its own title list window and the quick search stays ready for the next one. Keeps the last
// 10 search texts per user.
#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

class frmSchnellSuche : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Feld READ Feld WRITE SetFeld)
public:
    explicit frmSchnellSuche(QWidget* parent = nullptr);

    QString Feld() const { return feld_; }
    void SetFeld(const QString& feld);

    // The condition for the present text and settings; enters the text into the history.
    QString machSQLString();
    // Folds runs of blanks to one and strips the ends; the box shows the tidied text.
    void SuchStringTrimmen();
    void UpdateComboList();
    void HoleComboListe();
    void SetzeStrings() {}

    // The search button: a new title list window with the condition and heading.
    void Suchen();

    QComboBox* SuchText() const { return cmbSchnellSuche_; }
    void SetzeWortModus(int modus);
    void SetzeGanzeWoerter(bool an);
    void SetzeExklusiv(bool an);
    QString Text(int n) const { return texte_.value(n); }

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    int WortModus() const;
    bool Exklusiv() const;

    QString feld_;
    QString historie_;
    QStringList texte_;
    QComboBox* cmbSchnellSuche_;
    QRadioButton* optWoerterSuchen_[3];
    QCheckBox* chkGanzeWoerter_;
    QRadioButton* optInkEx_[2];
    QPushButton* cmdAktion_[2];
};
