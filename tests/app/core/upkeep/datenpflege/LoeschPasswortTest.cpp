/*
 * Tests the delete password. The set dialog and change dialog each have a pure check, Pruefe, that
 * returns the number of the first rule a box breaks, or -1. LoeschPasswort keeps the password and
 * answer only as salted hashes in tblUserFormDaten. Startup hashes a row that was kept in the
 * clear. Waechter asks through dialogs swapped in by SetzeDialoge. The last tests drive the set
 * dialog, the recovery prompt and the tab order.
 */
#include "Pflegeumgebung.h"

#include "core/dialogs/LoeschPasswort.h"
#include "core/dialogs/frmAendereLoeschPW.h"
#include "core/dialogs/frmLoeschPW.h"
#include "core/dialogs/frmPWEingabe.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

using pflege::PflegeTest;

struct SetzFall {
    const char* pw;
    const char* pw2;
    const char* frage;
    const char* antwort;
    int text;   // -1 accepted
};

TEST(LoeschPWRegeln, SetDialogChecksInItsOrder)
{
    // The rows fix the order of the checks. Any empty box gives 4 before anything else, even when
    // the repeat is also missing. A differing repeat gives 3 before the length rule, so
    // "abcdef"/"abcdeF" gives 3. Five characters gives 2. An answer equal to the password gives 1.
    // An empty question gives 0. The comparisons are case-sensitive: answer "abcdef" gives 1,
    // while "ABCDEF" is accepted.
    const SetzFall faelle[] = {
        {"", "", "F?", "a", 4},           {"abcdef", "", "F?", "a", 4},      {"abcdef", "abcdef", "F?", "", 4},
        {"abcdef", "abcdeF", "F?", "a", 3}, {"abcde", "abcde", "F?", "a", 2}, {"abcdef", "abcdef", "F?", "abcdef", 1},
        {"abcdef", "abcdef", "", "a", 0}, {"abcdef", "abcdef", "F?", "ABCDEF", -1}, {"abcdef", "abcdef", "F?", "a", -1},
    };
    for (const SetzFall& f : faelle)
        EXPECT_EQ(frmLoeschPW::Pruefe(f.pw, f.pw2, f.frage, f.antwort), f.text) << f.pw << "/" << f.pw2 << "/" << f.antwort;
}

TEST(LoeschPWRegeln, ChangeDialogChecksTheCurrentPasswordLast)
{
    int gefragt = 0;
    // The callback counts how often the current password is checked. It accepts only the exact
    // text "geheim1", so "GEHEIM1" fails like "falsch" with 9.
    auto richtig = [&](const QString& alt) {
        ++gefragt;
        return alt == QLatin1String("geheim1");
    };
    struct Fall {
        const char* alt;
        const char* neu;
        const char* neu2;
        int text;
    } const faelle[] = {{"", "abcdef", "abcdef", 3},       {"geheim1", "abcdef", "abcdeF", 2},
                        {"geheim1", "abcde", "abcde", 1},  {"falsch", "abcdef", "abcdef", 9},
                        {"GEHEIM1", "abcdef", "abcdef", 9}, {"geheim1", "abcdef", "abcdef", -1}};
    for (const auto& f : faelle)
        EXPECT_EQ(frmAendereLoeschPW::Pruefe(f.alt, f.neu, f.neu2, true, richtig), f.text) << f.alt << "/" << f.neu;
    // Only three rows get past the checks on the new boxes: "falsch", "GEHEIM1" and the good
    // "geheim1". Each of these calls the callback once, so the count is 3.
    EXPECT_EQ(gefragt, 3);   // only once every box is fine
    // With the fourth argument false, an empty current password passes.
    EXPECT_EQ(frmAendereLoeschPW::Pruefe("", "abcdef", "abcdef", false, richtig), -1);
}

