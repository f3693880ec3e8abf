// Feeds one input to the file-name split. Layout: the first byte picks the five targets, then up
// to five separators and the file name, each ended by a 0x01 byte (the name is the rest). The
// parts must never hold more than the name, and when every separator was found, the parts and
// separators must make the name again.
#include "import/DateinameSplit.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace einlesen;
    if (size == 0)
        return 0;
    std::array<int, 5> ziele{};
    for (int i = 0; i < 5; ++i)
        ziele[static_cast<size_t>(i)] = (data[0] >> i) & 1 ? (i + data[0]) % 6 : 0;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    QStringList stuecke = text.split(QChar(0x01));
    const QString name = stuecke.takeLast();
    QStringList trenner;
    for (const QString& s : stuecke)
        if (trenner.size() < 4)
            trenner << s;

    QVector<SplitTeil> teile;
    const bool alle = MachSplitStrings(trenner, ziele, name, teile);
    qsizetype laenge = 0;
    for (const SplitTeil& t : teile) {
        laenge += t.text.size();
        if (t.ziel < kKeinZiel || t.ziel > kZielGenre)
            std::abort();
        (void)JahrAusTeil(t.text);
    }
    if (laenge > name.size())
        std::abort();
    if (alle && !trenner.isEmpty() && !(trenner.size() == 1 && trenner[0] == QLatin1String("\t"))) {
        QString wieder;
        for (qsizetype i = 0; i < teile.size(); ++i) {
            wieder += teile[i].text;
            if (i + 1 < teile.size())
                wieder += trenner[i];
        }
        if (wieder != name)
            std::abort();
    }
    return 0;
}
