#include "core/texts/Systemmeldung.h"

#include "core/texts/Bedingungstexte.h"
#include "core/texts/Sprachtexte.h"

#include "common/FuelleParameter.h"
#include "jet/Error.h"
#include "jet/FileError.h"

#include <QApplication>
#include <QWidget>

#include <exception>

namespace Systemmeldung {

namespace {

Ziel& AktuellesZiel()
{
    static Ziel ziel;
    return ziel;
}

// The sentence of a file error that names its place: where the number has a sentence with the
// place, that one; else the number's sentence with the place on a line of its own. Empty for an
// error without a place.
QString MitOrt(const jet::JetError& fehler)
{
    const auto* datei = dynamic_cast<const jet::FileError*>(&fehler);
    if (!datei || datei->Place().empty())
        return {};
    const QString ort = QString::fromStdString(datei->Place());
    QString satz;
    if (fehler.Number() == jet::errDiskFull)
        satz = Sprachtexte::Text(QStringLiteral("jet"), 107);
    else if (fehler.Number() == jet::errReadOnly && datei->Folder())
        satz = Sprachtexte::Text(QStringLiteral("jet"), 106);
    if (!satz.isEmpty())
        return FuelleParameter(satz, QStringList{ort});
    return Sprachtexte::Text(QStringLiteral("jet"), fehler.Number(), QString::fromUtf8(fehler.what())) + QLatin1Char('\r') + ort;
}

} // namespace

void Zeige(const QString& text, QMessageBox::Icon symbol)
{
    if (AktuellesZiel()) {
        AktuellesZiel()(text, symbol);
        return;
    }
    // The splash stays on top of everything: it steps aside while a message is up.
    QList<QWidget*> verdeckt;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("frmSplash") && w->isVisible()) {
            w->hide();
            verdeckt << w;
        }
    }
    QMessageBox box(symbol, QApplication::applicationName(), text, QMessageBox::Ok);
    box.exec();
    for (QWidget* w : verdeckt)
        w->show();
}

void SetzeZiel(Ziel ziel) { AktuellesZiel() = std::move(ziel); }

QString Fehlertext(int nummer, const QString& beschreibung, const QString& prozedur, const QString& modul,
                   const QString& art)
{
    return QStringLiteral("Error %1 (%2) in procedure %3 of %4 %5").arg(nummer).arg(beschreibung, prozedur, art, modul);
}

int AktuelleFehlernummer()
{
    try {
        throw;
    } catch (const jet::JetError& e) {
        return e.Number();
    } catch (...) {
        return 1;
    }
}

QString AktuelleFehlerbeschreibung()
{
    try {
        throw;
    } catch (const std::exception& e) {
        return Beschreibung(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QString Beschreibung(const std::exception& fehler)
{
    // A refused condition is told in the user's language.
    if (const auto* bedingung = dynamic_cast<const jet::ConditionError*>(&fehler))
        return Bedingungstexte::Text(*bedingung);
    if (const auto* jet = dynamic_cast<const jet::JetError*>(&fehler))
        return JetBeschreibung(*jet);
    return QString::fromUtf8(fehler.what());
}

QString JetBeschreibung(const jet::JetError& fehler)
{
    // The platform's own texts are English words for logs; the user reads the sentence of the
    // number. Only the engine's text says more than the number, and it is quoted as it stands.
    if (fehler.Number() < jet::errGeneric || fehler.Number() > jet::errTooBig)
        return QString::fromUtf8(fehler.what());
    QString text = MitOrt(fehler);
    if (text.isEmpty())
        text = Sprachtexte::Text(QStringLiteral("jet"), fehler.Number(), QString::fromUtf8(fehler.what()));
    if (!fehler.EngineText().empty())
        text += QLatin1Char('\r') + QString::fromStdString(fehler.EngineText());
    return text;
}

} // namespace Systemmeldung