TEST_F(PflegeTest, StoredPasswordAndAnswerAreSaltedHashesOnly)
{
    LoeschPasswort::Setze(QStringLiteral("Geheim-42"), QStringLiteral("Name des\tHundes?\nZweite Zeile"),
                          QStringLiteral("Bello"));
    // Every field of every row is joined as text. No casing of a secret may show up anywhere in
    // the stored data.
    std::string alles;
    for (jet::Recordset rs = TitelDB().OpenRecordset("SELECT * FROM tblUserFormDaten", {}, jet::LockType::ReadOnly);
         !rs.Eof(); rs.MoveNext())
        for (int i = 0; i < rs.FieldCount(); ++i)
            alles += rs.Fields(i).GetValue().AsText() + "\n";
    for (const char* geheim : {"Geheim-42", "Bello", "bello", "BELLO", "GEHEIM-42"})
        EXPECT_EQ(QString::fromStdString(alles).indexOf(QLatin1String(geheim), 0, Qt::CaseInsensitive), -1) << geheim;

    const auto d = LoeschPasswort::Lese();
    ASSERT_TRUE(d);
    // The TAB in the question comes back as a space, and the newline is kept.
    EXPECT_EQ(d->frage, QStringLiteral("Name des Hundes?\nZweite Zeile"));   // the TAB shifted nothing
    EXPECT_TRUE(LoeschPasswort::PasswortStimmt(QStringLiteral("Geheim-42")));
    // The password match is case-sensitive, and an empty input never matches.
    EXPECT_FALSE(LoeschPasswort::PasswortStimmt(QStringLiteral("geheim-42")));
    EXPECT_FALSE(LoeschPasswort::PasswortStimmt(QString()));
    // The answer match ignores case, but "Bell" is not enough.
    for (const char* antwort : {"Bello", "bello", "BELLO"})
        EXPECT_TRUE(LoeschPasswort::AntwortStimmt(QString::fromUtf8(antwort))) << antwort;
    EXPECT_FALSE(LoeschPasswort::AntwortStimmt(QStringLiteral("Bell")));

    // Same secret, new salt: the stored texts differ.
    EXPECT_NE(LoeschPasswort::Hash(QStringLiteral("x")), LoeschPasswort::Hash(QStringLiteral("x")));
    // A stored text in the hash format that does not fit the input gives false. It does not throw.
    EXPECT_FALSE(LoeschPasswort::Passt(QStringLiteral("x"), QStringLiteral("pbkdf2-sha256$1$zz$00")));

    // Only the password is replaced; the stored answer still matches in lower case.
    LoeschPasswort::SetzePasswort(QStringLiteral("Neues-99"));
    EXPECT_TRUE(LoeschPasswort::PasswortStimmt(QStringLiteral("Neues-99")));
    EXPECT_TRUE(LoeschPasswort::AntwortStimmt(QStringLiteral("bello")));
}

TEST_F(PflegeTest, ARowKeptInTheClearByAnEarlierVersionIsHashedAtStart)
{
    // This row mimics the old layout: password, question and answer in one field, split by
    // char(9).
    Sql("INSERT INTO tblUserFormDaten (UserName, Formular, SonstigeWerte) "
        "VALUES ('Quilvaren', 'frmLöschPW', 'Alt-Pass1' || char(9) || 'Frage?' || char(9) || 'Antwort')");
    Neustart();
    const std::string zeile = Text("SELECT SonstigeWerte FROM tblUserFormDaten WHERE Formular = 'frmLöschPW'");
    // After the restart the password and answer are gone from the text, while the question stays
    // readable and both secrets still match.
    EXPECT_EQ(zeile.find("Alt-Pass1"), std::string::npos);
    EXPECT_EQ(zeile.find("Antwort"), std::string::npos);
    EXPECT_NE(zeile.find("Frage?"), std::string::npos);
    EXPECT_TRUE(LoeschPasswort::PasswortStimmt(QStringLiteral("Alt-Pass1")));
    EXPECT_TRUE(LoeschPasswort::AntwortStimmt(QStringLiteral("ANTWORT")));
}

