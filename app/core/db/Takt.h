#pragma once
// A timer's tick never waits for a database that another program holds: while a Takt lives, a
// held database is told at once (jet::NoBusyWait), and the tick leaves that work to a later tick,
// which does it once the database is free. Nobody is told: the hold is no error of the tick's.
#include "jet/BusyWait.h"

class Takt {
public:
    Takt();
    ~Takt();
    Takt(const Takt&) = delete;
    Takt& operator=(const Takt&) = delete;

    // Call inside a catch block: the error being handled is a database held while a tick runs,
    // so its work waits for a later tick.
    static bool Zurueckgestellt();

private:
    jet::NoBusyWait ohneWarten_;
    bool vorher_;
};
