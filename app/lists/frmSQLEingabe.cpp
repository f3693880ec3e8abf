/*
 * Builds a fixed-size dialog with one text field over a Cancel and an OK button and hands the
 * confirmed text back through HoleSQLString. The field starts with the text stored for this form.
 * OK stores the text and ends the dialog as accepted. Cancel and Escape clear the field and end it
 * as rejected, so the caller reads an empty string. The close box also stores the text before
 * clearing it, and sets schliesst_ so that the reject() Qt calls while closing ends the dialog
 * plainly.
 */
#include "lists/frmSQLEingabe.h"
#include "common/Textfeld.h"

#include "core/Prozedurgrenze.h"
#include "core/basTools.h"
#include "core/basToolsTexte.h"
#include "core/mainwindow/Dialogort.h"
#include "lists/Suchfensterbilder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>

frmSQLEingabe::frmSQLEingabe(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSQLEingabe"));
    // Without CustomizeWindowHint the window manager adds minimise and maximise anyway.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* l = new QVBoxLayout(this);
    txtSQLFilterString_ = new Textfeld(this);
    txtSQLFilterString_->setObjectName(QStringLiteral("txtSQLFilterString"));
    l->addWidget(txtSQLFilterString_);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    const char* knopfTexte[] = {"Abbrechen", "OK"};
    for (int i = 0; i < 2; ++i) {
        cndAktion_[i] = new QPushButton(QString::fromUtf8(knopfTexte[i]), this);
        cndAktion_[i]->setObjectName(QStringLiteral("cndAktion"));
        cndAktion_[i]->setProperty("ControlIndex", i);
        // With auto-default off, a focused button is not pressed by Return.
        cndAktion_[i]->setAutoDefault(false);
        knoepfe->addWidget(cndAktion_[i]);
    }
    suchfenster::Knopfbilder(cndAktion_[0], cndAktion_[1], false);
    l->addLayout(knoepfe);
    // Both clicks run through Prozedurgrenze under the same name, cndAktion_Click.
    connect(cndAktion_[0], &QPushButton::clicked, this,
            [this] { Prozedurgrenze(this, QStringLiteral("cndAktion_Click"), [this] { Abbrechen(); }); });
    connect(cndAktion_[1], &QPushButton::clicked, this,
            [this] { Prozedurgrenze(this, QStringLiteral("cndAktion_Click"), [this] { OK(); }); });
    basTools::SetzeFormTexte(this, texte_);
    basTools::ErfasseFormTexte(this);
    setWindowTitle(QApplication::applicationDisplayName() + Text(0));
    // The editor starts with the text stored by the last OK or close, or empty if none was stored.
    txtSQLFilterString_->setPlainText(basTools::HoleFormWert(this, -1, QString()));
    setFixedSize(480, 240);
}

void frmSQLEingabe::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    suchfenster::Hintergrund(this);
}

// Centred on its owner at every opening, also when it was kept hidden since the last one.
void frmSQLEingabe::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous shows come from the window system, such as restoring a minimised window, so only
    // an explicit show moves the editor.
    if (!e->spontaneous())
        Dialogort::ZentriereAufBesitzer(this);
}

void frmSQLEingabe::SetzeSQLString(const QString& text) { txtSQLFilterString_->setPlainText(text); }

QString frmSQLEingabe::HoleSQLString() const { return txtSQLFilterString_->toPlainText(); }

void frmSQLEingabe::OK()
{
    basTools::SetzeFormWert(this, HoleSQLString());
    hide();
    setResult(QDialog::Accepted);
    done(QDialog::Accepted);
}

void frmSQLEingabe::Abbrechen()
{
    // Cleared so that a caller reading HoleSQLString after a cancel gets an empty string.
    txtSQLFilterString_->clear();
    done(QDialog::Rejected);
}

// Escape cancels.
void frmSQLEingabe::reject()
{
    // QDialog::closeEvent calls reject() on a visible dialog; once closeEvent has set the flag,
    // that call rejects directly instead of going through Abbrechen again.
    if (schliesst_) {
        QDialog::reject();
        return;
    }
    Abbrechen();
}

void frmSQLEingabe::closeEvent(QCloseEvent* e)
{
    // The close box keeps the text for the next editor and hands the caller nothing.
    basTools::SetzeFormWert(this, HoleSQLString());
    txtSQLFilterString_->clear();
    schliesst_ = true;
    QDialog::closeEvent(e);
    // The editor is deleted only when the close went through, so a refused close leaves it usable.
    if (e->isAccepted())
        deleteLater();
}
