#pragma once
// What the planning engine reports to its windows: the module whose texts hold the message,
// the text number and the details that fill it. The windows look the text up and show it.
#include <stdexcept>
#include <string>

struct PlanungsMeldung {
    std::string modul;    // key of the texts ("clsTitelPlanungStreaming", ...)
    int nummer = 0;       // text number under that key
    std::string details;  // fills "@1" of the text
};

class PlanungsFehler : public std::runtime_error {
public:
    PlanungsFehler(std::string modul, int nummer, const std::string& details)
        : std::runtime_error(details), meldung_{std::move(modul), nummer, details} {}
    const PlanungsMeldung& Meldung() const noexcept { return meldung_; }

private:
    PlanungsMeldung meldung_;
};
