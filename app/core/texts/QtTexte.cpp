/*
 * Replaces Qt's own qtbase translation with the one for the given locale. The installed translator
 * is kept in a static guarded pointer, so each new load removes the old one. A failed load leaves
 * the previous translation in place.
 */
#include "core/texts/QtTexte.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace QtTexte {

bool Lade(const QLocale& sprache)
{
    static QPointer<QTranslator> geladen;
    auto* app = QCoreApplication::instance();
    if (!app)
        return false;
    auto* neu = new QTranslator(app);
    // qtbase_de.qm from the distribution's Qt translations; English needs none.
    if (!neu->load(sprache, QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete neu;
        return false;
    }
    if (geladen) {
        QCoreApplication::removeTranslator(geladen);
        delete geladen;
    }
    QCoreApplication::installTranslator(neu);
    geladen = neu;
    return true;
}

} // namespace QtTexte
