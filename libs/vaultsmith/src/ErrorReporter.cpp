/*
 * Formats trapped exceptions and passes the text to the handler, but only when showing is switched
 * on and a handler is set.
 */
#include "ErrorReporter.h"

#include "jet/Error.h"

namespace vaultsmith {

namespace {

int NumberOf(const std::exception& e)
{
    // Only jet errors carry a number. Any other exception is reported as errGeneric.
    if (const auto* jetError = dynamic_cast<const jet::JetError*>(&e))
        return jetError->Number();
    return jet::errGeneric;
}

} // namespace

void ErrorReporter::Emit(const std::string& text) const
{
    if (!show_ || !handler_)
        return;
    try {
        handler_(text);
    } catch (...) {
        // A failing message box must not turn a reported failure into an exception.
    }
}

void ErrorReporter::Description(const std::exception& e) const { Emit(e.what()); }

void ErrorReporter::InProcedure(const char* procedure, const std::exception& e) const
{
    InProcedure(procedure, NumberOf(e), e.what());
}

void ErrorReporter::InProcedure(const char* procedure, int number, const std::string& description) const
{
    // Example: procedure "NewUser", number 5 and text "x" give "Error 5 (x) in procedure NewUser
    // of Klassenmodul clsCreateDB".
    Emit("Error " + std::to_string(number) + " (" + description + ") in procedure " + procedure +
         " of Klassenmodul clsCreateDB");
}

} // namespace vaultsmith
