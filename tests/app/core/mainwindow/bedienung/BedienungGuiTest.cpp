// The program's windows worked as a user works them, on a 1366 x 768 screen under a real X server
// with a window manager and a 32-pixel panel, in German and in English: the mouse wheel over a
// slider in a window that scrolls, the range sliders of the planning dialog by keyboard alone,
// the own message box by keyboard, its size against the work area, and greyed texts that stay
// readable, measured on screenshots.
#include "TestUmgebung.h"
#include "mainwindow/Programmumgebung.h"

#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/db/DataEnvironment.h"
#include "core/db/Ordner.h"
#include "core/dialogs/KombiSuche.h"
#include "core/dialogs/frmMsgBox.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/mainwindow/Kernfenster.h"
#include "core/mainwindow/frmMain.h"
#include "core/texts/Sprachtexte.h"
#include "core/upkeep/Datenpflege.h"
#include "grids/EditorModul.h"
#include "grids/VTabsModul.h"
#include "grids/frmTitelBearbeiten.h"
#include "import/EinleseModul.h"
#include "lists/ListenModul.h"
#include "lists/frmTitelliste.h"
#include "planning/Bereichsregler.h"
#include "planning/PlanungsDialogModul.h"
#include "planning/frmAuswahlAuto.h"
#include "statistics/StatistikModul.h"
#include "statistics/frmTitelAnzeige.h"
#include "support/Bildschirm.h"
#include "support/Fensterende.h"
#include "support/Fensterschritt.h"
#include "support/Sobald.h"
#include "support/Sqlcipher.h"
#include "support/XSchirm.h"

#include "common/FuelleParameter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <optional>

namespace {

constexpr int kLeiste = 32;

struct Sprache {
    int id;
    QLocale locale;
    const char* kuerzel;
};
void PrintTo(const Sprache& s, std::ostream* os) { *os << s.kuerzel; }

testhilfe::XSchirm& X()
{
    static testhilfe::XSchirm x;
    return x;
}

std::string Text(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

template <typename Bedingung>
bool Bis(Bedingung b, int ms = 10000)
{
    return QTest::qWaitFor(b, ms);
}

// Input as the X server gets it from a keyboard or a mouse, to the window under the pointer or
// with the focus; the caller waits for what it brings about.
void Xdotool(const QStringList& argumente)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), argumente), 0) << argumente.join(QLatin1Char(' ')).toStdString();
}
void Taste(const char* taste) { Xdotool({QStringLiteral("key"), QString::fromLatin1(taste)}); }

// Counts the wheel events that reach a widget, before the widget or any filter of the program
// sees them.
class RadZaehler : public QObject {
public:
    explicit RadZaehler(QWidget* w) : QObject(w) { w->installEventFilter(this); }
    int anzahl = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Wheel)
            ++anzahl;
        return false;
    }
};

// One notch of the wheel with the pointer over the middle of `ziel`; true once it has reached it.
bool Rad(QWidget* ziel, bool runter)
{
    auto* zaehler = new RadZaehler(ziel);
    const QPoint p = ziel->mapToGlobal(ziel->rect().center());
    // The X server takes the move before the click.
    Xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
             QStringLiteral("click"), runter ? QStringLiteral("5") : QStringLiteral("4")});
    const bool da = Bis([&] { return zaehler->anzahl > 0; });
    delete zaehler;
    return da;
}

// Relative luminance and contrast ratio as the accessibility guidelines define them.
double Leuchtdichte(QRgb c)
{
    const auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
}

double Kontrast(QRgb a, QRgb b)
{
    const double la = Leuchtdichte(a), lb = Leuchtdichte(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Messung {
    double kontrast = 0;   // of the text's colour against the ground under it, the worst row
    int textPunkte = 0;
};

// In `bereich` of the screenshot: each row's ground is its most frequent colour (counted over the
// row and `rand` pixels on either side, so that a narrow text does not outnumber it), text is
// what differs from it. The text's colour is its pixel that stands out most; it is measured
// against the ground of every row that the text covers.
Messung MissText(const QImage& bild, const QRect& bereich, int rand)
{
    Messung m;
    std::vector<QRgb> gruende;
    QRgb textFarbe = 0;
    double staerkster = 0;
    const int links = std::max(0, bereich.left() - rand), rechts = std::min(bild.width() - 1, bereich.right() + rand);
    for (int y = bereich.top(); y <= bereich.bottom(); ++y) {
        std::map<QRgb, int> haeufig;
        for (int x = links; x <= rechts; ++x)
            ++haeufig[bild.pixel(x, y) & 0xFFFFFF];
        const QRgb grund = std::max_element(haeufig.begin(), haeufig.end(), [](const auto& a, const auto& b) {
                               return a.second < b.second;
                           })->first;
        bool text = false;
        for (int x = bereich.left(); x <= bereich.right(); ++x) {
            const QRgb p = bild.pixel(x, y) & 0xFFFFFF;
            const double k = Kontrast(p, grund);
            if (k < 1.2)
                continue;
            text = true;
            ++m.textPunkte;
            if (k > staerkster) {
                staerkster = k;
                textFarbe = p;
            }
        }
        if (text)
            gruende.push_back(grund);
    }
    m.kontrast = gruende.empty() ? 0 : 1e9;
    for (QRgb grund : gruende)
        m.kontrast = std::min(m.kontrast, Kontrast(textFarbe, grund));
    return m;
}

// Where a greyed control shows its text, in its own coordinates; none when it shows none.
std::optional<QRect> Textflaeche(QWidget* w)
{
    QStyle* s = w->style();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text().trimmed().isEmpty() ? std::nullopt : std::optional<QRect>(l->contentsRect());
    if (auto* t = qobject_cast<QToolButton*>(w)) {
        if (t->text().isEmpty() || t->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return std::nullopt;
        return t->rect().adjusted(3, 3, -3, -3);
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (b->text().isEmpty())
            return std::nullopt;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        if (qobject_cast<QCheckBox*>(w))
            return s->subElementRect(QStyle::SE_CheckBoxContents, &opt, w);
        if (qobject_cast<QRadioButton*>(w))
            return s->subElementRect(QStyle::SE_RadioButtonContents, &opt, w);
        return s->subElementRect(QStyle::SE_PushButtonContents, &opt, w);
    }
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text().isEmpty() ? std::nullopt : std::optional<QRect>(e->rect().adjusted(4, 3, -4, -3));
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->isEditable() || c->currentText().isEmpty())
            return std::nullopt;   // an editable box's text is its line edit's
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        return s->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, w);
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        if (g->title().isEmpty())
            return std::nullopt;
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.subControls = QStyle::SC_GroupBoxLabel;
        return s->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, w);
    }
    return std::nullopt;
}

