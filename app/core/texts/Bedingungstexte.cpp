/*
 * Maps each refusal reason of a condition error to a text number of the "Bedingungen" language
 * module and fills that text with the error's detail. A reason without an entry, or whose text is
 * empty, keeps the error's own message. For limit reasons, a numeric detail is reformatted in the
 * user's locale, and a cut detail gets the note of text 17 appended. Titel shortens a user's text
 * with jet::FirstCharacters to the same quoted length.
 */
#include "core/texts/Bedingungstexte.h"

#include "core/texts/Sprachtexte.h"

#include "common/FuelleParameter.h"

#include <QLocale>

namespace Bedingungstexte {

namespace {

struct Zeile {
    jet::ConditionRefusal grund;
    int nummer;
};

constexpr Zeile kTexte[] = {
    {jet::ConditionRefusal::TextNotClosed, 0},
    {jet::ConditionRefusal::DateNotClosed, 1},
    {jet::ConditionRefusal::NotADate, 2},
    {jet::ConditionRefusal::NameNotClosed, 3},
    {jet::ConditionRefusal::Comment, 4},
    {jet::ConditionRefusal::With, 5},
    {jet::ConditionRefusal::NestedTooDeeply, 6},
    {jet::ConditionRefusal::CloseWithoutOpen, 7},
    {jet::ConditionRefusal::OpenNotClosed, 8},
    {jet::ConditionRefusal::OperandMissing, 9},
    {jet::ConditionRefusal::SecondStatement, 10},
    {jet::ConditionRefusal::Writes, 11},
    {jet::ConditionRefusal::Function, 12},
    {jet::ConditionRefusal::NoPermission, 13},
    {jet::ConditionRefusal::Engine, 14},
    {jet::ConditionRefusal::TimeLimit, 15},
    {jet::ConditionRefusal::SizeLimit, 16},
    {jet::ConditionRefusal::ExpressionDepth, 18},
    {jet::ConditionRefusal::StepLimit, 19},
    {jet::ConditionRefusal::SpillLimit, 20},
};
// Number 17 has no reason in the table; it is the note appended to a cut detail.
constexpr int kGekuerzt = 17;

QString Vorlage(int nummer) { return Sprachtexte::Text(QStringLiteral("Bedingungen"), nummer); }

} // namespace

QString Text(const jet::ConditionError& fehler)
{
    // Stays -1 when the reason is not in the table, which leads to the error's own message.
    int nummer = -1;
    for (const Zeile& z : kTexte)
        if (z.grund == fehler.Reason())
            nummer = z.nummer;
    const QString vorlage = nummer < 0 ? QString() : Vorlage(nummer);
    // Also catches a number whose language text is missing or empty.
    if (vorlage.isEmpty())
        return QString::fromStdString(fehler.what());
    QString detail = QString::fromStdString(fehler.Detail());
    // Numbers read as the user writes them ("0,2" seconds in German).
    const jet::ConditionRefusal grund = fehler.Reason();
    if (grund == jet::ConditionRefusal::TimeLimit || grund == jet::ConditionRefusal::SizeLimit ||
        grund == jet::ConditionRefusal::StepLimit || grund == jet::ConditionRefusal::SpillLimit) {
        bool zahl = false;
        const double wert = detail.toDouble(&zahl);
        // Six significant digits in the user's locale: a detail of "0.2" reads "0,2" under German.
        if (zahl)
            detail = QLocale().toString(wert, 'g', 6);
    }
    if (fehler.DetailCut())
        detail += QStringLiteral("... ") + Vorlage(kGekuerzt);
    return FuelleParameter(vorlage, QStringList{detail});
}

QString Titel(const QString& text)
{
    bool gekuerzt = false;
    const std::string anfang = jet::FirstCharacters(text.toStdString(), jet::kQuotedCharacters, &gekuerzt);
    // Only a shortened text gets "..."; a short one comes back unchanged.
    return gekuerzt ? QString::fromStdString(anfang) + QStringLiteral("...") : text;
}

} // namespace Bedingungstexte
