// The tip of the day: start, next with wrap, malformed tips, pictures from the shipped folder, the
// start-up option, no tips.
#include "TestUmgebung.h"

#include "core/db/DataEnvironment.h"
#include "core/db/Ordner.h"
#include "core/texts/Systemmeldung.h"
#include "core/basTools.h"
#include "core/dialogs/dlgTipps.h"
#include "core/dialogs/frmMsgBox.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Each test gets a shipped folder of its own through QUILVAREN_SHARE_DIR. Message boxes and system
// messages are recorded in meldungen_ and fehler_ instead of being shown.
class Tipps : public testumgebung::MitHauptdatenbank {
protected:
    void SetUp() override
    {
        MitHauptdatenbank::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // A shipped folder of our own: the language database and the tip pictures.
        ASSERT_TRUE(share_.isValid());
        // The copy is made before QUILVAREN_SHARE_DIR is changed, so ImLieferordner still resolves
        // against the real shipped folder and the language database comes from there.
        ASSERT_TRUE(QFile::copy(Ordner::ImLieferordner("_ZQSprachen.mdb"), share_.filePath("_ZQSprachen.mdb")));
        // The earlier value is kept so that TearDown can put it back.
        alterShare_ = qgetenv("QUILVAREN_SHARE_DIR");
        qputenv("QUILVAREN_SHARE_DIR", share_.path().toUtf8());
        ASSERT_TRUE(QDir().mkpath(share_.filePath("TippBilder")));
        Bild("eins.png", 40, 30);
        Bild("zwei.png", 50, 20);
        // Every question is answered with -1 and only its text and type are kept, so a test can
        // check which message the dialog gave.
        basTools::SetzeMsgBoxZiel([this](const QString& text, const QString&, int typ, const std::optional<QStringList>&, int) {
            meldungen_.push_back({text, typ});
            return -1;
        });
        Systemmeldung::SetzeZiel([this](const QString& text, QMessageBox::Icon) { fehler_.push_back(text); });
    }
    void TearDown() override
    {
        // Clears the message box target and restores the share variable and the C locale, so later
        // tests see the usual settings.
        basTools::SetzeMsgBoxZiel({});
        qputenv("QUILVAREN_SHARE_DIR", alterShare_);
        QLocale::setDefault(QLocale::c());
        MitHauptdatenbank::TearDown();
    }

    // Writes a solid blue PNG into TippBilder. Its size alone tells a test which picture the
    // dialog loaded.
    void Bild(const QString& name, int breite, int hoehe)
    {
        QImage bild(breite, hoehe, QImage::Format_RGB32);
        bild.fill(Qt::blue);
        ASSERT_TRUE(bild.save(share_.filePath("TippBilder/" + name), "PNG"));
    }
    // A tip in both languages: German headline "D:<kopf>", English "E:<kopf>".
    void Tipp(const QString& kopf, const QString& bild, const QString& rest = {})
    {
        // A tip is three parts joined by QChar(1): headline, hint and picture name. `rest` is
        // appended to the picture part, so a `rest` that starts with QChar(1) makes a fourth part.
        // For example, Tipp("A", "eins.png") stores "D:A", "Hinweis A" and "eins.png".
        const QString de = "D:" + kopf + QChar(1) + "Hinweis " + kopf + QChar(1) + bild + rest;
        const QString en = "E:" + kopf + QChar(1) + "Hint " + kopf + QChar(1) + bild + rest;
        // German goes into column 1031_TipTexte and English into 1033_TipTexte.
        // SpracheWaehltDieSpalte relies on that pairing.
        TitelDB().Execute("INSERT INTO tblTips (\"1031_TipTexte\", \"1033_TipTexte\") VALUES (?, ?)",
                          {de.toStdString(), en.toStdString()});
    }
    // The shown pixmap's size identifies the picture: 40x30 is eins.png, 50x20 is zwei.png and
    // 30x20 is ZQ_Tipp.jpg.
    static QSize Groesse(const dlgTipps& d) { return d.picTipp()->pixmap().size(); }

    struct Meldung {
        QString text;
        int typ;
    };
    QTemporaryDir share_;
    QByteArray alterShare_;
    std::vector<Meldung> meldungen_;
    std::vector<QString> fehler_;
};

TEST_F(Tipps, EinTippZeigtSichImmerWieder)
{
    Tipp("A", "eins.png");
    dlgTipps d;
    ASSERT_TRUE(d.HatTipps());
    EXPECT_EQ(d.lblHeadline()->text(), "D:A");
    EXPECT_EQ(d.lblHdSchatten()->text(), "D:A");
    EXPECT_EQ(d.lblHinweis()->text(), "Hinweis A");
    EXPECT_EQ(Groesse(d), QSize(40, 30));
    d.cmdNaechsterTipp()->click();
    EXPECT_EQ(d.lblHeadline()->text(), "D:A");
}

// Which tip comes first is not fixed, so the second is only compared against the first. After two
// steps the first is back.
TEST_F(Tipps, ZweiTippsWechselnUndFangenWiederVorneAn)
{
    Tipp("A", "eins.png");
    Tipp("B", "zwei.png");
    dlgTipps d;
    const QString erster = d.lblHeadline()->text();
    d.cmdNaechsterTipp()->click();
    const QString zweiter = d.lblHeadline()->text();
    EXPECT_NE(erster, zweiter);
    // The picture follows whichever tip is shown.
    EXPECT_EQ(Groesse(d), zweiter == "D:A" ? QSize(40, 30) : QSize(50, 20));
    d.show();
    QTest::keyClick(&d, Qt::Key_Return);   // Enter is "next" too
    EXPECT_EQ(d.lblHeadline()->text(), erster);
}