QString Beschriftung(QWidget* w)
{
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    return {};
}

class Bedienung : public testumgebung::MitBenutzerordner, public ::testing::WithParamInterface<Sprache> {
public:
    void SetUp() override
    {
        MitBenutzerordner::SetUp();
        ASSERT_TRUE(X().Da());
        X().Leiste(kLeiste);
        ASSERT_TRUE(Bis([] {
            const QRect a = X().Arbeitsflaeche();
            return a.height() == X().Groesse().height() - kLeiste && QGuiApplication::primaryScreen()->availableGeometry() == a;
        })) << "the work area does not leave out the panel";
        arbeit = X().Arbeitsflaeche();
        QLocale::setDefault(GetParam().locale);
        basGlobal::SprachID = GetParam().id;
        ASSERT_TRUE(RichteProgrammEin(Pfad(QStringLiteral("ZQ.mdb")).toStdString(), 300, false));
        haupt = new frmMain;
    }
    void TearDown() override
    {
        // An editor whose rating a wheel changed asks whether to keep it: it is dropped.
        basTools::SetzeMsgBoxZiel([](auto&&...) { return 1; });
        testhilfe::SchliesseAlleFenster(haupt);
        basTools::SetzeMsgBoxZiel({});
        Fensterregister::LeereRegister();
        basGlobal::SprachID = 1031;
        QLocale::setDefault(QLocale::c());
        MitBenutzerordner::TearDown();
    }

    // The main window at 1040 x 600, where the larger windows scroll, or maximised.
    void ZeigeHaupt(bool maximiert)
    {
        if (maximiert) {
            haupt->showMaximized();
        } else {
            haupt->showNormal();
            haupt->setGeometry(90, 70, 1040, 600);
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(haupt));
        ASSERT_TRUE(Bis([&] {
            const QRect r = X().Rahmen(haupt->winId());
            return !r.isEmpty() && (maximiert ? r == arbeit : haupt->size() == QSize(1040, 600));
        })) << Text(X().Rahmen(haupt->winId()));
        haupt->activateWindow();
        ASSERT_TRUE(Bis([&] { return haupt->isActiveWindow(); }));
    }

    QString Name(const QString& was) const
    {
        return was + QLatin1Char('-') + QString::fromLatin1(GetParam().kuerzel);
    }
    QString Bild(const QString& was)
    {
        return testhilfe::SpeichereBildschirmInRuhe(QStringLiteral("bedienung"), Name(was));
    }

    QMdiSubWindow* NeuesKind(const std::function<void()>& schritt)
    {
        const QList<QMdiSubWindow*> vorher = haupt->MdiArea()->subWindowList();
        schritt();
        QMdiSubWindow* neu = nullptr;
        Bis([&] {
            for (QMdiSubWindow* s : haupt->MdiArea()->subWindowList())
                if (!vorher.contains(s) && s->isVisible() && s->widget())
                    neu = s;
            return neu != nullptr;
        });
        // What the child's showing posted, and the deletions it left, before the caller looks.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        return neu;
    }

    frmTitelliste* TitelListe()
    {
        QMdiSubWindow* s = NeuesKind([&] { haupt->Befehl(QStringLiteral("mnuSucheAll")); });
        return s ? qobject_cast<frmTitelliste*>(s->widget()) : nullptr;
    }

