// Feeds one input, as UTF-8 text, to the condition boxes' value parsing: any text a user types or
// pastes must give a number text, a date or nothing, and literal text that stays one quoted SQL text.
#include "Bedingungstext.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace crossquery;
    const QString wert = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const QString zahl = ZahlAlsText(wert);
    bool ok = false;
    (void)zahl.toDouble(&ok);
    if (!ok && zahl != QLatin1String("inf") && zahl != QLatin1String("-inf"))
        std::abort(); // the number text must be a number the engine reads

    (void)LiesDatum(wert);

    for (const bool fuerLike : {false, true}) {
        // The text between the caller's quotes: every apostrophe doubled, so it stays one literal.
        const QString innen = TextLiteral(wert, fuerLike);
        for (qsizetype i = 0; i < innen.size(); ++i) {
            if (innen[i] != QLatin1Char('\''))
                continue;
            if (i + 1 >= innen.size() || innen[i + 1] != QLatin1Char('\''))
                std::abort();
            ++i;
        }
    }
    return 0;
}
