/*
 * Tests the modal message box: empty text gives -1 and shows nothing, buttons are sized by the
 * widest caption and centred, long text wraps within the screen, the title bar caption fits, and
 * results come from button clicks, Esc, the close box and the delayed default button. SichereApp
 * makes sure one QApplication exists before any widget is built. ZeigeUnd arms a poll with
 * testhilfe::Sobald and then calls the blocking basTools::ZeigeMsgBox, so the test's action runs
 * from inside the box's own event loop once Timer1 has stopped.
 */
#include "core/dialogs/frmMsgBox.h"

#include "support/Sobald.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace {

// QApplication keeps references to argc and argv, so they are static and outlive it; the instance
// is created once per process and never deleted.
void SichereApp()
{
    static int argc = 1;
    static char name[] = "test_app_core_msgbox";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        new QApplication(argc, argv);
        // An empty caption falls back to this display name, as the window-title check further down
        // expects.
        QApplication::setApplicationDisplayName(QStringLiteral("Quilvaren"));
    }
}

// The pixel advance times 15 gives the same unit as ButtonBreiteTwips and BreiteTwips.
int TwipsBreite(const QWidget& w, const QString& text)
{
    return QFontMetrics(w.font()).horizontalAdvance(text) * 15;
}

// Runs `tun` on the box once it is shown and its Timer1 has given the default button the focus,
// then returns what ZeigeMsgBox gave.
int ZeigeUnd(const std::function<void(frmMsgBox*)>& tun, const std::optional<QStringList>& buttons, int def = -1)
{
    testhilfe::Sobald(
        [] {
            // The box counts as ready only when it is the active modal widget and its Timer1
            // exists and is no longer running.
            auto* box = qobject_cast<frmMsgBox*>(QApplication::activeModalWidget());
            auto* uhr = box ? box->findChild<QTimer*>(QStringLiteral("Timer1")) : nullptr;
            return uhr && !uhr->isActive();
        },
        [tun] { tun(qobject_cast<frmMsgBox*>(QApplication::activeModalWidget())); }, "the message box");
    // This call blocks in the box's loop; the action armed above runs inside it, and its effect
    // decides the return value.
    return basTools::ZeigeMsgBox(QStringLiteral("Soll es weitergehen?"), QStringLiteral("Titel"), 2, buttons, def);
}

class MsgBoxTest : public ::testing::Test {
protected:
    void SetUp() override { SichereApp(); }
};

TEST_F(MsgBoxTest, EmptyTextShowsNothingAndGivesMinusOne)
{
    bool gezeigt = false;
    // A zero timeout runs at the next event processing: inside a modal loop if the box had opened,
    // otherwise at processEvents below, where no modal widget exists.
    QTimer::singleShot(0, [&] { gezeigt = QApplication::activeModalWidget() != nullptr; });
    EXPECT_EQ(basTools::ZeigeMsgBox(QString(), QStringLiteral("T"), 1, QStringList{"A", "B"}, 0), -1);
    QApplication::processEvents();
    EXPECT_FALSE(gezeigt);
    frmMsgBox box;
    // init itself rejects empty text by returning false.
    EXPECT_FALSE(box.init(QString(), QString(), 1, std::nullopt, 0));
}

struct Layout {
    const char* name;
    std::optional<QStringList> buttons;
    int erwarteteAnzahl;
    QString breitester;
    double faktor;   // button width = faktor x width of the widest caption
};

