#pragma once
// The player window: hosts the player movie, runs the live play loop on its two timers and
// lives mostly in the notification area. One shared instance at a time (MixerGeladen).
#include "planning/PlayerSchleife.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

class QMenu;
class QSystemTrayIcon;
class QTimer;
class frmVerlaufAnzeigen;
namespace movie { class MovieControl; class PlayerMovie; struct PlayerBeschriftung; }

class frmZQFlashPlayer : public QWidget {
    Q_OBJECT
public:
    // `winamp` defaults to the program's shared remote control; `welt` fills what it leaves
    // empty with the window's own (tests hand in a clock and a box).
    explicit frmZQFlashPlayer(QWidget* parent = nullptr, planung::WinAMP_Control* winamp = nullptr,
                              planung::PlayerWelt welt = {});
    ~frmZQFlashPlayer() override;

    // The loaded player window, or a new one when none is loaded.
    static frmZQFlashPlayer* GemeinsameInstanz();
    static frmZQFlashPlayer* Geladen();

    Q_INVOKABLE void TuEsInDenTray(bool Anzeigen);
    Q_INVOKABLE void AendereIconTipp(const QString& Tipp);
    Q_INVOKABLE void SetzeStrings() {}
    // Out of the tray, shown and in front.
    void ZeigeFenster();

    planung::PlayerSchleife& Schleife() { return *schleife_; }
    movie::PlayerMovie* Film() const;
    QString IconTippText() const { return tipp_; }
    bool ImTray() const { return imTray_; }
    QString Sprachtext(int n) const { return strings_.value(n); }

    // The movie's commands.
    void swfZQPlayer_FSCommand(const QString& command, const QString& args);
    // Sends the sources to the movie (every activation).
    void SendeQuellen();
    // The first activation's work, also reached by tests without a window system.
    void ErsteAktivierung();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    class FilmAusgabe;
    void AdminTimer_Timer();
    void WarteAufWinAmp_Timer();
    void SendeStartDaten();
    movie::PlayerBeschriftung Beschriftung() const;
    void Platziere();
    void ZeigeHauptfenster();
    void Entladen();
    void SchliesseWennFrei();   // closes once no modal dialog runs
    void SpeichereSteuerString();
    void LadeSteuerString();
    void Hilfe();

    QStringList strings_;
    movie::MovieControl* swfZQPlayer_;
    std::unique_ptr<FilmAusgabe> film_;
    std::unique_ptr<planung::PlayerSchleife> schleife_;
    QTimer* adminTimer_;
    QTimer* warteAufWinAmp_;
    QSystemTrayIcon* tray_ = nullptr;
    QMenu* mnuBar_;
    QPointer<frmVerlaufAnzeigen> verlauf_;
    QString tipp_;
    bool imTray_ = false;
    bool ersteAktivierung_ = true;
    bool filmBeschaeftigt_ = false;   // the movie's own busy mark: holds its commands, never the loop
    bool entlaedt_ = false;
};
