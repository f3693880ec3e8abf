#pragma once
// Sets the delete password with a security question and its answer. Closing it any way but OK
// leaves PWDaten at one empty element, so callers can always read it after the modal call.
#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPlainTextEdit;

class frmLoeschPW : public QDialog {
    Q_OBJECT
public:
    explicit frmLoeschPW(QWidget* parent = nullptr);
    void SetzeStrings() {}

    // Password, question, answer after OK; else one empty element. The password is the caller's
    // to use at once and is kept nowhere else.
    QStringList PWDaten() const { return pwDaten_; }

    // The number of the text that refuses the entries, -1 when they are fine.
    static int Pruefe(const QString& pw, const QString& pw2, const QString& frage, const QString& antwort);

    QLineEdit* txtPW(int i) const { return txtPW_[i]; }
    QPlainTextEdit* txtErsatzFrage() const { return frage_; }
    void OKButton_Click();

private:
    QLineEdit* txtPW_[3];
    QPlainTextEdit* frage_;
    QStringList pwDaten_{QString()};
};
