#include "planning/PoolTitel.h"

#include "jet/Recordset.h"
#include "planning/PlanTabellen.h"
#include "planning/PlanungsFehler.h"

namespace planung {

std::vector<PoolTitel> LadePool(const jet::Connection& db, const std::string& tabelle)
{
    const std::string t = PoolTabelleName(tabelle);
    jet::Connection c = db;
    jet::Recordset rs = c.OpenRecordset("SELECT TitelID, TagTitel, DauerInSeks, VollerPfad, BPM, Vorrang, InterpretID, "
                                        "KomponistID, LetztesAbspiel FROM " + t + " ORDER BY rowid",
                                        {}, jet::LockType::ReadOnly);
    std::vector<PoolTitel> pool;
    pool.reserve(static_cast<std::size_t>(rs.RecordCount()));
    for (; !rs.Eof(); rs.MoveNext()) {
        PoolTitel p;
        p.titelID = rs[0].GetValue().AsInt();
        if (!rs[1].IsNull())
            p.tagTitel = rs[1].GetValue().AsText();
        if (!rs[2].IsNull())
            p.dauer = rs[2].GetValue().AsInt();
        p.pfad = rs[3].GetValue().AsText();
        if (!rs[4].IsNull())
            p.bpm = static_cast<int>(rs[4].GetValue().AsInt());
        const jet::Value v = rs[5].GetValue();
        if (v.IsNull() || v.AsInt() < 0 || v.AsInt() > 10)
            throw PlanungsFehler("basPlanung", 2, "TitelID " + std::to_string(p.titelID) + ": Vorrang \"" + v.AsText() + "\"");
        p.vorrang = static_cast<int>(v.AsInt());
        if (rs[6].IsNull())
            throw PlanungsFehler("basPlanung", 3, "TitelID " + std::to_string(p.titelID));
        p.interpretID = rs[6].GetValue().AsInt();
        if (!rs[7].IsNull())
            p.komponistID = rs[7].GetValue().AsInt();
        if (!rs[8].IsNull())
            p.letztesAbspiel = ZeitAus(rs[8].GetValue().AsText(), "LetztesAbspiel");
        pool.push_back(std::move(p));
    }
    return pool;
}

} // namespace planung
