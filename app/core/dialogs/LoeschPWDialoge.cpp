// The three dialogs of the delete password.
#include "core/dialogs/LoeschPasswort.h"
#include "common/Textfeld.h"
#include "core/texts/Sprachtexte.h"
#include "core/dialogs/frmAendereLoeschPW.h"
#include "core/dialogs/frmLoeschPW.h"
#include "core/dialogs/frmMsgBox.h"
#include "core/dialogs/frmPWEingabe.h"
#include "core/basToolsTexte.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Text number n of the given form, with the German text as the fallback.
QString T(const QString& fenster, int n, const char* ersatz) { return Sprachtexte::Text(fenster, n, QString::fromUtf8(ersatz)); }

// Each suffix text begins with " - ", so titles read "<application> - …".
QString Titel(const QString& zusatz) { return QApplication::applicationName() + zusatz; }

// Hidden fields echo as password dots.
QLineEdit* Feld(QWidget* eltern, bool verdeckt)
{
    auto* e = new QLineEdit(eltern);
    if (verdeckt)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

// OK is the default button, so Enter accepts. Only Cancel is wired here; each dialog wires
// accepted to its own check.
QDialogButtonBox* Knoepfe(QDialog* d)
{
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
    box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
    box->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return box;
}

void Warnung(QWidget* d, const QString& text) { basTools::ZeigeMsgBox(text, d->windowTitle(), 3, std::nullopt, -1, d); }

// These names are both the forms' text keys and their object names.
const QString kSetzen = QStringLiteral("frmLöschPW");
const QString kAendern = QStringLiteral("frmÄndereLöschPW");
const QString kFragen = QStringLiteral("frmPWEingabe");

} // namespace

// ---- set ----------------------------------------------------------------------------------------

frmLoeschPW::frmLoeschPW(QWidget* parent) : QDialog(parent)
{
    setObjectName(kSetzen);
    setWindowTitle(Titel(T(kSetzen, 12, " - Lösch-Passwort festlegen")));
    auto* info = new QLabel(T(kSetzen, 11, "Löschen von Daten wird durch ein Passwort geschützt.") + QLatin1Char('\n') +
                                T(kSetzen, 10, "Die Sicherheitsfrage hilft, wenn Sie es vergessen."),
                            this);
    info->setObjectName(QStringLiteral("lblInfo"));
    info->setWordWrap(true);
    for (int i = 0; i < 3; ++i) {
        // Both password fields are hidden; the answer field (index 2) shows plain text.
        txtPW_[i] = Feld(this, i < 2);
        txtPW_[i]->setObjectName(QStringLiteral("txtPW(%1)").arg(i));
    }
    frage_ = new Textfeld(this);
    frage_->setObjectName(QStringLiteral("txtErsatzFrage"));
    frage_->setTabChangesFocus(true);
    auto* form = new QFormLayout;
    form->addRow(T(kSetzen, 9, "Passwort:"), txtPW_[0]);
    form->addRow(T(kSetzen, 8, "Passwort wiederholen:"), txtPW_[1]);
    form->addRow(T(kSetzen, 7, "Sicherheitsfrage") + QLatin1Char('\n') + T(kSetzen, 6, "(mehrzeilig möglich):"), frage_);
    form->addRow(T(kSetzen, 5, "Antwort:"), txtPW_[2]);
    // The fields were made before the question box: Tab follows the form, question before answer.
    setTabOrder(txtPW_[0], txtPW_[1]);
    setTabOrder(txtPW_[1], frage_);
    setTabOrder(frage_, txtPW_[2]);
    auto* knoepfe = Knoepfe(this);
    connect(knoepfe, &QDialogButtonBox::accepted, this, &frmLoeschPW::OKButton_Click);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(info);
    lay->addLayout(form);
    lay->addWidget(knoepfe);
}

