/*
 * Test windows that append each call they receive to a shared log, so tests can check what the
 * main window sent them. RegistriereAlle makes sure a QApplication exists, clears the register,
 * the log and the creation counts, then registers a factory for three fixed window names and each
 * window from Befehlstabelle. Each factory counts its creations and builds an Attrappe that
 * answers the interfaces AntwortenVon picks. Each routine only logs its own name.
 * NeuesHauptfenster builds frmMain with modal display logged and clears the log afterwards, so the
 * construction's entries are dropped.
 */
#include "Attrappe.h"

#include "core/mainwindow/Befehlstabelle.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/basGlobal.h"
#include "core/mainwindow/frmMain.h"

#include <QApplication>
#include <QDynamicPropertyChangeEvent>
#include <QMap>

namespace attrappe {

// A single static log shared by all tests in the process. RegistriereAlle and NeuesHauptfenster
// clear it.
QStringList& Protokoll()
{
    static QStringList protokoll;
    return protokoll;
}

namespace {
QMap<QString, int>& Zaehler()
{
    static QMap<QString, int> zaehler;
    return zaehler;
}
} // namespace

int Erzeugt(const QString& fenster) { return Zaehler().value(fenster); }

// A bit mask of the IKindfenster calls a window answers; any window not listed answers none.
unsigned AntwortenVon(const QString& fenster)
{
    if (fenster == QLatin1String("frmTitelliste") || fenster == QLatin1String("frmSammelListe"))
        return IKindfenster::kEditMenu | IKindfenster::kDatenMenueAktion | IKindfenster::kPopUpSet;
    if (fenster == QLatin1String("frmVTabsBearbeiten"))
        return IKindfenster::kEditMenu;
    if (fenster == QLatin1String("frmTitelAnzeige"))
        return IKindfenster::kPopUpSet;
    return 0;
}

Attrappe::Attrappe(const QString& name, unsigned beantwortet) : beantwortet_(beantwortet)
{
    setObjectName(name);
}

void Attrappe::EditMenu(const QString& aktion) { Protokoll() << objectName() + " EditMenu " + aktion; }
void Attrappe::DatenMenueAktion(const QString& aktion, bool)
{
    Protokoll() << objectName() + " DatenMenueAktion " + aktion;
}
void Attrappe::PopUpSet(const QString& menue, std::int16_t* index)
{
    // The index is appended only when non-null, giving for example "frmTitelliste PopUpSet <menue>
    // 3".
    Protokoll() << objectName() + " PopUpSet " + menue + (index ? " " + QString::number(*index) : QString());
}
void Attrappe::InitTab(const QString& tab, const QString& id, const QString& felder)
{
    Protokoll() << objectName() + " InitTab " + tab + "|" + id + "|" + felder;
}
void Attrappe::TuEsInDenTray(bool anzeigen)
{
    Protokoll() << objectName() + " TuEsInDenTray " + (anzeigen ? "1" : "0");
}
void Attrappe::MenuSelected(const QString& aktion) { Protokoll() << objectName() + " MenuSelected " + aktion; }

bool Attrappe::event(QEvent* e)
{
    if (e->type() == QEvent::DynamicPropertyChange) {
        const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName();
        // Changes to AuswahlAktiv and HoleSQLString are not logged, so they do not crowd the
        // entries the tests compare.
        if (name != "AuswahlAktiv" && name != "HoleSQLString")
            Protokoll() << objectName() + " " + QString::fromUtf8(name) + "=" + property(name).toString();
    } else if (e->type() == QEvent::WindowTitleChange && !windowTitle().isEmpty()) {
        // Empty titles are skipped, so only real caption changes are logged.
        Protokoll() << objectName() + " Caption=" + windowTitle();
    }
    return QWidget::event(e);
}

void RegistriereAlle()
{
    // Static, because QApplication keeps the argc and argv it is given for its whole lifetime.
    static int argc = 1;
    static char name[] = "test_app_core_mainwindow";
    static char* argv[] = {name, nullptr};
    // Created once per process and never deleted; later calls reuse it.
    if (!QApplication::instance()) {
        new QApplication(argc, argv);
        QApplication::setApplicationDisplayName(QStringLiteral("Quilvaren"));
    }
    Fensterregister::LeereRegister();
    Protokoll().clear();
    Zaehler().clear();
    QStringList fenster = {QStringLiteral("frmSQLEingabe"), QStringLiteral("frmTitelliste"),
                           QStringLiteral("frmSammelListe")};
    for (const auto& zeile : Befehlstabelle::Fensterbefehle())
        fenster << zeile.fenster;
    for (const QString& f : fenster)
        Fensterregister::RegistriereFenster(f, [f] {
            ++Zaehler()[f];
            return new Attrappe(f, AntwortenVon(f));
        });
    QStringList routinen = Befehlstabelle::Routinenbefehle();
    for (const QString& r : routinen)
        Fensterregister::RegistriereRoutine(r, [r] { Protokoll() << "Routine " + r; });
    basGlobal::MixerGeladen = false;
}

std::unique_ptr<frmMain> NeuesHauptfenster()
{
    auto haupt = std::make_unique<frmMain>();
    haupt->SetzeModalAnzeige([](QWidget* w) { Protokoll() << "modal " + w->objectName(); });
    Protokoll().clear();
    return haupt;
}

} // namespace attrappe
