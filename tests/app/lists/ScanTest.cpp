// The duplicate-title and missing-file scans: what they find, cancelling, and writing the list.
#include "ListenFixture.h"

#include "lists/Scandialoge.h"
#include "lists/frmSammelListe.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

// Fixture whose title table starts empty, with an extra interpreter 4 whose name holds a quote.
class ScanTest : public MitListen {
protected:
    void SetUp() override
    {
        MitListen::SetUp();
        Sql("DELETE FROM tblTitel");
        Sql("INSERT INTO tblInterpreten (InterpretID, Interpret) VALUES (4, 'O''Neil')");
    }
    // Adds one title. A null path becomes a file under /nirgends that does not exist, the text
    // "NULL" stores a database null, and a null text stores a null title. Values are bound as
    // parameters, so quotes need no escaping.
    void Titel(int id, const char* text, int interpret, QString pfad = {})
    {
        if (pfad.isNull())
            pfad = QStringLiteral("/nirgends/%1.mp3").arg(id);
        TitelDB().Execute("INSERT INTO tblTitel (TitelID, TagTitel, InterpretID, VollerPfad, Dateiname) VALUES (?, ?, ?, ?, 'd')",
                          {jet::Value(id), text ? jet::Value(text) : jet::Value(), jet::Value(interpret),
                           pfad == QLatin1String("NULL") ? jet::Value() : jet::Value(pfad.toStdString())});
    }
    // Runs the scan to its end on a new dialog and hands the dialog back for inspection.
    template <typename D>
    std::unique_ptr<D> Scan()
    {
        auto d = std::make_unique<D>();
        d->Scanne();
        return d;
    }
};

TEST_F(ScanTest, DuplicateGroups)
{
    Titel(1, "Help", 2);
    Titel(2, "Help", 2);
    Titel(3, "Help", 2);
    Titel(4, "SOS", 3);
    Titel(5, "sos", 3);          // letter case does not part a group
    Titel(6, "SOS", 2);          // another interpreter: alone
    Titel(7, "Ohne", 1);         // interpreter without a name: never
    Titel(8, "Ohne", 1);
    Titel(9, nullptr, 2);        // Null title text: never
    Titel(10, nullptr, 2);
    // Only {1,2,3} and {4,5} group: title 6 has another interpreter, 7 and 8 have the nameless
    // interpreter 1, and 9 and 10 have no title text.
    auto d = Scan<frmGleicheTitelUndInterpreten>();
    EXPECT_EQ(d->Gruppen(), 2);
    EXPECT_EQ(d->LblGefunden()->text(), QStringLiteral("2"));
    EXPECT_EQ(d->Gefunden(), (QVector<qint64>{1, 2, 3, 4, 5}));   // the larger group first
    EXPECT_EQ(d->Stand(), ScanDialog::Zustand::Gefunden);
    EXPECT_EQ(d->OKButton()->text(), d->Text(1));

    Sql("DELETE FROM tblTitel");
    Titel(1, "", 2);             // the empty text counts
    Titel(2, "", 2);
    // Quotes in both the title and the interpreter name must not break the grouping.
    Titel(3, "Rock 'n' Roll", 4);
    Titel(4, "Rock 'n' Roll", 4);
    d = Scan<frmGleicheTitelUndInterpreten>();
    EXPECT_EQ(d->Gefunden(), (QVector<qint64>{1, 2, 3, 4}));

    Sql("DELETE FROM tblTitel");
    Titel(1, "Allein", 2);
    d = Scan<frmGleicheTitelUndInterpreten>();
    EXPECT_EQ(d->Stand(), ScanDialog::Zustand::Nichts);
    EXPECT_EQ(d->OKButton()->text(), d->Text(0));
    // A scan that finds nothing writes no list row.
    EXPECT_EQ(Zahl("SELECT COUNT(*) FROM tblListen"), 0);
}

TEST_F(ScanTest, MissingFilesNullPathIsNeverMissingEmptyIs)
{
    const QString da = Pfad(QStringLiteral("da.mp3"));
    QFile f(da);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    Titel(1, "Da", 2, da);
    Titel(2, "Weg", 2, Pfad(QStringLiteral("weg.mp3")));
    Titel(3, "Null", 2, QStringLiteral("NULL"));
    Titel(4, "Leer", 2, QStringLiteral(""));
    // A path that names a folder is reported like a missing file.
    Titel(5, "Ordner", 2, Pfad(QString()));
    auto d = Scan<frmLeichenSuchen>();
    EXPECT_EQ(d->Gefunden(), (QVector<qint64>{2, 4, 5}));
    EXPECT_EQ(d->LblGefunden()->text(), QStringLiteral("3"));
}

TEST_F(ScanTest, CancelThenWriteAndWritingTwiceKeepsTheList)
{
    for (int i = 1; i <= 6; ++i)
        Titel(i, "x", 2, Pfad(QStringLiteral("fehlt%1.mp3").arg(i)));
    // A list named like the scan's list already exists, holding title 6.
    Sql("INSERT INTO tblListen (ListenID, ListenTitel) VALUES (40, 'Titel ohne Soundfile');"
        "INSERT INTO tblListenTitel (ListenID, TitelID) VALUES (40, 6)");
    frmLeichenSuchen d;
    // The button is clicked while the scan yields after its first title.
    QTimer::singleShot(0, d.OKButton(), &QPushButton::click);
    d.Scanne();
    EXPECT_EQ(d.Gefunden(), QVector<qint64>{1});
    ASSERT_EQ(d.Stand(), ScanDialog::Zustand::Gefunden);
    // In the found state, the same button writes the found titles to the list.
    d.OKButton()->click();
    Warte();
    EXPECT_EQ(d.ListenID(), 40);
    // Writing replaces the list's titles: title 6 is gone.
    EXPECT_EQ(TitelVon(40), QStringLiteral("1"));
    auto* fenster = qobject_cast<frmSammelListe*>(haupt->Formular(40));
    ASSERT_NE(fenster, nullptr);
    EXPECT_EQ(fenster->windowTitle(), QStringLiteral("Titel ohne Soundfile [1]"));

    // Again, to the end: the same list row, the new titles, its window refreshed.
    d.Scanne();
    d.OKButton()->click();
    Warte();
    EXPECT_EQ(d.ListenID(), 40);
    EXPECT_EQ(TitelVon(40), QStringLiteral("1;2;3;4;5;6"));
    // The list row is reused, not duplicated, and its open window is refreshed rather than opened
    // again.
    EXPECT_EQ(Zahl("SELECT COUNT(*) FROM tblListen"), 1);
    EXPECT_EQ(fenster->windowTitle(), QStringLiteral("Titel ohne Soundfile [6]"));
    EXPECT_EQ(Fenster(QStringLiteral("frmSammelListe")).size(), 1);
}
