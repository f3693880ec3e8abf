/*
 * Keeps the delete password as one settings row holding two PBKDF2 hashes around a readable
 * question, and guards deleting commands with it. Hash and Passt build and check the '$'-joined
 * hash text. Lese, Setze and SetzePasswort read and write the row through basTools, and Lese first
 * rehashes a row still held in the clear. Waechter picks the set dialog or the password prompt,
 * each replaceable through SetzeDialoge. It records the shown dialog in a static QPointer so that
 * BrichFrageAb can reject it, together with any boxes open inside it, when its owner closes.
 */
#include "core/dialogs/LoeschPasswort.h"

#include "core/Fensterlauf.h"
#include "core/texts/Sprachtexte.h"
#include "core/basTools.h"
#include "core/dialogs/frmLoeschPW.h"
#include "core/dialogs/frmMsgBox.h"
#include "core/dialogs/frmPWEingabe.h"

#include <QCryptographicHash>
#include <QDialog>
#include <QPasswordDigestor>
#include <QPointer>
#include <QRandomGenerator>
#include <QStringList>

#include <memory>

namespace LoeschPasswort {

namespace {

const QString kKennung = QStringLiteral("pbkdf2-sha256");
constexpr int kIterationen = 100000;
constexpr int kSalzBytes = 16;
constexpr int kSchluesselBytes = 32;
const QString kTab = QStringLiteral("\t");

QByteArray Ableiten(const QString& geheimnis, const QByteArray& salz, int iterationen)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, geheimnis.toUtf8(), salz, iterationen,
                                              kSchluesselBytes);
}

bool GleichKonstant(const QByteArray& a, const QByteArray& b)
{
    // Keys of different length never match. For equal lengths every byte is compared, so the run
    // time does not depend on where the first difference lies.
    if (a.size() != b.size())
        return false;
    unsigned char unterschied = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        unterschied |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return unterschied == 0;
}

Dialoge& AktuelleDialoge()
{
    // Holds empty std::function members until SetzeDialoge fills them, so Waechter falls back to
    // the real dialogs.
    static Dialoge d;
    return d;
}

// The question shown now, so a close of its owner can end it.
QPointer<QDialog>& OffeneFrage()
{
    static QPointer<QDialog> frage;
    return frage;
}

// Ends the question as cancelled, with any box it shows above it.
void BrichFrageAb()
{
    QDialog* frage = OffeneFrage();
    if (!frage)
        return;
    // Boxes shown inside the question are its children. They are rejected from the end of the
    // list, and only the visible ones, before the question itself ends.
    const QList<QDialog*> oben = frage->findChildren<QDialog*>();
    for (auto it = oben.crbegin(); it != oben.crend(); ++it)
        if ((*it)->isVisible())
            (*it)->reject();
    frage->reject();
}

bool EchtSetzen(QWidget* owner)
{
    auto dialog = std::make_unique<frmLoeschPW>(owner);
    // Registered before exec so that a close of the owner during the modal loop reaches this
    // dialog. The QPointer clears itself when the unique_ptr deletes the dialog on return.
    OffeneFrage() = dialog.get();
    dialog->exec();
    // Success is read from the dialog's data, not from the exec result: a non-empty first entry
    // counts as set.
    return !dialog->PWDaten().value(0).isEmpty();
}

std::optional<QString> EchtFragen(QWidget* owner)
{
    auto dialog = std::make_unique<frmPWEingabe>(owner);
    OffeneFrage() = dialog.get();
    // Any result other than Accepted, including a reject from BrichFrageAb, counts as cancel.
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog->Eingabe();
}

} // namespace

QString Hash(const QString& geheimnis)
{
    QByteArray salz(kSalzBytes, '\0');
    // Fills the 16 salt bytes as four 32-bit words from the system generator.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(salz.data()),
                                         reinterpret_cast<quint32*>(salz.data() + salz.size()));
    // For example "pbkdf2-sha256$100000$" followed by 32 hex digits of salt, a '$', and 64 hex
    // digits of key.
    return QStringList{kKennung, QString::number(kIterationen), QString::fromLatin1(salz.toHex()),
                       QString::fromLatin1(Ableiten(geheimnis, salz, kIterationen).toHex())}
        .join(QLatin1Char('$'));
}

