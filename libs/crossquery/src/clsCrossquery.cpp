/*
 * Builds the search dialog, gives it the caller's recordsets, fields, texts and last search, shows
 * it through replaceable callbacks and reports the outcome with the signal Fertig. Rueckfragen
 * bundles four callbacks: a message question, a name prompt, the dialog display and the text of
 * the exception being handled. Standard supplies Qt-based ones, and MitStandard fills any left
 * empty. The help file name lives in one static shared by InitData and HilfeDatei. A failure in
 * InitData shows an error box instead of emitting Fertig.
 */
#include "crossquery/clsCrossquery.h"

#include "frmSuchForm.h"
#include "jet/Error.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QTimer>

#include <memory>

namespace crossquery {

namespace {

QString& Hilfedatei()
{
    // One name for all instances: it stays empty until the first InitData, and each later call
    // overwrites it.
    static QString datei;
    return datei;
}

} // namespace

Rueckfragen Rueckfragen::Standard()
{
    Rueckfragen r;
    r.frage = [](QWidget* eltern, QMessageBox::Icon symbol, const QString& titel, const QString& text,
                 QMessageBox::StandardButtons knoepfe, QMessageBox::StandardButton standard) {
        QMessageBox box(symbol, titel, text, knoepfe, eltern);
        box.setDefaultButton(standard);
        return static_cast<QMessageBox::StandardButton>(box.exec());
    };
    r.name = [](QWidget* eltern, const QString& titel, const QString& aufforderung,
                const QString& vorgabe) -> std::optional<QString> {
        QInputDialog box(eltern);
        box.setWindowTitle(titel);
        box.setLabelText(aufforderung);
        box.setInputMode(QInputDialog::TextInput);
        box.setTextValue(vorgabe);
        // The name is typed at once: the prompt's field has the keyboard as soon as it shows.
        QTimer::singleShot(0, &box, [&box] {
            if (auto* feld = box.findChild<QLineEdit*>()) {
                box.activateWindow();
                feld->setFocus(Qt::ActiveWindowFocusReason);
                feld->selectAll();
            }
        });
        // A cancelled prompt gives nullopt, while an accepted empty field gives an empty string.
        if (box.exec() != QDialog::Accepted)
            return std::nullopt;
        return box.textValue();
    };
    r.zeige = [](QDialog* dialog) { dialog->exec(); };
    // The bare throw rethrows the exception being handled, so this may only run inside a catch
    // block; with none active it calls std::terminate.
    r.fehlertext = []() -> QString {
        try {
            throw;
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        } catch (...) {
            return QStringLiteral("unknown error");
        }
    };
    return r;
}

clsCrossquery::clsCrossquery(QObject* parent) : QObject(parent), rueckfragen_(Rueckfragen::Standard()) {}

clsCrossquery::~clsCrossquery() = default;

Rueckfragen MitStandard(Rueckfragen r)
{
    const Rueckfragen standard = Rueckfragen::Standard();
    // Only empty callbacks are replaced, so a caller can override just one; setting only frage
    // keeps the standard name prompt.
    if (!r.frage)
        r.frage = standard.frage;
    if (!r.name)
        r.name = standard.name;
    if (!r.zeige)
        r.zeige = standard.zeige;
    if (!r.fehlertext)
        r.fehlertext = standard.fehlertext;
    return r;
}

void clsCrossquery::SetzeRueckfragen(Rueckfragen rueckfragen) { rueckfragen_ = MitStandard(std::move(rueckfragen)); }

QString clsCrossquery::HilfeDatei() { return Hilfedatei(); }

void clsCrossquery::InitData(jet::Recordset& CQRS, jet::Recordset& TDATRS, const SuchFelder& SuchFelderArr,
                             const CQTexte& Texte, const QString& LSuche, const QString& HilfeDatei, int MaxZeilen)
{
    int nummer = 0;
    QString beschreibung;
    try {
        Hilfedatei() = HilfeDatei;
        auto dialog = std::make_unique<frmSuchForm>();
        // The dialog's own questions go through the same callbacks as this class's error box.
        dialog->SetzeRueckfragen(rueckfragen_);
        dialog->SetzeCrossqueryTabelle(&CQRS);
        dialog->SetzeSuchTestTabelle(&TDATRS);
        dialog->SetzeSuchFldArr(SuchFelderArr);
        dialog->SetzeTexte(Texte);
        dialog->SetzeHinweise(hinweise_);
        dialog->SetzeAblehnung(ablehnung_);
        dialog->SetzeLetzteSuche(LSuche);
        dialog->SetzeMaxZeilen(MaxZeilen);
        dialog->Laden();
        rueckfragen_.zeige(dialog.get());
        const CQ_FertigWerte status = dialog->Anzeigen ? SucheAnzeigen : Abbruch;
        // All results are read before the reset below destroys the dialog.
        const QString where = dialog->SQLString();
        const QString name = dialog->SuchName();
        const QString letzte = dialog->LetzteSuche();
        // The handler may open windows; the dialog is gone by then.
        dialog.reset();
        emit Fertig(status, &TDATRS, where, name, letzte);
        return;
    } catch (...) {
        // FehlerNummer gives a JetError's number and 0 for any other exception.
        nummer = FehlerNummer();
        // This must run inside the catch, since fehlertext needs the active exception.
        beschreibung = rueckfragen_.fehlertext();
    }
    rueckfragen_.frage(nullptr, QMessageBox::Critical, Texte[0],
                       QStringLiteral("Error %1 (%2) in procedure InitData of Klassenmodul clsCrossquery")
                           .arg(nummer)
                           .arg(beschreibung),
                       QMessageBox::Ok, QMessageBox::Ok);
}

} // namespace crossquery
