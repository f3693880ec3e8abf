#pragma once
// The delete password: how it is kept in the settings row "frmLöschPW" and the guard that every
// deleting command follows. Password and security answer are kept only as salted
// PBKDF2-HMAC-SHA256 hashes; the question stays readable for the recovery.
// Stored text: password hash, TAB, question, TAB, answer hash (each hash "pbkdf2-sha256$<iter>$
// <salt hex>$<hash hex>", which holds no TAB). An empty text means none is set.
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace LoeschPasswort {

inline constexpr int kMindestLaenge = 6;
inline const QString kSchluessel = QStringLiteral("frmLöschPW");

// A salted hash of `geheimnis` in the stored form, and the check of a text against it (constant
// time over the derived key). A malformed stored hash matches nothing.
QString Hash(const QString& geheimnis);
bool Passt(const QString& geheimnis, const QString& hash);

struct Daten {
    QString passwortHash;
    QString frage;
    QString antwortHash;
};

// The stored entry of the database user, if one is set. An entry kept in the clear (as earlier
// versions wrote it) is replaced by its hashed form first.
std::optional<Daten> Lese();
// Stores password, question and answer (hashed); a TAB in the question becomes a blank, so it
// cannot shift the fields.
void Setze(const QString& passwort, const QString& frage, const QString& antwort);
// Replaces the password, keeping question and answer.
void SetzePasswort(const QString& neuesPasswort);

bool IstGesetzt();
bool PasswortStimmt(const QString& eingabe);     // exact, letter case counts
bool AntwortStimmt(const QString& eingabe);      // letter case does not count

// The guard of a deleting command: with no password stored, the set dialog must be completed;
// otherwise the prompt must return the right password. False abandons the command (nothing is
// shown for a wrong password). The dialogs are replaceable for tests.
struct Dialoge {
    std::function<bool(QWidget*)> setzen;                // true when a password was set
    std::function<std::optional<QString>(QWidget*)> fragen;   // the typed password, none on cancel
};
void SetzeDialoge(Dialoge dialoge);   // empty members restore the real dialogs
bool Waechter(QWidget* owner = nullptr);

} // namespace LoeschPasswort
