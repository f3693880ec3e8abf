/*
 * Maps a grid field name to a lookup kind and, for one title, turns the typed text into the key of
 * a lookup entry stored in that title's row of tblTitel. DatenBearbeiten reads the title's current
 * key, passes it to the lookup service's Entscheide together with a dialog callback, and then, in
 * one transaction, applies that decision with Fuehre and writes the returned key into the title.
 * The field and the new value are kept for the NeuerWert and DatenFeld getters.
 */
#include "grids/clsVTabs.h"

#include "core/dialogs/frmMsgBox.h"

#include "jet/QtValue.h"

clsVTabs::clsVTabs(jet::Connection& db) : db_(db) {}

std::optional<grids::LookupService::Art> clsVTabs::ArtVonFeld(const QString& feld)
{
    using Art = grids::LookupService::Art;
    if (feld == QLatin1String("Interpret"))
        return Art::Interpret;
    if (feld == QLatin1String("Komponist"))
        return Art::Komponist;
    if (feld == QLatin1String("AlbumName"))
        return Art::Album;
    if (feld == QLatin1String("Genre"))
        return Art::Genre;
    return std::nullopt;
}

std::optional<std::pair<grids::LookupService::Art, const char*>> clsVTabs::NachschlagVonFeld(const QString& feld)
{
    const auto art = ArtVonFeld(feld);
    if (!art)
        return std::nullopt;
    // Pairs the kind with the key column that tblTitel uses for that kind, taken from the
    // service's table description.
    return std::make_pair(*art, grids::LookupService::TabelleVon(*art).schluessel);
}

bool clsVTabs::DatenBearbeiten(const QString& DFeld, const QString& NWert, const QString& AlterWert, qint64 TitelID)
{
    (void)AlterWert;   // the entry to rename is the title's own, found by its key
    const auto art = ArtVonFeld(DFeld);
    if (!art)
        return false;
    // Stored before the title is read and before the user answers, so the getters report these
    // values even when the call then returns false.
    datenFeld_ = DFeld;
    neuerWert_ = NWert;

    grids::LookupService dienst(db_);
    const char* schluesselSpalte = grids::LookupService::TabelleVon(*art).schluessel;
    std::optional<std::int64_t> bisher;
    {
        // Aliasing the column as k lets the same GetValue call serve every kind; bisher stays
        // empty when the title's key is NULL.
        jet::Recordset titel = db_.OpenRecordset(std::string("SELECT ") + schluesselSpalte +
                                                     " AS k FROM tblTitel WHERE TitelID = ?",
                                                 {jet::Value(static_cast<long long>(TitelID))});
        if (titel.Eof())
            return false;   // the title is gone
        if (!titel.GetValue("k").IsNull())
            bisher = titel.GetValue("k").AsInt();
    }

    grids::LookupService::Regeln regeln;
    regeln.fragen = true;
    regeln.umbenennenErlaubt = true;
    // The box returns the index of the pressed button, so the buttons' positions decide the
    // answer. Without "Nur ändern" the list is [Neu anlegen, Abbruch], and index 1 is the cancel
    // button; the umbenennbar check keeps that press from becoming Umbenennen. Any other index
    // cancels.
    const auto frage = [&](grids::LookupService::Art, const std::string&, bool umbenennbar) {
        QStringList knoepfe {QStringLiteral("Neu anlegen")};
        if (umbenennbar)
            knoepfe << QStringLiteral("Nur ändern");
        knoepfe << QStringLiteral("Abbruch");
        const int a = basTools::ZeigeMsgBox(NWert.toUpper() + QStringLiteral(" noch nicht vorhanden!"),
                                            QStringLiteral("Neu/Ändern: ") + DFeld, 2, knoepfe, -1);
        if (a == 0)
            return grids::LookupService::Antwort::Anlegen;
        if (a == 1 && umbenennbar)
            return grids::LookupService::Antwort::Umbenennen;
        return grids::LookupService::Antwort::Abbruch;
    };
    const grids::LookupService::Entscheidung e = dienst.Entscheide(*art, NWert.toStdString(), regeln, frage, bisher);
    if (e.was == grids::LookupService::Entscheidung::Abbruch)
        return false;

    // The entry and the title's key change together or not at all.
    db_.BeginTrans();
    try {
        const std::int64_t schluessel = dienst.Fuehre(*art, NWert.toStdString(), e);
        db_.Execute(std::string("UPDATE tblTitel SET ") + schluesselSpalte + " = ? WHERE TitelID = ?",
                    {jet::Value(static_cast<long long>(schluessel)), jet::Value(static_cast<long long>(TitelID))});
        db_.CommitTrans();
    } catch (...) {
        // The rollback undoes Fuehre's change as well as the title update, and the error is
        // rethrown unchanged.
        db_.RollbackTrans();
        throw;
    }
    return true;
}
