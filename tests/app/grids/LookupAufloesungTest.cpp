// Lookup cells: the typed text found case-insensitively, or the three-answer question with its
// resulting rows; "Nur ändern" only where renaming touches the title's own entry.
#include "GitterFixture.h"

#include "core/db/DataEnvironment.h"
#include "grids/clsVTabs.h"

#include "jet/QtValue.h"

namespace {

// Resolves lookup cells through clsVTabs over the main database's title connection, with the empty
// text as the old value.
class LookupAufloesung : public MitTitelgitter {
protected:
    bool Bearbeite(const char* feld, const QString& text, qint64 titel)
    {
        clsVTabs v(DB().TitelDB);
        return v.DatenBearbeiten(QString::fromUtf8(feld), text, QString(), titel);
    }
    QString Eintraege(const std::string& sql)
    {
        // Each row's first two columns become "ID=name", joined by commas, for example
        // "1=,2=ABBA,3=Zappa,4=Beatles".
        jet::Recordset rs = TitelDB().OpenRecordset(sql);
        QStringList z;
        for (; !rs.Eof(); rs.MoveNext())
            z << jet::ToQString(rs.Fields(0).GetValue()) + QLatin1Char('=') + jet::ToQString(rs.Fields(1).GetValue());
        return z.join(QLatin1Char(','));
    }
    QString Interpreten() { return Eintraege("SELECT InterpretID, Interpret FROM tblInterpreten ORDER BY InterpretID"); }
};

TEST_F(LookupAufloesung, OnlyTheFourLookupFieldsAndFoundTextsAskNothing)
{
    // Field names compare exactly, so "interpret" is not a lookup field. Neither it nor the
    // non-lookup fields are handled, and no question is asked.
    EXPECT_FALSE(Bearbeite("interpret", QStringLiteral("ABBA"), 2));
    EXPECT_FALSE(Bearbeite("TagTitel", QStringLiteral("ABBA"), 2));
    EXPECT_FALSE(Bearbeite("Label", QStringLiteral("X"), 2));
    EXPECT_TRUE(meldungen.isEmpty());

    const QString vorher = Interpreten();
    EXPECT_TRUE(Bearbeite("Interpret", QStringLiteral("abba"), 2));   // found as ABBA, which keeps its spelling
    EXPECT_EQ(Wert(2, "InterpretID"), QStringLiteral("2"));
    EXPECT_TRUE(Bearbeite("Interpret", QString(), 3));                // the entry with the empty name
    EXPECT_EQ(Wert(3, "InterpretID"), QStringLiteral("1"));
    EXPECT_EQ(Interpreten(), vorher);
    EXPECT_TRUE(Bearbeite("Genre", QStringLiteral("rock"), 3));
    EXPECT_EQ(Wert(3, "GenreID"), QStringLiteral("17"));
    EXPECT_TRUE(meldungen.isEmpty());
}

TEST_F(LookupAufloesung, TheQuestionsAnswersAndTheirRows)
{
    struct Fall {
        const char* name;
        const char* feld;
        const char* text;
        qint64 titel;
        int antwort;
        bool ergebnis;
        QStringList knoepfe;
        const char* titelSchluessel;     // the title's key afterwards
        const char* eintraege;           // the table afterwards (interpreters or genres)
    };
    const QStringList drei = {"Neu anlegen", "Nur ändern", "Abbruch"};
    const QStringList zwei = {"Neu anlegen", "Abbruch"};
    // The answer is a button index, with -1 for a closed box. On the three-button box, 1 means
    // "Nur ändern". On the two-button box, 1 is "Abbruch", so those cases return false and leave
    // the key as it was. New entries get the next ID: interpreter 5, genre 301.
    const Fall faelle[] = {
        {"create", "Interpret", "Queen", 2, 0, true, drei, "5", "1=,2=ABBA,3=Zappa,4=Beatles,5=Queen"},
        {"rename the title's own entry", "Interpret", "Queen", 2, 1, true, drei, "3", "1=,2=ABBA,3=Queen,4=Beatles"},
        {"cancel", "Interpret", "Queen", 2, 2, false, drei, "3", "1=,2=ABBA,3=Zappa,4=Beatles"},
        {"box closed", "Interpret", "Queen", 2, -1, false, drei, "3", "1=,2=ABBA,3=Zappa,4=Beatles"},
        {"leading blank kept", "Interpret", " abba", 2, 0, true, drei, "5", "1=,2=ABBA,3=Zappa,4=Beatles,5= abba"},
        {"apostrophe", "Interpret", "O'Neil", 2, 0, true, drei, "5", "1=,2=ABBA,3=Zappa,4=Beatles,5=O'Neil"},
        {"title without interpreter", "Interpret", "Queen", 8, 1, false, zwei, "", "1=,2=ABBA,3=Zappa,4=Beatles"},
        {"title at the empty entry", "Interpret", "Queen", 5, 1, false, zwei, "1", "1=,2=ABBA,3=Zappa,4=Beatles"},
        {"standard genre not renamed", "Genre", "Schlager", 1, 1, false, zwei, "17", "12=Other,17=Rock,300=Eigenes"},
        {"user genre renamed", "Genre", "Schlager", 4, 1, true, drei, "300", "12=Other,17=Rock,300=Schlager"},
        {"new genre above the largest", "Genre", "Schlager", 1, 0, true, zwei, "301",
         "12=Other,17=Rock,300=Eigenes,301=Schlager"},
        {"empty genre asks", "Genre", "", 1, 0, true, zwei, "301", "12=Other,17=Rock,300=Eigenes,301="},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Cases create or rename entries, so the data is reset before each one.
        SetUpFrisch();
        antwort = f.antwort;
        EXPECT_EQ(Bearbeite(f.feld, QString::fromUtf8(f.text), f.titel), f.ergebnis);
        ASSERT_EQ(meldungen.size(), 1);
        // The question shows the typed text in capitals: "Queen" gives "QUEEN noch nicht
        // vorhanden!", and the empty genre text gives just " noch nicht vorhanden!".
        EXPECT_EQ(meldungen[0], QString::fromUtf8(f.text).toUpper() + QStringLiteral(" noch nicht vorhanden!"));
        EXPECT_EQ(knoepfe[0], f.knoepfe);
        const bool genre = std::string(f.feld) == "Genre";
        // Title 8 had no interpreter and still has none, which Wert shows as an empty text.
        EXPECT_EQ(Wert(f.titel, genre ? "GenreID" : "InterpretID"), QString::fromUtf8(f.titelSchluessel));
        EXPECT_EQ(genre ? Eintraege("SELECT GenreID, Genre FROM tblID3Genres ORDER BY GenreID") : Interpreten(),
                  QString::fromUtf8(f.eintraege));
    }
}

} // namespace