    // The single-title editor over titles 3, 4 and 5 of a title list, as its toolbar opens it.
    QMdiSubWindow* OeffneTitelEditor()
    {
        frmTitelliste* liste = TitelListe();
        if (!liste)
            return nullptr;
        QMdiSubWindow* rahmen = qobject_cast<QMdiSubWindow*>(liste->parentWidget());
        return NeuesKind([&] {
            haupt->MdiArea()->setActiveSubWindow(rahmen);
            liste->Gitter()->Auswahl().SetzeListe({3, 4, 5});
            liste->SLTimer_Timer();
            liste->Toolbar_ButtonClick(QStringLiteral("TitelBearbeiten"));
        });
    }

    // The disabled texts of a window, each measured on a screenshot; the number measured, and the
    // lowest contrast in `tiefster`.
    int MissGrau(QWidget* fenster, const QString& was, double* tiefster = nullptr)
    {
        SCOPED_TRACE(was.toStdString());
        const QString datei = Bild(QStringLiteral("grau-") + was);
        const QImage bild = QImage(datei).convertToFormat(QImage::Format_RGB32);
        EXPECT_FALSE(bild.isNull());
        int gemessen = 0;
        for (QWidget* w : fenster->findChildren<QWidget*>()) {
            if (!w->isVisible() || w->isEnabled())
                continue;
            const std::optional<QRect> flaeche = Textflaeche(w);
            if (!flaeche)
                continue;
            const QRect sicht = w->visibleRegion().boundingRect() & *flaeche;
            const QRect aufSchirm = QRect(w->mapToGlobal(sicht.topLeft()), sicht.size()) & bild.rect();
            if (aufSchirm.height() < 8 || aufSchirm.width() < 8)
                continue;   // scrolled away or covered
            // Beside a label's text lies its own ground; a box's or a button's edge lies beside theirs.
            const Messung m = MissText(bild, aufSchirm, qobject_cast<QLabel*>(w) ? 8 : 0);
            if (m.textPunkte < 10)
                continue;
            ++gemessen;
            if (tiefster)
                *tiefster = std::min(*tiefster, m.kontrast);
            EXPECT_GE(m.kontrast, 4.5) << w->metaObject()->className() << " " << w->objectName().toStdString() << " \""
                                       << Beschriftung(w).toStdString() << "\" at " << Text(aufSchirm) << ": "
                                       << m.kontrast << ":1";
        }
        return gemessen;
    }

    frmMain* haupt = nullptr;
    QRect arbeit;
};

// ---- The wheel ----------------------------------------------------------------------------

struct Regler {
    const char* name;
    std::function<QMdiSubWindow*(Bedienung&)> oeffne;   // none: the window of the case before
    std::function<QWidget*(QWidget* fenster)> regler;
    std::function<QString(QWidget* regler)> wert;
    bool nimmtRadMitFokus;   // a slider that changes by the wheel at all
};

QString Spanne(QWidget* r)
{
    const auto b = static_cast<Bereichsregler*>(r)->Auswahl();
    return QStringLiteral("%1..%2").arg(b.start).arg(b.Ende());
}