// The checks run in a fixed order, and the first failure wins. The code returned is both the text
// number and the index into the fallback texts; -1 means all is well. Example: "abc" / "abd" with
// an answer gives 3 (mismatch) before the length is checked. A long password equal to its answer
// gives 1 even when the question is empty.
int frmLoeschPW::Pruefe(const QString& pw, const QString& pw2, const QString& frage, const QString& antwort)
{
    if (pw.isEmpty() || pw2.isEmpty() || antwort.isEmpty())
        return 4;
    if (pw != pw2)
        return 3;
    if (pw.size() < LoeschPasswort::kMindestLaenge)
        return 2;
    if (pw == antwort)
        return 1;
    if (frage.isEmpty())
        return 0;
    return -1;
}

void frmLoeschPW::OKButton_Click()
{
    // Index i is the fallback for code i from Pruefe, 0 to 4.
    static const char* const ersatz[] = {"Bitte geben Sie eine Sicherheitsfrage ein.",
                                         "Passwort und Antwort dürfen nicht gleich sein.",
                                         "Das Passwort muss mindestens 6 Zeichen lang sein.",
                                         "Die beiden Passwörter stimmen nicht überein.",
                                         "Bitte füllen Sie alle Felder aus."};
    const QString frage = frage_->toPlainText();
    const int fehler = Pruefe(txtPW_[0]->text(), txtPW_[1]->text(), frage, txtPW_[2]->text());
    if (fehler >= 0) {
        Warnung(this, T(kSetzen, fehler, ersatz[fehler]));
        return;
    }
    // The password, question and answer are stored first. pwDaten_ then keeps a plain copy for the
    // caller before the fields are emptied.
    LoeschPasswort::Setze(txtPW_[0]->text(), frage, txtPW_[2]->text());
    pwDaten_ = QStringList{txtPW_[0]->text(), frage, txtPW_[2]->text()};
    // Only the line fields are cleared; the question box keeps its text.
    for (QLineEdit* e : txtPW_)
        e->clear();
    accept();
}

// ---- change -------------------------------------------------------------------------------------

frmAendereLoeschPW::frmAendereLoeschPW(QWidget* parent, bool nachSicherheitsfrage)
    : QDialog(parent), ohneAltes_(nachSicherheitsfrage)
{
    setObjectName(kAendern);
    setWindowTitle(Titel(T(kAendern, 8, " - Lösch-Passwort ändern")));
    auto* form = new QFormLayout;
    for (int i = 0; i < 3; ++i) {
        txtPW_[i] = Feld(this, true);
        txtPW_[i]->setObjectName(QStringLiteral("txtPW(%1)").arg(i));
    }
    // After the security question, the old password is neither shown nor checked, because mitAltem
    // is false below.
    if (!ohneAltes_)
        form->addRow(T(kAendern, 7, "Jetziges Passwort:"), txtPW_[0]);
    else
        txtPW_[0]->hide();
    form->addRow(T(kAendern, 6, "Neues Passwort:"), txtPW_[1]);
    form->addRow(T(kAendern, 5, "Neues Passwort wiederholen:"), txtPW_[2]);
    auto* knoepfe = Knoepfe(this);
    connect(knoepfe, &QDialogButtonBox::accepted, this, &frmAendereLoeschPW::OKButton_Click);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(knoepfe);
}

// Codes 3 (empty), 2 (mismatch), 1 (too short) and 9 (old password wrong). altRichtig is called
// only once the new password has passed every other check. Example: an empty old password with
// mitAltem gives 3 without calling it.
int frmAendereLoeschPW::Pruefe(const QString& alt, const QString& neu, const QString& neu2, bool mitAltem,
                               const std::function<bool(const QString&)>& altRichtig)
{
    if ((mitAltem && alt.isEmpty()) || neu.isEmpty() || neu2.isEmpty())
        return 3;
    if (neu != neu2)
        return 2;
    if (neu.size() < LoeschPasswort::kMindestLaenge)
        return 1;
    if (mitAltem && !altRichtig(alt))
        return 9;
    return -1;
}

