#pragma once
// Stand-ins for the windows the main window opens: each records what the main window does to
// it (properties in the order set, methods called, child-window commands) in one log.
#include "core/mainwindow/IKindfenster.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <ostream>

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class frmMain;

namespace attrappe {

QStringList& Protokoll();
// Windows made so far, by name.
int Erzeugt(const QString& fenster);

class Attrappe : public QWidget, public IKindfenster {
    Q_OBJECT
public:
    Attrappe(const QString& name, unsigned beantwortet);
    unsigned Beantwortet() const override { return beantwortet_; }
    void EditMenu(const QString& aktion) override;
    void DatenMenueAktion(const QString& aktion, bool flag) override;
    void PopUpSet(const QString& menue, std::int16_t* index) override;
    Q_INVOKABLE void InitTab(const QString& tab, const QString& id, const QString& felder);
    Q_INVOKABLE void TuEsInDenTray(bool anzeigen);
    Q_INVOKABLE void MenuSelected(const QString& aktion);

protected:
    bool event(QEvent* e) override;

private:
    unsigned beantwortet_;
};

// The commands each window class answers, as the list windows will.
unsigned AntwortenVon(const QString& fenster);

// Registers a stand-in for every window and routine the main window reaches; makes the app.
void RegistriereAlle();
// A main window whose modal windows are only logged ("modal <name>").
std::unique_ptr<frmMain> NeuesHauptfenster();

} // namespace attrappe
