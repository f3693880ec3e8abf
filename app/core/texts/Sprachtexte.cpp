/*
 * Reads numbered "String" texts from tblSprachen, in the column chosen by the user's language id.
 * It uses the main ZQSprachen connection when that is open; otherwise it opens its own connection
 * on the language database file, read-only when that file cannot be written. Text wraps
 * LadeStrings and swallows its errors.
 */
#include "core/texts/Sprachtexte.h"

#include "core/db/DataEnvironment.h"
#include "core/db/basDB_Ops.h"
#include "core/db/Ordner.h"
#include "core/basGlobal.h"

#include <QLocale>

namespace Sprachtexte {

// Only the low ten bits are compared: 2055 & 1023 = 7 gives 1031, while 1033 & 1023 = 9 gives
// 1033.
int SpracheFuer(int sprachId) { return (sprachId & 0x3FF) == 0x07 ? 1031 : 1033; }

int SprachIdDesSystems() { return QLocale::system().language() == QLocale::German ? 1031 : 1033; }

void LadeStrings(const QString& formular, QStringList& texte)
{
    const std::string spalte = SpracheFuer(basGlobal::SprachID) == 1031 ? "\"1031_LabelText\"" : "\"1033_LabelText\"";
    const std::string sql = "SELECT ControlIndex, " + spalte +
                            " FROM tblSprachen WHERE Formular = ? AND ControlTyp = 'String' ORDER BY ControlIndex";
    jet::Connection verbindung = DB().ZQSprachen;
    if (!verbindung.IsOpen()) {
        verbindung = jet::Connection();
        verbindung.SetProperty("Data Source", basDB_Ops::Sprachdatenbank().toStdString());
        if (!basDB_Ops::SprachdatenbankSchreibbar())
            verbindung.SetProperty("Mode", "Read");
        verbindung.Open();
    }
    jet::Recordset rs = verbindung.OpenRecordset(sql, {formular.toStdString()}, jet::LockType::ReadOnly);
    while (!rs.Eof()) {
        const auto index = rs.GetValue("ControlIndex").AsInt();
        // Indexes outside 0 to 9999 are skipped, so the list never grows beyond 10000 entries.
        // Gaps stay empty strings.
        if (index >= 0 && index < 10000) {
            while (texte.size() <= index)
                texte.append(QString());
            // Field 1 is the language column picked above.
            texte[index] = QString::fromStdString(rs.Fields(1).GetValue().AsText());
        }
        rs.MoveNext();
    }
}

QString Text(const QString& formular, int nummer, const QString& ersatz)
{
    try {
        QStringList texte;
        LadeStrings(formular, texte);
        if (nummer < texte.size() && !texte.at(nummer).isEmpty())
            return texte.at(nummer);
    } catch (...) {
    }
    return ersatz;
}

} // namespace Sprachtexte
