/*
 * Refuses a paste or drop whose mime data is null or carries no formats, and otherwise leaves the
 * decision to QPlainTextEdit.
 */
#include "common/Textfeld.h"

#include <QMimeData>

namespace {
bool OhneFormat(const QMimeData* source) { return !source || source->formats().isEmpty(); }
} // namespace

bool Textfeld::canInsertFromMimeData(const QMimeData* source) const
{
    return !OhneFormat(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void Textfeld::insertFromMimeData(const QMimeData* source)
{
    if (OhneFormat(source))
        return;
    QPlainTextEdit::insertFromMimeData(source);
}
