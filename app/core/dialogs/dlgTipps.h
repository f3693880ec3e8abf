#pragma once
// The tip of the day: headline, hint and picture of one tip in the user's language, starting at a
// random tip; "next" steps through the tips in table order and wraps round. The check box keeps
// whether the tips show at start (option line 20).
#include <QDialog>
#include <QPixmap>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;

class dlgTipps : public QDialog {
    Q_OBJECT
public:
    explicit dlgTipps(QWidget* parent = nullptr);

    void SetzeStrings() {}
    // Shows the tip of the current row of the tips recordset.
    void ZeigeTip();
    void cmdNaechsterTipp_Click();

    // False when there was nothing to show (no tips, or loading failed): showing then closes at once.
    bool HatTipps() const { return !leer_; }

    QLabel* lblHeadline() const { return headline_; }
    QLabel* lblHdSchatten() const { return schatten_; }
    QLabel* lblHinweis() const { return hinweis_; }
    QLabel* picTipp() const { return bild_; }
    QCheckBox* chkAnzeige() const { return anzeige_; }
    QLabel* Label1() const { return label1_; }
    QPushButton* cmdOK() const { return ok_; }
    QPushButton* cmdNaechsterTipp() const { return weiter_; }

    // The picture shown when a tip's picture is missing and the folder has no "ZQ_Tipp.jpg".
    static QPixmap Platzhalter();
    // The file of a tip's picture: the name's last component in the shipped "TippBilder" folder.
    static QString BildDatei(const QString& name);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void HolTippBild(const QString& name);

    QStringList texte_;
    QLabel* schatten_;
    QLabel* headline_;
    QLabel* bild_;
    QLabel* hinweis_;
    QCheckBox* anzeige_;
    QLabel* label1_;
    QPushButton* ok_;
    QPushButton* weiter_;
    bool leer_ = false;
};
