#include "core/dialogs/Hilfe.h"

#include "core/db/Ordner.h"
#include "core/basGlobal.h"
#include "shell/HilfeViewer.h"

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
    return QFileInfo(voll).isDir() ? voll : KurzhilfeFuer(sprachId);
}

QString KurzhilfeFuer(int sprachId)
{
    return Ordner::ImLieferordner(QString::number(sprachId) + QStringLiteral("_ZQmini-Hlp"));
}

shell::HilfeViewer& HilfeObjekt()
{
    auto& objekt = Objekt();
    if (!objekt) {
        objekt = std::make_unique<shell::HilfeViewer>();
        objekt->SetHelpFile(HilfedateiFuer(basGlobal::SprachID));
    }
    return *objekt;
}

void GibHilfeObjektFrei() { Objekt().reset(); }

} // namespace Hilfe
