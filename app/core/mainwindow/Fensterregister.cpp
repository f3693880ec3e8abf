/*
 * Keeps two maps keyed by name, one of window factories and one of routines. Each lives in a
 * function-local static, so it exists on first use whatever order modules register in; a name
 * registered again replaces the earlier entry.
 */
#include "core/mainwindow/Fensterregister.h"

#include <QMap>

namespace Fensterregister {

namespace {

QMap<QString, Fabrik>& Fenster()
{
    static QMap<QString, Fabrik> fenster;
    return fenster;
}

QMap<QString, Routine>& Routinen()
{
    static QMap<QString, Routine> routinen;
    return routinen;
}

} // namespace

void RegistriereFenster(const QString& fenster, Fabrik fabrik) { Fenster().insert(fenster, std::move(fabrik)); }
bool HatFenster(const QString& fenster) { return Fenster().contains(fenster); }

QWidget* ErzeugeFenster(const QString& fenster)
{
    const auto it = Fenster().constFind(fenster);
    return it == Fenster().constEnd() ? nullptr : (*it)();
}

void RegistriereRoutine(const QString& name, Routine routine) { Routinen().insert(name, std::move(routine)); }
bool HatRoutine(const QString& name) { return Routinen().contains(name); }

bool RufeRoutine(const QString& name)
{
    const auto it = Routinen().constFind(name);
    if (it == Routinen().constEnd())
        return false;
    // The copy keeps the function alive while it runs, even if the routine clears the register or
    // registers under its own name again.
    const Routine routine = *it;
    routine();
    return true;
}

void LeereRegister()
{
    Fenster().clear();
    Routinen().clear();
}

} // namespace Fensterregister
