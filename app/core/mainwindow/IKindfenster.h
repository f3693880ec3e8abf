#pragma once
// The commands the main window sends to its active child window. A list window implements
// the ones it answers and says which they are; a command it does not answer is not sent.
#include <QString>

#include <cstdint>

class IKindfenster {
public:
    enum Befehl : unsigned { kEditMenu = 1, kDatenMenueAktion = 2, kPopUpSet = 4 };

    virtual ~IKindfenster() = default;
    // The commands of Befehl this window answers, or-ed together.
    virtual unsigned Beantwortet() const = 0;

    // "Ausschneiden", "Kopieren", "Einfügen", "SelectAll".
    virtual void EditMenu(const QString& aktion) { (void)aktion; }
    // "Suchen", "Ersetzen", "Einfügen", "Kopieren", "Ausschneiden", "SongsLöschen",
    // "BewertungÄndern", "DatenÄndern", "Taggen"; the main window never passes `flag`.
    virtual void DatenMenueAktion(const QString& aktion, bool flag = false)
    {
        (void)aktion;
        (void)flag;
    }
    // "ausblenden" without an index; "Spalte" with the chosen column entry's index.
    virtual void PopUpSet(const QString& menue, std::int16_t* index = nullptr)
    {
        (void)menue;
        (void)index;
    }
};
