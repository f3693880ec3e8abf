#include "shell/HilfeViewer.h"

#include "HilfeOrdner.h"
#include "shell/ModalAusweicher.h"
#include "shell/HilfeFenster.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>

namespace shell {

HilfeViewer::HilfeViewer(QObject* parent) : QObject(parent) {}

HilfeViewer::~HilfeViewer()
{
    if (fenster_)
        fenster_->close();
}

void HilfeViewer::SetHelpFile(const QString& ordner)
{
    if (ordner == ordner_)
        return;
    ordner_ = ordner;
    // The window of the old help goes; the next show opens one on the new help.
    if (HilfeFenster* alt = fenster_) {
        fenster_ = nullptr;
        alt->close();
    }
}

void HilfeViewer::Melde(const QString& deutsch, const QString& englisch) const
{
    // The folder name starts with the language id.
    const QString text = QFileInfo(ordner_).fileName().startsWith(QStringLiteral("1031")) ? deutsch : englisch;
    if (meldung_)
        meldung_(text);
    else
        QMessageBox::information(nullptr, QStringLiteral("Quilvaren"), text);
}

HilfeFenster* HilfeViewer::OeffneFenster()
{
    if (ordner_.isEmpty() || !QFileInfo(ordner_).isDir()) {
        Melde(QStringLiteral("Die Hilfe \"%1\" ist nicht vorhanden.").arg(ordner_),
              QStringLiteral("The help \"%1\" is not available.").arg(ordner_));
        return nullptr;
    }
    if (!fenster_) {
        fenster_ = new HilfeFenster(ordner_, LeseInhalt(ordner_), texte_);
        // On the monitor where the user works: a window without an owner would go to the window
        // manager's first monitor. The program brings it whole into that monitor's work area.
        if (const QWidget* aktiv = QApplication::activeWindow(); aktiv && aktiv->screen()) {
            QRect r = fenster_->frameGeometry();
            r.moveCenter(aktiv->screen()->geometry().center());
            fenster_->move(r.topLeft());
        }
    }
    fenster_->setWindowFlag(Qt::WindowStaysOnTopHint, oben_);
    // Above the program's windows, it must not lie over the questions they ask.
    if (oben_ && !fenster_->findChild<QObject*>(QStringLiteral("ModalAusweicher"), Qt::FindDirectChildrenOnly))
        new ModalAusweicher(fenster_);
    fenster_->show();
    fenster_->raise();
    fenster_->activateWindow();
    return fenster_;
}

bool HilfeViewer::ShowContents(int&)
{
    HilfeFenster* f = OeffneFenster();
    if (!f)
        return false;
    f->ZeigeInhalt();
    return true;
}

bool HilfeViewer::ShowSearch(int&)
{
    HilfeFenster* f = OeffneFenster();
    if (!f)
        return false;
    f->ZeigeSuche();
    return true;
}

bool HilfeViewer::ShowTopic(int&)
{
    const QString seite = LeseKontexte(ordner_).value(kontext_);
    HilfeFenster* f = OeffneFenster();
    if (!f)
        return false;
    if (!f->ZeigeSeite(seite)) {
        Melde(QStringLiteral("Zum Hilfethema %1 gibt es keine Seite.").arg(kontext_),
              QStringLiteral("There is no page for the help topic %1.").arg(kontext_));
        return false;
    }
    return true;
}

} // namespace shell
