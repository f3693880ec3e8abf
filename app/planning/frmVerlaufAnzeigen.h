#pragma once
// The progress window: a text and a bar above all other windows while the player builds a pool
// or the start runs a long upkeep.
#include <QWidget>

class QLabel;
class QProgressBar;

class frmVerlaufAnzeigen : public QWidget {
    Q_OBJECT
public:
    explicit frmVerlaufAnzeigen(QWidget* parent = nullptr);

    void MaxWert(int wert);                 // a value below 0 is ignored
    void LabelString(const QString& text);
    // std::out_of_range for a value outside 0..maximum: the caller keeps it in range.
    void NeuerVerlaufsWert(int wert);

    QString Text() const;
    int Wert() const;
    int Maximum() const;

    void SetzeStrings() {}

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* label1_;
    QProgressBar* fortschritt_;
};