void frmAendereLoeschPW::OKButton_Click()
{
    // Indexed by the codes from Pruefe. Entries 0 and 4 to 8 are empty because those codes are
    // never returned.
    static const char* const ersatz[] = {"", "Das Passwort muss mindestens 6 Zeichen lang sein.",
                                         "Die beiden Passwörter stimmen nicht überein.", "Bitte füllen Sie alle Felder aus.",
                                         "", "", "", "", "", "Das jetzige Passwort ist nicht richtig."};
    const int fehler = Pruefe(txtPW_[0]->text(), txtPW_[1]->text(), txtPW_[2]->text(), !ohneAltes_,
                              &LoeschPasswort::PasswortStimmt);
    if (fehler >= 0) {
        Warnung(this, T(kAendern, fehler, ersatz[fehler]));
        return;
    }
    // Only SetzePasswort is called here, with the new password; this dialog never touches the
    // question and answer.
    LoeschPasswort::SetzePasswort(txtPW_[1]->text());
    for (QLineEdit* e : txtPW_)
        e->clear();
    // The flag lets a caller such as cmdErsatzFrage_Click tell a save from a cancel.
    gespeichert_ = true;
    accept();
}

// ---- prompt -------------------------------------------------------------------------------------

frmPWEingabe::frmPWEingabe(QWidget* parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(kFragen);
    setWindowTitle(Titel(T(kFragen, 1, " - Lösch-Passwort")));
    auto* lbl = new QLabel(T(kFragen, 0, "Bitte geben Sie das Lösch-Passwort ein:"), this);
    lbl->setObjectName(QStringLiteral("lblPW"));
    txtPW_ = Feld(this, true);
    txtPW_->setObjectName(QStringLiteral("txtPW"));
    auto* vergessen = new QPushButton(QStringLiteral("hab's vergessen!"), this);
    vergessen->setObjectName(QStringLiteral("cmdErsatzFrage"));
    // Without autoDefault, Enter in the field goes to OK, not to the forgotten-password path.
    vergessen->setAutoDefault(false);
    connect(vergessen, &QPushButton::clicked, this, &frmPWEingabe::cmdErsatzFrage_Click);
    auto* knoepfe = Knoepfe(this);
    // OK only closes the dialog; the caller reads Eingabe and checks it. Cancel empties the field,
    // so Eingabe is empty afterwards.
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, txtPW_, &QLineEdit::clear);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lbl);
    lay->addWidget(txtPW_);
    lay->addWidget(vergessen);
    lay->addWidget(knoepfe);
    QStringList texte;
    basTools::SetzeFormTexte(this, texte);
}

QString frmPWEingabe::Eingabe() const { return txtPW_->text(); }

void frmPWEingabe::cmdErsatzFrage_Click()
{
    const std::optional<LoeschPasswort::Daten> d = LoeschPasswort::Lese();
    // With no stored password data, the button does nothing.
    if (!d)
        return;
    const QString prompt = T(kFragen, 4, "Ihre Sicherheitsfrage:\n") + d->frage;
    const QString titel = T(kFragen, 3, "Passwort vergessen");
    std::optional<QString> antwort;
    // When frage_ and neu_ are set they replace the input dialog and the change dialog.
    if (frage_) {
        antwort = frage_(prompt, titel);
    } else {
        bool ok = false;
        const QString a = QInputDialog::getText(this, titel, prompt, QLineEdit::Normal, QString(), &ok);
        if (ok)
            antwort = a;
    }
    // A cancelled prompt or a wrong answer returns silently.
    if (!antwort || !LoeschPasswort::AntwortStimmt(*antwort))
        return;
    bool neu = false;
    if (neu_) {
        neu = neu_();
    } else {
        basTools::ZeigeMsgBox(T(kFragen, 2, "Die Antwort stimmt. Bitte legen Sie ein neues Lösch-Passwort fest."),
                              windowTitle(), 1, std::nullopt, -1, this);
        // Opened with nachSicherheitsfrage true, so the forgotten old password is not asked for.
        auto dialog = std::make_unique<frmAendereLoeschPW>(this, true);
        dialog->exec();
        neu = dialog->Gespeichert();
    }
    // The entry field is emptied only when a new password was saved.
    if (neu)
        txtPW_->clear();
}
