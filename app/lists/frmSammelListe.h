#pragma once
// The window of one collection list: the list's titles in a grid; titles are cut from and
// pasted into the list. One window per list: it registers under the list's key in the main
// window while it is open.
#include "lists/ListenFenster.h"

class frmSammelListe : public listen::ListenFenster {
    Q_OBJECT
    Q_PROPERTY(qint64 liste READ liste WRITE SetListe)
public:
    explicit frmSammelListe(QWidget* parent = nullptr);

    qint64 liste() const { return listenID_; }
    // Read only while the window loads.
    void SetListe(qint64 id)
    {
        if (!Geladen())
            listenID_ = id;
    }
    const QString& ListenTitel() const { return listenTitel_; }
    bool Registriert() const { return registriert_; }

    // Reads the rows again and shows the count in the caption; errors reach the caller.
    Q_INVOKABLE void Aktualisieren();

protected:
    bool OeffneDaten() override;
    void SetzeCaption(qint64 anzahl, bool ersteMal) override;
    int ListNr() const override { return static_cast<int>(listenID_); }
    bool IstSammelListe() const override { return true; }
    QString LabelText() const override { return Text(3); }
    QStringList GruppenTexte() const override { return {Text(2), Text(1), Text(0)}; }
    bool DarfHinzufuegen() const override;
    void Entlade() override;

private:
    qint64 listenID_ = 0;
    QString listenTitel_;
    bool registriert_ = false;
};