// In a window that scrolls, the wheel over a slider scrolls the window, also when the window
// cannot scroll that way; only a slider that has the keyboard focus takes the wheel. So do the
// boxes that the wheel would step through a list or a date.
TEST_P(Bedienung, WheelOverASliderScrollsItsWindowUnlessTheSliderHasTheFocus)
{
    ZeigeHaupt(false);
    DB().TitelDB.Execute("UPDATE tblTitel SET Vorrang = 5 WHERE TitelID = 3", {});
    const auto plan = [](Bedienung& t) {
        return t.NeuesKind([&] { t.haupt->Befehl(QStringLiteral("mnuPlayListMake")); });
    };
    const Regler faelle[] = {
        {"title editor, rating", [](Bedienung& t) { return t.OeffneTitelEditor(); },
         [](QWidget* f) { return static_cast<QWidget*>(static_cast<frmTitelBearbeiten*>(f)->Regler(0)); },
         [](QWidget* r) { return QString::number(static_cast<QSlider*>(r)->value()); }, true},
        {"title editor, interpreter box", nullptr,
         [](QWidget* f) { return static_cast<QWidget*>(static_cast<frmTitelBearbeiten*>(f)->Kombi(frmTitelBearbeiten::Interpret)); },
         [](QWidget* r) { return static_cast<QComboBox*>(r)->currentText(); }, true},
        {"planning dialog, rating range", plan,
         [](QWidget* f) { return static_cast<QWidget*>(static_cast<frmAuswahlAuto*>(f)->sldFeature(0)); }, Spanne, false},
        {"planning dialog, hours", nullptr,
         [](QWidget* f) { return static_cast<QWidget*>(static_cast<frmAuswahlAuto*>(f)->slidZeit()); }, Spanne, false},
        {"planning dialog, first day", nullptr,
         [](QWidget* f) { return static_cast<QWidget*>(static_cast<frmAuswahlAuto*>(f)->dtpDatum(0)); },
         [](QWidget* r) { return static_cast<QDateEdit*>(r)->date().toString(Qt::ISODate); }, true},
    };
    QMdiSubWindow* rahmen = nullptr;
    for (const Regler& fall : faelle) {
        SCOPED_TRACE(fall.name);
        if (fall.oeffne) {
            basTools::SetzeMsgBoxZiel([](auto&&...) { return 1; });
            haupt->Befehl(QStringLiteral("mnuWindowCloseAll"));
            ASSERT_TRUE(Bis([&] { return haupt->MdiArea()->subWindowList().isEmpty(); }));
            basTools::SetzeMsgBoxZiel({});
            rahmen = fall.oeffne(*this);
        }
        ASSERT_NE(rahmen, nullptr);
        QWidget* fenster = rahmen->widget();
        auto* rolle = fenster->findChild<QScrollArea*>(QStringLiteral("Rollflaeche"));
        ASSERT_NE(rolle, nullptr) << "the window does not scroll in a main window of 1040 x 600";
        QWidget* regler = fall.regler(fenster);
        QScrollBar* balken = rolle->verticalScrollBar();
        const auto sichtbar = [&] {
            const QRect r(regler->mapTo(rolle->viewport(), QPoint(0, 0)), regler->size());
            return rolle->viewport()->rect().contains(r);
        };
        // At one end of the scroll bar, with the slider in view: the wheel towards that end.
        balken->setValue(balken->minimum());
        bool amEnde = false;
        if (!sichtbar()) {
            balken->setValue(balken->maximum());
            amEnde = true;
        }
        ASSERT_TRUE(sichtbar()) << "the slider is at neither end of the view";
        const QString vorher = fall.wert(regler);
        const int stand = balken->value();
        ASSERT_TRUE(Rad(regler, amEnde));
        EXPECT_EQ(fall.wert(regler).toStdString(), vorher.toStdString())
            << "the wheel changed the slider while the window could not scroll";
        EXPECT_EQ(balken->value(), stand);
        Bild(QStringLiteral("rad-%1-am-ende").arg(fall.name).replace(QLatin1Char(' '), QLatin1Char('-')).remove(QLatin1Char(',')));
        // The other way the window scrolls.
        if (balken->maximum() > balken->minimum()) {
            ASSERT_TRUE(Rad(regler, !amEnde));
            EXPECT_TRUE(Bis([&] { return balken->value() != stand; })) << "the window did not scroll";
            EXPECT_EQ(fall.wert(regler).toStdString(), vorher.toStdString())
                << "the wheel changed the slider while the window scrolled";
        }
        // With the keyboard focus the slider takes the wheel (where it takes it at all).
        rolle->ensureWidgetVisible(regler);
        regler->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(Bis([&] { return regler->hasFocus(); }));
        ASSERT_TRUE(Rad(regler, true));
        if (fall.nimmtRadMitFokus)
            EXPECT_TRUE(Bis([&] { return fall.wert(regler) != vorher; })) << "the focused slider did not take the wheel";
        else
            EXPECT_EQ(fall.wert(regler).toStdString(), vorher.toStdString());
        Bild(QStringLiteral("rad-%1-fokus").arg(fall.name).replace(QLatin1Char(' '), QLatin1Char('-')).remove(QLatin1Char(',')));
        regler->clearFocus();
    }
}

// ---- The range sliders by keyboard ---------------------------------------------------------

struct Tastendruck {
    Qt::Key taste;
    Qt::KeyboardModifiers mit;
    const char* danach;   // the range after the key, "start..end"
};