TEST_F(Tipps, FehlendeOderFalscheBilderZeigenDenPlatzhalter)
{
    struct Fall {
        const char* was;
        QString teil3;
        QString rest;
        bool mitZqTipp;
        QString kopf;
        QSize groesse;
    };
    // The dialog's own placeholder is expected only when neither the named picture nor ZQ_Tipp.jpg
    // exists.
    const QSize eigener = dlgTipps::Platzhalter().size();
    const std::vector<Fall> faelle = {
        {"missing file", "fehlt.png", "", true, "D:A", QSize(30, 20)},
        {"missing file, no ZQ_Tipp.jpg", "fehlt.png", "", false, "D:A", eigener},
        {"no picture named", "", "", true, "D:A", QSize(30, 20)},
        {"path in the table: only its name counts", "../../x/zwei.png", "", true, "D:A", QSize(50, 20)},
        {"Windows path", "C:\\bilder\\zwei.png", "", true, "D:A", QSize(50, 20)},
        {"four parts", "eins.png", QString(QChar(1)) + "mehr", true, "---", QSize(30, 20)},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        // Each case starts from a table that holds only its own tip, with ZQ_Tipp.jpg present only
        // if the case asks for it.
        TitelDB().Execute("DELETE FROM tblTips");
        QFile::remove(share_.filePath("TippBilder/ZQ_Tipp.jpg"));
        if (f.mitZqTipp)
            Bild("ZQ_Tipp.jpg", 30, 20);
        // Closes the data environment's tips recordset, so the next dialog opens it anew over the
        // changed table.
        DB().rsTagesTipps.Close();
        // The picture of a good tip first: a missing one must not keep it.
        Tipp("A", f.teil3, f.rest);
        dlgTipps d;
        EXPECT_EQ(d.lblHeadline()->text(), f.kopf);
        EXPECT_EQ(Groesse(d), f.groesse);
    }
    // None of these cases counts as an error. Only an unreadable picture is reported, as
    // KaputtesBildWirdGemeldet shows.
    EXPECT_TRUE(fehler_.empty());
}

// Whichever tip comes first, the dialog is brought to A and then to B. B's missing picture must
// give ZQ_Tipp.jpg (30x20), not A's 40x30.
TEST_F(Tipps, FehlendesBildNachEinemGutenZeigtNichtDasAlte)
{
    Tipp("A", "eins.png");
    Tipp("B", "fehlt.png");
    Bild("ZQ_Tipp.jpg", 30, 20);
    dlgTipps d;
    if (d.lblHeadline()->text() == "D:B")
        d.cmdNaechsterTipp()->click();
    EXPECT_EQ(Groesse(d), QSize(40, 30));
    d.cmdNaechsterTipp()->click();
    EXPECT_EQ(d.lblHeadline()->text(), "D:B");
    EXPECT_EQ(Groesse(d), QSize(30, 20));
}

// A file with a picture name but text content is reported exactly once through Systemmeldung, and
// the text names the routine and the form.
TEST_F(Tipps, KaputtesBildWirdGemeldet)
{
    QFile kaputt(share_.filePath("TippBilder/kaputt.png"));
    ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
    kaputt.write("kein Bild");
    kaputt.close();
    Tipp("A", "kaputt.png");
    dlgTipps d;
    ASSERT_EQ(fehler_.size(), 1u);
    EXPECT_TRUE(fehler_[0].contains("HolTippBild of Formular dlgTipps")) << fehler_[0].toStdString();
}

// Option 20 is written on each toggle, not only when the dialog closes. A click on Label1 toggles
// the box as well.
TEST_F(Tipps, HakenSchreibtZeile20SofortUndLabelSchaltetIhn)
{
    Tipp("A", "eins.png");
    basTools::SetzeOption(20, "1");
    dlgTipps d;
    EXPECT_TRUE(d.chkAnzeige()->isChecked());
    EXPECT_EQ(basTools::HoleOption(20), "1");
    d.chkAnzeige()->click();
    EXPECT_EQ(basTools::HoleOption(20), "0");
    QTest::mouseClick(d.Label1(), Qt::LeftButton);
    EXPECT_TRUE(d.chkAnzeige()->isChecked());
    EXPECT_EQ(basTools::HoleOption(20), "1");
}

// Without tips, HatTipps is false and one message of type 1 is given. Once shown, the dialog
// finishes itself as Rejected.
TEST_F(Tipps, KeineTippsMeldetUndZeigtNichts)
{
    dlgTipps d;
    EXPECT_FALSE(d.HatTipps());
    ASSERT_EQ(meldungen_.size(), 1u);
    EXPECT_EQ(meldungen_[0].typ, 1);
    EXPECT_EQ(meldungen_[0].text, "Es gibt keine Tipps.");
    // The dialog gives up on its own once shown: seen by its finishing, then it is gone.
    QSignalSpy fertig(&d, &QDialog::finished);
    d.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fertig.count() > 0; }, 5000));
    EXPECT_EQ(fertig.first().value(0).toInt(), int(QDialog::Rejected));
    EXPECT_FALSE(d.isVisible());
}

// The default locale picks both the tip column and the dialog's own texts. The inner scope
// destroys the German dialog before the locale changes.
TEST_F(Tipps, SpracheWaehltDieSpalte)
{
    Tipp("A", "eins.png");
    {
        dlgTipps d;
        EXPECT_EQ(d.lblHeadline()->text(), "D:A");
        EXPECT_EQ(d.Label1()->text(), "Tipps beim Programmstart zeigen");
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    dlgTipps d;
    EXPECT_EQ(d.lblHeadline()->text(), "E:A");
    EXPECT_EQ(d.Label1()->text(), "Show tips when the program starts");
    EXPECT_EQ(d.cmdNaechsterTipp()->text(), "Next");
}

} // namespace
