#pragma once
// The bulk field change: one of six fields (interpreter, composer, album, genre, year, tempo)
// of every title selected in a grid set to one value. The value is checked before anything is
// written, all titles change in one transaction, each with the edit stamp. The chosen field is
// remembered per user.
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmSongDatenAendern : public QWidget {
    Q_OBJECT
public:
    explicit frmSongDatenAendern(QWidget* parent = nullptr);

    void SetzeStrings() {}
    // Writes and closes; false (window stays open) when the value was refused or the write failed.
    bool Ok();

    QComboBox* Feldwahl() const { return icbSuchFeld_; }
    QLineEdit* Wert() const { return txtWert_; }
    QPushButton* OkKnopf() const { return cmdAktion_[1]; }
    QLabel* Info() const { return lblInfo_; }

    static void SetzePiep(std::function<void()> piep);

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QString Feld() const;
    void Einrichten();
    QString T(int n, const char* ersatz) const;
    static void Piep();

    QStringList texte_;
    QVector<qint64> titel_;
    QComboBox* icbSuchFeld_;
    QLineEdit* txtWert_;
    QLabel* lblInfo_;
    QPushButton* cmdAktion_[2];
};