// Left and Right move the handle that has the focus; Tab and Shift+Tab go from one handle to
// the other (and on to the next control); Home takes the lower handle to the start of the scale,
// End the upper to its end. No key collapses a range, and the keys reach every range.
TEST_P(Bedienung, RangeSlidersOfThePlanningDialogAreSetByKeys)
{
    ZeigeHaupt(true);
    DB().TitelDB.Execute("INSERT INTO tblCrossquery (SuchName, SuchDaten, SuchKategorie) VALUES ('bis 20', ?, 1)",
                         {std::string("state\r\nWHERE tblTitel.TitelID <= 20")});
    QMdiSubWindow* rahmen = NeuesKind([&] { haupt->Befehl(QStringLiteral("mnuPlayListMake")); });
    ASSERT_NE(rahmen, nullptr);
    auto* plan = qobject_cast<frmAuswahlAuto*>(rahmen->widget());
    ASSERT_NE(plan, nullptr);
    const Tastendruck bewertung[] = {
        {Qt::Key_Right, {}, "2..10"},          {Qt::Key_Right, {}, "3..10"},       {Qt::Key_Left, {}, "2..10"},
        {Qt::Key_Home, {}, "1..10"},           {Qt::Key_Tab, {}, "1..10"},         {Qt::Key_Left, {}, "1..9"},
        {Qt::Key_Left, {}, "1..8"},            {Qt::Key_Up, {}, "1..9"},           {Qt::Key_Down, {}, "1..8"},
        {Qt::Key_Tab, Qt::ShiftModifier, "1..8"}, {Qt::Key_Right, {}, "2..8"},     {Qt::Key_End, {}, "2..10"},
    };
    // End leaves the focus on the upper handle it moved.
    const Tastendruck stunden[] = {
        {Qt::Key_Home, {}, "0..%1"}, {Qt::Key_End, {}, "0..24"}, {Qt::Key_Left, {}, "0..23"},
        {Qt::Key_Tab, Qt::ShiftModifier, "0..23"}, {Qt::Key_Right, {}, "1..23"},
    };
    // A single value: the handles meet, and go no further.
    const auto zusammen = [](Bereichsregler* r, int hand, int mal) {
        r->clearFocus();
        r->setFocus(hand ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        for (int i = 0; i < mal; ++i)
            QTest::keyClick(r, hand ? Qt::Key_Left : Qt::Key_Right);
    };
    struct Fall {
        const char* name;
        Bereichsregler* regler;
        QLabel* von;
        QLabel* bis;
        std::vector<Tastendruck> tasten;
        const char* enge;   // the range once the upper handle went down as far as it goes
    };
    const Fall faelle[] = {
        {"rating", plan->sldFeature(0), plan->lblFeatLow(0), plan->lblFeatHigh(0), {std::begin(bewertung), std::end(bewertung)},
         "2..2"},
        {"hours", plan->slidZeit(), plan->lblZeit(0), plan->lblZeit(1), {std::begin(stunden), std::end(stunden)}, "1..2"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        Bereichsregler* r = fall.regler;
        ASSERT_TRUE(r->isEnabled());
        const int ende = r->Auswahl().Ende();
        r->clearFocus();
        r->setFocus(Qt::TabFocusReason);   // as Tab comes to it
        ASSERT_TRUE(Bis([&] { return r->hasFocus(); }));
        for (const Tastendruck& t : fall.tasten) {
            QString soll = QString::fromLatin1(t.danach);
            if (soll.contains(QLatin1String("%1")))
                soll = soll.arg(ende);
            SCOPED_TRACE(QKeySequence(int(t.taste) | int(t.mit)).toString().toStdString() + " -> " + soll.toStdString());
            QTest::keyClick(r, t.taste, t.mit);
            EXPECT_EQ(Spanne(r).toStdString(), soll.toStdString());
            EXPECT_EQ((fall.von->text() + QStringLiteral("..") + fall.bis->text()).toStdString(), soll.toStdString())
                << "the labels";
            EXPECT_TRUE(r->hasFocus()) << "the key left the slider";
        }
        // The upper handle down as far as it goes, and one more.
        zusammen(r, 1, 30);
        EXPECT_EQ(Spanne(r).toStdString(), fall.enge);
        // The lower one cannot pass it either.
        zusammen(r, 0, 30);
        EXPECT_EQ(Spanne(r).toStdString(), fall.enge);
        Bild(QStringLiteral("tasten-%1").arg(QString::fromLatin1(fall.name)));
        // Tab past the upper handle and Shift+Tab before the lower one leave the slider.
        r->clearFocus();
        r->setFocus(Qt::BacktabFocusReason);
        QTest::keyClick(r, Qt::Key_Tab);
        EXPECT_FALSE(r->hasFocus());
        r->clearFocus();
        r->setFocus(Qt::TabFocusReason);
        QTest::keyClick(r, Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_FALSE(r->hasFocus());
    }
    // The pool follows a range set by keys.
    plan->WaehleQuelle(plan->icbQuelle()->itemData(0).toString());
    const int aufbauten = plan->PoolAufbauten();
    plan->sldFeature(0)->clearFocus();
    plan->sldFeature(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(plan->sldFeature(0), Qt::Key_Home);
    EXPECT_TRUE(Bis([&] { return plan->PoolAufbauten() > aufbauten; })) << "no pool build after the key";
}

// ---- The own message box -------------------------------------------------------------------

frmMsgBox* OffeneBox()
{
    auto* box = qobject_cast<frmMsgBox*>(QApplication::activeModalWidget());
    auto* uhr = box ? box->findChild<QTimer*>(QStringLiteral("Timer1")) : nullptr;
    return uhr && !uhr->isActive() && box->isActiveWindow() && !X().Rahmen(box->winId()).isEmpty() ? box : nullptr;
}

int FokusKnopf(frmMsgBox* box)
{
    for (int i = 0; i < box->ButtonCount(); ++i)
        if (box->Button(i)->hasFocus())
            return i;
    return -1;
}

struct Tastenweg {
    const char* name;
    std::optional<QStringList> knoepfe;
    int vorgabe;
    std::vector<const char*> vorher;   // keys before, the last of which puts the focus on...
    int fokus;                         // ...this button
    const char* druecken;
    int ergebnis;
};

// Return and Space press the button that has the focus; the default button has it first; without
// a default Return does nothing until a button has the focus.
TEST_P(Bedienung, MessageBoxTakesReturnAndSpaceOnTheFocusedButton)
{
    ZeigeHaupt(true);
    const QStringList zwei{QStringLiteral("Ja"), QStringLiteral("Nein")};
    const Tastenweg faelle[] = {
        {"OK without default, Return after Tab", std::nullopt, -1, {"Return", "Tab"}, 0, "Return", 0},
        {"OK without default, Space after Tab", std::nullopt, -1, {"Tab"}, 0, "space", 0},
        {"default 1, Space", zwei, 1, {}, 1, "space", 1},
        {"default 1, Return on the other button", zwei, 1, {"shift+Tab"}, 0, "Return", 0},
        {"no default, Return after Tab", zwei, -1, {"Return", "Tab"}, 0, "Return", 0},
    };
    for (const Tastenweg& fall : faelle) {
        SCOPED_TRACE(fall.name);
        bool gesehen = false;
        testhilfe::Sobald([] { return OffeneBox() != nullptr; },
                          [&] {
                              gesehen = true;
                              frmMsgBox* box = OffeneBox();
                              // A box the keys cannot close is closed after a while; the test has failed then.
                              QTimer::singleShot(5000, box, [box] { box->reject(); });
                              EXPECT_EQ(FokusKnopf(box), fall.vorgabe) << "first focus";
                              for (const char* taste : fall.vorher)
                                  Taste(taste);
                              if (!fall.vorher.empty()) {
                                  // The keys went in: the focus moved; Return before it did nothing.
                                  EXPECT_TRUE(Bis([&] { return FokusKnopf(box) == fall.fokus; }));
                                  EXPECT_TRUE(box->isVisible());
                              }
                              Taste(fall.druecken);
                          },
                          fall.name);
        const int ergebnis = basTools::ZeigeMsgBox(QStringLiteral("Soll es weitergehen?"), QStringLiteral("Quilvaren"), 2,
                                                   fall.knoepfe, fall.vorgabe, haupt);
        EXPECT_TRUE(gesehen);
        EXPECT_EQ(ergebnis, fall.ergebnis);
    }

    // As a user meets it: Ctrl+W with no backup yet.
    bool gesehen = false;
    QString text;
    testhilfe::Sobald([] { return OffeneBox() != nullptr; },
                      [&] {
                          gesehen = true;
                          frmMsgBox* box = OffeneBox();
                          QTimer::singleShot(5000, box, [box] { box->reject(); });
                          text = box->Meldung()->text();
                          Taste("Return");
                          Taste("Tab");
                          EXPECT_TRUE(Bis([&] { return FokusKnopf(box) == 0; }));
                          EXPECT_TRUE(box->isVisible()) << "Return closed the box without a default button";
                          Bild(QStringLiteral("msgbox-keine-sicherung"));
                          Taste("space");
                      },
                      "the message of no backup");
    Taste("ctrl+w");
    ASSERT_TRUE(Bis([&] { return gesehen && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(text.toStdString(), Sprachtexte::Text(QStringLiteral("frmMain"), 68).toStdString());
}

// "Log-Daten löschen" from the database menu, clicked as a user clicks it, asks first in the own
// box, No by default: only Yes deletes the plays and the planned playlists, and only then the
// message says so. The rows are counted by the outside tool.
TEST_P(Bedienung, DeletingTheLogsAsksFirstAndOnlyYesDeletes)
{
    ZeigeHaupt(true);
    DB().TitelDB.Execute("INSERT INTO tblTitelLog (TitelID, Einsatz) VALUES (1, '2026-12-01 10:00:00'),"
                         " (2, '2026-12-01 10:04:00'), (3, '2026-12-02 18:30:00')");
    DB().TitelDB.Execute("CREATE TABLE PlaylistLog (TitLogID INTEGER PRIMARY KEY AUTOINCREMENT, TitelID INTEGER, Einsatz DATETIME)");
    DB().TitelDB.Execute("INSERT INTO PlaylistLog (TitelID, Einsatz) VALUES (4, '2026-12-20 08:00:00'), (5, '2026-12-20 08:03:00')");
    const auto zeilen = [&] {
        return testhilfe::Sqlcipher(Pfad(QStringLiteral("ZQ.mdb")),
                                    QStringLiteral("SELECT (SELECT count(*) FROM tblTitelLog) || '/' || (SELECT count(*) FROM PlaylistLog)"));
    };
    ASSERT_EQ(zeilen(), "3/2\n");
    const QString frage = Sprachtexte::Text(QStringLiteral("frmMain"), 89);
    const QString geloescht = Sprachtexte::Text(QStringLiteral("frmMain"), 69);
    EXPECT_FALSE(frage.isEmpty());
    const auto klick = [](QWidget* w) {
        const QPoint p = w->mapToGlobal(w->rect().center());
        Xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("click"), QStringLiteral("1")});
    };
    struct Antwort {
        const char* name;
        std::function<void(frmMsgBox*)> gib;
        bool loescht;
    };
    const Antwort antworten[] = {
        {"Return on the default button", [](frmMsgBox*) { Taste("Return"); }, false},
        {"Escape", [](frmMsgBox*) { Taste("Escape"); }, false},
        {"a click on No", [&](frmMsgBox* b) { klick(b->Button(1)); }, false},
        {"a click on Yes", [&](frmMsgBox* b) { klick(b->Button(0)); }, true},
    };
    for (const Antwort& a : antworten) {
        SCOPED_TRACE(a.name);
        // Every box that comes is noted; the question gets the answer, the message its OK.
        QStringList texte;
        QStringList knoepfe;
        int vorgabe = -2;
        QPointer<frmMsgBox> zuletzt;
        QTimer wache;
        QObject::connect(&wache, &QTimer::timeout, [&] {
            frmMsgBox* box = OffeneBox();
            if (!box || box == zuletzt)
                return;
            zuletzt = box;
            QTimer::singleShot(5000, box, [box] { box->reject(); });   // the test has failed then
            texte << box->Meldung()->text();
            if (texte.size() == 1) {
                for (int i = 0; i < box->ButtonCount(); ++i)
                    knoepfe << box->Button(i)->text().remove(QLatin1Char('&'));
                vorgabe = FokusKnopf(box);
                Bild(QStringLiteral("log-loeschen-frage"));
                if (box->ButtonCount() == 2)
                    a.gib(box);
                else
                    box->reject();
            } else {
                klick(box->Button(0));
            }
        });
        wache.start(20);
        // Datenbank, then the entry, with the mouse.
        QMenu* menue = haupt->findChild<QMenu*>(QStringLiteral("mnuDB"));
        ASSERT_NE(menue, nullptr);
        const QRect oben = haupt->menuBar()->actionGeometry(menue->menuAction());
        const QPoint p = haupt->menuBar()->mapToGlobal(oben.center());
        Xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("click"), QStringLiteral("1")});
        ASSERT_TRUE(Bis([&] { return menue->isVisible(); }));
        QAction* eintrag = haupt->Aktion(QStringLiteral("mnuDBLogListeLöschen"));
        const QPoint q = menue->mapToGlobal(menue->actionGeometry(eintrag).center());
        Xdotool({QStringLiteral("mousemove"), QString::number(q.x()), QString::number(q.y()), QStringLiteral("click"), QStringLiteral("1")});
        // The command has run out once no box and no menu is open any more.
        ASSERT_TRUE(Bis([&] {
            return !texte.isEmpty() && QApplication::activeModalWidget() == nullptr && !menue->isVisible() &&
                   QApplication::activePopupWidget() == nullptr;
        }));
        wache.stop();
        EXPECT_EQ(texte.value(0).toStdString(), frage.toStdString());
        EXPECT_EQ(knoepfe.join(QLatin1Char('|')).toStdString(),
                  (Sprachtexte::Text(QStringLiteral("frmMain"), 61) + QLatin1Char('|') + Sprachtexte::Text(QStringLiteral("frmMain"), 60)).toStdString());
        EXPECT_EQ(vorgabe, 1) << "No is the default";
        if (a.loescht) {
            EXPECT_EQ(texte.mid(1).join(QLatin1Char('|')).toStdString(), geloescht.toStdString());
            EXPECT_EQ(zeilen(), "0/0\n");
        } else {
            EXPECT_EQ(texte.size(), 1) << texte.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(zeilen(), "3/2\n");
        }
    }
}

struct Boxtext {
    const char* name;
    std::function<QString()> text;
    std::function<QString()> titel;
};

// The box is never wider than the work area, whatever its caption; its text wraps and shows
// whole, however many lines it takes.
TEST_P(Bedienung, MessageBoxFitsTheWorkAreaAndShowsItsTextWhole)
{
    ZeigeHaupt(true);
    const Boxtext faelle[] = {
        {"lange-ueberschrift", [] { return QStringLiteral("Die Liste wird geschlossen."); },
         [] {
             QString sql = QStringLiteral("SQL-Suche: tblTitel.Vorrang >= 7 AND tblTitel.Def2 BETWEEN 3 AND 9");
             while (sql.size() < 200)
                 sql += QStringLiteral(" AND tblTitel.TagTitel LIKE '%Liebe%'");
             return sql.left(200);
         }},
        {"kein-ton",
         [] {
             return FuelleParameter(Sprachtexte::Text(QStringLiteral("WinAMP_Control"), 4),
                                    QStringList{QStringLiteral("[ao] Could not open any audio output (tried: pulse, alsa, jack)."),
                                                QStringLiteral("/usr/bin/mpv"), QStringLiteral("\r")});
         },
         [] { return QStringLiteral("Quilvaren"); }},
    };
    for (const Boxtext& fall : faelle) {
        SCOPED_TRACE(fall.name);
        bool gesehen = false;
        testhilfe::Sobald([] { return OffeneBox() != nullptr; },
                          [&] {
                              gesehen = true;
                              frmMsgBox* box = OffeneBox();
                              const QRect rahmen = X().Rahmen(box->winId());
                              EXPECT_TRUE(arbeit.contains(rahmen)) << Text(rahmen) << " is not whole in " << Text(arbeit);
                              QLabel* l = box->Meldung();
                              // Every line wraps inside the label, and the label ends above the buttons.
                              EXPECT_LE(l->heightForWidth(l->width()), l->height()) << "text cut at the bottom";
                              const QFontMetrics fm(l->font());
                              for (const QString& wort : l->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                                  EXPECT_LE(fm.horizontalAdvance(wort), l->width()) << "cut: " << wort.toStdString();
                              EXPECT_LE(l->geometry().bottom(), box->Button(0)->geometry().top());
                              EXPECT_LE(l->geometry().right(), box->width());
                              Bild(QStringLiteral("msgbox-") + QString::fromLatin1(fall.name));
                              box->reject();
                          },
                          fall.name);
        basTools::ZeigeMsgBox(fall.text(), fall.titel(), 3, std::nullopt, 0, haupt);
        EXPECT_TRUE(gesehen);
    }
}

// ---- Greyed texts --------------------------------------------------------------------------

// Every window with greyed controls, as its command opens it: each greyed text reads with a
// contrast of at least 4.5:1 on what lies under it, measured on a screenshot.
TEST_P(Bedienung, GreyedTextsAreReadableInEveryWindow)
{
    ZeigeHaupt(true);
    QStringList mitGrau, ohneGrau;
    // `zeige` brings the greyed controls of a window into view first.
    const auto pruefe = [&](const QString& was, const std::function<void()>& schritt,
                            const std::function<void(QWidget*)>& zeige = {}) {
        SCOPED_TRACE(was.toStdString());
        const auto zaehle = [&](QWidget* w, const QString& name) {
            if (zeige)
                zeige(w);
            double tiefster = 1e9;
            if (MissGrau(w, was + QLatin1Char('-') + name, &tiefster) > 0)
                mitGrau << QStringLiteral("%1/%2 (lowest %3:1)").arg(was, name).arg(tiefster, 0, 'f', 2);
            else
                ohneGrau << was + QLatin1Char('/') + name;
        };
        testhilfe::Fensterschritt fenster(
            haupt->MdiArea(), [](QWidget* w) { return !X().Rahmen(w->winId()).isEmpty(); }, zaehle);
        fenster.Laufe(schritt);
        EXPECT_TRUE(Bis([&] { return !QApplication::activeModalWidget() && (fenster.Modale() > 0 || !fenster.Neue().isEmpty()); }, 20000))
            << "no window";
        fenster.Halte();
        for (QWidget* w : fenster.Neue()) {
            if (w->isWindow())
                (void)Bis([&] { return !X().Rahmen(w->winId()).isEmpty(); });
            zaehle(w, w->objectName());
            testhilfe::Fensterschritt::Schliesse(w);
        }
        EXPECT_TRUE(Bis([&] { return fenster.Neue().isEmpty(); })) << "a window did not close";
    };
    const auto befehl = [&](const char* name) {
        pruefe(QString::fromUtf8(name), [&, name] { haupt->Befehl(QString::fromUtf8(name)); });
    };
    for (const char* name : {"mnuPlayListMake", "mnuSucheBewertungen", "mnuSucheAll", "mnuSucheQuickTitel",
                             "mnuStatistikTitelAbspiele", "mnuListenExplorer", "mnuTabsInterpreten", "mnuDBmp3suchen",
                             "mnuDatenNeuerSong", "mnuDatenAbMix", "mnuSucheZeitfelder", "mnuSucheZahlenfelder",
                             "mnuSucheSQL", "mnuSucheGleicheTitel", "mnuSucheKeinSoundfile", "mnuSucheKombi", "Config"})
        befehl(name);
    // The options with sound-file formats that cannot be read here.
    basTools::SetzeOption(26, QStringLiteral("1;1;1;1;0;0;1"));
    pruefe(QStringLiteral("Config-Formate"), [&] { haupt->Befehl(QStringLiteral("Config")); }, [](QWidget* w) {
        if (auto* seiten = w->findChild<QTabWidget*>(QStringLiteral("tbsOptions")))
            seiten->setCurrentIndex(2);   // "Sound-Dateien"
    });
    // The windows a title list opens for its selected titles.
    frmTitelliste* liste = TitelListe();
    ASSERT_NE(liste, nullptr);
    QMdiSubWindow* listenRahmen = qobject_cast<QMdiSubWindow*>(liste->parentWidget());
    for (const char* key : {"BewertungenÄndern", "DatenÄndern", "TitelBearbeiten", "Info", "Splitten", "TitelCopy", "Taggen"})
        pruefe(QStringLiteral("liste-") + QString::fromUtf8(key), [&, key] {
            haupt->MdiArea()->setActiveSubWindow(listenRahmen);
            liste->Gitter()->Auswahl().SetzeListe({3, 4, 5});
            liste->SLTimer_Timer();
            liste->Toolbar_ButtonClick(QString::fromUtf8(key));
        });
    double tiefster = 1e9;
    if (MissGrau(haupt, QStringLiteral("frmMain"), &tiefster) > 0)
        mitGrau << QStringLiteral("frmMain (lowest %1:1)").arg(tiefster, 0, 'f', 2);
    else
        ohneGrau << QStringLiteral("frmMain");
    std::cout << "greyed texts measured in: " << mitGrau.join(QStringLiteral(", ")).toStdString() << std::endl
              << "none greyed in: " << ohneGrau.join(QStringLiteral(", ")).toStdString() << std::endl;
    EXPECT_TRUE(mitGrau.join(QLatin1Char(' ')).contains(QStringLiteral("mnuPlayListMake/frmAuswahlAuto")))
        << "the planning dialog's greyed texts were not found";
}

INSTANTIATE_TEST_SUITE_P(Sprachen, Bedienung,
                         ::testing::Values(Sprache{1031, QLocale(QLocale::German, QLocale::Germany), "de"},
                                           Sprache{1033, QLocale(QLocale::English, QLocale::UnitedStates), "en"}),
                         [](const ::testing::TestParamInfo<Sprache>& i) { return std::string(i.param.kuerzel); });

} // namespace
