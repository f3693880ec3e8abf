#pragma once
// The actions dialog: one info line, one button and a progress bar for the three file actions on
// titles: 0 write tags into the selected titles' files, 1 copy the selected titles (all of the
// grid's titles without a selection), 2 copy titles in order of play for a CD. The button starts,
// asks to stop and closes; what it does follows from the dialog's state, never from its caption.
// While an action runs, AktionAktiv tells the main window to refuse the commands that close or
// replace the database; the close box then stops the action first and closes when it has returned.
//
// The opener sets "Auswahl" (the grid, see ITitelAuswahl) or, for action 2, "TitelFolge" (the
// title keys in order of play), then "Aktion", before the window shows. The window is modal and
// takes its titles when it opens (a list's selection, else the whole list): a run works on the
// titles it announced, and on none of them that went from the database meanwhile.
#include <QDialog>
#include <QElapsedTimer>
#include <QVariantList>
#include <QVector>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class ITitelAuswahl;

namespace einlesen {
class clsSoundFileCopy;
class clsTagAktionen;
} // namespace einlesen

class frmAktionenAnzeigen : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int Aktion READ Aktion WRITE SetzeAktion)
    Q_PROPERTY(QVariantList TitelFolge READ TitelFolge WRITE SetzeTitelFolge)
    Q_PROPERTY(bool AktionAktiv READ AktionAktiv)
public:
    enum class Zustand { Bereit, NichtStartbar, Laeuft, StopGefragt, Fertig, FehlerGestoppt };

    explicit frmAktionenAnzeigen(QWidget* parent = nullptr);
    ~frmAktionenAnzeigen() override;

    int Aktion() const { return aktion_; }
    void SetzeAktion(int a) { aktion_ = a; }
    QVariantList TitelFolge() const { return folge_; }
    void SetzeTitelFolge(const QVariantList& f) { folge_ = f; }
    bool AktionAktiv() const { return laeuft_; }
    Q_INVOKABLE void SetzeStrings() {}

    Zustand AktuellerZustand() const { return zustand_; }
    QLabel* lblInfo() const { return lblInfo_; }
    QPushButton* cmdAktion() const { return cmdAktion_; }
    QProgressBar* ProgressBar1() const { return ProgressBar1_; }
    einlesen::clsTagAktionen* TagSchreiber() const { return m_TG_.get(); }
    einlesen::clsSoundFileCopy* Kopierer() const { return m_SFCPY_.get(); }

    void cmdAktion_Click();
    // The workers' events.
    void m_TG_aktTag(const QString& Pfad, const QString& TagArt, int SongNr, bool ready);
    void m_SFCPY_Meldung(int WasDenn, const QString& Meldung);

protected:
    void reject() override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Form_Load();
    void SetzeZustand(Zustand z, const QString& beschriftung);
    void Starte();
    QVector<qint64> Titel() const;
    QString Text(int n) const;

    int aktion_ = -1;
    QVariantList folge_;
    QVector<qint64> titel_;   // taken at the opening
    Zustand zustand_ = Zustand::NichtStartbar;
    bool laeuft_ = false;
    bool schliessenNachLauf_ = false;
    bool geladen_ = false;
    int kopierSchritte_ = 0;
    QElapsedTimer anzeige_;       // since the tag run's progress was last shown
    QElapsedTimer nachrichten_;   // since the window's messages last ran during a tag run
    QStringList texte_;
    std::unique_ptr<einlesen::clsTagAktionen> m_TG_;
    std::unique_ptr<einlesen::clsSoundFileCopy> m_SFCPY_;
    QLabel* lblInfo_;
    QPushButton* cmdAktion_;
    QProgressBar* ProgressBar1_;
};
