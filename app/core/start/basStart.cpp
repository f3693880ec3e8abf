#include "core/start/basStart.h"

#include "core/db/DataEnvironment.h"
#include "core/db/Ordner.h"
#include "core/texts/Sprachtexte.h"
#include "core/texts/Systemmeldung.h"
#include "core/db/basDB_Ops.h"
#include "core/basGlobal.h"
#include "core/basTools.h"

#include "vaultsmith/clsCreateDB.h"

#include <QStandardPaths>

namespace basStart {

namespace {

const QString kModul = QStringLiteral("basStart");

// The rating-category names of option line 6: basStart texts 30 down to 26.
QString KategorieNamen()
{
    // Stays empty when LadeStrings throws, and then all five names come from the built-in list.
    QStringList texte;
    try {
        Sprachtexte::LadeStrings(kModul, texte);
    } catch (...) {
    }
    const QStringList ersatz = {QStringLiteral("Vorrang"), QStringLiteral("Def2"), QStringLiteral("Def3"),
                                QStringLiteral("Def4"), QStringLiteral("Def5")};
    QStringList namen;
    // Counts down from text 30 to 26. For example, with 29 texts loaded, numbers 30 and 29 are out
    // of range and become Vorrang and Def2, while 28 to 26 come from the table when they are not
    // empty.
    for (int i = 0; i < 5; ++i) {
        const int nummer = 30 - i;
        namen << (nummer < texte.size() && !texte.at(nummer).isEmpty() ? texte.at(nummer) : ersatz.at(i));
    }
    return namen.join(QLatin1Char('\r'));
}

} // namespace

QString PlayerStandard() { return QStandardPaths::findExecutable(QStringLiteral("mpv")); }

QStringList OptionsStandards(const QString& ordner, const QString& player)
{
    // The time is taken once, so the first three option lines get the same value.
    const QString jetzt = basGlobal::JetztAlsText();
    return {
        jetzt, jetzt, jetzt, ordner, player, QStringLiteral("1"), KategorieNamen(), QStringLiteral("336"),
        QStringLiteral("1;1;1;1;1;1;1;1"), QStringLiteral("0;1;0;1"), QString(), QString(), QString(),
        QStringLiteral("1;1;1"), ordner, ordner, QStringLiteral("Falsch;Wahr;6"), ordner, QStringLiteral("1"), ordner,
        QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"),
        QStringLiteral("1;1;1;1;1;10;10;10;10;10;1;0;0;0;0~0;0~1;1;0;1;0;0;1~0;60;0;10;5"), QStringLiteral("1"),
        QStringLiteral("1;1;1;1;0;0;1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
    };
}

void ConfigInit()
{
    jet::Connection& c = DB().TitelDB;
    bool transaktion = false;
    try {
        DataEnvironment& db = DB();
        // Closed first, so the command below can open the recordset again for this user and
        // frmMain.
        if (db.rscmdUserFormDaten.IsOpen())
            db.rscmdUserFormDaten.Close();
        db.cmdUserFormDaten(basGlobal::DBBenutzer.toStdString(), "frmMain");
        // Eof means this user has no frmMain row yet. One is added with only UserName and Formular
        // before the option lines are read and written.
        if (db.rscmdUserFormDaten.Eof())
            db.rscmdUserFormDaten.AddNew({"UserName", "Formular"}, {basGlobal::DBBenutzer.toStdString(), "frmMain"});

        const QStringList standards = OptionsStandards(Ordner::Benutzerordner() + QLatin1Char('/'), PlayerStandard());
        // One transaction for the thirty writes: one sync instead of thirty.
        c.BeginTrans();
        // Tracks whether a rollback is owed. It is cleared after the commit, so a later failure
        // such as the column add does not try to roll back writes that are already committed.
        transaktion = true;
        for (int i = 0; i < standards.size(); ++i)
            if (basTools::HoleOption(i).isEmpty())
                basTools::SetzeOption(i, standards.at(i));
        c.CommitTrans();
        transaktion = false;
        // Read back after the commit, so a path the user stored wins over the default.
        basGlobal::WinampPfad = basTools::HoleOption(4);

        // The column is created only when missing, so later starts do not try to add it again.
        if (!basDB_Ops::SpalteExistiert(QStringLiteral("tblTitel"), QStringLiteral("SFTyp"))) {
            vaultsmith::clsCreateDB schema;
            schema.DBConnection(c);
            schema.CreateColumn("tblTitel", "SFTyp", vaultsmith::adVarWChar, 5, false, true, false);
        }
    } catch (...) {
        if (transaktion) {
            // A failing rollback is swallowed, so the original error is still the one shown below.
            try {
                c.RollbackTrans();
            } catch (...) {
            }
        }
        // Must run inside the catch: the two current-error calls rethrow the exception being
        // handled.
        Systemmeldung::Zeige(Systemmeldung::Fehlertext(Systemmeldung::AktuelleFehlernummer(),
                                                       Systemmeldung::AktuelleFehlerbeschreibung(),
                                                       QStringLiteral("ConfigInit"), kModul));
    }
}

} // namespace basStart