TEST_F(MsgBoxTest, ButtonsAreSizedByTheWidestCaptionAndCentred)
{
    // No captions give one OK button with factor 3; five captions show only four buttons, so the
    // fifth, longest caption does not count towards the width.
    const Layout faelle[] = {
        {"no captions: one OK", std::nullopt, 1, QStringLiteral("OK"), 3.0},
        {"three captions", QStringList{"Ja", "Nein", "Abbrechen"}, 3, QStringLiteral("Abbrechen"), 1.5},
        {"five captions: four buttons", QStringList{"Eins", "Zwei", "Drei", "Vier", "Fünf ist sehr lang"}, 4,
         QStringLiteral("Eins"), 1.5},
        {"long captions widen the box",
         QStringList{"Jetzt sofort sichern", "Später erinnern", "Niemals wieder fragen"}, 3,
         QStringLiteral("Niemals wieder fragen"), 1.5},
    };
    for (const Layout& f : faelle) {
        SCOPED_TRACE(f.name);
        frmMsgBox box;
        ASSERT_TRUE(box.init(QStringLiteral("Text"), QString(), 1, f.buttons, 0));
        int sichtbar = 0;
        for (int i = 0; i < box.ButtonCount(); ++i)
            sichtbar += box.Button(i)->isVisibleTo(&box) ? 1 : 0;
        EXPECT_EQ(sichtbar, f.erwarteteAnzahl);
        QString breitester = f.breitester;
        // For the four-button case the widest of the first four captions is measured here; the
        // loop starts from an empty string, whose width is 0.
        if (f.buttons && f.erwarteteAnzahl == 4) {
            breitester.clear();
            for (int i = 0; i < 4; ++i)
                if (TwipsBreite(box, f.buttons->at(i)) > TwipsBreite(box, breitester))
                    breitester = f.buttons->at(i);
        }
        EXPECT_NEAR(box.ButtonBreiteTwips(), f.faktor * TwipsBreite(box, breitester), 2.0);
        const int n = f.erwarteteAnzahl;
        // The box is at least 5340 wide, or as wide as n buttons plus n + 1 gaps of 120: three
        // buttons of 1500 give 4500 + 480 = 4980, so 5340 wins; 1 is allowed for rounding.
        EXPECT_GE(box.BreiteTwips(), std::max(5340, n * box.ButtonBreiteTwips() + (n + 1) * 120) - 1);
        // The row is centred: equal room left of the first and right of the last button.
        const int links = box.Button(0)->x();
        const int rechts = box.width() - (box.Button(n - 1)->x() + box.Button(n - 1)->width());
        EXPECT_LE(std::abs(links - rechts), 2);
    }
}

TEST_F(MsgBoxTest, TextFitsLabelAndIcon)
{
    frmMsgBox ohne;
    ASSERT_TRUE(ohne.init(QStringLiteral("Eins\rZwei\r\nDrei"), QString(), 0, std::nullopt, 0));
    EXPECT_FALSE(ohne.Symbol()->isVisibleTo(&ohne));
    EXPECT_EQ(ohne.Meldung()->x(), 960 / 15);   // the text starts at the same place without an icon
    EXPECT_EQ(ohne.windowTitle(), QStringLiteral("Quilvaren"));
    // One text line in twips: font height in pixels times 15.
    const int zeile = QFontMetrics(ohne.font()).height() * 15;
    // Both "\r" and "\r\n" count as one break; three lines at 1.5 line spacing, less one pixel, is
    // the least height.
    EXPECT_GE(ohne.Meldung()->height() * 15, 3 * 1.5 * zeile - 15);   // two line breaks: three lines

    // A word wider than the label widens label and box; one wider than the screen's work area
    // breaks into lines instead, and shows whole.
    const int flaeche = QApplication::primaryScreen()->availableGeometry().width();
    // 40 characters widen the box; 200 are meant to exceed the work area and must wrap instead.
    for (int zeichen : {40, 200}) {
        SCOPED_TRACE(zeichen);
        frmMsgBox wort;
        const QString lang = QString(zeichen, QLatin1Char('W'));
        ASSERT_TRUE(wort.init(lang, QStringLiteral("T"), 4, std::nullopt, 0));
        EXPECT_GT(wort.BreiteTwips(), 5340);
        EXPECT_LE(wort.width(), flaeche);
        QLabel* l = wort.Meldung();
        // Measures the wrapped text at the label's own width with a very tall rectangle, so only
        // width and height of the text count.
        const QRect text = QFontMetrics(l->font()).boundingRect(QRect(0, 0, l->width(), 100000), Qt::TextWordWrap, l->text());
        EXPECT_LE(text.width(), l->width()) << "cut at the right";
        EXPECT_LE(text.height(), l->height()) << "cut at the bottom";
        // Zero-width spaces may be inserted as break points; without them the label shows exactly
        // the given text.
        EXPECT_EQ(QString(l->text()).remove(QChar(0x200B)), lang);
        // The label must be as wide as the word only when the word fits with 2000 twips to spare
        // on the screen.
        if (TwipsBreite(wort, lang) < flaeche * 15 - 2000)
            EXPECT_GE(l->width() * 15, TwipsBreite(wort, lang) - 15);
        // Symbol type 5 is rejected with std::invalid_argument, while 0, 1, 2 and 4 are accepted
        // in this file.
        EXPECT_THROW(wort.init(QStringLiteral("x"), QString(), 5, std::nullopt, 0), std::invalid_argument);
    }
}

