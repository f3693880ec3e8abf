#pragma once
// The priority colour legend: ten swatches of the program's colour table, each opening the colour
// dialog, "Standard-Farben" to reset them, and ticks whose condition over Vorrang "Anzeigen" hands
// to the owner window (its invokable SetzeVorrangFilter(QString)). A top-most tool window that
// steps behind the program's modal dialogs while one is open.
#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QPushButton;

class frmVorrangFarben : public QWidget {
    Q_OBJECT
public:
    explicit frmVorrangFarben(QWidget* parent = nullptr);

    // The owner window; "Anzeigen" is disabled while there is none.
    void SetzeForm(QObject* owner);
    void SetzeStrings() {}

    QCheckBox* Haken(int i) const { return chk_[i]; }
    QWidget* Feld(int i) const { return pic_[i]; }
    QPushButton* Knopf(int i) const { return cmd_[i]; }
    void FeldKlick(int i);
    void StandardFarben();
    void Anzeigen();

    // Tests: what the colour dialog returns (none: cancelled).
    using Farbwahl = std::function<std::optional<QColor>(QWidget* parent, const QColor& start)>;
    static void SetzeFarbwahl(Farbwahl wahl);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void ZeigeFarben();
    void PruefeBesitzer();

    QPointer<QObject> owner_;
    QWidget* pic_[10] = {};
    QCheckBox* chk_[10] = {};
    QPushButton* cmd_[2] = {};
    QStringList texte_;
};
