#pragma once
// The records of collection lists (tblListen, tblListenTitel) and the explorer's writes on saved
// searches (tblCrossquery), on the main connection. Names and values are bound, never spliced;
// a new row's key comes from its own insert; every change of several rows runs in one
// transaction, so a failure leaves the lists as they were.
#include "jet/Connection.h"

#include <QString>
#include <QVector>

#include <optional>

namespace listen {

class ListenDaten {
public:
    explicit ListenDaten(jet::Connection& db);

    // The explorer's new list "Leere Liste", stamped with now and the database user.
    qint64 NeueListe();
    // A list named by the user in a list chooser: the name and the database user, no date.
    qint64 NeueListeAusAuswahl(const QString& name);
    // A new list `name` (stamped) holding exactly the titles of list `quelle`.
    qint64 KopiereListe(qint64 quelle, const QString& name);
    // A copy of saved search `suche` named with " (Kopie)", same condition and category; none
    // when the search is gone.
    std::optional<qint64> KopiereSuche(qint64 suche);
    // New name (lists: with the stamps); a row that is gone changes nothing.
    void BenenneListeUm(qint64 liste, const QString& name);
    void BenenneSucheUm(qint64 suche, const QString& name);
    void LoescheListe(qint64 liste);
    void LoescheAlleListen();
    void LoescheSuche(qint64 suche);
    void LoescheAlleSuchen();
    // The list of fixed name `name` (the first in name order; made when missing) gets exactly
    // `titel`; returns its key.
    qint64 FuelleListe(const QString& name, const QVector<qint64>& titel);

    // The list's name; none when there is no such list.
    std::optional<QString> ListenTitel(qint64 liste);
    // The first list named exactly `name` (letter case counts), as a list chooser matches.
    std::optional<qint64> ListeGenauNamens(const QString& name);

    static QString Jetzt();

private:
    template <typename F>
    void InTransaktion(F&& schritt);

    jet::Connection& db_;
};

// The fixed texts of the program.
inline const QString kLeereListe = QStringLiteral("Leere Liste");
inline const QString kKopie = QStringLiteral(" (Kopie)");

} // namespace listen
