#pragma once
// One comparison on one column: operator list, value box and connector list (none, AND, OR).
// Builds the condition text "<condition>\t<connector word>" shaped by the column's type and
// reports what the user did: UndOderClick, OPClick, NeuerWert.
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLineEdit;

namespace crossquery {

class SQLAbfrageTB : public QWidget {
    Q_OBJECT
public:
    explicit SQLAbfrageTB(QWidget* parent = nullptr);

    // Tool tips of operator, value and connector; init applies them. Entries 3 to 5 are the
    // reasons a value is refused: no date, a date the engine cannot take, a number beyond the
    // column's type.
    void SetzeToolTips(const QStringList& tips) { toolTips_ = tips; }
    // Empty operator, empty hidden value, connector none and hidden; no event.
    void init();
    // Operator index, value text, connector index (as texts, the form of a saved row). A date
    // column's value is given as "yyyy-MM-dd" (and " HH:mm:ss" when a time was typed).
    QStringList GibWerte() const;
    // Restores the three values without an event; the next choice of an operator or connector
    // counts as a change, a commit only when the value differs from the one restored. An index
    // outside its list selects nothing. A date column's value is shown in the user's form, so
    // FeldArt and Feldname are set first; `bedingung`, the condition saved with the value, tells
    // which date an old value with "/" meant (DatumZumZeigen).
    void SetzeWerte(const QStringList& werte, const QString& bedingung = {});

    QString text() const;
    void setText(const QString& text);          // no event
    // Rebuilds the condition text and returns it; empty when the box sets no condition.
    QString GibSQLStr();

    bool KeinUndOder() const { return keinUndOder_; }
    // True hides the connector list; false leaves it as it is.
    void SetzeKeinUndOder(bool kein);
    int FeldArt() const { return feldArt_; }
    void SetzeFeldArt(int art) { feldArt_ = art; }
    QString Feldname() const { return feldname_; }
    void SetzeFeldname(const QString& name) { feldname_ = name; }
    // Selects the connector with the same handling as the user's choice.
    void SetzeUOLidx(int index);
    // Why the typed value is refused (the field is red and its tool tip says why). Known after
    // the condition was last built.
    enum Grund { Gut = 0, KeinDatum = 1, DatumAusserhalb = 2, ZahlAusserhalb = 3 };
    Grund Abgelehnt() const { return grund_; }
    // The words for the reason the value is refused; empty while it is not.
    QString Grundtext() const;
    // Commits the value as leaving the box does, so that a value still being typed is judged.
    void Uebernehmen() { WertUebernehmen(); }

    QComboBox* cmbOp() const { return cmbOp_; }
    QLineEdit* txtWert() const { return txtWert_; }
    QComboBox* cmbUndOder() const { return cmbUndOder_; }

signals:
    void UndOderClick(int wasdenn);
    void OPClick(int wasdenn);
    void NeuerWert(const QString& SQL);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpGewaehlt(int index);
    void UndOderGewaehlt(int index);
    void WertUebernehmen();
    void Bauen();
    void Faerbe(int index);
    void ZeigeGrund(Grund grund);

    QComboBox* cmbOp_;
    QLineEdit* txtWert_;
    QComboBox* cmbUndOder_;
    QStringList toolTips_;
    QString feldname_;
    int feldArt_ = 0;
    bool keinUndOder_ = false;
    QString sql_;
    bool beschaeftigt_ = true;   // a new box ignores the user until init or SetzeWerte
    Grund grund_ = Gut;
    int merkOp_ = 0;
    QString merkWert_;
    int merkUndOder_ = 0;
    int farbe_ = -1;   // the connector colour shown
};

} // namespace crossquery
