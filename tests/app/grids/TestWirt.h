#pragma once
// A small window that hosts a title grid as the list windows will: it binds the grid to a title
// recordset, attaches a controller and forwards the main window's commands to it. Like a list
// window it keeps the main window's title popup entries in step with its selection.
#include "core/mainwindow/IKindfenster.h"
#include "core/mainwindow/frmMain.h"
#include "grids/DatenGitter.h"
#include "grids/clsDataGrids.h"

#include <QAction>
#include <QCloseEvent>
#include <QVBoxLayout>
#include <QWidget>

class TestWirt : public QWidget, public IKindfenster {
public:
    explicit TestWirt(const QString& name, QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName(name);
        setWindowTitle(name);
        gitter = new grids::DatenGitter(this);
        gitter->setObjectName(QStringLiteral("dgTitelListe"));
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(gitter);
        QObject::connect(gitter, &grids::DatenGitter::AuswahlGeaendert, this, [this] { SetzeEintraege(); });
    }

    // Binds the recordset and attaches the controller; false when init failed.
    bool Oeffne(jet::Recordset rs, const QString& schluessel = QStringLiteral("TitelID"), int listNr = -1)
    {
        gitter->Modell()->SetzeRecordset(std::move(rs), schluessel);
        const bool gut = dg.init(this, gitter, listNr);
        SetzeEintraege();
        return gut;
    }

    // Copy, cut and delete while rows are selected; paste only in a collection list.
    void SetzeEintraege()
    {
        frmMain* haupt = frmMain::Instanz();
        if (!haupt)
            return;
        const bool zeilen = gitter->Auswahl().Count() > 0;
        auto setze = [&](const char* name, bool an, bool sichtbar) {
            if (QAction* a = haupt->Aktion(QString::fromUtf8(name))) {
                a->setEnabled(an);
                a->setVisible(sichtbar);
            }
        };
        setze("mnuSammelPopsSongsCopy", zeilen, true);
        setze("mnuSammelPopsSongsCut", zeilen && dg.ListNr() >= 0, true);
        setze("mnuSammelPopsSongsInsert", true, dg.ListNr() >= 0);
        setze("mnuSammelPopsSongsKill", zeilen, true);
    }

    unsigned Beantwortet() const override { return kPopUpSet | kEditMenu | kDatenMenueAktion; }
    void PopUpSet(const QString& menue, std::int16_t* index) override { dg.PopUpSet(menue, index ? *index : 0); }
    void EditMenu(const QString& aktion) override { dg.EditMenu(aktion); }
    void DatenMenueAktion(const QString& aktion, bool flag) override { dg.DatenMenueAktion(aktion, flag); }

    grids::DatenGitter* gitter;
    clsDataGrids dg;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        dg.saveGridFormat();
        QWidget::closeEvent(e);
    }
};
