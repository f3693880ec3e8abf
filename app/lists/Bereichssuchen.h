#pragma once
// The two range searches: titles whose date column lies between two days, and titles whose
// number column lies between two numbers. Both are shared modal dialogs that are only hidden by
// their buttons; the close box stores the column, the bounds and the position per user.
#include <QDialog>
#include <QStringList>

#include <optional>
#include <utility>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

class BereichsDialog : public QDialog {
    Q_OBJECT
public:
    BereichsDialog(const QString& name, QWidget* parent);

    QComboBox* SuchFeld() const { return icbSuchFeld_; }
    QString Schluessel() const;
    QString Text(int n) const { return texte_.value(n); }
    void SetzeStrings() {}
    // The search button: hides the dialog and opens the result.
    void Suchen();
    void Abbrechen();

    // The condition and the heading for the present inputs.
    virtual QString Bedingung() const = 0;
    virtual QString Kopf() const = 0;

protected:
    // Texts, caption, position, chooser and bounds: run by the subclass's constructor once its
    // controls exist.
    void Lade(int captionText, const QList<QPair<QString, QString>>& spalten, const QString& vorgabe);
    virtual void SetzeGrenzen(const QString& von, const QString& bis) = 0;
    virtual QString GrenzenText() const = 0;
    // Runs before the condition is built.
    virtual void VorDerSuche() {}
    // False while an input is refused: the search does not start.
    virtual bool Bereit() const { return true; }
    virtual void FeldGewaehlt() {}

    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

    QStringList texte_;
    QComboBox* icbSuchFeld_;
    QPushButton* cmdAktion_[2];
    class QVBoxLayout* inhalt_;

private:
    bool schliesst_ = false;
};

class frmZeitfelderSuchen : public BereichsDialog {
    Q_OBJECT
public:
    explicit frmZeitfelderSuchen(QWidget* parent = nullptr);
    QDateEdit* Datum(int i) const { return dtpDatum_[i]; }
    QString Bedingung() const override;
    QString Kopf() const override;

protected:
    void SetzeGrenzen(const QString& von, const QString& bis) override;
    QString GrenzenText() const override;
    void VorDerSuche() override;

private:
    QDateEdit* dtpDatum_[2];
};

class frmZahlenFelderSuchen : public BereichsDialog {
    Q_OBJECT
public:
    explicit frmZahlenFelderSuchen(QWidget* parent = nullptr);
    QLineEdit* Wert(int i) const { return txtWert_[i]; }
    std::optional<qint64> Minimum() const { return min_; }
    std::optional<qint64> Maximum() const { return max_; }
    QString Bedingung() const override;
    QString Kopf() const override;
    void HoleMinMax();
    // The leave rule of the from (0) or the to (1) box.
    void Verlasse(int i);
    // The choice of a column: its minimum and maximum become the bounds.
    void FeldGewaehlt() override;
    // The whole numbers the chosen column holds, by its type.
    std::pair<qint64, qint64> Typbereich() const;
    // The box holds text that is no whole number within the column's type (pasted, or
    // remembered); it shows in red with the range in its tool tip.
    bool Abgelehnt(int i) const { return abgelehnt_[i]; }

protected:
    void SetzeGrenzen(const QString& von, const QString& bis) override;
    QString GrenzenText() const override;
    void VorDerSuche() override;
    bool Bereit() const override { return !abgelehnt_[0] && !abgelehnt_[1]; }
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Pruefe(int i);

    QLineEdit* txtWert_[2];
    bool abgelehnt_[2] = {false, false};
    std::optional<qint64> min_;
    std::optional<qint64> max_;
};

// A box's number: the leading decimal number (point as separator, none gives 0), rounded to
// the nearest whole number, halves to the even one, held within 64 bits.
qint64 GanzeZahl(const QString& text);
