#include "lists/frmTitelliste.h"

#include "core/texts/Bedingungstexte.h"
#include "core/db/DataEnvironment.h"
#include "core/texts/Systemmeldung.h"
#include "core/dialogs/frmMsgBox.h"

#include "jet/Condition.h"

#include <QApplication>
#include <QRegularExpression>

frmTitelliste::frmTitelliste(QWidget* parent) : ListenFenster(QStringLiteral("frmTitelliste"), parent) {}

std::string frmTitelliste::Abfrage(const QString& bedingung)
{
    std::string sql = DB().Befehl("AlleTitelDaten").CommandText();
    QString b = bedingung.trimmed();
    static const QRegularExpression where(QStringLiteral("^WHERE(\\s|\\(|$)"), QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = where.match(b); m.hasMatch())
        b = b.mid(5).trimmed();
    if (!b.isEmpty())
        sql += " WHERE " + jet::TranslateCondition(b.toStdString());
    return sql;
}

bool frmTitelliste::OeffneDaten()
{
    try {
        const jet::Command& cmd = DB().Befehl("AlleTitelDaten");
        const std::string sql = Abfrage(filter_);
        // A typed or saved condition runs under the condition guard; the titles stay editable. The
        // window shows after a first step of reading as long as the later ones, with the rows it
        // brought; the rest come in while it shows.
        jet::Recordset rs = jet::OpenCondition(cmd.ActiveConnection(), sql, {}, jet::LockType::Optimistic, "tblTitel",
                                               grids::RecordsetModell::kLeseschritt);
        BindeGitter(std::move(rs));
        if (Gitter()->Modell()->Liest()) {
            gezeigt_ = -1;   // the count follows once every row is read
            setWindowTitle(ueberschrift_);
        } else {
            gezeigt_ = Anzahl();
            SetzeCaption(gezeigt_, true);
        }
        return true;
    } catch (...) {
        QApplication::restoreOverrideCursor();
        ZeigeFehler(Systemmeldung::AktuelleFehlerbeschreibung());
        return false;
    }
}

void frmTitelliste::ZeigeFehler(const QString& beschreibung)
{
    // The heading holds the whole condition when the SQL search opened the window.
    const QString titel = ueberschrift_.isEmpty() ? QApplication::applicationDisplayName() : Bedingungstexte::Titel(ueberschrift_);
    basTools::ZeigeMsgBox(beschreibung + QLatin1Char('\r') + Text(5), titel, 4);
}

// A refusal in a later step of reading reads as one at the first step, in the same box, and the
// window closes as the box says: the rows read so far are not the result.
void frmTitelliste::ZeigeLeseabbruch(const QString& beschreibung)
{
    ZeigeFehler(beschreibung);
    SchliesseSpaeter();
}

void frmTitelliste::SetzeCaption(qint64 anzahl, bool ersteMal)
{
    setWindowTitle(ueberschrift_ + QStringLiteral(" [") + QString::number(anzahl) + Text(ersteMal ? 6 : 0));
}

void frmTitelliste::Entlade()
{
    if (Geladen())
        Controller().saveGridFormat();
}