namespace {

// The rules other editors take from the same service: never asking, and an empty text that asks
// nothing.
TEST_F(LookupAufloesung, FlagsOfTheOtherEditors)
{
    using LS = grids::LookupService;
    LS dienst(DB().TitelDB);
    int fragen = 0;
    // The question callback counts its calls and would cancel, so a count of 0 at the end proves
    // no rule set here ever asked.
    const LS::Frage frage = [&](LS::Art, const std::string&, bool) {
        ++fragen;
        return LS::Antwort::Abbruch;
    };
    LS::Regeln nieFragen;
    nieFragen.fragen = false;
    // With asking turned off, an unknown name is decided as a new entry, and carrying out the
    // decision creates interpreter 5.
    LS::Entscheidung e = dienst.Entscheide(LS::Art::Interpret, "Queen", nieFragen, frage, 3);
    EXPECT_EQ(e.was, LS::Entscheidung::Anlegen);
    EXPECT_EQ(dienst.Fuehre(LS::Art::Interpret, "Queen", e), 5);

    LS::Regeln leerOhneFrage;
    leerOhneFrage.leererTextOhneFrage = true;
    // With this flag, the empty genre text is resolved to key 12 without a question, although the
    // current key passed in is 17.
    e = dienst.Entscheide(LS::Art::Genre, "", leerOhneFrage, frage, 17);
    EXPECT_EQ(e.was, LS::Entscheidung::Gefunden);
    EXPECT_EQ(e.schluessel, 12);
    // Composer 1 is removed and composer 2's name set to NULL, so the NULL-named entry is the one
    // found for an empty text.
    Sql("UPDATE tblKomponisten SET Komponist = NULL WHERE KomponistID = 2; DELETE FROM tblKomponisten WHERE KomponistID = 1");
    e = dienst.Entscheide(LS::Art::Komponist, "", leerOhneFrage, frage, std::nullopt);
    EXPECT_EQ(e.was, LS::Entscheidung::Gefunden);
    EXPECT_EQ(e.schluessel, 2);
    EXPECT_EQ(fragen, 0);

    // Renaming is never offered where the caller does not allow it.
    bool angeboten = true;
    // Regeln left at their defaults: the question receives false for renaming, although the
    // callback would answer Umbenennen.
    LS::Regeln ohneUmbenennen;
    dienst.Entscheide(LS::Art::Interpret, "Neu", ohneUmbenennen,
                      [&](LS::Art, const std::string&, bool umbenennbar) {
                          angeboten = umbenennbar;
                          return LS::Antwort::Umbenennen;
                      },
                      3);
    EXPECT_FALSE(angeboten);
}

} // namespace
