#pragma once
// The result window of every search: all titles matching its condition, with their lookup
// texts, in a grid. A caller sets Filter and Ueberschrift before showing it; the condition is
// read once, at load.
#include "lists/ListenFenster.h"

class frmTitelliste : public listen::ListenFenster {
    Q_OBJECT
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
    Q_PROPERTY(QString Ueberschrift READ Ueberschrift WRITE SetUeberschrift)
public:
    explicit frmTitelliste(QWidget* parent = nullptr);

    QString Filter() const { return filter_; }
    void SetFilter(const QString& f) { filter_ = f; }
    QString Ueberschrift() const { return ueberschrift_; }
    void SetUeberschrift(const QString& u) { ueberschrift_ = u; }

    // The statement the window opens for a condition: the title query, then " WHERE " and the
    // translated condition (a leading WHERE in any letter case is taken as the prefix).
    static std::string Abfrage(const QString& bedingung);

protected:
    bool OeffneDaten() override;
    void SetzeCaption(qint64 anzahl, bool ersteMal) override;
    QString LabelText() const override { return Text(4); }
    QStringList GruppenTexte() const override { return {Text(3), Text(2), Text(1)}; }
    void Entlade() override;
    void ZeigeLeseabbruch(const QString& beschreibung) override;

private:
    // The window's box of a failed query: the description, then message text 5.
    void ZeigeFehler(const QString& beschreibung);

    QString filter_;
    QString ueberschrift_;
};