TEST_F(PflegeTest, GuardFollowsTheProtocol)
{
    struct Fall {
        bool gesetzt;
        bool setzDialogOk;
        std::optional<QString> eingabe;
        bool weiter;
    } const faelle[] = {
        {false, false, std::nullopt, false},
        {false, true, std::nullopt, true},
        {true, true, QStringLiteral("Geheim-42"), true},
        {true, true, QStringLiteral("geheim-42"), false},
        {true, true, QString(), false},
        {true, true, std::nullopt, false},
    };
    for (const Fall& f : faelle) {
        Sql("DELETE FROM tblUserFormDaten");
        if (f.gesetzt)
            LoeschPasswort::Setze(QStringLiteral("Geheim-42"), QStringLiteral("F?"), QStringLiteral("A"));
        int gesetztGefragt = 0, gefragt = 0;
        // Only one dialog may run. The set dialog runs when no password exists, and the prompt
        // runs when one does. A nullopt from the prompt stands for Cancel.
        LoeschPasswort::SetzeDialoge({[&](QWidget*) { ++gesetztGefragt; return f.setzDialogOk; },
                                      [&](QWidget*) { ++gefragt; return f.eingabe; }});
        meldungen.clear();
        EXPECT_EQ(LoeschPasswort::Waechter(), f.weiter) << f.gesetzt << " " << f.eingabe.value_or("<cancel>").toStdString();
        EXPECT_EQ(gesetztGefragt, f.gesetzt ? 0 : 1);
        EXPECT_EQ(gefragt, f.gesetzt ? 1 : 0);
        // A typed password that is wrong is said to be wrong; a cancelled prompt says nothing.
        const bool falsch = f.gesetzt && f.eingabe && !f.weiter;
        ASSERT_EQ(meldungen.size(), falsch ? 1u : 0u) << f.eingabe.value_or("<cancel>").toStdString();
        if (falsch) {
            // 103 is the own message box of type 3, since SetUp stores 100 + type.
            EXPECT_EQ(meldungen.front().art, 103);
            EXPECT_FALSE(meldungen.front().text.isEmpty());
        }
    }
}

TEST_F(PflegeTest, SetDialogStoresAndTheRecoveryAsksForANewPassword)
{
    frmLoeschPW setzen;
    setzen.txtPW(0)->setText(QStringLiteral("abcde"));
    setzen.txtPW(1)->setText(QStringLiteral("abcde"));
    setzen.txtErsatzFrage()->setPlainText(QStringLiteral("Farbe?"));
    setzen.txtPW(2)->setText(QStringLiteral("Blau"));
    // Five characters are refused. PWDaten then holds one empty string, nothing is stored, and a
    // 103 message is shown.
    setzen.OKButton_Click();
    EXPECT_EQ(setzen.PWDaten(), QStringList{QString()});
    EXPECT_FALSE(LoeschPasswort::IstGesetzt());
    ASSERT_FALSE(meldungen.empty());
    EXPECT_EQ(meldungen.back().art, 103);
    setzen.txtPW(0)->setText(QStringLiteral("abcdef"));
    setzen.txtPW(1)->setText(QStringLiteral("abcdef"));
    setzen.OKButton_Click();
    EXPECT_EQ(setzen.PWDaten().value(0), QStringLiteral("abcdef"));
    EXPECT_TRUE(LoeschPasswort::PasswortStimmt(QStringLiteral("abcdef")));

    // Each pair is a prompt reply and whether a new password should be asked for. A cancel or a
    // wrong answer asks for nothing. "bLAU" matches "Blau" because the answer ignores case.
    for (const auto& [antwort, neu] : std::vector<std::pair<std::optional<QString>, bool>>{
             {std::nullopt, false}, {QStringLiteral("Rot"), false}, {QStringLiteral("bLAU"), true}}) {
        frmPWEingabe prompt;
        QString gezeigt;
        bool neuGefragt = false;
        prompt.SetzeFrage([&](const QString& text, const QString&) {
            gezeigt = text;
            return antwort;
        });
        prompt.SetzeNeuesPasswort([&] { neuGefragt = true; return true; });
        prompt.cmdErsatzFrage_Click();
        // The recovery text ends with the stored question and never shows the password.
        EXPECT_TRUE(gezeigt.endsWith(QStringLiteral("Farbe?")));
        EXPECT_FALSE(gezeigt.contains(QStringLiteral("abcdef")));
        EXPECT_EQ(neuGefragt, neu);
    }
}

} // namespace

TEST_F(PflegeTest, SetDialogTabsFromTheRepeatedPasswordToTheQuestionThenTheAnswer)
{
    frmLoeschPW d;
    QWidget* nachWiederholung = d.txtPW(1)->nextInFocusChain();
    // Widgets with NoFocus, such as labels, are skipped to find the next box Tab reaches.
    while (nachWiederholung && nachWiederholung->focusPolicy() == Qt::NoFocus)
        nachWiederholung = nachWiederholung->nextInFocusChain();
    EXPECT_EQ(nachWiederholung, d.txtErsatzFrage());
    QWidget* nachFrage = d.txtErsatzFrage()->nextInFocusChain();
    while (nachFrage && nachFrage->focusPolicy() == Qt::NoFocus)
        nachFrage = nachFrage->nextInFocusChain();
    EXPECT_EQ(nachFrage, d.txtPW(2));
}