bool Passt(const QString& geheimnis, const QString& hash)
{
    const QStringList teile = hash.split(QLatin1Char('$'));
    if (teile.size() != 4 || teile.at(0) != kKennung)
        return false;
    bool ok = false;
    const int iterationen = teile.at(1).toInt(&ok);
    // The iteration count comes from the stored text, so it is bounded. A count of 0, a count
    // above ten million, or text that is not a number rejects the hash without deriving anything.
    if (!ok || iterationen < 1 || iterationen > 10000000)
        return false;
    const QByteArray salz = QByteArray::fromHex(teile.at(2).toLatin1());
    const QByteArray soll = QByteArray::fromHex(teile.at(3).toLatin1());
    // The key must decode to exactly 32 bytes, which is 64 hex digits. Odd or short hex fails
    // here.
    if (salz.isEmpty() || soll.size() != kSchluesselBytes)
        return false;
    return GleichKonstant(Ableiten(geheimnis, salz, iterationen), soll);
}

std::optional<Daten> Lese()
{
    const QString text = basTools::HoleFormWert(kSchluessel, -1, kTab);
    if (text.isEmpty())
        return std::nullopt;
    const QStringList teile = text.split(kTab);
    // A row written in the clear by an earlier version is hashed at its first reading.
    if (!teile.value(0).startsWith(kKennung + QLatin1Char('$'))) {
        // Setze hashes password and answer and rewrites the row. The row is then read again, so
        // the returned Daten already hold the hashed form.
        Setze(teile.value(0), teile.value(1), teile.value(2));
        const QStringList neu = basTools::HoleFormWert(kSchluessel, -1, kTab).split(kTab);
        return Daten{neu.value(0), neu.value(1), neu.value(2)};
    }
    return Daten{teile.value(0), teile.value(1), teile.value(2)};
}

void Setze(const QString& passwort, const QString& frage, const QString& antwort)
{
    QString f = frage;
    f.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // The answer is case-folded before hashing and AntwortStimmt folds its input too, so "Berlin"
    // and "BERLIN" give the same hash.
    basTools::SetzeFormWert(kSchluessel, QStringList{Hash(passwort), f, Hash(antwort.toCaseFolded())}.join(kTab));
}

void SetzePasswort(const QString& neuesPasswort)
{
    const std::optional<Daten> d = Lese();
    // With nothing stored this does nothing. A new password only replaces an existing entry, and
    // the question and answer hash are copied unchanged.
    if (!d)
        return;
    basTools::SetzeFormWert(kSchluessel, QStringList{Hash(neuesPasswort), d->frage, d->antwortHash}.join(kTab));
}

bool IstGesetzt() { return Lese().has_value(); }

bool PasswortStimmt(const QString& eingabe)
{
    const std::optional<Daten> d = Lese();
    // An empty entry is refused before any key derivation, whatever hash is stored.
    return d && !eingabe.isEmpty() && Passt(eingabe, d->passwortHash);
}

bool AntwortStimmt(const QString& eingabe)
{
    const std::optional<Daten> d = Lese();
    return d && Passt(eingabe.toCaseFolded(), d->antwortHash);
}

void SetzeDialoge(Dialoge dialoge) { AktuelleDialoge() = std::move(dialoge); }

bool Waechter(QWidget* owner)
{
    // The question keeps its owner (the window whose titles it guards, and with it the question,
    // its child) until it has returned: a close of the owner meanwhile, or the main window's,
    // ends it as cancelled and is made afterwards.
    const Fensterlauf lauf(owner, [] { BrichFrageAb(); });
    const Dialoge& d = AktuelleDialoge();
    // With no password stored, the command may only go on once the set dialog has stored one.
    if (!IstGesetzt()) {
        const bool gesetzt = d.setzen ? d.setzen(owner) : EchtSetzen(owner);
        // A password that was set still abandons the command if the owner was closed while the
        // dialog ran.
        return gesetzt && !lauf.Gestoppt();
    }
    const std::optional<QString> eingabe = d.fragen ? d.fragen(owner) : EchtFragen(owner);
    if (!eingabe || lauf.Gestoppt())
        return false;
    if (PasswortStimmt(*eingabe))
        return true;
    // A typed password that does not match is said to be wrong, so the user does not take the
    // command for done.
    basTools::ZeigeMsgBox(Sprachtexte::Text(QStringLiteral("frmPWEingabe"), 5,
                                            QStringLiteral("Das Lösch-Passwort stimmt nicht. Es wurde nichts gelöscht.")),
                          QString(), 3);
    return false;
}

} // namespace LoeschPasswort
