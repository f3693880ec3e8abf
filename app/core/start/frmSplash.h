#pragma once
// The splash window, also the program's information window. At the start it stays on top and a
// click does nothing; as the information window a click, Esc or its close box closes it.
#include <QDialog>

class QTimer;
namespace movie {
class MovieControl;
}

class frmSplash : public QDialog {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    // True marks the splash of the program start (set before the window is shown).
    void SetzeStart(bool start);

    // The movie variable "Daten": version, maker, (empty), operating systems, build, joined by "|~|".
    static QString DatenText(int major, int minor, int revision, int jahr, const QString& firma,
                             const QString& betriebssysteme);

    movie::MovieControl* ShockwaveFlash1() const { return film_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void AufBefehl(const QString& befehl, const QString& argumente);
    void Tick();

    movie::MovieControl* film_;
    QTimer* timer1_;
    bool start_ = false;
    bool geklickt_ = false;
};
