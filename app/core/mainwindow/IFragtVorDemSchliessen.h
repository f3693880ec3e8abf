#pragma once
// A window that asks the user before it closes (a change not yet written). The main window asks
// every such window before it closes anything, so that the user's "Abbrechen" keeps the program
// open with every window as it stood.
class IFragtVorDemSchliessen {
public:
    virtual ~IFragtVorDemSchliessen() = default;
    // Asks when there is something to ask and carries out the answer; false when the window is to
    // stay open. A window that agreed asks nothing at the close that follows.
    virtual bool DarfSchliessen() = 0;
};