// The caption shows whole in the window manager's title bar, beside its icon and three buttons,
// also when text and buttons would make a narrower box.
TEST_F(MsgBoxTest, CaptionShowsWhole)
{
    // A bold application font is used for the caption, and the title bar height serves as the
    // width of each of the icon and the three window buttons, hence 4 * knopf.
    QFont titelschrift = QApplication::font();
    titelschrift.setBold(true);
    const int knopf = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    for (const QString& titel : {QStringLiteral("Quilvaren - Datenbank wiederherstellen"),
                                 QStringLiteral("Quilvaren - Die Sicherung vom 12.12.2026 wiederherstellen und danach neu starten")}) {
        SCOPED_TRACE(titel.toStdString());
        frmMsgBox box;
        ASSERT_TRUE(box.init(QStringLiteral("Weiter?"), titel, 2, QStringList{"Ja", "Nein"}, 0));
        EXPECT_GE(box.width(), QFontMetrics(titelschrift).horizontalAdvance(titel) + 4 * knopf);
        // The buttons stay centred in the wider box.
        const int links = box.Button(0)->x();
        const int rechts = box.width() - (box.Button(1)->x() + box.Button(1)->width());
        EXPECT_LE(std::abs(links - rechts), 2);
    }
}

TEST_F(MsgBoxTest, ResultByButtonEscapeAndCloseBox)
{
    const QStringList zwei{"Weiter", "Abbrechen"};
    // The result is the clicked button's index.
    EXPECT_EQ(ZeigeUnd([](frmMsgBox* b) { QTest::mouseClick(b->Button(1), Qt::LeftButton); }, zwei), 1);
    EXPECT_EQ(ZeigeUnd([](frmMsgBox* b) { QTest::mouseClick(b->Button(0), Qt::LeftButton); }, zwei), 0);
    // Esc and the close box cancel: -1, never "go on" on button 0.
    EXPECT_EQ(ZeigeUnd([](frmMsgBox* b) { QTest::keyClick(b, Qt::Key_Escape); }, zwei), -1);
    EXPECT_EQ(ZeigeUnd([](frmMsgBox* b) { QTest::keyClick(b, Qt::Key_Escape); }, std::nullopt), -1);
    EXPECT_EQ(ZeigeUnd([](frmMsgBox* b) { b->close(); }, zwei), -1);
}

TEST_F(MsgBoxTest, DefaultButtonTakesEnterAfterItsDelay)
{
    const QStringList zwei{"Weiter", "Abbrechen"};
    // With button 1 as default, Return on the focused widget after the delay gives 1; the box
    // itself gets the key if nothing has focus.
    EXPECT_EQ(ZeigeUnd([](frmMsgBox* b) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : b, Qt::Key_Return); },
                       zwei, 1),
              1);
    // Both 2, out of range for two buttons, and -1 must leave every button without the default
    // flag.
    for (int ohne : {2, -1}) {
        SCOPED_TRACE(ohne);
        bool irgendeinDefault = true;
        ZeigeUnd(
            [&](frmMsgBox* b) {
                irgendeinDefault = b->Button(0)->isDefault() || b->Button(1)->isDefault();
                b->close();
            },
            zwei, ohne);
        EXPECT_FALSE(irgendeinDefault);
    }
}

} // namespace
