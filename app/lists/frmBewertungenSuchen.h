#pragma once
// The rating search: up to five rating rows (a value or a range of Vorrang, Def2 .. Def5, each
// may be negated, joined by AND or OR) and a genre condition, counted live while the user works;
// OK opens the titles in a title list window. Its inputs are kept under names as saved rating
// searches (tblCrossquery, category 2) and per user when the window closes.
#include <QPointer>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <array>
#include <memory>

class Bereichsregler;
class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;
class QToolBar;

namespace bewertungen {

// One rating row as the condition sees it.
struct Zeile {
    bool an = false;
    int op = 0;        // 0 "=", 1 "<>"
    int start = 0;
    int laenge = 0;    // 0: the single value start
    int undOder = 0;   // 0 AND, 1 OR: joins the row to the next row that takes part
};

struct Genres {
    bool an = false;
    int op = 0;        // 0 one of the genres, 1 none of them
    int undOder = 0;   // joins the rating part and the genre part
    QVector<qint64> ids;
};

// The rating columns, row by row.
const QStringList& Spalten();

// The genre part, given the rating part: empty when the genre switch is off or no genre is chosen.
QString MachGenreString(const QString& bewertungsTeil, const Genres& genres);
// "WHERE " and the condition of the rows and genres; empty when neither takes part.
QString MachWhereString(const std::array<Zeile, 5>& zeilen, const Genres& genres);

} // namespace bewertungen

class frmBewertungenSuchen : public QWidget {
    Q_OBJECT
public:
    explicit frmBewertungenSuchen(QWidget* parent = nullptr);
    ~frmBewertungenSuchen() override;

    void SetzeStrings() {}
    // The position of the first entry named exactly `name`; -1 for none.
    int EintragInSuchCombo(const QString& name) const;

    std::array<bewertungen::Zeile, 5> Zeilen() const;
    bewertungen::Genres GewaehlteGenres() const;
    QString MachWhereString() const;

    // One tick of the live count.
    void Timer1_Timer();
    // OK: asks before a changed saved search is overwritten, then shows the result.
    void OK();
    void ZeigeSuchErgebnis();

    QString GibFormZustand() const;
    void SetzeFormZustand(const QString& text);
    void FuelleSuchCombo();
    // A name typed into the box and confirmed: a new saved search unless it names one already.
    void cmbSuchen_Validate();
    // The user chose entry `index` of the name box: its inputs are loaded.
    void cmbSuchen_Click(int index);
    // Writes the inputs into the saved search the box names; false when no row was written.
    bool SpeichereSuche();
    void Loeschen();
    void NeueSuche();

    // Controls the tests drive.
    QPushButton* Bewertung(int i) const { return chkBewertung_[i]; }
    QComboBox* Op(int i) const { return cmbOp_[i]; }
    QComboBox* UndOder(int i) const { return cmbUndOder_[i]; }
    Bereichsregler* Regler(int i) const { return sldWerte_[i]; }
    QLabel* Low(int i) const { return lblLow_[i]; }
    QLabel* High(int i) const { return lblHigh_[i]; }
    QPushButton* Genre() const { return chkGenre_; }
    QListWidget* GenreListe() const { return lstGenre_; }
    QComboBox* Suchen() const { return cmbSuchen_; }
    QPushButton* OKButton() const { return cmdAktion_[1]; }
    QAction* Taste(const QString& key) const;
    QWidget* Ergebnis() const { return ergebnis_; }
    bool Geaendert() const { return geaendert_; }
    QString Text(int n) const { return texte_.value(n); }
    // Marks a range as a drag from `von` to `bis` on slider i does.
    void Ziehe(int i, int von, int bis);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void SetzeZeileAn(int i, bool an);
    void SetzeGenreAn(bool an);
    void FaerbeUndOder(int i);
    void Toolbar1_ButtonClick(const QString& key);
    void ZeigeFehler();

    QStringList texte_;
    std::array<QPushButton*, 5> chkBewertung_{};
    std::array<QComboBox*, 6> cmbOp_{};
    std::array<Bereichsregler*, 5> sldWerte_{};
    std::array<QLabel*, 5> lblLow_{};
    std::array<QLabel*, 5> lblHigh_{};
    std::array<QComboBox*, 5> cmbUndOder_{};
    QPushButton* chkGenre_;
    QListWidget* lstGenre_;
    QComboBox* cmbSuchen_;
    QLabel* txtLabel_;
    QToolBar* toolbar1_;
    std::array<QPushButton*, 2> cmdAktion_{};
    QTimer* timer1_;

    bool geaendert_ = false;
    bool platzGeladen_ = false;
    bool sperre_ = false;
    std::shared_ptr<int> anker_;
    QString letzteBedingung_;
    QPointer<QWidget> ergebnis_;
    QString letzteErgebnisBedingung_;
};
