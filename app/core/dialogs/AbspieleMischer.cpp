/*
 * Reads every title ID once in Beginne, then Schritt gives them new last-play times in batches of
 * stapel_ rows, each batch in its own transaction. position_ is the index of the next title to
 * write, so Schritt only works after Beginne. Each time is "now" from the replaceable clock, minus
 * a uniform random share of n minutes.
 */
#include "core/dialogs/AbspieleMischer.h"

#include "jet/Value.h"
#include "jet/Recordset.h"

#include <algorithm>
#include <chrono>

// The batch size is held at 1 or more so every Schritt moves on. The random engine is seeded from
// the steady clock, so two runs mix differently.
AbspieleMischer::AbspieleMischer(jet::Connection verbindung, std::int64_t stapel)
    : db_(std::move(verbindung)), stapel_(std::max<std::int64_t>(1, stapel)),
      zufall_(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())),
      uhr_([] { return QDateTime::currentDateTime(); })
{
}

std::int64_t AbspieleMischer::Beginne()
{
    // Every flag is reset so the mixer can be started again. With no titles fertig_ is set at
    // once, and Schritt then returns false without writing.
    ids_.clear();
    position_ = 0;
    abbruch_ = false;
    fertig_ = false;
    jet::Recordset rs = db_.OpenRecordset("SELECT TitelID FROM tblTitel", {}, jet::LockType::ReadOnly);
    while (!rs.Eof()) {
        ids_.push_back(rs.Fields(0).GetValue().AsInt());
        rs.MoveNext();
    }
    fertig_ = ids_.empty();
    return Anzahl();
}

void AbspieleMischer::Schreibe(std::int64_t von, std::int64_t bis)
{
    std::uniform_real_distribution<double> r(0.0, 1.0);
    const double n = static_cast<double>(ids_.size());
    db_.BeginTrans();
    try {
        for (std::int64_t i = von; i < bis; ++i) {
            // Example: with 120 titles and a draw of 0.5, ms = 0.5 × 120 × 60000 = 3,600,000, so
            // the time is one hour before now. Draws lie in [0, 1), so each time falls within the
            // last n minutes.
            const qint64 ms = static_cast<qint64>(r(zufall_) * n * 60000.0);
            const QString zeit = uhr_().addMSecs(-ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            db_.Execute("UPDATE tblTitel SET LetztesAbspiel = ? WHERE TitelID = ?",
                        {zeit.toStdString(), ids_[static_cast<std::size_t>(i)]});
        }
        db_.CommitTrans();
    } catch (...) {
        // Only this batch is undone. position_ is not advanced, because Schritt never reaches its
        // own update.
        db_.RollbackTrans();
        throw;
    }
}

bool AbspieleMischer::Schritt()
{
    if (fertig_)
        return false;
    const std::int64_t n = Anzahl();
    if (abbruch_) {
        // As a cancelled run always did: the last title still gets its new time.
        if (position_ < n)
            Schreibe(n - 1, n);
        position_ = n;
    } else {
        // Example: 2500 titles in batches of 1000 write [0,1000), [1000,2000) and [2000,2500). The
        // third step sets fertig_ and returns false.
        const std::int64_t bis = std::min(n, position_ + stapel_);
        Schreibe(position_, bis);
        position_ = bis;
    }
    fertig_ = position_ >= n;
    return !fertig_;
}
