#pragma once
// A small window that hosts a title grid as the list windows will: it binds the grid to a title
// recordset, attaches a controller and forwards the main window's popup commands to it.
#include "core/IKindfenster.h"
#include "grids/DatenGitter.h"
#include "grids/clsDataGrids.h"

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
    }

    // Binds the recordset and attaches the controller; false when init failed.
    bool Oeffne(jet::Recordset rs, const QString& schluessel = QStringLiteral("TitelID"), int listNr = -1)
    {
        gitter->Modell()->SetzeRecordset(std::move(rs), schluessel);
        return dg.init(this, gitter, listNr);
    }

    unsigned Beantwortet() const override { return kPopUpSet; }
    void PopUpSet(const QString& menue, std::int16_t* index) override { dg.PopUpSet(menue, index ? *index : 0); }

    grids::DatenGitter* gitter;
    clsDataGrids dg;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        dg.saveGridFormat();
        QWidget::closeEvent(e);
    }
};
