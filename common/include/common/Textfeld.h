#pragma once
// A box of several lines of plain text that the user can type into. A paste of clipboard data in
// no format at all (an empty clipboard on X, whose owner left or never set one) is ignored: the
// text control of this Qt version reads the first of the data's formats without looking whether
// there is one, and the program would end.
#include <QPlainTextEdit>

class Textfeld : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
