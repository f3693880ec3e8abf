#pragma once
// Changes the delete password: the current one (checked on OK, since checking a hash costs
// time) and the new one twice. Without the current-password box it sets a new password after the
// security question was answered.
#include <QDialog>

#include <functional>

class QLineEdit;

class frmAendereLoeschPW : public QDialog {
    Q_OBJECT
public:
    explicit frmAendereLoeschPW(QWidget* parent = nullptr, bool nachSicherheitsfrage = false);
    void SetzeStrings() {}

    // The number of the text that refuses the entries, -1 when they are fine; `altRichtig` is
    // asked only when every box holds something.
    static int Pruefe(const QString& alt, const QString& neu, const QString& neu2, bool mitAltem,
                      const std::function<bool(const QString&)>& altRichtig);

    QLineEdit* txtPW(int i) const { return txtPW_[i]; }
    void OKButton_Click();
    bool Gespeichert() const { return gespeichert_; }

private:
    QLineEdit* txtPW_[3];
    bool ohneAltes_;
    bool gespeichert_ = false;
};
