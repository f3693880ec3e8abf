/*
 * Builds the help folder paths from a language id in the shipped folder. It keeps one HilfeViewer
 * in a function-local static, made on first use. GibHilfeObjektFrei releases it, and the next
 * HilfeObjekt builds it again with the language then current.
 */
#include "core/dialogs/Hilfe.h"

#include "core/db/Ordner.h"
#include "core/basGlobal.h"
#include "core/texts/Sprachtexte.h"
#include "shell/HilfeViewer.h"

#include <QApplication>
#include <QFileInfo>

#include <memory>

namespace Hilfe {

namespace {

std::unique_ptr<shell::HilfeViewer>& Objekt()
{
    static std::unique_ptr<shell::HilfeViewer> objekt;
    return objekt;
}

} // namespace

QString HilfedateiFuer(int sprachId)
{
    const QString voll = Ordner::ImLieferordner(QString::number(sprachId) + QStringLiteral("_ZQHlp"));
    // Example: for language 7, "7_ZQHlp" is used when it is a folder, otherwise "7_ZQmini-Hlp".
    return QFileInfo(voll).isDir() ? voll : KurzhilfeFuer(sprachId);
}

QString KurzhilfeFuer(int sprachId)
{
    return Ordner::ImLieferordner(QString::number(sprachId) + QStringLiteral("_ZQmini-Hlp"));
}

void SetzeTexte(shell::HilfeViewer& viewer)
{
    // Each text is number n of the form "Hilfe", with the German word as the fallback.
    const auto text = [](int n, const char* ersatz) {
        return Sprachtexte::Text(QStringLiteral("Hilfe"), n, QString::fromUtf8(ersatz));
    };
    viewer.SetTexte({QApplication::applicationName() + QStringLiteral(" - ") + text(0, "Hilfe"), text(1, "Inhalt"),
                     text(2, "Suchen"), text(3, "Suchbegriff")});
}

shell::HilfeViewer& HilfeObjekt()
{
    auto& objekt = Objekt();
    // The help file and texts are set only here. A change of language reaches the viewer only
    // after GibHilfeObjektFrei.
    if (!objekt) {
        objekt = std::make_unique<shell::HilfeViewer>();
        objekt->SetHelpFile(HilfedateiFuer(basGlobal::SprachID));
        SetzeTexte(*objekt);
    }
    return *objekt;
}

void GibHilfeObjektFrei() { Objekt().reset(); }

} // namespace Hilfe
